// The utility functions against the real server, and the pure text helpers.
#include <gtest/gtest.h>

#include <QDateTime>

#include "host/Query.h"
#include "host/U_TERVA.h"
#include "platform/TDateTime.h"
#include "platform/Workstation.h"
#include "tests/support/TestDatabase.h"

namespace {

// One TModuloNoBanco serves the whole suite: it exists before the first test and goes after the
// last. The tests therefore share one database and its leftovers, so each clears what it counts,
// uses a key of its own or rolls back.
class UtilitariosBanco : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { modulo = new TModuloNoBanco; }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  // Queries on the module's own connection, so session-bound rows such as those of clausula_in are
  // seen as the tested functions see them. toInt() turns null or unreadable text into 0.
  static int Conta(const QString& sql) { return TTestDatabase::Valor(modulo->Host(), sql).toInt(); }
  static TModuloNoBanco* modulo;
};
TModuloNoBanco* UtilitariosBanco::modulo = nullptr;

TEST_F(UtilitariosBanco, SessionQuestions) {
  EXPECT_EQ(RetornaUsuario(), QStringLiteral("TERVA"));
  EXPECT_EQ(RetornaEmpresa(), QVariant(1));
  // Times are in days, so 1.0 / 24 / 60 is one minute (about 0.00069): the server and workstation
  // clocks may differ by that much.
  EXPECT_NEAR(DataHoraServidor(), platform::Agora(), 1.0 / 24 / 60);
  EXPECT_EQ(NomeEmpresa(1), QStringLiteral("FRIGORÍFICO DEMONSTRAÇÃO LTDA"));
  EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
  EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
  EXPECT_TRUE(LogotipoEmpresa().isNull());
}

TEST_F(UtilitariosBanco, ProximaSequenciaCountsUpAndNamesAMissingSequence) {
  // The sequence may survive from an earlier run with its counter anywhere, so the test compares
  // two draws instead of expecting a fixed number.
  TTestDatabase::Executa(modulo->Host(), "create sequence if not exists terva.sq_teste;"
                                         "grant usage on sequence terva.sq_teste to terva_user");
  // Spaces and capitals must not matter: both spellings draw from the same sequence, or the second
  // value would not be one higher.
  const double primeiro = ProximaSequencia(QStringLiteral("  TERVA.SQ_TESTE "));
  EXPECT_EQ(ProximaSequencia(QStringLiteral("terva.sq_teste")), primeiro + 1);
  try {
    ProximaSequencia(QStringLiteral(" terva.sq_nao_ha "));
    FAIL() << "no error";
  } catch (const ETerva& e) {
    // The message carries the name trimmed, although it was passed with a space on each side.
    EXPECT_EQ(e.Mensagem(), QStringLiteral("Sequence terva.sq_nao_ha não existe!"));
  }
}

TEST_F(UtilitariosBanco, ProximaSequenciaFailingInsideATransactionLeavesItUsable) {
  TTransacao t;
  EXPECT_THROW(ProximaSequencia(QStringLiteral("terva.sq_nao_ha")), ETerva);
  // A failed statement can leave an open transaction refusing further ones until rollback. This
  // question is asked before t.Rollback(), so the failed draw must already have cleaned up after
  // itself.
  EXPECT_EQ(RetornaEmpresa(), QVariant(1));
  t.Rollback();
}

TEST_F(UtilitariosBanco, BuscaValorGivesNullForNoRowAndTheFirstRowOtherwise) {
  // Emptying the table makes the test repeatable. Two rows share id 2 so that one key can match
  // more than one row, while their dates stay distinct.
  TTestDatabase::Executa(modulo->Host(),
                         "create table if not exists terva.busca_teste (id numeric, nome varchar(20), dia date);"
                         "grant select on terva.busca_teste to terva_user;"
                         "delete from terva.busca_teste;"
                         "insert into terva.busca_teste values (1, 'um', '2026-12-01'), (2, 'dois', '2026-12-02'),"
                         " (2, 'dois-b', '2026-12-03')");
  EXPECT_TRUE(BuscaValor("terva.busca_teste", "nome", "id", "", 9).isNull());
  EXPECT_EQ(BuscaValor("terva.busca_teste", "nome", "id", "", 1).toString(), QStringLiteral("um"));
  // No order is given, so either row with id 2 may come first and both names are accepted. The key
  // is a double here, an int above.
  const QString varios = BuscaValor("terva.busca_teste", "nome", "id", "", 2.0).toString();
  EXPECT_TRUE(varios == QStringLiteral("dois") || varios == QStringLiteral("dois-b"));
  // The fourth argument narrows the key match: of the two rows with id 2, like '%b' leaves just
  // dois-b.
  EXPECT_EQ(BuscaValor("terva.busca_teste", "nome", "id", "nome like '%b'", 2).toString(), QStringLiteral("dois-b"));
  EXPECT_EQ(BuscaValor("terva.busca_teste", "nome", "dia", "", QDate(2026, 12, 3)).toString(),
            QStringLiteral("dois-b"));
  // The key is bound: quotes and SQL in it are only a value.
  EXPECT_TRUE(BuscaValor("terva.busca_teste", "id", "nome", "", QStringLiteral("x' or '1'='1")).isNull());
}

TEST_F(UtilitariosBanco, BuscaConfigReadsTheFirstRowOrNull) {
  EXPECT_EQ(BuscaConfig("VERSAO_CONTROLE_ESTOQUE").toInt(), 2);
  // The delete is undone by the rollback below; if it stayed, later readers of config_terva would
  // find no row.
  TTransacao t;
  TTestDatabase::Executa(modulo->Host(), "delete from terva.config_terva");
  EXPECT_TRUE(BuscaConfig("VERSAO_CONTROLE_ESTOQUE").isNull());
  t.Rollback();
}

TEST_F(UtilitariosBanco, GravaClausulaInFillsTheColumnOfTheValuesType) {
  struct Caso {
    QVariant valor;
    const char* coluna;
  };
  // The casts choose the type stored in the QVariant, and that type decides the column: 7 as an
  // int goes to numero, a QDate to data, a string to caracter.
  const QList<Caso> casos = {
      {QVariant(int(7)), "numero"},         {QVariant(short(3)), "numero"},
      {QVariant(2.5), "numero"},            {QVariant(float(1.5)), "numero"},
      {QVariant::fromValue<uchar>(9), "numero"},
      {QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 30))), "data"},
      {QVariant(QDate(2026, 12, 15)), "data"},
      {QVariant(QStringLiteral("caixa")), "caracter"},
  };
  for (const Caso& c : casos) {
    LimpaClausulaIn(5);
    GravaClausulaIn(5, c.valor);
    // count(column) skips nulls, so 1 here means the expected column was filled. The count(*)
    // below shows that a single row was written.
    EXPECT_EQ(Conta(QStringLiteral("select count(%1) from terva.clausula_in where chave = 5").arg(c.coluna)), 1)
        << c.valor.typeName();
    EXPECT_EQ(Conta("select count(*) from terva.clausula_in where chave = 5"), 1);
  }
  LimpaClausulaIn(5);
  // The loop shows only that data was filled; this reads it back to show that the time, 8:30, is
  // kept with the date.
  GravaClausulaIn(5, QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
  EXPECT_EQ(TTestDatabase::Valor(modulo->Host(), "select data from terva.clausula_in where chave = 5").toDateTime(),
            QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
}

TEST_F(UtilitariosBanco, GravaClausulaInRefusesOtherTypesAndWritesNothing) {
  LimpaClausulaIn(6);
  // The type is judged, not the number: an int 1 is accepted elsewhere, while the same 1 as
  // qlonglong is refused. An invalid QVariant and NuloNumero() are refused too.
  for (const QVariant& v : {QVariant(qlonglong(1)), QVariant(true), QVariant(), QVariant(uint(4)), NuloNumero()}) {
    try {
      GravaClausulaIn(6, v);
      // A non-fatal failure, so the remaining types are still tried.
      ADD_FAILURE() << "accepted " << v.typeName();
    } catch (const ETerva& e) {
      EXPECT_EQ(e.Mensagem(), QStringLiteral("Tipo de dado inválido!"));
    }
  }
  EXPECT_EQ(Conta("select count(*) from terva.clausula_in where chave = 6"), 0);
}

TEST_F(UtilitariosBanco, ClausulaInKeysOfAnotherConnectionStayApart) {
  LimpaClausulaIn(8);
  // Both connections use key 8 but different numbers, 1 here and 2 there. Each must count one row,
  // and clearing the key on this side must leave the other's row.
  GravaClausulaIn(8, 1);
  QSqlDatabase outra = modulo->Banco().Conecta(QStringLiteral("outra_estacao"));
  TTestDatabase::Executa(outra, "insert into terva.clausula_in (chave, numero) values (8, 2)");
  EXPECT_EQ(Conta("select count(*) from terva.clausula_in where chave = 8"), 1);
  LimpaClausulaIn(8);
  EXPECT_EQ(TTestDatabase::Valor(outra, "select count(*) from terva.clausula_in where chave = 8").toInt(), 1);
  outra.close();
  // Qt wants no live handle on a connection when it is removed by name, so the local one is
  // replaced with an empty handle first.
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
}

TEST_F(UtilitariosBanco, RegistraUsoLayoutStampsTheLayout) {
  TTestDatabase::Executa(modulo->Host(),
                         "insert into terva_ven.layout_exp (id_layout_exp, descricao) values (9901, 'teste')");
  RegistraUsoLayout(QStringLiteral("data_base"), 9901);
  EXPECT_EQ(Conta("select count(*) from terva_ven.layout_exp where id_layout_exp = 9901 and data_utilizacao is not null"), 1);
}

TEST(NomeTerminal, FallsBackToTheComputerNameForUnusableClientNames) {
  const QString computador = platform::NomeComputador().toUpper();
  struct Caso {
    const char* cliente;
    QString esperado;
  };
  // "Console" falls back but "console" is kept and raised to capitals, so that comparison minds
  // case. The literal holding \xC3\xBF is split before "01" because a hex escape swallows all hex
  // digits that follow it.
  for (const Caso& c : {Caso{"Console", computador}, Caso{"", computador}, Caso{"  ", computador},
                        Caso{"abc", computador}, Caso{"pc?01234", computador}, Caso{"MS Sans Serif", computador},
                        Caso{"term\xC3\xBF" "01", computador}, Caso{"console", QStringLiteral("CONSOLE")},
                        Caso{"desos01a", QStringLiteral("DESOS01A")}}) {
    qputenv("ClientName", c.cliente);
    EXPECT_EQ(NomeTerminal(), c.esperado) << c.cliente;
  }
  // An absent variable is a different case from the empty one tried in the loop, and the
  // environment outlives this test.
  qunsetenv("ClientName");
  EXPECT_EQ(NomeTerminal(), computador);
}

TEST(TextHelpers, SubstituiTexto) {
  struct Caso {
    const char *texto, *procurado, *substituto, *esperado;
  };
  // Matches are taken left to right without overlap: in "aaa", "aa" matches once and leaves "ba".
  // Inserted text is not searched again, so "aa" with a -> aa ends as "aaaa". An empty search text
  // changes nothing.
  for (const Caso& c : {Caso{"a,b,,c", ",", ".", "a.b..c"}, Caso{"aaa", "aa", "b", "ba"},
                        Caso{"abc", "", "x", "abc"}, Caso{"Abc", "a", "x", "Abc"}, Caso{"aa", "a", "aa", "aaaa"},
                        Caso{"", "a", "b", ""}})
    EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.texto), QString::fromUtf8(c.procurado),
                             QString::fromUtf8(c.substituto)),
              QString::fromUtf8(c.esperado))
        << c.texto;
}

TEST(TextHelpers, SubstituiTextoSQLRewritesEveryLine) {
  // Only the query's text is touched, so an empty connection is enough. The marker stands on two
  // lines to show that replacing does not stop at the first.
  TQuery q(QStringLiteral("select 1\nwhere x in (/* ClausulaIN */)\nand y in (/* ClausulaIN */)"), QSqlDatabase());
  SubstituiTextoSQL(q, QStringLiteral("/* ClausulaIN */"), QStringLiteral("1,2"));
  EXPECT_EQ(q.SQL(), QStringList({"select 1", "where x in (1,2)", "and y in (1,2)"}));
}

TEST(TextHelpers, HexParaUnicode) {
  // Four digits make one UTF-16 unit, low byte first: 4100 is the bytes 41 00, so U+0041, "A". In
  // the same way E700 below gives U+00E7, "ç".
  EXPECT_EQ(HexParaUnicode("41004200"), QStringLiteral("AB"));
  EXPECT_EQ(HexParaUnicode(""), QString());
  EXPECT_EQ(HexParaUnicode("410042000"), QStringLiteral("AB"));  // trailing odd digit ignored
  EXPECT_EQ(HexParaUnicode("E700E300"), QStringLiteral("çã"));
  EXPECT_EQ(HexParaUnicode("410"), QString());  // one byte is no character
}

}  // namespace

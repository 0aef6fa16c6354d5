// The stored routines the module relies on, against the real server.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/TestDatabase.h"

namespace {

// Checks the stored routines through two connections to one test database: db, as the station
// connects, and dono, as the administrator. Each test runs inside a transaction on both, which
// TearDown rolls back, so tests may change rows freely. Valor and Executa work on db, Erro
// collects the text of a statement that must fail, and Traduz passes such a text to the server's
// translation routine. The two transactions do not see each other's uncommitted rows, and a row
// locked by one makes the other wait.
class Rotinas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    banco = new TTestDatabase;
    db = banco->Conecta(QStringLiteral("rotinas"));
    dono = banco->ConectaAdmin(QStringLiteral("rotinas_dono"));
    // Sets the session's company before any test opens its transaction, so the rollbacks after the
    // tests do not undo it. The stock account test reads it back through get_empresa.
    TTestDatabase::Executa(db, QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  }
  static void TearDownTestSuite() {
    db.close();
    // Both static handles must be emptied before removeDatabase, or Qt reports the connections as
    // still in use. The database object goes last, after its connections are closed.
    db = QSqlDatabase();
    dono.close();
    dono = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("rotinas"));
    QSqlDatabase::removeDatabase(QStringLiteral("rotinas_dono"));
    delete banco;
    banco = nullptr;
  }
  // Every test leaves the plant as it found it.
  void SetUp() override { ASSERT_TRUE(db.transaction() && dono.transaction()); }
  // Runs after a failed test as well. The rollback also releases the row locks, which would
  // otherwise hold up the next test on the other connection.
  void TearDown() override {
    db.rollback();
    dono.rollback();
  }

  static QVariant Valor(const QString& sql) { return TTestDatabase::Valor(db, sql); }
  static void Executa(const QString& sql) { TTestDatabase::Executa(db, sql); }
  // The error text the client receives for a statement that must fail, with
  // the transaction made usable again.
  static QString Erro(const QString& sql, QSqlDatabase& conexao = db) {
    // After an error PostgreSQL refuses further statements in the transaction until it is rolled
    // back. Going back to a savepoint keeps the test's earlier changes and lets it continue. It
    // needs an open transaction on the connection.
    TTestDatabase::Executa(conexao, QStringLiteral("savepoint erro"));
    QSqlQuery q(conexao);
    const bool ok = q.exec(sql);
    EXPECT_FALSE(ok) << sql.toStdString();
    // The text is copied before the query is finished and the savepoint rolled back. If the
    // statement succeeds after all, the test is marked as failed and its changes are undone in the
    // same way.
    const QString texto = q.lastError().text();
    q.finish();
    TTestDatabase::Executa(conexao, QStringLiteral("rollback to savepoint erro"));
    return texto;
  }
  // The constraints of tables the station only reads, as the ERP's other
  // programs, which write them, meet them.
  static QString ErroDoDono(const QString& sql) { return Erro(sql, dono); }
  // Runs on db even when the error arose on dono, so the transaction of db must be usable; Erro
  // sees to that for its own failures.
  static QString Traduz(const QString& erro) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select terva.pkg_erro__mensagem_erro(:1) mensagem from terva.dual"));
    q.bindValue(QStringLiteral(":1"), erro);
    EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    return q.value(0).toString();
  }

  static TTestDatabase* banco;
  // The connection the helpers use by default.
  static QSqlDatabase db;
  // The administrator's connection, used for writes the station does not do itself. It sees the
  // committed plant, not what the running test changed through db.
  static QSqlDatabase dono;
};
TTestDatabase* Rotinas::banco = nullptr;
QSqlDatabase Rotinas::db;
QSqlDatabase Rotinas::dono;

// Several stations take box numbers at the same time, each on its own
// connection, and a third of their weighings roll back: no number is handed
// out twice and a rolled-back number only leaves a gap.
TEST_F(Rotinas, BoxNumbersStayUniqueUnderConcurrentStationsAndRollbacks) {
  constexpr int kEstacoes = 6;
  constexpr int kCaixas = 40;
  // Sized before the threads start, so each one writes to its own element and needs no lock.
  std::vector<QStringList> numeros(kEstacoes);
  // Shared by all threads, hence atomic. A failure is counted here and checked in the test's own
  // thread after the joins.
  std::atomic<int> falhas{0};
  std::vector<std::thread> estacoes;
  for (int e = 0; e < kEstacoes; ++e)
    estacoes.emplace_back([&, e] {
      // A Qt connection may be used only in the thread that opened it, so each thread opens its
      // own under its own name.
      const QString nome = QStringLiteral("estacao_%1").arg(e);
      {
        // The inner block ends the life of the handle and its queries before removeDatabase is
        // called for the name.
        QSqlDatabase c = banco->Conecta(nome);
        for (int i = 0; i < kCaixas; ++i) {
          c.transaction();
          QSqlQuery q(c);
          if (!q.exec(QStringLiteral("select terva_pcp.pkg_lote_entrada__gera_numero_caixa(1)")) || !q.next()) {
            ++falhas;
            c.rollback();
            break;
          }
          // Recorded before it is known whether the transaction commits, so rolled-back numbers
          // also take part in the uniqueness check.
          numeros[e] << q.value(0).toString();
          q.finish();
          // Rolls back for i = 2, 5, up to 38, which is 13 of the 40 boxes; the other 27 are
          // committed.
          if (i % 3 == 2) c.rollback(); else c.commit();
        }
        c.close();
      }
      QSqlDatabase::removeDatabase(nome);
    });
  // The lists may be read only once all threads have ended.
  for (std::thread& t : estacoes) t.join();

  ASSERT_EQ(falhas.load(), 0);
  QSet<QString> todos;
  const QRegularExpression oitoDigitos(QStringLiteral("^\\d{8}$"));
  for (const QStringList& daEstacao : numeros) {
    ASSERT_EQ(daEstacao.size(), kCaixas);
    for (int i = 0; i < daEstacao.size(); ++i) {
      EXPECT_TRUE(oitoDigitos.match(daEstacao[i]).hasMatch()) << daEstacao[i].toStdString();
      if (i > 0) {
        // Within one station the numbers must rise, though not by one, since other stations draw
        // numbers in between.
        EXPECT_GT(daEstacao[i].toLongLong(), daEstacao[i - 1].toLongLong());
      }
      todos.insert(daEstacao[i]);
    }
  }
  // 6 stations with 40 boxes each must give 240 different numbers; a repeated one would make the
  // set smaller.
  EXPECT_EQ(todos.size(), kEstacoes * kCaixas);
}

TEST_F(Rotinas, BoxNumbersSkipNumbersOfLiveBoxesAndFollowTheCompanysMask) {
  // The demo stock holds live boxes 00000101 to 00000112.
  Executa(QStringLiteral("select setval('terva_pcp.sq_numero_caixa', 100)"));
  // After setval to 100 the sequence goes on with 101. The numbers 101 to 112 belong to live
  // boxes, so the first free one is 113. PostgreSQL does not undo setval on rollback, so no other
  // test may count on a particular sequence value.
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_lote_entrada__gera_numero_caixa(1)")).toString(),
            QStringLiteral("00000113"));
  // Both settings apply from the next call on, within this transaction: the mask now asks for six
  // digits, and the suffix is switched on.
  Executa(QStringLiteral("update terva_pcp.parametro_numero_etiqueta set imprime_empresa = 1, formato_numero_caixa = '000000'"));
  const QString comFabrica = Valor(QStringLiteral("select terva_pcp.pkg_lote_entrada__gera_numero_caixa(2)")).toString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}002$")).match(comFabrica).hasMatch()) << comFabrica.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$"))
                  .match(Valor(QStringLiteral("select terva_ven.pkg_item_recepcao_produto__gera_numero_caixa(1)")).toString())
                  .hasMatch());
  // The server's error text has more around the message, so the message is searched for instead of
  // compared whole.
  EXPECT_NE(Erro(QStringLiteral("select terva_pcp.pkg_lote_entrada__gera_numero_caixa(999)"))
                .indexOf(QStringLiteral("Linha de produção 999 não cadastrada!")),
            -1);
}

// The list screen filters on "Programada", "Ativa" and "Desativada", derived
// from these two values; the demo tables cover every combination.
TEST_F(Rotinas, SituationsOfTheDemoTablesGiveEveryFilterOfTheListScreen) {
  // One demo table with its expected situation, the first letter of its history state and the
  // filter that shows it. An empty historico stands for null.
  struct Caso {
    int tabela;
    const char* situacao;
    const char* historico;
    const char* filtro;
  };
  // Tables 1 and 4 differ only in A and E, and both count as active. Tables 3 and 5 share the D
  // but have different situations, and both count as deactivated.
  const Caso casos[] = {
      {1, "Iniciada", "A", "Ativa"},     {2, "Programada", "", "Programada"}, {3, "Iniciada", "D", "Desativada"},
      {4, "Iniciada", "E", "Ativa"},     {5, "Encerrada", "D", "Desativada"},
  };
  for (const Caso& c : casos) {
    QSqlQuery q(db);
    // The X replaces a null history because null not in (...) is null and not true. Table 2 is
    // Programada with no history: X is not in the list, so the first branch applies. Without the
    // coalesce it would fall through to Desativada.
    q.prepare(QStringLiteral(
        "select s, coalesce(h, ''),"
        "       case when s = 'Programada' and coalesce(h, 'X') not in ('A', 'E', 'S') then 'Programada'"
        "            when h in ('A', 'E') then 'Ativa' else 'Desativada' end"
        "  from (select substr(terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(:t), 1, 30) s,"
        "               substr(terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(:t), 1, 1) h) x"));
    // One bind fills both places where :t stands, so the two routines are asked about the same
    // table.
    q.bindValue(QStringLiteral(":t"), c.tabela);
    ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toString(), QLatin1String(c.situacao)) << "table " << c.tabela;
    EXPECT_EQ(q.value(1).toString(), QLatin1String(c.historico)) << "table " << c.tabela;
    EXPECT_EQ(q.value(2).toString(), QLatin1String(c.filtro)) << "table " << c.tabela;
  }
}

TEST_F(Rotinas, AtivaDesativaOpensAndClosesTheProductionEntryOfATable) {
  // Table 2 starts out as Programada without an open period. Switching it without a stop reason
  // opens one and returns the new state E.
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(2, null, 'E')")).toString(),
            QStringLiteral("E"));
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(2)")).toString(),
            QStringLiteral("Iniciada"));
  // The same E is passed again, but the period is now open, so the call closes it with the given
  // reason and returns D.
  EXPECT_EQ(Valor(QStringLiteral(
                      "select terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(2, 'Produção Finalizada', 'E')"))
                .toString(),
            QStringLiteral("D"));
  // Closing must fill in the end time and the reason on exactly one history row of the table.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 2"
                                 " and data_fim is not null and motivo_parada = 'Produção Finalizada'"))
                .toInt(),
            1);
  // An open period of a table is unique, whoever inserts it.
  // The owner's connection waits for the table the station's switches lock.
  db.rollback();
  // The rollback just before gives up the locks of the station's switches; with them held, the
  // owner's call below would wait and the test would hang. A new transaction is needed because
  // Erro sets a savepoint on db further down.
  ASSERT_TRUE(db.transaction());
  // Opens a period in the owner's transaction, so that the insert below is the second open one for
  // table 2.
  TTestDatabase::Executa(dono, QStringLiteral("select terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(2, null, 'A')"));
  // Goes past the routine and writes the row directly, so the refusal has to come from the table
  // itself.
  const QString erro = ErroDoDono(QStringLiteral(
      "insert into terva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, situacao, data_inicio)"
      " values (9001, 2, 'A', localtimestamp)"));
  EXPECT_EQ(Traduz(erro), QStringLiteral("A Tabela PCP já possui um período de produção aberto!"));
  EXPECT_NE(Erro(QStringLiteral("select terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(999, null, 'E')"))
                .indexOf(QStringLiteral("Tabela PCP 999 não cadastrada!")),
            -1);
}

// Real errors of the server, as the client receives them, turned into the
// operator's text.
TEST_F(Rotinas, ErrorTranslationGivesPortugueseTextForRealServerErrors) {
  // A statement that must fail and the text the operator is to read.
  struct Caso {
    const char* sql;
    const char* mensagem;
  };
  // Covers a box number in use, a duplicate key, a missing order, a record still referenced, an
  // empty required field, a negative weight, a value that is too long and an error raised by a
  // routine. Some texts take details from the server's message, such as the box number, the value
  // in brackets or the column name in upper case.
  const Caso casos[] = {
      {"insert into terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado,"
       " cancelado, expedido) values (9001, '00000101', 202, 10, 0, 0)",
       "O número de caixa 00000101 já pertence a outra caixa em estoque! Verifique a etiqueta."},
      {"insert into terva_pcp.processo (id_processo, descricao) values (1, 'Outro')",
       "Registro duplicado! Já existe um registro com o valor informado (1)."},
      {"insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, peso) values (9001, 999999, 1)",
       "A Ordem de Produção da pesagem não existe!"},
      {"delete from terva_pcp.processo where id_processo = 1",
       "Operação não permitida! O registro está sendo utilizado em outro cadastro."},
      {"insert into terva_pcp.lote_entrada (id_lote_entrada) values (null)",
       "O campo ID_LOTE_ENTRADA é de preenchimento obrigatório!"},
      {"update terva_pcp.lote_entrada set peso = -1 where numero_caixa = '00000101'",
       "O peso da caixa não pode ser negativo!"},
      {"update terva_pcp.lote_entrada set numero_caixa = repeat('9', 40) where numero_caixa = '00000101'",
       "O valor informado excede o tamanho permitido para o campo!"},
      {"select terva_pcp.pkg_pallet__desmontar_pallet(999, 1)", "Pallet 999 não cadastrado!"},
  };
  // Each statement is undone to its savepoint, so the cases do not affect one another. The texts
  // are read as UTF-8 because they contain accented letters.
  for (const Caso& c : casos)
    EXPECT_EQ(Traduz(ErroDoDono(QString::fromUtf8(c.sql))), QString::fromUtf8(c.mensagem)) << c.sql;
  // A cancelled box keeps its number for the history; a new box may take it.
  Executa(QStringLiteral("insert into terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto,"
                         " codigo_almoxarifado, cancelado, expedido) values (9002, '00000503', 202, 10, 0, 0)"));
  // With no error text to work on, the routine must still give the operator a message.
  EXPECT_EQ(Traduz(QString()), QStringLiteral("Erro desconhecido."));
}

TEST_F(Rotinas, ErrorTranslationOfALostConnection) {
  const QString nome = QStringLiteral("perdida");
  // Declared outside the block because the text is needed after the broken connection is gone.
  QString erro;
  {
    QSqlDatabase perdida = banco->Conecta(nome);
    // The process id of this connection's server side, which must be asked for while the
    // connection still works.
    const QVariant pid = TTestDatabase::Valor(perdida, QStringLiteral("select pg_backend_pid()"));
    {
      // The connection is ended from a second one, while db stays untouched and can translate the
      // error afterwards. The inner block lets go of the handle before its name is removed.
      QSqlDatabase admin = banco->ConectaAdmin(QStringLiteral("admin_perdida"));
      TTestDatabase::Valor(admin, QStringLiteral("select pg_terminate_backend(%1)").arg(pid.toInt()));
      admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin_perdida"));
    QSqlQuery q(perdida);
    // The failure shows only when the next statement is sent, and its text is what the translation
    // has to recognise.
    EXPECT_FALSE(q.exec(QStringLiteral("select 1")));
    erro = q.lastError().text();
    perdida.close();
  }
  QSqlDatabase::removeDatabase(nome);
  EXPECT_EQ(Traduz(erro), QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente!"))
      << erro.toStdString();
}

TEST_F(Rotinas, StockAccountMovementsOfBothArgumentLists) {
  // The routine exists with 15 and with 19 arguments, and the server chooses by the list it is
  // given. This is the short form with operation E; the long form below posts S. Both return the
  // number of the new account row.
  const int curta = Valor(QStringLiteral(
      "select terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, 'ENP', 201, 21.35, 202, 100, '00000101',"
      " 0, terva.pkg_terva__get_empresa(), 1, 1, 1, 10, 'E', null)")).toInt();
  const int longa = Valor(QStringLiteral(
      "select terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, 'ENP', 201, 21.35, 202, 100, '00000101',"
      " 0, 0, 0, terva.pkg_terva__get_empresa(), 1, 1, 1, 10, 0, 0, 'S', null)")).toInt();
  // Picks just the two new rows by their numbers, the entry first because it was posted first. The
  // weight 21.35 comes back as 21.350, with three decimals.
  EXPECT_EQ(Valor(QStringLiteral("select string_agg(operacao || ':' || quantidade::text || ':' || documento, ',' order by"
                                 " sequencial_conta_corrente) from terva_ven.conta_corrente_produto"
                                 " where sequencial_conta_corrente in (%1, %2)").arg(curta).arg(longa)).toString(),
            QStringLiteral("E:21.350:00000101,S:21.350:00000101"));
  // An operation other than a known one must stop the posting with an error that names it.
  EXPECT_NE(Erro(QStringLiteral("select terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, 'ENP', 201,"
                                " 1, 202, 100, '00000101', 0, 1, 1, 1, 1, 10, 'X', null)"))
                .indexOf(QStringLiteral("Operação de conta corrente inválida: X")),
            -1);
}

TEST_F(Rotinas, AutomaticQuarteringMarksTheQuarterAndItsReversalUndoesIt) {
  // Product 101 falls under an automatic quartering rule and product 102 does not; the quarter
  // below is therefore made with 101.
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico(101)")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico(102)")).toInt(), 0);
  Executa(QStringLiteral(
      "insert into terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, codigo_almoxarifado,"
      " tipo_movimento, especie_movimento, cancelado, expedido) values (9100, '00009100', 101, 61.5, 20, 110, 'ENQ', 0, 0);"
      "insert into terva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca, sequencial_produto,"
      " peso, origem) values (9100, 9100, 521, 1, 1, 101, 61.5, 'D')"));
  // The box and its quarter row must exist before this call, which marks the carcass and posts the
  // movement checked next.
  Executa(QStringLiteral("select terva_pcp.pkg_quarteio__gerar_quarteio_automatico(521, 1, 9100, 101)"));
  EXPECT_EQ(Valor(QStringLiteral("select a1 from terva_pec.registro_abate where id_registro_abate = 521")).toInt(), 1);
  // The movement is tied to the quarter by id_quarteio and carries its full weight, 61.5.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_ven.conta_corrente_produto where id_quarteio = 9100"
                                 " and operacao = 'E' and quantidade = 61.5")).toInt(),
            1);
  // A second live quarter of the same carcass piece is refused.
  EXPECT_EQ(Traduz(Erro(QStringLiteral("insert into terva_pcp.quarteio (id_quarteio, id_registro_abate, banda, tipo_peca)"
                                       " values (9101, 521, 1, 1)"))),
            QStringLiteral("Este quarto da carcaça já possui caixa no estoque!"));

  // The quarter is first marked as reversed, and only then is the routine called to undo the rest.
  Executa(QStringLiteral("update terva_pcp.quarteio set data_estorno = localtimestamp, usuario_estorno = 'TERVA'"
                         " where id_quarteio = 9100"));
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_quarteio__estornar_quarteio_automatico(521, 1)")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select a1 from terva_pec.registro_abate where id_registro_abate = 521")).toInt(), 0);
  // The reversal removes the quarter's movement instead of posting an opposite one.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_ven.conta_corrente_produto where id_quarteio = 9100")).toInt(), 0);
}

TEST_F(Rotinas, DismantlingAPalletFreesItsBoxes) {
  // The result is the number of boxes set free, which is 5 for pallet 1.
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_pallet__desmontar_pallet(1, 1)")).toInt(), 5);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.lote_entrada where id_pallet = 1")).toInt(), 0);
  // The pallet row itself stays and records who dismantled it. Without a dismantling date the
  // query finds no row.
  EXPECT_EQ(Valor(QStringLiteral("select usuario_desmontagem from terva_pcp.pallet where id_pallet = 1 and"
                                 " data_desmontagem is not null")).toString(),
            QStringLiteral("TERVA"));
}

TEST_F(Rotinas, PackageVariablesLiveInTheSessionAndMarkTheBoxHistory) {
  Executa(QStringLiteral("select terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado(1)"));
  // The value set by one statement must still be there for the next, since the update below
  // depends on it without being passed it.
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_lote_entrada__get_v_setando_expedido_cancelado()")).toInt(), 1);
  Executa(QStringLiteral("update terva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = 201"));
  // The flag holds until it is cleared, so leaving it on would mark the next update as well.
  Executa(QStringLiteral("select terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado(0)"));
  Executa(QStringLiteral("select terva_pcp.pkg_lote_entrada__set_v_cancelando_impressao(1)"));
  Executa(QStringLiteral("select terva_pcp.pkg_lote_entrada__set_v_motivo_nao_impressao('Impressora sem ribbon')"));
  Executa(QStringLiteral("update terva_pcp.lote_entrada set cancelado = 0 where id_lote_entrada = 201"));
  Executa(QStringLiteral("select terva_pcp.pkg_lote_entrada__set_v_cancelando_impressao(0)"));
  // Both flags are off now, but the reason text set above was not cleared. The last history entry
  // must still come without a reason.
  Executa(QStringLiteral("update terva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = 201"));
  // The three updates must leave CPES with the first flag on, RIMP with the reason under the
  // second, and CMAN with neither. The coalesce leaves out the colon when there is no reason. All
  // history rows of box 201 are joined, so an earlier one would break the comparison.
  EXPECT_EQ(Valor(QStringLiteral("select string_agg(operacao || origem || coalesce(':' || motivo, ''), ','"
                                 " order by id_lote_entrada_historico) from terva_pcp.lote_entrada_historico"
                                 " where id_lote_entrada = 201")).toString(),
            QStringLiteral("CPES,RIMP:Impressora sem ribbon,CMAN"));
}

TEST_F(Rotinas, CompanyRightsShiftsDestinationsAndOracleHelpers) {
  EXPECT_EQ(Valor(QStringLiteral("select terva.permissao_empresa(1)")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select terva.permissao_empresa(2)")).toInt(), 0);
  // Shifts: a table of a shift that covers now is shown, another is not.
  Executa(QStringLiteral(
      "update terva_pcp.linha_producao set visualiza_op_turno = 1 where id_linha_producao = 1;"
      "update terva_pcp.turno set hora_inicio = to_char(localtimestamp - interval '1 hour', 'HH24:MI'),"
      " hora_fim = to_char(localtimestamp + interval '1 hour', 'HH24:MI') where id_turno = 1;"
      "update terva_pcp.turno set hora_inicio = to_char(localtimestamp + interval '2 hours', 'HH24:MI'),"
      " hora_fim = to_char(localtimestamp + interval '3 hours', 'HH24:MI') where id_turno = 2;"
      "update terva_pcp.tabela_pcp set id_turno = 1 where id_tabela_pcp = 1;"
      "update terva_pcp.tabela_pcp set id_turno = 2 where id_tabela_pcp = 2"));
  // Table 1 has the shift from an hour ago to an hour ahead, and table 2 one that starts in two
  // hours. The times hold only hours and minutes: at 23:30 the first shift runs from 22:30 to
  // 00:30, so an end before the start has to count as passing midnight.
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_linha_producao__visualizaopturno(1, 1, 'M')")).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_linha_producao__visualizaopturno(2, 1, 'M')")).toInt(), 0);
  EXPECT_EQ(Valor(QStringLiteral("select terva_pcp.pkg_linha_producao__visualizaopturno(6, 1, 'M')")).toInt(), 1);
  // Lot 2 has a bruised carcass; order 5 is for the European Union.
  EXPECT_EQ(Valor(QStringLiteral("select terva_pec.desclassifica_destino_abate(2, 5)")).toString(),
            QStringLiteral("União Europeia"));
  // Lot 1 loses no destination, which the routine reports as null.
  EXPECT_TRUE(Valor(QStringLiteral("select terva_pec.desclassifica_destino_abate(1, 5)")).isNull());
  // From midnight to noon of the next day is 24 + 12 = 36 hours, so the days of the interval must
  // be counted in.
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select terva.horas(terva.diferenca_data_hora('2026-01-01 00:00',"
                                        " '2026-01-02 12:00'))")).toDouble(),
                   36.0);
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select terva_ven.peso_bruto_produto(201, 1, 1)")).toDouble(), 0.67);
  // Oracle's TO_CHAR with the separators of its third argument, for every
  // argument type a layout query hands it; literal '.' and ',' stay as written;
  // the same text whatever number and time locale the session runs under.
  for (const char* localidade : {"C", "pt_BR.UTF-8"}) {
  SCOPED_TRACE(localidade);
  // Changes the session's own setting, which a routine relying on the locale's separators would
  // follow.
  TTestDatabase::Executa(db, QStringLiteral("set lc_numeric = '%1'").arg(QLatin1String(localidade)));
  TTestDatabase::Executa(db, QStringLiteral("set lc_time = '%1'").arg(QLatin1String(localidade)));
  // The third argument names the decimal sign first and the group sign second. With ",." D becomes
  // a comma and G a point, so 1234.5 gives 1.234,50; with null it stays 1,234.50. The doubled
  // quotes are how SQL writes a quote inside a text.
  for (const auto& [expressao, esperado] : {
           std::pair{"1234.5, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS='',.'''", "1.234,50"},
           std::pair{"1234.5::float8, 'FM9G990D000', 'nls_numeric_characters = '',.'''", "1.234,500"},
           std::pair{"1234567::bigint, 'FM9G999G990', 'NLS_NUMERIC_CHARACTERS='',.'''", "1.234.567"},
           std::pair{"(-7)::integer, 'FM990D0', 'NLS_NUMERIC_CHARACTERS='',.'''", "-7,0"},
           std::pair{"1234.5, 'FM9,990.00', 'NLS_NUMERIC_CHARACTERS='',.'''", "1,234.50"},
           std::pair{"1234.5, 'FM9G990D00', null", "1,234.50"},
           std::pair{"-1234.5, 'FMSG9G990D00', 'NLS_NUMERIC_CHARACTERS='',.'''", "-1.234,50"},
           std::pair{"null::numeric, 'FM9G990D00', 'NLS_NUMERIC_CHARACTERS='',.'''", "(null)"}}) {
    SCOPED_TRACE(expressao);
    const QVariant valor = Valor(QStringLiteral("select to_char(%1)").arg(QLatin1String(expressao)));
    // A null number must stay null. The marker "(null)" keeps it apart from an empty text in the
    // table of expected results.
    EXPECT_EQ(valor.isNull() ? QStringLiteral("(null)") : valor.toString(), QLatin1String(esperado));
  }
  }
  // The checks below run in the same session and should not depend on the last locale of the loop.
  TTestDatabase::Executa(db, QStringLiteral("reset lc_numeric"));
  TTestDatabase::Executa(db, QStringLiteral("reset lc_time"));
  // The layouts' formats are folded when their query is planned, never
  // interpreted for every value: the plan holds the built-in to_char.
  {
    QSqlQuery plano(db);
    // The number comes from generate_series so that it is not a constant; with a constant the
    // planner could reduce the whole call to its result. The verbose plan prints the expressions
    // it will compute.
    ASSERT_TRUE(plano.exec(QStringLiteral("explain verbose select to_char(x, 'FM9G990D00', "
                                          "'NLS_NUMERIC_CHARACTERS='',.''') from generate_series(1, 2) x")));
    QString texto;
    while (plano.next()) texto += plano.value(0).toString();
    // G and D have already become a comma and a point in the format, and the built-in to_char is
    // called inside translate, which exchanges the signs afterwards.
    EXPECT_TRUE(texto.contains(QStringLiteral("translate(to_char((x)::numeric, 'FM9,990.00'::text)"))) << texto.toStdString();
  }
  // Windows port names are kept in upper case; device paths keep their case.
  for (const auto& [dada, gravada] : {std::pair{" com3 ", "COM3"}, std::pair{"/dev/ttyUSB0", "/dev/ttyUSB0"}}) {
    // The first value must lose its blanks and be raised to upper case, while the device path must
    // be stored unchanged.
    Executa(QStringLiteral("select terva_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(2, '%1')")
                .arg(QLatin1String(dada)));
    EXPECT_EQ(Valor(QStringLiteral("select porta from terva_pcp.parametro_balanca_item where id_parametro_balanca_item = 2"))
                  .toString(),
              QLatin1String(gravada));
  }
}

// A movement type posted online without an account is refused with the
// accounting marker, and the inconsistency list names it until cleared.
TEST_F(Rotinas, OnlineAccountingRefusalAndItsInconsistencyList) {
  // 100 is the movement type passed to the posting below, so this switch alone turns an otherwise
  // valid call into a refused one.
  Executa(QStringLiteral("update terva_mat.tipo_movimentacao set contabiliza_online = 1 where codigo_tipo_movimentacao = 100"));
  EXPECT_NE(Erro(QStringLiteral("select terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, 'ENP', 201,"
                                " 1, 202, 100, '00000101', 0, 1, 1, 1, 1, 10, 'E', null)"))
                .indexOf(QStringLiteral("CTB_ONLINE")),
            -1);
  // Erro has undone whatever the refused posting wrote, so the entry looked for next has to come
  // from this call.
  Executa(QStringLiteral("select terva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
  EXPECT_NE(Valor(QStringLiteral("select string_agg(descricao_erro, ';') from terva_fis.inconsistencia_contabilizacao"))
                .toString()
                .indexOf(QStringLiteral("Tipo de movimentação 100")),
            -1);
  Executa(QStringLiteral("select terva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_fis.inconsistencia_contabilizacao")).toInt(), 0);
}

}  // namespace

// The checks the load tool and the kill campaign rely on must see each fault
// they exist for: a run that breaks nothing passes, and each tampering with
// the rows, the label jobs or the journal fails the one check it concerns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "labels/EtiquetaPesagem.h"
#include "station/GravacaoPesagem.h"
#include "tests/support/TestDatabase.h"
#include "labels/SaidaImpressora.h"
#include "tools/InvariantesEstoque.h"
#include "tests/support/PesagemDemo.h"

namespace {

// The line's layout label of the demo plant, as the station prints it.
class TSaidaLayoutLinha : public TSaidaEtiqueta {
 public:
  explicit TSaidaLayoutLinha(QString porta) : porta_(std::move(porta)) {}
  QList<QByteArray> Monta(const TPesagemConfirmada& p, const QList<TPecaGravada>&, QSqlDatabase& db) override {
    return {EtiquetaLayoutLinha(db, {7, 1, QStringLiteral("Caixa"), p.idOrdemProducao})};
  }
  void Envia(const QByteArray& etiqueta) override { EnviarBytesAnsi(etiqueta, porta_); }

 private:
  QString porta_;
};

// Each test begins with two weighings recorded through TGravacaoPesagem and their two label files,
// the state that Verifica must accept before anything is tampered with.
class Invariantes : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    admin_ = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_invariantes"));
    // A plain weighing and a quartered one, each its own job as printer-sim stores them.
    for (int ordem : {1, 15}) {
      const TPesagemConfirmada p =
          PesagemDemo(QLatin1Char('B'), ordem, ordem == 1 ? 201 : 101, 12.5, QStringLiteral("LOAD-001"));
      // The order number goes into the file name, so the jobs become job-1.prn and job-15.prn; the
      // tampering cases below copy and remove job-1.prn by that name.
      TSaidaLayoutLinha saida(QStringLiteral("file:") + pasta_.filePath(QStringLiteral("job-%1.prn").arg(ordem)));
      const TResultadoGravacao r = TGravacaoPesagem(saida, modulo_->Host()).Grava(p);
      ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
      ASSERT_EQ(r.pecas.size(), 1);
      // Recording order fixes the indexes: pecas_[0] belongs to order 1 and pecas_[1] to order 15,
      // the quartered one.
      pecas_ << r.pecas.first();
    }
  }
  void TearDown() override {
    // Qt wants no live handle when a connection is removed, so admin_ is closed and replaced by an
    // empty handle first. The database module is released after that, once this connection to it
    // is gone.
    admin_.close();
    admin_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin_invariantes"));
    modulo_.reset();
  }

  TResultadoInvariantes Verifica(bool orfasPermitidas = false) {
    return VerificaInvariantes(admin_, QStringLiteral("LOAD-"), pasta_.path(), orfasPermitidas);
  }
  // The names keep the order of verificacoes, so an expected list with two names must follow that
  // order too.
  static QStringList Falhas(const TResultadoInvariantes& r) {
    QStringList nomes;
    for (const TVerificacao& v : r.verificacoes)
      if (!v.Ok()) nomes << v.nome;
    return nomes;
  }
  void Escreve(const QString& nome, const QByteArray& dados) {
    QFile f(pasta_.filePath(nome));
    // Append creates a missing file and extends an existing one, so repeated calls on one journal
    // add lines to it. A failed ASSERT here leaves this helper but not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(dados);
  }
  QByteArray Id(int i) const { return QByteArray::number(qint64(pecas_[i].idPesagemDesossa)); }

  std::unique_ptr<TModuloNoBanco> modulo_;
  QSqlDatabase admin_;
  QTemporaryDir pasta_;
  QList<TPecaGravada> pecas_;
};

// Falhas is compared with these texts, so they must match the names given by VerificaInvariantes
// to the letter.
const QString kCaixas = QStringLiteral("every consumed box cancelled exactly once");
const QString kQuarteio = QStringLiteral("every new quartering box linked to its quartering");
const QString kNumeros = QStringLiteral("no weighing number twice in an order");
const QString kTotais = QStringLiteral("every order's totals equal the sum of its rows and of its labels");
const QString kEtiquetas = QStringLiteral("a label job for every committed weighing, none for a rolled-back one");

TEST_F(Invariantes, UmaExecucaoIntegraPassaECadaAdulteracaoFalhaSuaVerificacao) {
  const TResultadoInvariantes limpo = Verifica();
  EXPECT_TRUE(limpo.Ok()) << limpo.Texto().toStdString();
  EXPECT_EQ(limpo.pesagens, 2);
  EXPECT_EQ(limpo.trabalhos, 2);

  // One tampering and the exact list of checks it must break; a further failing check is as wrong
  // as a missing one.
  struct TCaso {
    const char* nome;
    std::function<void()> adultera;
    QStringList falhas;
  };
  // This box comes from the quartered order 15. Format 'f' with no decimals keeps a large id out
  // of exponent notation in the SQL.
  const QString quarteada = QString::number(pecas_[1].idLoteEntrada, 'f', 0);
  const QList<TCaso> casos = {
      {"a consumed box live again",
       [&] { TTestDatabase::Executa(admin_, "update terva_pcp.lote_entrada set cancelado = 0 where id_lote_entrada = " + quarteada); },
       {kCaixas}},
      {"a quartering box without its quartering",
       [&] { TTestDatabase::Executa(admin_, "update terva_pcp.quarteio set id_lote_entrada = null where id_lote_entrada = " + quarteada); },
       {kQuarteio}},
      {"a row whose weight is not its label's",
       [&] { TTestDatabase::Executa(admin_, "update terva_pec.pesagem_desossa set peso = peso + 1 where id_pesagem_desossa = " + Id(0)); },
       {kTotais, kEtiquetas}},
      {"two weighings of an order with one number (the rule that forbids it lifted)",
       [&] {
         // PostgreSQL rolls back schema changes too, so the constraint returns with the rollback
         // at the end of the loop.
         TTestDatabase::Executa(admin_, "alter table terva_pec.pesagem_desossa drop constraint uk_pesagem_desossa_ordem_numero");
         // The copy keeps order, number and weight, and moves the id by 1000000 so it does not
         // collide with the original's. Its terminal 'OUTRA' lacks the LOAD- prefix given to
         // Verifica, and the number check alone is expected to fail.
         TTestDatabase::Executa(admin_, "insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, "
                                        "peso, nome_terminal) select id_pesagem_desossa + 1000000, id_ordem_producao, numero, "
                                        "peso, 'OUTRA' from terva_pec.pesagem_desossa where id_pesagem_desossa = " + Id(0));
       },
       {kNumeros}},
      {"a weighing printed twice",
       [&] { QFile::copy(pasta_.filePath(QStringLiteral("job-1.prn")), pasta_.filePath(QStringLiteral("job-9.prn"))); },
       {kEtiquetas}},
      {"a committed weighing without its label",
       [&] {
         // A rollback does not touch files: job-9.prn is still there from the case before and
         // would stand in for job-1.prn, so both go. These two cases must keep their order.
         QFile::remove(pasta_.filePath(QStringLiteral("job-1.prn")));
         QFile::remove(pasta_.filePath(QStringLiteral("job-9.prn")));
       },
       {kTotais, kEtiquetas}},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The tampering stays uncommitted on admin_, the connection Verifica reads through, so the
    // checks see it and the rollback takes it away before the next case.
    TTestDatabase::Executa(admin_, QStringLiteral("begin"));
    c.adultera();
    const TResultadoInvariantes r = Verifica();
    // EXPECT lets the loop go on to the rollback after a mismatch; an ASSERT would leave the
    // transaction open.
    EXPECT_EQ(Falhas(r), c.falhas) << r.Texto().toStdString();
    TTestDatabase::Executa(admin_, QStringLiteral("rollback"));
  }
}

TEST_F(Invariantes, EtiquetaSemPesagemSoPassaQuandoOCorteDaEstacaoAExplica) {
  // A label of a weighing that never committed: what the journal says decides.
  Escreve(QStringLiteral("job-7.prn"), "^XA^FDQA,CX:00009999;PR:2001;OP:1;AB:;SIF:1234;PL:3.500^FS^XZ\r\n");
  // Permitting orphans is not enough by itself: with no journal entry the label still fails the
  // check.
  EXPECT_EQ(Falhas(Verifica(true)), QStringList{kEtiquetas}) << "no journal explains it";

  Escreve(QStringLiteral("diario-1-1.txt"), "imprimindo 777777\n");
  TResultadoInvariantes r = Verifica(true);
  EXPECT_TRUE(r.Ok()) << r.Texto().toStdString();
  // The journal ends at imprimindo, so the orphan counts as cut during printing.
  EXPECT_EQ(r.orfas.durantImpressao, 1);

  Escreve(QStringLiteral("diario-1-1.txt"), "impresso 777777\n");
  r = Verifica(true);
  EXPECT_TRUE(r.Ok()) << r.Texto().toStdString();
  // The impresso line was appended after the imprimindo one for the same number, so the same
  // orphan now counts as cut after printing.
  EXPECT_EQ(r.orfas.aposImpressao, 1);
  EXPECT_EQ(Falhas(Verifica(false)), QStringList{kEtiquetas}) << "a run that killed nothing has no such label";

  // A job cut before the end of its label prints nothing to match.
  Escreve(QStringLiteral("job-8.prn"), "^XA^FDQA,CX:00009998;PR:20");
  // The text stops inside the PR field with no ^XZ, which makes the job a partial one.
  EXPECT_EQ(Verifica(true).orfas.trabalhosParciais, 1);
}

}  // namespace

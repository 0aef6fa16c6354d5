// A confirmation whose printer fails half-way, with the real printer-sim over
// TCP and the real server: the recorder reports the failure with its text and
// never raises; a label that never reached the printer leaves no weighing, no
// box, no quartering and no stock movement behind, and one that may have
// printed leaves the weighing with its label due again as a second copy.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "labels/PortaImpressora.h"
#include "station/GravacaoPesagem.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/PesagemDemo.h"

namespace {

// Order 15 of the demo plant: a Traseiro quartered automatically, so one
// piece writes a weighing, a quartering, its box, a stock entry and the
// box's cancellation.
TPesagemConfirmada QuarteioAutomatico() {
  return PesagemDemo(QLatin1Char('B'), 15, 101, 61.5, QStringLiteral("FALHAS"));
}

class GravacaoFalhas : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    admin_ = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_falhas"));
    DefineLimiteImpressoraMs(1500);
  }
  void TearDown() override {
    DefineLimiteImpressoraMs(10000);
    admin_.close();
    admin_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin_falhas"));
    modulo_.reset();
  }

  // What one confirmation may write, counted by the superuser's own session.
  QList<int> Contagens() {
    QList<int> n;
    for (const char* tabela : {"terva_pec.pesagem_desossa", "terva_pcp.lote_entrada", "terva_pcp.quarteio",
                               "terva_ven.conta_corrente_produto", "terva_pcp.lote_entrada_historico"})
      n << TTestDatabase::Valor(admin_, QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
    return n;
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
  QSqlDatabase admin_;
  QTemporaryDir pasta_;
};

// A printer that refuses the connection took nothing: nothing stays. One
// that took part of the label and then dropped or stalled may have printed
// it: the weighing stays with its box, the label is tried again at once as a
// second copy (the same printer fails again), and the station's start prints
// that copy once a printer takes it.
TEST_F(GravacaoFalhas, ImpressoraQueRecusaNadaFicaEAQueTomouParteDaEtiquetaDeixaAPesagemESegundaVia) {
  struct TCaso {
    QStringList opcoes;
    QString texto;   // part of what the operator reads
    bool incerta;    // the printer took part of the label
  } casos[] = {
      {{QStringLiteral("--refuse")}, QStringLiteral("Erro ao enviar a etiqueta para a impressora (tcp://127.0.0.1:"), false},
      {{QStringLiteral("--drop-after"), QStringLiteral("5")}, QStringLiteral("Erro ao enviar a etiqueta"), true},
      {{QStringLiteral("--stall")}, QStringLiteral("Erro ao enviar a etiqueta"), true},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.opcoes.join(QLatin1Char(' ')).toStdString());
    TSimulador impressora(QStringLiteral("printer-sim"),
                          QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"),
                                      pasta_.filePath(c.opcoes.first())} + c.opcoes);
    ASSERT_GT(impressora.Porta(), 0);
    TSaidaEtiquetaPorta saida(QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.Porta()));
    TGravacaoPesagem gravacao(saida, modulo_->Host());
    const QList<int> antes = Contagens();

    const TResultadoGravacao r = gravacao.Grava(QuarteioAutomatico());

    if (!c.incerta) {
      ASSERT_TRUE(r.Falhou());
      EXPECT_TRUE(r.erro.contains(c.texto)) << r.erro.toStdString();
      EXPECT_TRUE(r.erro.endsWith(kErroConfirmacao)) << r.erro.toStdString();
      EXPECT_TRUE(r.pecas.isEmpty());
      EXPECT_EQ(Contagens(), antes);
    } else {
      ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
      ASSERT_TRUE(r.recusa);
      EXPECT_TRUE(r.recusa->mensagem.startsWith(kEtiquetaIncompleta + c.texto)) << r.recusa->mensagem.toStdString();
      ASSERT_EQ(r.pecas.size(), 1);
      EXPECT_EQ(Contagens().first(), antes.first() + 1);
      const QString pesagem = QString::number(r.pecas.first().idPesagemDesossa, 'f', 0);
      const QString passo = QStringLiteral("select passo from terva_pec.diario_impressao where %1 = any (pesagens)").arg(pesagem);
      EXPECT_EQ(TTestDatabase::Valor(admin_, passo).toString(), QStringLiteral("R"));
      // The station's start, with the printer working again, prints the copy.
      const QString arquivo = pasta_.filePath(QStringLiteral("segunda-%1.txt").arg(c.opcoes.first().mid(2)));
      const QList<TGravacaoResolvida> resolvidas =
          TGravacaoPesagem::Recupera(modulo_->Host(), QStringLiteral("FALHAS"), QStringLiteral("file:") + arquivo, 0);
      ASSERT_EQ(resolvidas.size(), 1);
      EXPECT_EQ(resolvidas.first().acao, TGravacaoResolvida::Reimpressa);
      EXPECT_TRUE(resolvidas.first().erro.isEmpty()) << resolvidas.first().erro.toStdString();
      QFile copia(arquivo);
      ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
      EXPECT_TRUE(copia.readAll().contains(pesagem.toLatin1()));
      EXPECT_EQ(TTestDatabase::Valor(admin_, passo).toString(), QStringLiteral("S"));
      EXPECT_EQ(TTestDatabase::Valor(admin_, QStringLiteral("select segunda_via from terva_pcp.lote_entrada where "
                                                            "id_lote_entrada = %1")
                                                 .arg(r.pecas.first().idLoteEntradaNovo, 0, 'f', 0))
                    .toInt(),
                1);
    }
    // The station goes on: the next confirmation on a working printer records.
    TSaidaEtiquetaPorta arquivo(QStringLiteral("file:") + pasta_.filePath(QStringLiteral("etiqueta.txt")));
    TGravacaoPesagem seguinte(arquivo, modulo_->Host());
    const QList<int> antesSeguinte = Contagens();
    const TResultadoGravacao depois = seguinte.Grava(QuarteioAutomatico());
    EXPECT_FALSE(depois.Falhou()) << depois.erro.toStdString();
    EXPECT_EQ(Contagens().first(), antesSeguinte.first() + 1);
  }
}

}  // namespace

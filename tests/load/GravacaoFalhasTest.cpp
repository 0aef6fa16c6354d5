// A confirmation whose printer or database session fails half-way, with the
// real printer-sim over TCP and the real server: the recorder reports the
// failure with its text, never raises, and leaves no weighing, no box, no
// quartering and no stock movement behind.
#include <gtest/gtest.h>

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

TEST_F(GravacaoFalhas, ImpressoraQueRecusaCortaOuTravaNaoDeixaPesagem) {
  struct TCaso {
    QStringList opcoes;
    QString texto;  // part of what the operator reads
  } casos[] = {
      {{QStringLiteral("--refuse")}, QStringLiteral("Erro ao enviar a etiqueta para a impressora (tcp://127.0.0.1:")},
      {{QStringLiteral("--drop-after"), QStringLiteral("5")}, QStringLiteral("Erro ao enviar a etiqueta")},
      {{QStringLiteral("--stall")}, QStringLiteral("Erro ao enviar a etiqueta")},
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

    ASSERT_TRUE(r.Falhou());
    EXPECT_TRUE(r.erro.contains(c.texto)) << r.erro.toStdString();
    EXPECT_TRUE(r.erro.endsWith(kErroConfirmacao)) << r.erro.toStdString();
    EXPECT_TRUE(r.pecas.isEmpty());
    EXPECT_EQ(Contagens(), antes);
    // The station goes on: the next confirmation on a working printer records.
    TSaidaEtiquetaPorta arquivo(QStringLiteral("file:") + pasta_.filePath(QStringLiteral("etiqueta.txt")));
    TGravacaoPesagem seguinte(arquivo, modulo_->Host());
    const TResultadoGravacao depois = seguinte.Grava(QuarteioAutomatico());
    EXPECT_FALSE(depois.Falhou()) << depois.erro.toStdString();
    EXPECT_EQ(Contagens().first(), antes.first() + 1);
  }
}

}  // namespace

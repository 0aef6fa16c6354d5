// The return screen with real clicks and real scale frames: the frames go
// through the station's scale connection (splitter, parser) into the
// weighing cycle; the label goes to printer-sim through the label job.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "framework/ServicoDialogos.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "labels/PortaImpressora.h"
#include "scale/TConexaoBalanca.h"
#include "scale/TParametrizacaoPeriferico.h"
#include "station/TF_PesagemDesossaRetorno.h"
#include "station/TF_PesagemDesossaRetornoEstorno.h"
#include "tests/labels/SimuladorImpressora.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

class RetornoNaTela : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    TServicoDialogos::Instala(&dialogos);
    balanca_ = std::make_unique<TConexaoBalanca>(CarregaParametrizacaoPeriferico(1, QStringLiteral("DEMO-DESOSSA"), 1));
    balanca_->Ativa(true);
    // The operator's messages are read and closed.
    for (int i = 0; i < 10; ++i) dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [](QDialog&) { return 1; });
  }
  void TearDown() override {
    tela_.reset();
    balanca_.reset();
    TServicoDialogos::Instala(nullptr);
    DefineLimiteImpressoraMs(10000);
    modulo_.reset();
  }
  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }
  int Retornos() { return Valor(QStringLiteral("select count(*) from terva_pec.entrada_desossa_retorno")).toInt(); }

  TF_PesagemDesossaRetorno& Abre(const QString& porta) {
    TContextoRetorno c;
    c.idOrdemProducao = 6;
    c.idLinhaProducao = 1;
    c.porta = porta;
    c.nomeTerminal = QStringLiteral("DEMO-DESOSSA");
    c.balanca = balanca_.get();
    tela_ = std::make_unique<TF_PesagemDesossaRetorno>(c);
    tela_->setAttribute(Qt::WA_DontShowOnScreen);
    tela_->show();
    return *tela_;
  }
  // The scale's frame: STX, stability, six digits with three decimals, ETX.
  // The demo scale hands over the last frame of each 100 ms wait, so frames
  // go on until the screen shows the weight (an empty scale shows nothing
  // while no label is read: it gets a few waits' worth).
  void Pesa(double quilos) {
    const int gramas = qRound(quilos * 1000);
    const QString quadro = QStringLiteral("\x02") + QStringLiteral("E%1").arg(gramas, 6, 10, QLatin1Char('0')) +
                           QStringLiteral("\x03");
    const QString mostrado = QString::number(gramas / 1000.0, 'f', 3);
    QElapsedTimer decorrido;
    decorrido.start();
    while (decorrido.elapsed() < 3000) {
      balanca_->Recebe(quadro);
      QTest::qWait(20);
      const bool visto = gramas == 0 ? decorrido.elapsed() > 400 : tela_->txtPesoBruto->text() == mostrado;
      if (visto) return;
    }
  }
  void LeEtiqueta(const QString& codigo) {
    tela_->edtManualID->setFocus();
    QTest::keyClicks(tela_->edtManualID, codigo);
    QTest::keyClick(tela_->edtManualID, Qt::Key_Return);
    tela_->edtManualID->clearFocus();
  }

  TDialogosRoteirizados dialogos;
  std::unique_ptr<TModuloNoBanco> modulo_;
  std::unique_ptr<TConexaoBalanca> balanca_;
  std::unique_ptr<TF_PesagemDesossaRetorno> tela_;
};

TEST_F(RetornoNaTela, PesagemNaBalancaCriaCaixaEEtiquetaNoSimuladorEEstornoADesfaz) {
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = Abre(impressora.PortaTcp());
  tela.gerador->DefinePausaMs(0);
  QTest::mouseClick(tela.btnAbrirPesagem, Qt::LeftButton);
  Pesa(0);
  LeEtiqueta(QStringLiteral("00009902"));
  Pesa(4.75);
  ASSERT_TRUE(tela.btnConfirma->isEnabled()) << dialogos.TextosExibidos().join('|').toStdString() << " bruto "
                                             << tela.txtPesoBruto->text().toStdString() << " "
                                             << tela.lblDescricaoProduto->text().toStdString();
  QTest::mouseClick(tela.btnConfirma, Qt::LeftButton);
  const QList<QByteArray> trabalhos = impressora.EsperaTrabalhos(1);
  ASSERT_EQ(trabalhos.size(), 1);
  EsperaAte([&] { return !tela.gerador->Ocupado() && tela.grdRetornos->rowCount() == 1; }, 5000);
  ASSERT_EQ(tela.grdRetornos->rowCount(), 1);
  EXPECT_EQ(tela.grdRetornos->item(0, 4)->text(), QStringLiteral("4.750"));
  EXPECT_TRUE(trabalhos[0].contains(tela.grdRetornos->item(0, 0)->text().toLatin1()));

  // Ctrl+F2, the last return, OK.
  dialogos.Responde(QStringLiteral("F_PesagemDesossaRetornoEstorno"), [](QDialog& d) {
    auto& estorno = static_cast<TF_PesagemDesossaRetornoEstorno&>(d);
    QTest::keyClick(&estorno, Qt::Key_F5);
    return estorno.result();
  });
  QTest::keyClick(&tela, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(Retornos(), 0);
  EXPECT_EQ(tela.grdRetornos->rowCount(), 0);
  // Nothing left to reverse.
  dialogos.Limpa();
  dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [](QDialog&) { return 1; });
  QTest::keyClick(&tela, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_TRUE(dialogos.TextosExibidos().join('|').contains(kSemPesagensRetorno) ||
              dialogos.Mensagens().join('|').contains(kSemPesagensRetorno));
}

TEST_F(RetornoNaTela, ImpressoraQueRecusaNaoGravaEATelaSegueUsavel) {
  DefineLimiteImpressoraMs(800);
  TSimuladorImpressora recusa({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--refuse")});
  TF_PesagemDesossaRetorno& tela = Abre(recusa.PortaTcp());
  tela.gerador->DefinePausaMs(0);
  QTest::mouseClick(tela.btnAbrirPesagem, Qt::LeftButton);
  Pesa(0);
  LeEtiqueta(QStringLiteral("00009902"));
  Pesa(2.0);
  QTest::mouseClick(tela.btnConfirma, Qt::LeftButton);
  EsperaAte([&] { return tela.lblImpressao->text().contains(QStringLiteral("NÃO")); }, 5000);
  EXPECT_TRUE(tela.lblImpressao->text().contains(QStringLiteral("NÃO impressa")));
  EXPECT_EQ(Retornos(), 0);
  // An unknown label.
  LeEtiqueta(QStringLiteral("12345678"));
  EXPECT_FALSE(tela.btnConfirma->isEnabled());
}

}  // namespace

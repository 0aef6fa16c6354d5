// The return screen with real clicks and real scale frames: the frames go
// through the station's scale connection (splitter, parser) into the
// weighing cycle; the label goes to printer-sim through the label job.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/ServicoDialogos.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "labels/PortaImpressora.h"
#include "scale/TConexaoBalanca.h"
#include "scale/TParametrizacaoPeriferico.h"
#include "station/TF_PesagemDesossaRetorno.h"
#include "station/TF_PesagemDesossaRetornoEstorno.h"
#include "traceability/LeitorSerial.h"
#include "tests/labels/SimuladorImpressora.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"
#include "host/Query.h"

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

  // A keyboard-type reader, unless the test names the station's own reader.
  static TParametrizacaoPeriferico LeitorTeclado() {
    TParametrizacaoPeriferico p;
    p.TipoLeitor = QStringLiteral("L");
    return p;
  }
  TF_PesagemDesossaRetorno& Abre(const QString& porta, const TParametrizacaoPeriferico& periferico = LeitorTeclado()) {
    TContextoRetorno c;
    c.periferico = periferico;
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

// A return recorded as the label job records it, to stand on the screen's
// list before the screen opens.
void GravaRetorno(const QString& numeroCaixa, double quilos) {
  TRetornoMateriaPrima retorno(DataBase());
  auto lida = retorno.CaixaLida(numeroCaixa, 6);
  ASSERT_TRUE(std::holds_alternative<TCaixaLidaRetorno>(lida)) << std::get<QString>(lida).toStdString();
  TRetornoConfirmado r;
  r.idOrdemProducao = 6;
  r.idLinhaProducao = 1;
  r.caixa = std::get<TCaixaLidaRetorno>(lida);
  r.liquido = Milesimos(quilos);
  r.nomeTerminal = QStringLiteral("DEMO-DESOSSA");
  QTemporaryDir pasta;
  ASSERT_FALSE(retorno.Grava(r, QStringLiteral("file:") + pasta.filePath(QStringLiteral("etiqueta.prn"))).Falhou());
}

// F10 on the screen, by keys and clicks: the release login, the reason, the
// print at printer-sim; the second copy is marked and recorded with who
// released it only once the printer took it. A refused login or a printer
// that refuses leaves nothing.
TEST_F(RetornoNaTela, SegundaViaPorF10ComLiberacaoEMotivoSoRegistraDepoisDeImpressa) {
  GravaRetorno(QStringLiteral("00009901"), 4.0);
  const struct {
    const char* nome;
    const char* usuario;
    bool senhaCerta;
    bool impressoraRecusa;
    bool registrada;
  } casos[] = {
      {"wrong password", "supervisor", false, false, false},
      {"printer refuses", "supervisor", true, true, false},
      {"printed", "supervisor", true, false, true},
  };
  DefineLimiteImpressoraMs(800);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QStringList opcoes{QStringLiteral("--tcp"), QStringLiteral("0")};
    if (c.impressoraRecusa) opcoes << QStringLiteral("--refuse");
    TSimuladorImpressora impressora(opcoes);
    TF_PesagemDesossaRetorno& tela = Abre(impressora.PortaTcp());
    tela.gerador->DefinePausaMs(0);
    ASSERT_EQ(tela.grdRetornos->rowCount(), 1);
    const QString caixa = QString::number(tela.Retornos().first().idLoteEntradaRetorno, 'f', 0);
    const QString numero = tela.Retornos().first().numeroCaixa;
    bool motivoPedido = false;
    dialogos.Limpa();
    for (int i = 0; i < 3; ++i) dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [](QDialog&) { return 1; });
    dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), [&](QDialog& d) {
      auto& login = static_cast<TF_LoginLiberacaoPesagemDesossa&>(d);
      EXPECT_TRUE(login.Edit1->text().isEmpty());  // never pre-filled
      QTest::keyClicks(login.Edit1, QString::fromLatin1(c.usuario));
      QTest::keyClicks(login.Edit2, c.senhaCerta ? TTestDatabase::SenhaSupervisor() : QStringLiteral("errada"));
      QTest::mouseClick(login.SpeedButton2, Qt::LeftButton);
      return login.result();
    });
    dialogos.Responde(QStringLiteral("F_Impressao2Via"), [&](QDialog& d) {
      motivoPedido = true;
      auto& segundaVia = static_cast<TF_Impressao2Via&>(d);
      segundaVia.edtMotivo->setFocus();
      QTest::keyClicks(segundaVia.edtMotivo, QStringLiteral("2"));
      QTest::mouseClick(segundaVia.SpeedButton2, Qt::LeftButton);
      return segundaVia.result();
    });
    QTest::keyClick(&tela, Qt::Key_F10);
    EXPECT_EQ(motivoPedido, c.senhaCerta);
    if (c.senhaCerta)
      ASSERT_TRUE(EsperaAte([&] { return tela.lblImpressao->text().contains(QStringLiteral("impressa")); }, 10000));
    else
      EsperaAte([] { return false; }, 300);
    const int registros =
        Valor(QStringLiteral("select count(*) from terva_pcp.segunda_via where id_lote_entrada = ") + caixa).toInt();
    EXPECT_EQ(registros, c.registrada ? 1 : 0);
    EXPECT_EQ(Valor(QStringLiteral("select coalesce(segunda_via, 0) from terva_pcp.lote_entrada where id_lote_entrada = ") + caixa)
                  .toInt(),
              c.registrada ? 1 : 0);
    if (c.registrada) {
      const QList<QByteArray> trabalhos = impressora.EsperaTrabalhos(1);
      ASSERT_EQ(trabalhos.size(), 1);
      EXPECT_TRUE(trabalhos[0].contains(QStringLiteral("2ª Via").toLatin1())) << trabalhos[0].toStdString();
      EXPECT_TRUE(trabalhos[0].contains(numero.toLatin1()));
      EXPECT_EQ(Valor(QStringLiteral("select usuario_liberacao || '/' || id_motivo_segunda_via from terva_pcp.segunda_via "
                                     "where id_lote_entrada = ") + caixa)
                    .toString(),
                QStringLiteral("SUPERVISOR/2"));
    } else if (c.impressoraRecusa) {
      EXPECT_TRUE(tela.lblImpressao->text().contains(QStringLiteral("NÃO impressa"))) << tela.lblImpressao->text().toStdString();
    }
    tela_.reset();
  }
}

// The total returned from a box never passes what entered the deboning:
// 12.5 kg entered, 10 kg came back before, 3 kg more on the scale is refused
// with both weights and records nothing.
TEST_F(RetornoNaTela, RetornoAcimaDoPesoDaCaixaERecusadoNaTela) {
  GravaRetorno(QStringLiteral("00009902"), 10.0);
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = Abre(impressora.PortaTcp());
  tela.gerador->DefinePausaMs(0);
  dialogos.Limpa();
  for (int i = 0; i < 3; ++i) dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [](QDialog&) { return 1; });
  QTest::mouseClick(tela.btnAbrirPesagem, Qt::LeftButton);
  Pesa(0);
  LeEtiqueta(QStringLiteral("00009902"));
  Pesa(3.0);
  ASSERT_TRUE(tela.btnConfirma->isEnabled()) << dialogos.TextosExibidos().join('|').toStdString();
  QTest::mouseClick(tela.btnConfirma, Qt::LeftButton);
  EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }, 2000);
  EXPECT_TRUE(dialogos.TextosExibidos().join('|').contains(
      QStringLiteral("Atenção! O Peso da Etiqueta Lida: 12.500 é Menor que o Peso de Retorno: 13.000 !")))
      << dialogos.TextosExibidos().join('|').toStdString();
  EsperaAte([&] { return !tela.gerador->Ocupado(); }, 3000);
  EXPECT_EQ(Retornos(), 1);
  EXPECT_EQ(tela.grdRetornos->rowCount(), 1);
  EXPECT_TRUE(impressora.EsperaTrabalhos(1, 300).isEmpty());
  EXPECT_FALSE(tela.btnConfirma->isEnabled());
}

// The station's serial reader (reader-sim) reads the box label while
// "<F6>Etiqueta:" is unticked; F6 lets the reader go and the field takes a
// typed label, F6 again takes the reader up.
TEST_F(RetornoNaTela, OLeitorSerialLeAEtiquetaEF6PassaAoCampoDigitado) {
  TSimuladorLeitor leitor;
  TTestDatabase::Executa(modulo_->Host(), TSimuladorLeitor::SqlLeitorDaEstacao(QStringLiteral("S"), leitor.Caminho()));
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela =
      Abre(impressora.PortaTcp(), CarregaParametrizacaoPeriferico(1, QStringLiteral("DEMO-DESOSSA"), 1));
  tela.gerador->DefinePausaMs(0);
  EXPECT_FALSE(tela.chkManual->isChecked());
  ASSERT_TRUE(tela.ComPortLeitor->Aberto()) << dialogos.Mensagens().join('|').toStdString();
  QTest::mouseClick(tela.btnAbrirPesagem, Qt::LeftButton);
  EXPECT_TRUE(tela.edtManualID->isReadOnly()) << "the reader reads the label";
  Pesa(0);
  leitor.Le("00009902");
  ASSERT_TRUE(EsperaAte([&] { return !tela.lblPesoEtiqueta->text().isEmpty(); }))
      << dialogos.TextosExibidos().join('|').toStdString();
  EXPECT_EQ(tela.edtManualID->text(), QStringLiteral("00009902"));
  Pesa(4.75);
  ASSERT_TRUE(tela.btnConfirma->isEnabled()) << tela.txtPesoBruto->text().toStdString();
  QTest::mouseClick(tela.btnConfirma, Qt::LeftButton);
  ASSERT_EQ(impressora.EsperaTrabalhos(1).size(), 1);
  EXPECT_TRUE(EsperaAte([&] { return Retornos() == 1; }));

  QTest::keyClick(&tela, Qt::Key_F6);
  EXPECT_TRUE(tela.chkManual->isChecked());
  EXPECT_FALSE(tela.ComPortLeitor->Aberto());
  EXPECT_FALSE(tela.edtManualID->isReadOnly());
  LeEtiqueta(QStringLiteral("00009902"));
  EXPECT_EQ(tela.edtManualID->text(), QStringLiteral("00009902"));
  EXPECT_FALSE(tela.lblPesoEtiqueta->text().isEmpty());
  QTest::keyClick(&tela, Qt::Key_F6);
  EXPECT_FALSE(tela.chkManual->isChecked());
  EXPECT_TRUE(tela.ComPortLeitor->Aberto());
  EXPECT_TRUE(tela.edtManualID->isReadOnly());
}

// Ctrl+F2 on a station with a serial reader: the dialog takes the reader
// (the screen lets it go), "Leitor" is chosen and the newest return offered;
// the label of the older return's box, read through reader-sim, picks that
// one, which OK reverses alone. A keyboard-type station types instead:
// "Leitor" is off and "Manual" chosen.
TEST_F(RetornoNaTela, EstornoPeloLeitorSerialEscolheORetornoDaEtiquetaLida) {
  GravaRetorno(QStringLiteral("00009901"), 4.0);
  GravaRetorno(QStringLiteral("00009902"), 2.0);
  TSimuladorLeitor leitor;
  TTestDatabase::Executa(modulo_->Host(), TSimuladorLeitor::SqlLeitorDaEstacao(QStringLiteral("S"), leitor.Caminho()));
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela =
      Abre(impressora.PortaTcp(), CarregaParametrizacaoPeriferico(1, QStringLiteral("DEMO-DESOSSA"), 1));
  ASSERT_EQ(tela.Retornos().size(), 2);
  const QString maisNova = tela.Retornos()[0].numeroCaixa, maisVelha = tela.Retornos()[1].numeroCaixa;
  QStringList visto;
  dialogos.Responde(QStringLiteral("F_PesagemDesossaRetornoEstorno"), [&](QDialog& d) {
    auto& estorno = static_cast<TF_PesagemDesossaRetornoEstorno&>(d);
    visto << QString::number(estorno.rdbEntradaLeitor->isChecked()) << QString::number(estorno.rdbUltimaPesagem->isEnabled())
          << estorno.edtEtiqueta->text() << QString::number(estorno.ComPortLeitor->Aberto())
          << QString::number(tela.ComPortLeitor->Aberto());
    leitor.Le(maisVelha.toLatin1());
    EsperaAte([&] { return estorno.edtEtiqueta->text() == maisVelha; });
    QTest::keyClick(&estorno, Qt::Key_F5);
    return estorno.result();
  });
  QTest::keyClick(&tela, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(visto.join(QLatin1Char('|')), QStringLiteral("1|0|%1|1|0").arg(maisNova));
  EXPECT_EQ(Retornos(), 1);
  ASSERT_EQ(tela.Retornos().size(), 1);
  EXPECT_EQ(tela.Retornos()[0].numeroCaixa, maisNova);
  EXPECT_TRUE(tela.ComPortLeitor->Aberto());

  tela_.reset();
  TF_PesagemDesossaRetorno& teclado = Abre(impressora.PortaTcp());
  visto.clear();
  dialogos.Responde(QStringLiteral("F_PesagemDesossaRetornoEstorno"), [&](QDialog& d) {
    auto& estorno = static_cast<TF_PesagemDesossaRetornoEstorno&>(d);
    visto << QString::number(estorno.rdbEntradaLeitor->isEnabled()) << QString::number(estorno.rdbEntradaManual->isChecked())
          << QString::number(estorno.rdbEtiqueta->isEnabled());
    QTest::keyClick(&estorno, Qt::Key_F4);
    return estorno.result();
  });
  QTest::keyClick(&teclado, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(visto.join(QLatin1Char('|')), QStringLiteral("0|1|1"));
  EXPECT_EQ(Retornos(), 1);
}

}  // namespace

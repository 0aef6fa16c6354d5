// The return screen with real clicks and real scale frames: the frames go
// through the station's scale connection (splitter, parser) into the
// weighing cycle; the label goes to printer-sim through the label job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSerialPort>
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
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TDataSet.h"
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

void GravaRetorno(const QString& numeroCaixa, double quilos);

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
  // Returns of 4 kg from 00009901, then 2 kg from 00009902, on a station
  // whose serial reader is reader-sim.
  TF_PesagemDesossaRetorno& AbreComDoisRetornosELeitor(TSimuladorLeitor& leitor, const QString& porta) {
    GravaRetorno(QStringLiteral("00009901"), 4.0);
    GravaRetorno(QStringLiteral("00009902"), 2.0);
    TTestDatabase::Executa(modulo_->Host(), TSimuladorLeitor::SqlLeitorDaEstacao(QStringLiteral("S"), leitor.Caminho()));
    return Abre(porta, CarregaParametrizacaoPeriferico(1, QStringLiteral("DEMO-DESOSSA"), 1));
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
  TSimuladorLeitor leitor;
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = AbreComDoisRetornosELeitor(leitor, impressora.PortaTcp());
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

// The pick list as the operator uses it: every row's first column noted,
// then the value typed under the field and "&Localizar" pressed; one row
// found confirms itself.
struct TEscolha {
  TEscolha(QString c, QString v) : campo(std::move(c)), valor(std::move(v)) {}
  QString campo, valor;
  QStringList listados;  // first column of each row, as listed
  QStringList colunas;
};
TDialogosRoteirizados::TResposta Escolhe(TEscolha& escolha) {
  return [&escolha](QDialog& d) {
    auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(d);
    escolha.colunas = pesquisa.Query->Campos();
    for (int l = 0; l < pesquisa.Query->Linhas(); ++l) {
      QStringList linha;
      for (int c = 0; c < escolha.colunas.size(); ++c) linha << pesquisa.Query->ValorNaLinha(l, c).toString();
      escolha.listados << linha.join(QLatin1Char('/'));
    }
    escolha.listados.sort();
    if (escolha.valor.isEmpty()) {
      QTest::mouseClick(pesquisa.B_Cancela, Qt::LeftButton);
      return pesquisa.result();
    }
    pesquisa.ComboBox1->setCurrentText(escolha.campo);
    QTest::keyClicks(pesquisa.Word_Search, escolha.valor);
    QTest::mouseClick(pesquisa.B_Localiza, Qt::LeftButton);
    return pesquisa.result();
  };
}

// F1 puts the order's product in the field; its search lists the products
// weighed on the order's production table and the product chosen moves the
// screen to the order that weighed it (its returns listed, its boxes read).
// An unknown product is refused, the label search needs a product, and the
// label chosen is read as one typed.
TEST_F(RetornoNaTela, ProdutoEEtiquetaPelasPesquisasComCliques) {
  GravaRetorno(QStringLiteral("00009901"), 4.0);
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = Abre(impressora.PortaTcp());
  EXPECT_TRUE(tela.edtProduto->isReadOnly());
  EXPECT_FALSE(tela.btnProduto->isEnabled());
  EXPECT_FALSE(tela.btnEtiqueta->isEnabled());
  QTest::mouseClick(tela.btnAbrirPesagem, Qt::LeftButton);
  EXPECT_EQ(tela.edtProduto->text(), QStringLiteral("3001"));
  EXPECT_EQ(tela.lblDescricaoProduto->text(), QStringLiteral("Retalho Bovino"));
  ASSERT_TRUE(tela.btnProduto->isEnabled());
  ASSERT_EQ(tela.grdRetornos->rowCount(), 1);

  // Order 2 of the same table weighed Contra-filé: choosing it moves the screen there.
  TEscolha produto{QStringLiteral("Descrição"), QStringLiteral("contra")};
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), Escolhe(produto));
  QTest::mouseClick(tela.btnProduto, Qt::LeftButton);
  EXPECT_EQ(produto.colunas, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
  EXPECT_EQ(produto.listados, (QStringList{QStringLiteral("2001/Picanha"), QStringLiteral("2002/Contra-filé"),
                                           QStringLiteral("3001/Retalho Bovino")}));
  EXPECT_EQ(tela.edtProduto->text(), QStringLiteral("2002"));
  EXPECT_EQ(tela.lblDescricaoProduto->text(), QStringLiteral("Contra-filé"));
  EXPECT_EQ(tela.OrdemProducao(), 2);
  EXPECT_EQ(tela.grdRetornos->rowCount(), 0);

  // Back to the order's own product, typed; then an unknown one.
  tela.edtProduto->setFocus();
  tela.edtProduto->selectAll();
  QTest::keyClicks(tela.edtProduto, QStringLiteral("3001"));
  QTest::keyClick(tela.edtProduto, Qt::Key_Return);
  EXPECT_EQ(tela.OrdemProducao(), 6);
  EXPECT_EQ(tela.grdRetornos->rowCount(), 1);
  tela.edtProduto->selectAll();
  dialogos.RespondeMensagem(QMessageBox::Ok);
  QTest::keyClicks(tela.edtProduto, QStringLiteral("9999"));
  QTest::keyClick(tela.edtProduto, Qt::Key_Return);
  EXPECT_TRUE(dialogos.Mensagens().contains(QStringLiteral("Produto não Localizado!")))
      << dialogos.Mensagens().join('|').toStdString();
  EXPECT_TRUE(tela.lblDescricaoProduto->text().isEmpty());
  EXPECT_EQ(tela.OrdemProducao(), 6);

  tela.edtProduto->clear();
  dialogos.RespondeMensagem(QMessageBox::Ok);
  QTest::mouseClick(tela.btnEtiqueta, Qt::LeftButton);
  EXPECT_TRUE(dialogos.Mensagens().contains(QStringLiteral("É Necessário Informar o Produto!")));
  EXPECT_EQ(dialogos.DialogosExibidos().count(QStringLiteral("F_PesquisaGlobal5")), 1) << "no label search without a product";

  // The boxes of Retalho that entered the deboning on order 6, with what came back
  // from each; F3 in the label field searches.
  tela.edtProduto->setText(QStringLiteral("3001"));
  TEscolha etiqueta{QStringLiteral("Serial"), QStringLiteral("00009902")};
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), Escolhe(etiqueta));
  tela.edtManualID->setFocus();
  QTest::keyClick(tela.edtManualID, Qt::Key_F3);
  ASSERT_EQ(etiqueta.listados.size(), 2) << etiqueta.listados.join('|').toStdString();
  EXPECT_EQ(etiqueta.colunas, (QStringList{QStringLiteral("Serial"), QStringLiteral("Data Produção"),
                                           QStringLiteral("Data Validade"), QStringLiteral("Peso"),
                                           QStringLiteral("Peso Retornado")}));
  EXPECT_TRUE(etiqueta.listados[0].startsWith(QStringLiteral("00009901/")));
  EXPECT_TRUE(etiqueta.listados[0].endsWith(QStringLiteral("/30/4"))) << etiqueta.listados[0].toStdString();
  EXPECT_TRUE(etiqueta.listados[1].endsWith(QStringLiteral("/12.5/0"))) << etiqueta.listados[1].toStdString();
  EXPECT_EQ(tela.edtManualID->text(), QStringLiteral("00009902"));
  EXPECT_EQ(tela.lblPesoEtiqueta->text(), QStringLiteral("12.500"));
  Pesa(0);
  Pesa(2.0);
  EXPECT_TRUE(tela.btnConfirma->isEnabled()) << "the box chosen is the box read";
}

// A label typed short under "<F6>Etiqueta:" is completed before it is read
// (what the screen looked up is what the field shows when the refusal comes);
// the box numbers of the layout's length and "PA" stand. The reversal dialog
// completes what is typed under "Manual" alike.
TEST_F(RetornoNaTela, EtiquetaDigitadaCurtaECompletada) {
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = Abre(impressora.PortaTcp());
  ASSERT_TRUE(tela.chkManual->isChecked());
  QTest::mouseClick(tela.btnAbrirPesagem, Qt::LeftButton);
  const struct {
    const char* digitado;
    const char* lido;
    bool aceita;
  } casos[] = {
      {"00009902", "00009902", true},
      {"9902", "R000000000009902", false},
      {"A123", "A000000000000123", false},
      {"1234567890", "R000001234567890", false},
      {"PA", "PA", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    dialogos.Limpa();
    QString naRecusa;
    dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [&](QDialog&) {
      naRecusa = tela.edtManualID->text();
      return 1;
    });
    tela.lblPesoEtiqueta->clear();
    tela.edtManualID->clear();
    LeEtiqueta(QString::fromLatin1(c.digitado));
    if (c.aceita) {
      EXPECT_EQ(tela.edtManualID->text(), QString::fromLatin1(c.lido));
      EXPECT_EQ(tela.lblPesoEtiqueta->text(), QStringLiteral("12.500"));
    } else {
      EXPECT_EQ(naRecusa, QString::fromLatin1(c.lido));
      EXPECT_TRUE(dialogos.TextosExibidos().join('|').contains(kEtiquetaInvalidaRetorno));
    }
  }

  GravaRetorno(QStringLiteral("00009902"), 2.0);
  tela.Atualiza_Grids();
  const QString caixa = tela.Retornos().first().numeroCaixa;
  QStringList vistos;
  dialogos.Limpa();
  dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [](QDialog&) { return 1; });
  dialogos.Responde(QStringLiteral("F_PesagemDesossaRetornoEstorno"), [&](QDialog& d) {
    auto& estorno = static_cast<TF_PesagemDesossaRetornoEstorno&>(d);
    estorno.show();
    QApplication::setActiveWindow(&estorno);
    QTest::keyClick(&estorno, Qt::Key_F3);
    for (const QString& digitado : {QStringLiteral("12345"), caixa}) {
      estorno.edtEtiqueta->setFocus();
      estorno.edtEtiqueta->selectAll();
      QTest::keyClicks(estorno.edtEtiqueta, digitado);
      QTest::keyClick(estorno.edtEtiqueta, Qt::Key_Return);
      vistos << estorno.edtEtiqueta->text() + QLatin1Char('/') + QString::number(estorno.SpeedButton2->isEnabled());
    }
    QTest::keyClick(&estorno, Qt::Key_F4);
    return estorno.result();
  });
  QTest::keyClick(&tela, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("R000000000012345/0"), caixa + QStringLiteral("/1")}));
  EXPECT_TRUE(dialogos.TextosExibidos().join('|').contains(kRetornoInexistente));
  EXPECT_EQ(Retornos(), 1);
}

// "<F8> Con&figurar" of the reversal dialog sets the serial reader's port up:
// closed while the set-up is up, the operator's settings kept, and open
// again, reading the label that picks the return.
TEST_F(RetornoNaTela, ConfigurarDoEstornoConfiguraOLeitorQueSegueLendo) {
  TSimuladorLeitor leitor;
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = AbreComDoisRetornosELeitor(leitor, impressora.PortaTcp());
  const QString maisVelha = tela.Retornos()[1].numeroCaixa;
  bool fechadaDurante = false, visivel = false;
  int velocidade = 0;
  QString lida;
  dialogos.Responde(QStringLiteral("F_PesagemDesossaRetornoEstorno"), [&](QDialog& d) {
    auto& estorno = static_cast<TF_PesagemDesossaRetornoEstorno&>(d);
    visivel = !estorno.btnConfigurar->isHidden();
    dialogos.Responde(QStringLiteral("F_ConfiguracaoPortaSerial"),
                      ConfiguraVelocidadeLeitor(19200, *estorno.ComPortLeitor, fechadaDurante));
    QTest::mouseClick(estorno.btnConfigurar, Qt::LeftButton);
    velocidade = estorno.ComPortLeitor->Porta().baudRate();
    EsperaAte([&] { return estorno.ComPortLeitor->Aberto(); });
    leitor.Le(maisVelha.toLatin1());
    EsperaAte([&] { return estorno.edtEtiqueta->text() == maisVelha; });
    lida = estorno.edtEtiqueta->text();
    QTest::keyClick(&estorno, Qt::Key_F5);
    return estorno.result();
  });
  QTest::keyClick(&tela, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_TRUE(visivel);
  EXPECT_TRUE(fechadaDurante);
  EXPECT_EQ(velocidade, 19200);
  EXPECT_EQ(lida, maisVelha);
  ASSERT_EQ(tela.Retornos().size(), 1);
  EXPECT_NE(tela.Retornos()[0].numeroCaixa, maisVelha);
  EXPECT_TRUE(tela.ComPortLeitor->Aberto());
}

// A PRT1 scale (scale-sim answering each request character) weighs only when
// asked: automatic weighing is off, F5 with the weighing closed asks to open
// it, F5 after the label asks the scale and its answer is the return
// recorded; F5 may ask again only after the wait, "Aguardando Pesagem..." shown.
TEST_F(RetornoNaTela, BalancaPrt1PesaQuandoF5PedeESuaRespostaGravaORetorno) {
  TSimuladorBalanca simulador({QStringLiteral("\\x02E002000\\x03")},
                              {QStringLiteral("--format"), QStringLiteral("prt1"), QStringLiteral("--end"), QStringLiteral("3")});
  TTestDatabase::Executa(modulo_->Host(),
                         QStringLiteral("update terva_pcp.parametro_balanca_item set protocolo_captura_peso = 1,"
                                        " comando_leitura_balanca = 5, sleep = 0, ip_porta = %1"
                                        " where id_parametro_balanca_item = 1")
                             .arg(simulador.Porta()));
  TParametrizacaoPeriferico periferico = CarregaParametrizacaoPeriferico(1, QStringLiteral("DEMO-DESOSSA"), 1);
  periferico.TipoLeitor = QStringLiteral("L");
  balanca_ = std::make_unique<TConexaoBalanca>(periferico);
  balanca_->Ativa(true);
  balanca_->Abre();
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = Abre(impressora.PortaTcp(), periferico);
  tela.gerador->DefinePausaMs(0);
  EXPECT_FALSE(tela.chkPesagemAuto->isChecked());
  ASSERT_TRUE(EsperaAte([&] { return tela.btnConfirma->isEnabled(); }, 5000));
  EXPECT_TRUE(tela.lblAguardandoPesagem->isVisibleTo(&tela));
  dialogos.Limpa();
  dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [](QDialog&) { return 1; });
  QTest::mouseClick(tela.btnConfirma, Qt::LeftButton);
  EXPECT_TRUE(dialogos.TextosExibidos().join('|').contains(QStringLiteral("É Necessário abrir a pesagem!")))
      << dialogos.TextosExibidos().join('|').toStdString();

  QTest::mouseClick(tela.btnAbrirPesagem, Qt::LeftButton);
  EXPECT_FALSE(tela.chkPesagemAuto->isEnabled());
  LeEtiqueta(QStringLiteral("00009902"));
  ASSERT_EQ(tela.lblPesoEtiqueta->text(), QStringLiteral("12.500"));
  QTest::qWait(300);
  EXPECT_EQ(Retornos(), 0) << "the scale speaks only when asked";
  ASSERT_TRUE(EsperaAte([&] { return tela.btnConfirma->isEnabled(); }, 5000));
  QTest::keyClick(&tela, Qt::Key_F5);
  ASSERT_EQ(impressora.EsperaTrabalhos(1).size(), 1) << dialogos.TextosExibidos().join('|').toStdString();
  ASSERT_TRUE(EsperaAte([&] { return Retornos() == 1; }));
  EXPECT_EQ(Valor(QStringLiteral("select peso_retorno from terva_pec.entrada_desossa_retorno")).toDouble(), 2.0);
  EXPECT_FALSE(tela.btnConfirma->isEnabled()) << "asked again only after the wait";
  EXPECT_FALSE(tela.lblAguardandoPesagem->isVisibleTo(&tela));
  EXPECT_TRUE(EsperaAte([&] { return tela.btnConfirma->isEnabled(); }, 5000));
  EXPECT_TRUE(tela.lblAguardandoPesagem->isVisibleTo(&tela));
}

}  // namespace

// F1 closes an open weighing whether a label was read or not: a second F1
// with no label read used to open it again.
TEST_F(RetornoNaTela, F1FechaAPesagemAbertaMesmoSemEtiquetaLida) {
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TF_PesagemDesossaRetorno& tela = Abre(impressora.PortaTcp());
  QTest::keyClick(&tela, Qt::Key_F1);
  ASSERT_TRUE(tela.btnProduto->isEnabled());
  ASSERT_EQ(tela.btnAbrirPesagem->text(), QStringLiteral("F1-E&ncerrar Pesagem"));
  QTest::keyClick(&tela, Qt::Key_F1);
  EXPECT_FALSE(tela.btnProduto->isEnabled());
  EXPECT_TRUE(tela.edtProduto->isReadOnly());
  EXPECT_EQ(tela.btnAbrirPesagem->text(), QStringLiteral("F1-&Abrir Pesagem"));
}

// The weighing screen with a scale that goes silent, reports its error or
// comes back: what the operator sees, and that F5 records only a weight a
// fresh reading stands behind. Real scale-sim processes over TCP and a
// pseudo-terminal.
#include <QCheckBox>
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "scale/NomesPortas.h"
#include "tests/station/CapturaFixture.h"

namespace {

class TFrescorNaTela : public TCapturaBalanca {
 protected:
  int Pesagens() {
    return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_ordem_producao = 3")).toInt();
  }
  // The piece lies steady and F5 is free; automatic confirmation off.
  void PecaParada(TF_PesagemDesossaDetalhe& tela) {
    tela.CheckBox1->setChecked(false);
    tela.SpeedButton10->click();
    ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }));
    EXPECT_EQ(tela.lblEstadoBalanca->text(), QStringLiteral("ESTÁVEL"));
    EXPECT_EQ(tela.Label8->text(), QStringLiteral("14.800"));
  }
  static QStringList Opcoes(int porta = 0) {
    return {QStringLiteral("--interval"), QStringLiteral("50"), QStringLiteral("--tcp"), QString::number(porta)};
  }
  static bool SemComunicacao(TF_PesagemDesossaDetalhe& tela) {
    return tela.lblEstadoBalanca->text() == QStringLiteral("BALANÇA SEM COMUNICAÇÃO");
  }
};

TEST_F(TFrescorNaTela, ASilentScaleIsShownInWordsWithinTheBoundAndF5RecordsNothing) {
  Sql(QStringLiteral("delete from terva_pec.pesagem_desossa where id_ordem_producao = 3"));
  auto balanca = std::make_unique<TSimuladorBalanca>(QStringList{Quadro(14.8, true)}, Opcoes());
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca->Porta());
  PecaParada(tela);
  QSignalSpy confirmadas(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);

  balanca.reset();  // the scale goes silent with the piece on it
  // The bound (1 s) and one turn of the watch.
  ASSERT_TRUE(EsperaAte([&] { return SemComunicacao(tela); }, 1000 + 300));
  EXPECT_TRUE(tela.lblEstadoBalanca->styleSheet().contains(pintura_peso::Cor(TCorPeso::Vermelho)));
  EXPECT_EQ(tela.Label22->text(), pintura_peso::kSemPeso);
  EXPECT_EQ(tela.Label8->text(), pintura_peso::kSemPeso);
  EXPECT_FALSE(tela.B_Confirma->isEnabled());
  EXPECT_FALSE(tela.ciclo.captura.brutoEstavel.has_value());
  EXPECT_TRUE(tela.lblStatusBalanca->text().contains(QStringLiteral("SEM COMUNICAÇÃO")));

  // Neither the key nor a confirmation started by any other road records.
  QTest::keyClick(&tela, Qt::Key_F5);
  dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return 1; });
  tela.B_ConfirmaClick();
  EXPECT_TRUE(dialogos.TextosExibidos().value(0).contains(QStringLiteral("Balança sem comunicação!")))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  QTest::qWait(300);
  EXPECT_TRUE(confirmadas.isEmpty());
  EXPECT_EQ(Pesagens(), 0);
  EXPECT_TRUE(SemComunicacao(tela)) << "the words stay while the scale is away";
}

TEST_F(TFrescorNaTela, AnIndicatorThatReportsAnErrorKeepsNoConfirmableWeight) {
  Sql(QStringLiteral("delete from terva_pec.pesagem_desossa where id_ordem_producao = 3"));
  // A piece, then the indicator's error display for two seconds, over and over.
  QStringList quadros{Quadro(0.1, false), Quadro(14.8, true)};
  for (int i = 0; i < 20; ++i) quadros << QStringLiteral("\\x02E------\\x03");
  TSimuladorBalanca balanca(quadros, {QStringLiteral("--interval"), QStringLiteral("100")});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  tela.CheckBox1->setChecked(false);
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.lblEstadoBalanca->text().startsWith(QStringLiteral("ERRO NA BALANÇA")); }));
  EXPECT_FALSE(tela.B_Confirma->isEnabled());
  EXPECT_EQ(tela.Label22->text(), pintura_peso::kSemPeso);
  dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return 1; });
  tela.B_ConfirmaClick();
  EXPECT_EQ(Pesagens(), 0);
  // The good frames of the next round bring the weight back.
  EXPECT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("14.800"); }, 3000));
}

TEST_F(TFrescorNaTela, ANetworkScaleRestartedIsTakenUpAgainWithoutLeavingTheScreen) {
  Sql(QStringLiteral("delete from terva_pec.pesagem_desossa where id_ordem_producao = 3"));
  auto balanca = std::make_unique<TSimuladorBalanca>(QStringList{Quadro(14.8, true)}, Opcoes());
  const int porta = balanca->Porta();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(porta);
  PecaParada(tela);
  balanca.reset();
  ASSERT_TRUE(EsperaAte([&] { return SemComunicacao(tela); }, 1500));
  QTest::qWait(1500);  // a few refused attempts: the pause grows
  EXPECT_TRUE(tela.BalancaAtual()->Reconectando());
  // Back on the same address with another piece: it is weighed.
  QStringList outraPeca{Quadro(0.1, false)};
  for (int i = 0; i < 40; ++i) outraPeca << Quadro(15.0, true);  // 2.5 kg in the 12.5 kg cart
  balanca = std::make_unique<TSimuladorBalanca>(outraPeca, Opcoes(porta));
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("15.000"); }, 8000));
  EXPECT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }));
  EXPECT_EQ(tela.lblStatusBalanca->text(), QStringLiteral("Balança: comunicando"));
  QTest::keyClick(&tela, Qt::Key_F5);
  EXPECT_TRUE(EsperaAte([&] { return Pesagens() == 1; }, 8000))
      << dialogos.Mensagens().join(QLatin1Char('|')).toStdString()
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
}

TEST_F(TFrescorNaTela, ASerialScaleWhoseDeviceWentAwayIsOpenedAgainWhenItIsBack) {
  QTemporaryDir pasta;
  const QString link = pasta.filePath(QStringLiteral("balanca"));
  auto roteiro = std::make_unique<QTemporaryFile>();
  ASSERT_TRUE(roteiro->open());
  roteiro->write(Quadro(7.5, true).toLatin1() + '\n');
  roteiro->flush();
  const QStringList argumentos{QStringLiteral("--pty"),      QStringLiteral("--link"),     link,
                               QStringLiteral("--script"),   roteiro->fileName(), QStringLiteral("--interval"),
                               QStringLiteral("50")};
  auto balanca = std::make_unique<TSimulador>(QStringLiteral("scale-sim"), argumentos);
  DefineDispositivoPorta(QStringLiteral("COM5"), link);
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set padrao = 0 where id_parametro_balanca_item = 1;"
                     "update terva_pcp.parametro_balanca_item set padrao = 1, porta = 'COM5', detectar_porta_serial = 0 "
                     "where id_parametro_balanca_item = 2"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(1);
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("7.500"); }));
  balanca.reset();  // the device is gone
  ASSERT_TRUE(EsperaAte([&] { return SemComunicacao(tela); }, 1500));
  balanca = std::make_unique<TSimulador>(QStringLiteral("scale-sim"), argumentos);
  EXPECT_TRUE(EsperaAte([&] { return tela.lblEstadoBalanca->text() == QStringLiteral("ESTÁVEL"); }, 8000))
      << tela.lblEstadoBalanca->text().toStdString();
  EXPECT_EQ(tela.Label8->text(), QStringLiteral("7.500"));
  LimpaDispositivosPortas();
}

}  // namespace

// The weighing screen's live display and automatic confirmation, fed by the
// real scale simulator over TCP.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "framework/TNumEdit.h"
#include "tests/station/CapturaFixture.h"

namespace {

// The order's tare is 3.300 kg and the net is gross less tare, so an empty scale shows -3.300 and
// a gross of 12.500 gives 9.200. The simulator repeats its one stable frame, which is why a single
// confirmation has to be checked.
TEST_F(TCapturaBalanca, StableWeightIsShownAndConfirmedOnce) {
  TSimuladorBalanca balanca({Quadro(12.5, true)});
  ASSERT_GT(balanca.Porta(), 0);
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  ASSERT_EQ(tela.FormaEntrada(), feBalanca);
  EXPECT_TRUE(tela.SpeedButton10->isEnabled());
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-3.300"));
  // The spy is connected before the weighing opens, so a confirmation that came too early would be
  // counted too.
  QSignalSpy confirmadas(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  // Closed: frames are read but nothing is shown.
  QTest::qWait(300);
  EXPECT_EQ(tela.Label8->text(), QStringLiteral("0.0"));
  tela.SpeedButton10->click();
  ASSERT_TRUE(tela.ciclo.captura.Pesando);
  EXPECT_EQ(tela.SpeedButton10->text(), QStringLiteral("F1-E&ncerrar"));
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("12.500"); }));
  EXPECT_EQ(tela.Label22->text(), QStringLiteral("9.200"));
  EXPECT_TRUE(Cor(tela.Label22, "#00A000"));
  QTest::qWait(400);  // more equal frames: still one piece
  ASSERT_EQ(confirmadas.size(), 1);
  EXPECT_DOUBLE_EQ(confirmadas[0][0].toDouble(), 9.2);
  EXPECT_TRUE(tela.Label28->isVisibleTo(&tela));
  EXPECT_FALSE(tela.ciclo.captura.Nova_Pesagem);
  // F1 again closes the weighing.
  tela.SpeedButton10->click();
  EXPECT_FALSE(tela.ciclo.captura.Pesando);
  EXPECT_EQ(tela.SpeedButton10->text(), QStringLiteral("F1-&Abrir"));
}

// Colour and confirmation are separate verdicts. An unstable 20.000 is yellow although its net of
// 16.700 is good; a stable 3.300 is green, but its net of 0.000 is no piece to record.
TEST_F(TCapturaBalanca, UnstableYellowBelowTareRedEqualToTareGreenWithoutConfirmation) {
  struct {
    QString quadro;
    const char* bruto;
    const char* liquido;
    const char* cor;
  } casos[] = {
      {Quadro(20, false), "20.000", "16.700", "#E0C000"},
      {Quadro(2, true), "2.000", "-1.300", "#E00000"},
      {Quadro(3.3, true), "3.300", "0.000", "#00A000"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.quadro.toStdString());
    TSimuladorBalanca balanca({c.quadro});
    TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
    QSignalSpy confirmadas(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
    tela.SpeedButton10->click();
    ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String(c.bruto); }));
    EXPECT_EQ(tela.Label22->text(), QLatin1String(c.liquido));
    EXPECT_TRUE(Cor(tela.Label22, c.cor)) << tela.Label22->styleSheet().toStdString();
    // A signal that must not come can only be shown by waiting: more frames arrive after the
    // weight is already on display.
    QTest::qWait(300);
    EXPECT_TRUE(confirmadas.isEmpty());
    EXPECT_FALSE(tela.B_Confirma->isEnabled());
    // The screen goes before the list that created it, and both before the next round writes
    // another port into the parameters.
    detalhe_.reset();
    lista_.reset();
  }
}

TEST_F(TCapturaBalanca, FixedRoutineConfirmsOnlyOnAPairOfEqualStableFrames) {
  // A 10 kg frame carries 010000, read with three decimals as 10.000; less the tare of 3.300 the
  // confirmed net is 6.700.
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set id_balanca = 2;"
                     "update terva_pcp.parametro_balanca set balanca = 'TOLEDO', inicio_string = 2, fim_string = 13,"
                     " caracter_estab = '0', numero_decimais = 3"));
  // Scripts repeat: only two consecutive stable frames of the same gross make a pair.
  struct {
    QStringList quadros;
    bool confirma;
  } casos[] = {
      {{QuadroToledo(10, true)}, true},
      {{QuadroToledo(10, true), QuadroToledo(10, false)}, false},  // an unstable frame restarts the pair
      {{QuadroToledo(10, true), QuadroToledo(11, true)}, false},   // stable but never the same twice
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.quadros.join(QLatin1Char(' ')).toStdString());
    TSimuladorBalanca balanca(c.quadros);
    TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
    QSignalSpy confirmadas(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
    tela.SpeedButton10->click();
    // In the third script 10.000 alternates with 11.000, so the display is polled until 10.000 is
    // seen.
    ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("10.000"); }));
    if (c.confirma) {
      ASSERT_TRUE(EsperaAte([&] { return !confirmadas.isEmpty(); }));
      EXPECT_DOUBLE_EQ(confirmadas[0][0].toDouble(), 6.7);
    }
    // The wait serves both outcomes: a confirmed pair must not confirm again, and the other
    // scripts must go round without confirming at all.
    QTest::qWait(800);
    EXPECT_EQ(confirmadas.size(), c.confirma ? 1 : 0);
    detalhe_.reset();
    lista_.reset();
  }
}

TEST_F(TCapturaBalanca, AOneScaleStationShowsTheComboDisabled) {
  TSimuladorBalanca balanca({Quadro(1, true)});
  {
    TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
    EXPECT_EQ(tela.cmbBalanca->count(), 2);
    EXPECT_TRUE(tela.cmbBalanca->isEnabled());
    EXPECT_EQ(tela.FListaDeBalanca.size(), 2);
    // The first screen is released before the second scale is deleted, so the next one is built
    // from the changed parameters.
    detalhe_.reset();
    lista_.reset();
  }
  Sql(QStringLiteral("delete from terva_pcp.parametro_balanca_item where id_parametro_balanca_item = 2"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  EXPECT_EQ(tela.cmbBalanca->count(), 1);
  EXPECT_FALSE(tela.cmbBalanca->isEnabled());
  EXPECT_TRUE(tela.cmbBalanca->isVisibleTo(&tela));
}

TEST_F(TCapturaBalanca, ClosingTheScreenClosesEveryScaleConnection) {
  TSimuladorBalanca balanca({Quadro(1, true)});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  ASSERT_TRUE(tela.ssClientBalanca);
  // The screen is up before the scale answers; it connects in the background.
  EXPECT_TRUE(EsperaAte([&] { return tela.ssClientBalanca->state() == QAbstractSocket::ConnectedState; }));
  // A QPointer turns null when its object is deleted, so the check after close() shows that the
  // socket is gone and not merely disconnected. The screen itself outlives close(), as detalhe_
  // owns it.
  QPointer<QTcpSocket> cliente = tela.ssClientBalanca.data();
  tela.close();
  EXPECT_TRUE(cliente.isNull());
  EXPECT_TRUE(tela.FListaDeBalanca.isEmpty());
}

}  // namespace

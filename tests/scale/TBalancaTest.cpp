// The frame parsers as a table of frames and what each must leave behind.
#include <gtest/gtest.h>

#include "scale/RotinasFixas.h"
#include "scale/TBalanca.h"
#include "tests/scale/BalancaGenerica.h"
#include "scale/TextoBalanca.h"

namespace {

struct CasoCampo {
  const char* quadro;
  double peso;  // expected; -1 = the previous weight (2.0) is kept
  bool estavel;
};

TEST(TBalancaGenerica, WeightFieldRules) {
  const CasoCampo casos[] = {
      {"\x02" "E001250", 1.25, true},
      {"\x02" "I001250", 1.25, false},
      {"\x02" "E01,250", 1.25, true},      // one comma is dropped
      {"\x02" "E0012.5", 0.125, true},      // the first point is dropped like a thousands separator
      {"\x02" "E1.2.50", 0.0125, true},     // and only a next one is a decimal point (12.50 / 10^3)
      {"\x02" "E  1250", 1.25, true},       // blanks at the front
      {"\x02" "E-01250", -1, true},         // a sign keeps the previous weight and its stability
      {"\x02" "E0012A0", -1, true},         // so does a letter
      {"\x02" "E1,2,50", -1, true},         // and a second comma
      {"\x02" "E12 250", -1, true},         // a blank inside is no number
      {"\x02" "E", -1, true},               // an empty field too
  };
  for (const CasoCampo& c : casos) {
    SCOPED_TRACE(c.quadro);
    TBalanca b = BalancaGenerica();
    b.processarString(QStringLiteral("\x02" "E002000"));
    ASSERT_DOUBLE_EQ(b.Peso, 2.0);
    b.processarString(QString::fromLatin1(c.quadro));
    EXPECT_DOUBLE_EQ(b.Peso, c.peso < 0 ? 2.0 : c.peso);
    EXPECT_EQ(b.PesoEstavel, c.estavel);
    EXPECT_TRUE(b.StringProcessada);
    EXPECT_EQ(b.PesoLido, c.peso >= 0) << "a kept weight is no reading of the scale";
  }
}

// An indicator's error or overload display repeats the last weight on the
// screen, but it is no reading: it never brings a repeated weight closer to
// stable, and a stable verdict on it is the last frame's.
TEST(TBalancaGenerica, AnUnreadableFrameNeitherReadsNorCountsTowardsStability) {
  TBalanca b = BalancaGenerica();
  b.UtilizaEstabilizacaoBalanca = 0;
  b.QuantidadeVerificacoesPeso = 2;
  const struct {
    const char* quadro;
    bool lido;
    bool estavel;
  } passos[] = {
      {"" "I012345", true, false},  {"" "E------", false, false}, {"" "E------", false, false},
      {"" "I012345", true, false},  // one equal reading: the error frames counted for nothing
      {"" "I012345", true, true},   {"" "E------", false, true},  // the last verdict, not a new one
  };
  for (const auto& p : passos) {
    SCOPED_TRACE(p.quadro);
    b.processarString(QString::fromLatin1(p.quadro));
    EXPECT_EQ(b.PesoLido, p.lido);
    EXPECT_EQ(b.PesoEstavel, p.estavel);
    EXPECT_DOUBLE_EQ(b.Peso, 12.345);
  }
}

TEST(TBalancaGenerica, LineBreaksShiftTheStabilityPositionButNotTheWeight) {
  TBalanca b = BalancaGenerica();
  // CR LF ahead: the weight field is read without them, the stability char with them.
  b.processarString(QStringLiteral("\r\n\x02" "E001250"));
  EXPECT_DOUBLE_EQ(b.Peso, 1.25);
  EXPECT_FALSE(b.PesoEstavel) << "position 2 now holds LF";
  b.PosicaoCaracterEstabilizacao = 4;
  b.processarString(QStringLiteral("\r\n\x02" "E001300"));
  EXPECT_DOUBLE_EQ(b.Peso, 1.3);
  EXPECT_TRUE(b.PesoEstavel);
}

TEST(TBalancaGenerica, StabilityByRepeatedReadings) {
  TBalanca b = BalancaGenerica();
  b.UtilizaEstabilizacaoBalanca = 0;
  b.QuantidadeVerificacoesPeso = 3;
  const bool esperado[] = {false, false, false, true, true};
  for (bool e : esperado) {
    b.processarString(QStringLiteral("\x02" "I003000"));
    EXPECT_EQ(b.PesoEstavel, e);
  }
  b.processarString(QStringLiteral("\x02" "I003010"));
  EXPECT_FALSE(b.PesoEstavel) << "a different weight starts the count again";
}

TEST(TBalancaGenerica, NoCountAndNoCharacterIsNeverStableExceptPrt1) {
  TBalanca b = BalancaGenerica();
  b.UtilizaEstabilizacaoBalanca = 0;
  b.QuantidadeVerificacoesPeso = 0;
  for (int i = 0; i < 5; ++i) {
    b.processarString(QStringLiteral("\x02" "E003000"));
    EXPECT_FALSE(b.PesoEstavel);
  }
  b.UtilizaProtocoloPrt1 = true;
  b.processarString(QStringLiteral("\x02" "I003000"));
  EXPECT_TRUE(b.PesoEstavel);
}

TEST(TBalancaGenerica, FrameOfWrongLengthKeepsEverything) {
  TBalanca b = BalancaGenerica();
  b.TamanhoBuffer = 20;
  const QString bom = QStringLiteral("\x02" "E001250").leftJustified(20, u' ');
  b.processarString(bom);
  ASSERT_TRUE(b.StringProcessada);
  b.processarString(QStringLiteral("\x02" "I009999").leftJustified(19, u' '));
  EXPECT_DOUBLE_EQ(b.Peso, 1.25);
  EXPECT_TRUE(b.PesoEstavel);
  EXPECT_FALSE(b.StringProcessada);
}

TEST(TBalancaGenerica, SettledWeightWithSequenceNumbers) {
  TBalanca b;
  b.FormaEnvioPeso = 1;
  b.PosicaoInicioIndicadorPesagem = 1;
  b.TamanhoPeso = 6;
  b.CasasDecimaisPeso = 3;
  b.UtilizaEstabilizacaoBalanca = 1;
  // A new number opens a weighing at 0, stable; the same number then carries the weight.
  b.processarString(QStringLiteral("0007 001250\r\n"));
  EXPECT_DOUBLE_EQ(b.Peso, 0);
  EXPECT_TRUE(b.PesoEstavel);
  EXPECT_TRUE(b.StringProcessada);
  EXPECT_EQ(b.TamanhoIndicadorPesagem, 5);
  EXPECT_EQ(b.PosicaoInicioPeso, 6);
  b.processarString(QStringLiteral("0007 001250\r\n"));
  EXPECT_DOUBLE_EQ(b.Peso, 1.25);
  EXPECT_TRUE(b.PesoEstavel);
  b.processarString(QStringLiteral("0008 002500\r\n"));
  EXPECT_DOUBLE_EQ(b.Peso, 0);
  b.processarString(QStringLiteral("0008 002500\r\n"));
  EXPECT_DOUBLE_EQ(b.Peso, 2.5);
}

TEST(TBalancaGenerica, BracketedFramesAreTakenOnTheThirdEqualReading) {
  TBalanca b;
  b.ProtocoloCapturaPeso = 2;
  b.UtilizaEstabilizacaoBalanca = 1;
  struct {
    const char* quadro;
    double peso;
    bool processada;
  } const passos[] = {
      {"[12.5]\r\n", 0, false},
      {"[12.5]\r\n", 0, false},
      {"[12.5]\r\n", 12.5, true},
      {"[12.5]\r\n", 12.5, true},
      {"[12.5]]\r\n", 12.5, false},  // a second bracket is screened out
      {"[1.2.5]\r\n", 12.5, false},  // so is a second point
      {"[1U2.5]\r\n", 12.5, false},  // and a U that is not the first character
      {"[U13.0]\r\n", 12.5, false},  // a new weight restarts the count
  };
  for (const auto& p : passos) {
    SCOPED_TRACE(p.quadro);
    b.processarString(QString::fromLatin1(p.quadro));
    EXPECT_DOUBLE_EQ(b.Peso, p.peso);
    EXPECT_EQ(b.StringProcessada, p.processada);
  }
  b.processarString(QStringLiteral("[U13.0]"));
  b.processarString(QStringLiteral("[U13.0]"));
  EXPECT_DOUBLE_EQ(b.Peso, 13.0);
  EXPECT_FALSE(b.PesoEstavel) << "a leading U is an unsettled reading";
}

TEST(TBalancaGenerica, AssemblesFramesFromAStream) {
  TBalanca b;
  b.CaracterInicioString = QChar(2);
  b.TamanhoBuffer = 8;
  EXPECT_EQ(b.geraStringLeitura(QStringLiteral("xx\x02" "E00")), QString());
  EXPECT_EQ(b.geraStringLeitura(QStringLiteral("1250")), QString()) << "only 7 after the start yet";
  EXPECT_EQ(b.geraStringLeitura(QStringLiteral("\r")), QStringLiteral("E001250\r"));
  EXPECT_EQ(b.geraStringLeitura(QStringLiteral("\n\x02" "I00")), QString());
  EXPECT_EQ(b.geraStringLeitura(QStringLiteral("2000\r\n")), QStringLiteral("I002000\r"));
}

TEST(TBalancaGenerica, NoiseWithoutStartGivesNothingAndTheNextFrameIsFound) {
  TBalanca b;
  b.CaracterInicioString = QChar(2);
  b.TamanhoBuffer = 20;
  QString ruido;
  for (int i = 0; i < 300; ++i) ruido += QChar(u'a' + i % 26);
  EXPECT_EQ(b.geraStringLeitura(ruido), QString());
  const QString quadro = b.geraStringLeitura(QStringLiteral("\x02") + QString(20, u'9'));
  EXPECT_EQ(quadro, QString(20, u'9'));
}

struct CasoFixo {
  const char* modelo;
  const char* quadro;
  bool aceito;
  const char* e;
  const char* w;
  double peso;
  bool estavel;
};

TEST(RotinasFixas, ModelsOnContinuousOutput) {
  const CasoFixo casos[] = {
      // TOLEDO: STX, status A, B, C, weight, tare, CR; stability from status B.
      {"TOLEDO", "\x02" "10" "0" "001250" "000000\r", true, "0", "001250", 12.5, true},
      {"TOLEDO", "\x02" "18" "0" "001180" "000000\r", true, "8", "001180", 11.8, false},
      {"TOLEDO", "\r" "\x02" "10" "0001250", false, "", "", 0, false},  // end before start
      // LIDER: the last complete frame of the text counts.
      {"LIDER", "\x02" "12,345E\x03\x02" "12,350E\x03", true, "E", "12.350", 0.1235, true},
      {"LIDER", "\x02" "  3,100I\x03", true, "I", "3.100", 0.031, false},
      // DIGITRON: may lack the start character.
      {"DIGITRON", "\x02" "E 001250\r", true, "E", "001250", 12.5, true},
      {"DIGITRON", "E 001250\r", true, " ", "001250", 12.5, false},
      {"DIGITRON", "\x02" "E 00A250\r", true, "E", "00250", 2.5, true},
      // Any other model never weighs.
      {"toledo", "\x02" "10" "0" "001250" "000000\r", true, "", "", 0, false},
      {"OUTRA", "\x02" "10" "0" "001250" "000000\r", true, "", "", 0, false},
  };
  for (const CasoFixo& c : casos) {
    SCOPED_TRACE(std::string(c.modelo) + " " + c.quadro);
    TParametrosRotinaFixa p;
    p.Balanca = QLatin1String(c.modelo);
    p.InicioString = 2;
    p.FimString = QLatin1String(c.modelo) == QLatin1String("LIDER") ? 3 : 13;
    p.PosicoesEstab = 2;
    p.PosicoesPeso = 3;
    p.TamanhoString = 7;
    p.CaracterEstab = QLatin1String(QLatin1String(c.modelo) == QLatin1String("TOLEDO") ? "0" : "E");
    p.NumeroDecimais = 2;
    const TLeituraFixa l = AplicaRotinaFixa(p, QString::fromLatin1(c.quadro));
    EXPECT_EQ(l.QuadroAceito, c.aceito);
    if (!c.aceito) continue;
    EXPECT_EQ(l.Estabilizacao, QLatin1String(c.e));
    EXPECT_EQ(l.TextoPeso, QLatin1String(c.w));
    EXPECT_DOUBLE_EQ(l.Peso, c.peso);
    if (*c.e) {
      EXPECT_EQ(l.Estavel, c.estavel);
    }
  }
}

TEST(RotinasFixas, ToledoPositionsFromAStartAtPositionOne) {
  TParametrosRotinaFixa p;
  p.Balanca = QStringLiteral("TOLEDO");
  p.InicioString = '<';
  p.FimString = '>';
  p.CaracterEstab = QStringLiteral("S");
  // positions:         123456789012
  const QString quadro = QStringLiteral("<xSx123456zz>");
  const TLeituraFixa l = AplicaRotinaFixa(p, quadro);
  EXPECT_EQ(l.Estabilizacao, QStringLiteral("S"));
  EXPECT_EQ(l.TextoPeso, QStringLiteral("123456"));
  EXPECT_TRUE(l.Estavel);
}

TEST(RotinasFixas, ExtraiUltimoQuadro) {
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"<a><b>", "b"}, {"x>y<c>", "c"}, {"<a><b", "a"}, {"<a", ""}, {"", ""}, {">><<", ""}, {"<>", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ExtraiUltimoQuadro(u'<', u'>', QLatin1String(c.texto)), QLatin1String(c.esperado)) << c.texto;
}

TEST(TextoBalanca, NumbersAsTheStationReadsThem) {
  const struct {
    const char* texto;
    bool valido;
    double valor;
  } casos[] = {
      {"12.5", true, 12.5}, {"  -3 ", true, -3}, {"+.5", true, 0.5}, {"1e3", true, 1000}, {"5.", true, 5},
      {"1,5", false, 0},    {"", false, 0},      {".", false, 0},    {"1e", false, 0},   {"inf", false, 0},
      {"nan", false, 0},    {"1 2", false, 0},   {"1e999", false, 0},
  };
  for (const auto& c : casos) {
    double v = 0;
    EXPECT_EQ(LeReal(QLatin1String(c.texto), v), c.valido) << c.texto;
    EXPECT_EQ(TestaReal(QLatin1String(c.texto)), c.valido) << c.texto;
    if (c.valido) {
      EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
    }
  }
  EXPECT_EQ(SomenteNumeros(QStringLiteral("a1.2-3 ")), QStringLiteral("123"));
  EXPECT_EQ(SubstituiCaracter(QStringLiteral("a-b-c"), u'-', u'/'), QStringLiteral("a/b/c"));
}

}  // namespace

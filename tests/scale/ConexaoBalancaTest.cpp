// One scale connection against the real simulator over TCP: frames however
// the network cuts them, no backlog after another scale was in use, and the
// wait that never blocks.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

#include "scale/TConexaoBalanca.h"
#include "scale/U_RotinaBalanca.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/Simuladores.h"

namespace {

// The generic layout of the simulator: STX, stability char, six digits with
// three decimals, ETX.
TParametrizacaoPeriferico Generica(int porta) {
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.balancaComunicacao = QStringLiteral("I");
  p.balancaIP = QStringLiteral("127.0.0.1");
  p.balancaIpPorta = uint16_t(porta);
  p.TipoRotinaBalanca = QStringLiteral("G");
  p.CaracterInicio = 2;
  p.CaracterFim = 3;
  p.PosicoesInicioEstab = 2;
  p.CaracterEstab = QStringLiteral("E");
  p.PosicoesInicioPeso = 3;
  p.TamanhoString = 6;
  p.NumeroDecimais = 3;
  p.UtilizaEstabilizacaoBalanca = 1;
  return p;
}

TParametrosRotinaFixa Toledo() {
  TParametrosRotinaFixa r;
  r.Balanca = QStringLiteral("TOLEDO");
  r.InicioString = 2;
  r.FimString = 13;
  r.CaracterEstab = QStringLiteral("0");
  r.NumeroDecimais = 3;
  return r;
}

QString G(const char* digitos, char estab = 'E') { return QStringLiteral("\\x02%1%2\\x03").arg(estab).arg(digitos); }
QString T(const char* digitos) { return QStringLiteral("\\x02100%1000000\\r").arg(digitos); }

struct TLeitor {
  explicit TLeitor(TConexaoBalanca& conexao) {
    QObject::connect(&conexao, &TConexaoBalanca::Leitura, [this](const TLeituraBalanca& l) { leituras << l; });
  }
  QList<double> Pesos() const {
    QList<double> pesos;
    for (const TLeituraBalanca& l : leituras) pesos << (l.RotinaGenerica ? l.Peso : l.Fixa.Peso);
    return pesos;
  }
  QList<TLeituraBalanca> leituras;
};

class ConexaoBalanca : public ::testing::Test {
 protected:
  void SetUp() override { TServicoDialogos::Instala(&dialogos); }
  void TearDown() override { TServicoDialogos::Instala(nullptr); }
  TDialogosRoteirizados dialogos;
};

TEST_F(ConexaoBalanca, FramesCutIntoBytesOrGluedInOneSegmentParseExactly) {
  struct {
    const char* nome;
    bool generica;
    QStringList roteiro;  // one line is one write of the simulator
    QStringList opcoes;
    QList<double> pesos;  // the first readings, in order
  } casos[] = {
      {"generic, one byte at a time", true, {G("001250"), G("002500")}, {QStringLiteral("--chunk"), QStringLiteral("1")},
       {1.25, 2.5, 1.25}},
      {"generic, three frames in one segment", true, {G("001250") + G("002500") + G("000875")}, {}, {1.25, 2.5, 0.875}},
      {"TOLEDO, one byte at a time", false, {T("010000"), T("011000")}, {QStringLiteral("--chunk"), QStringLiteral("1")},
       {10, 11, 10}},
      {"TOLEDO, three frames in one segment", false, {T("010000") + T("011000") + T("012000")}, {}, {10, 11, 12}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TSimuladorBalanca simulador(c.roteiro, QStringList{QStringLiteral("--interval"), QStringLiteral("30")} + c.opcoes);
    TParametrizacaoPeriferico p = Generica(simulador.Porta());
    if (!c.generica) p.TipoRotinaBalanca = QStringLiteral("F");
    TConexaoBalanca conexao(p);
    conexao.Configura(p, Toledo());
    conexao.Ativa(true);
    TLeitor leitor(conexao);
    ASSERT_TRUE(conexao.Abre());
    ASSERT_TRUE(EsperaAte([&] { return leitor.leituras.size() >= c.pesos.size(); }));
    EXPECT_EQ(leitor.Pesos().mid(0, c.pesos.size()), c.pesos);
    for (const TLeituraBalanca& l : leitor.leituras)
      EXPECT_TRUE(l.RotinaGenerica ? l.Estavel : l.Fixa.QuadroAceito && l.Fixa.Estavel) << l.Quadro.toStdString();
  }
}

TEST_F(ConexaoBalanca, Prt1AnswerCutIntoBytesIsOneReading) {
  TSimuladorBalanca simulador({G("004321")}, {QStringLiteral("--format"), QStringLiteral("prt1"), QStringLiteral("--chunk"),
                                              QStringLiteral("1"), QStringLiteral("--end"), QStringLiteral("3")});
  TParametrizacaoPeriferico p = Generica(simulador.Porta());
  p.protocoloBalancaPrix = 1;
  TConexaoBalanca conexao(p);
  conexao.Configura(p, {});
  conexao.Ativa(true);
  TLeitor leitor(conexao);
  ASSERT_TRUE(conexao.Abre());
  ASSERT_TRUE(EsperaAte([&] { return conexao.Cliente()->state() == QAbstractSocket::ConnectedState; }));
  QTest::qWait(200);
  EXPECT_TRUE(leitor.leituras.isEmpty());  // it speaks only when asked
  ASSERT_TRUE(conexao.Solicita(5));
  ASSERT_TRUE(EsperaAte([&] { return !leitor.leituras.isEmpty(); }));
  QTest::qWait(200);
  ASSERT_EQ(leitor.leituras.size(), 1);
  EXPECT_DOUBLE_EQ(leitor.leituras[0].Peso, 4.321);
  EXPECT_TRUE(leitor.leituras[0].Estavel);
}

// Weights that count up a gram per frame tell how old a reading is.
QStringList Contagem(int n) {
  QStringList roteiro;
  for (int i = 1; i <= n; ++i) roteiro << G(QByteArray::number(i).rightJustified(6, '0').constData());
  return roteiro;
}

TEST_F(ConexaoBalanca, AScaleTakenUpAgainHandsOutNoBacklog) {
  TSimuladorBalanca simulador(Contagem(900), {QStringLiteral("--interval"), QStringLiteral("10")});
  const TParametrizacaoPeriferico p = Generica(simulador.Porta());
  TConexaoBalanca conexao(p);
  conexao.Configura(p, {});
  conexao.Ativa(true);
  TLeitor leitor(conexao);
  ASSERT_TRUE(conexao.Abre());
  ASSERT_TRUE(EsperaAte([&] { return !leitor.leituras.isEmpty(); }));
  conexao.Ativa(false);  // another scale in use
  const double antes = leitor.leituras.last().Peso;
  QTest::qWait(500);
  EXPECT_EQ(leitor.leituras.last().Peso, antes);  // nothing while left
  const qsizetype vistas = leitor.leituras.size();
  conexao.Ativa(true);
  ASSERT_TRUE(EsperaAte([&] { return leitor.leituras.size() > vistas; }));
  // About fifty frames went by: the next reading is a fresh one, not the
  // one after the last seen.
  EXPECT_GT(leitor.leituras[vistas].Peso, antes + 0.020);
}

TEST_F(ConexaoBalanca, TheWaitHandsOutOnlyTheNewestReadingAndNeverBlocks) {
  TSimuladorBalanca simulador(Contagem(900), {QStringLiteral("--interval"), QStringLiteral("20")});
  TParametrizacaoPeriferico p = Generica(simulador.Porta());
  // A wait long enough that blocking on it could not pass for a busy
  // machine's scheduling.
  p.TempoEspera = 300;
  TConexaoBalanca conexao(p);
  conexao.Configura(p, {});
  conexao.Ativa(true);
  TLeitor leitor(conexao);
  ASSERT_TRUE(conexao.Abre());
  // The event loop keeps turning: a 5 ms timer is never late by a wait.
  QElapsedTimer relogio;
  qint64 maiorAtraso = 0, ultimo = 0;
  QTimer pulso;
  QObject::connect(&pulso, &QTimer::timeout, [&] {
    const qint64 agora = relogio.elapsed();
    if (ultimo > 0) maiorAtraso = std::max(maiorAtraso, agora - ultimo);
    ultimo = agora;
  });
  relogio.start();
  pulso.start(5);
  QTest::qWait(2400);
  ASSERT_GE(leitor.leituras.size(), 4);
  EXPECT_LE(leitor.leituras.size(), 9);  // one per wait, not one per frame
  EXPECT_LT(maiorAtraso, p.TempoEspera);
  for (qsizetype i = 1; i < leitor.leituras.size(); ++i)
    EXPECT_GT(leitor.leituras[i].Peso - leitor.leituras[i - 1].Peso, 0.003);  // frames in between were skipped
}

TEST_F(ConexaoBalanca, AnUnreachableScaleIsReportedWithoutHoldingTheCaller) {
  QTcpServer fechado;
  ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost));
  const int porta = fechado.serverPort();
  fechado.close();
  const TParametrizacaoPeriferico p = Generica(porta);
  TConexaoBalanca conexao(p);
  conexao.Configura(p, {});
  dialogos.RespondeMensagem(QMessageBox::Ok);
  QElapsedTimer relogio;
  relogio.start();
  EXPECT_TRUE(conexao.Abre());
  EXPECT_LT(relogio.elapsed(), kEsperaConexaoBalancaMs);  // the connection's wait is not the caller's
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.Mensagens().isEmpty(); }, 3000));
  EXPECT_TRUE(dialogos.Mensagens().first().contains(QStringLiteral("não existe ou está indisponível")))
      << dialogos.Mensagens().first().toStdString();
}

}  // namespace

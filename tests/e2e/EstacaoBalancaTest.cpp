// The station as the plant runs it: the host program with the module it
// loads, and the network scale (the simulator), each in its own process.
// The screens are driven and read through the host's --auto steps.
#include <gtest/gtest.h>

#include <QMap>

#include "tests/e2e/ExecutaHost.h"
#include "tests/support/Simuladores.h"

namespace {

// The demo scale's generic frame: STX, stability char, six digits with three
// implied decimals, ETX.
QString QuadroEstavel(int gramas) { return QStringLiteral("\\x02E%1\\x03").arg(gramas, 6, 10, QLatin1Char('0')); }

// The dump's fields by window object name, then field object name.
using TJanelas = QMap<QString, QMap<QString, QString>>;
TJanelas LeDespejo(const QString& saida) {
  TJanelas janelas;
  QString atual;
  for (const QString& linha : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList campos = linha.split(QLatin1Char('\t'));
    if (campos.size() == 3 && campos[0] == QLatin1String("window")) {
      atual = campos[1];
      janelas[atual];
    } else if (campos.size() == 2 && !atual.isEmpty() && !campos[0].isEmpty()) {
      janelas[atual].insert(campos[0], campos[1]);
    }
  }
  return janelas;
}

class EstacaoBalanca : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banco = new TTestDatabase; }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  static void Sql(const QString& comando) {
    {
      QSqlDatabase admin = banco->ConectaAdmin(QStringLiteral("admin"));
      TTestDatabase::Executa(admin, comando);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
  }
  // The host on the demo terminal, running `passos` unattended.
  static TExecucaoHost Estacao(const QString& passos, QProcessEnvironment ambiente = {}) {
    ambiente.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-DESOSSA"));
    return ExecutaHost(*banco, {QStringLiteral("--auto"), passos}, ambiente);
  }
  static TTestDatabase* banco;
};
TTestDatabase* EstacaoBalanca::banco = nullptr;

TEST_F(EstacaoBalanca, TheWeighingScreenShowsTheNetworkScalesWeight) {
  TSimuladorBalanca balanca({QuadroEstavel(2500)});
  ASSERT_GT(balanca.Porta(), 0);
  // Order 1, today's first on the default line (started by production
  // control), without a slaughter date opens in the line's own mode,
  // "Balança"; the demo station's network scale is the simulator.
  Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = null where id_ordem_producao = 1;"
                     "update terva_pcp.parametro_balanca_item set ip_porta = %1 where id_parametro_balanca_item = 1")
          .arg(balanca.Porta()));
  // "Iniciar" opens the weighing screen on the list's default row; F1 opens the weighing.
  const TExecucaoHost r = Estacao(QStringLiteral("click:btnIniciar;click:SpeedButton10;wait:4000;dump;close"));
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
  const TJanelas janelas = LeDespejo(r.saida);
  ASSERT_TRUE(janelas.contains(QStringLiteral("F_PesagemDesossa"))) << r.saida.toStdString();
  ASSERT_TRUE(janelas.contains(QStringLiteral("F_PesagemDesossaDetalhe"))) << r.saida.toStdString();
  const auto& pesagem = janelas[QStringLiteral("F_PesagemDesossaDetalhe")];
  EXPECT_EQ(pesagem.value(QStringLiteral("txtOrdemProducao")), QStringLiteral("1"));
  EXPECT_EQ(pesagem.value(QStringLiteral("Label8")), QStringLiteral("2.500"));   // gross
  EXPECT_EQ(pesagem.value(QStringLiteral("Label19")), QStringLiteral("-3.300"));  // the carriage's tare
  EXPECT_EQ(pesagem.value(QStringLiteral("Label22")), QStringLiteral("-0.800"));  // net
  EXPECT_FALSE(pesagem.contains(QStringLiteral("Label28"))) << "a negative net must not confirm itself";
  EXPECT_FALSE(janelas.contains(QString())) << "no message box on the way: " << r.saida.toStdString();
}

TEST_F(EstacaoBalanca, TypedTextAndFunctionKeysReachTheScreenAsAnOperatorsDo) {
  TSimuladorBalanca balanca({QuadroEstavel(2750)});
  ASSERT_GT(balanca.Porta(), 0);
  Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = null where id_ordem_producao = 1;"
                     "update terva_pcp.parametro_balanca_item set ip_porta = %1 where id_parametro_balanca_item = 1")
          .arg(balanca.Porta()));
  // F1 pressed, not clicked, opens the weighing; the carriage tare is typed
  // key by key through the numeric edit's own key filter.
  const TExecucaoHost r =
      Estacao(QStringLiteral("click:btnIniciar;wait:1500;type:NumEdit1=2.5;key:F1;wait:3000;dump;close"));
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
  const auto pesagem = LeDespejo(r.saida).value(QStringLiteral("F_PesagemDesossaDetalhe"));
  EXPECT_EQ(pesagem.value(QStringLiteral("NumEdit1")), QStringLiteral("2.5")) << r.saida.toStdString();
  EXPECT_EQ(pesagem.value(QStringLiteral("Label8")), QStringLiteral("2.750")) << r.saida.toStdString();
}

TEST_F(EstacaoBalanca, TheListOpensOnlyWhenTheServerAndLocalClocksAgree) {
  const QString aviso = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
  struct {
    const char* fusoLocal;
    bool conferem;
  // Two hours behind the server, not ahead: a local clock ahead crosses
  // midnight first, and a list dated after the server's day is refused.
  } casos[] = {{"UTC", true}, {"Etc/GMT+2", true}, {"Etc/GMT-14", false}, {"Etc/GMT+5", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fusoLocal);
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("PGTZ"), QStringLiteral("UTC"));  // the server's session clock
    ambiente.insert(QStringLiteral("TZ"), QString::fromLatin1(c.fusoLocal));
    const TExecucaoHost r = Estacao(QStringLiteral("wait:3000;dump;close"), ambiente);
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_EQ(LeDespejo(r.saida).contains(QStringLiteral("F_PesagemDesossa")), c.conferem) << r.saida.toStdString();
    EXPECT_EQ(r.saida.contains(aviso), !c.conferem) << r.saida.toStdString();
  }
}

TEST_F(EstacaoBalanca, AStepThatCannotBeDoneEndsTheRunAsFailed) {
  struct {
    const char* passos;
    const char* erro;
  } casos[] = {
      {"wait:10;jump:3", "cannot read the step \"jump:3\""},
      {"wait:-5", "cannot read the step \"wait:-5\""},
      {"dump:x", "cannot read the step \"dump:x\""},
      {"key:NoSuchKey", "cannot read the step \"key:NoSuchKey\""},
      {"type:Edit1", "cannot read the step \"type:Edit1\""},
      {"type:campoQueNaoExiste=1", "no visible, editable field named campoQueNaoExiste"},
      {"click:botaoQueNaoExiste", "no visible button named botaoQueNaoExiste"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.passos);
    const TExecucaoHost r = Estacao(QString::fromLatin1(c.passos));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erros.contains(QString::fromLatin1(c.erro))) << r.erros.toStdString();
  }
}

}  // namespace

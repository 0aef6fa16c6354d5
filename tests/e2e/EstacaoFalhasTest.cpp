// The station's faults as the plant meets them, in the host program: a
// database session the server ends under an open list, and the sound players
// the module leaves behind when the host unloads it.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "tests/e2e/ExecutaHost.h"
#include "tests/support/Simuladores.h"

namespace {

class EstacaoFalhas : public ::testing::Test {
 protected:
  void SetUp() override { banco = std::make_unique<TTestDatabase>(); }
  void TearDown() override { banco.reset(); }
  void Sql(const QString& comando) {
    {
      QSqlDatabase admin = banco->ConectaAdmin(QStringLiteral("admin"));
      TTestDatabase::Executa(admin, comando);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
  }
  // Ends every session of the host on the test's database, as an
  // administrator or a restarted server does; how many were ended.
  int EncerraSessoesNoServidor() {
    int encerradas = 0;
    {
      QSqlDatabase admin = banco->ConectaAdmin(QStringLiteral("encerra"));
      QSqlQuery q(admin);
      q.prepare(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                               "where datname = :banco and pid <> pg_backend_pid()"));
      q.bindValue(QStringLiteral(":banco"), banco->Nome());
      EXPECT_TRUE(q.exec());
      while (q.next()) encerradas += q.value(0).toBool() ? 1 : 0;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("encerra"));
    return encerradas;
  }
  static QProcessEnvironment Terminal(bool logDebug = false) {
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-DESOSSA"));
    if (logDebug) ambiente.insert(QStringLiteral("DEBONING_LOG_DEBUG"), QStringLiteral("1"));
    return ambiente;
  }
  std::unique_ptr<TTestDatabase> banco;
};

TEST_F(EstacaoFalhas, ASessionEndedByTheServerUnderTheOpenListShowsTheErrorAndTheHostEndsCleanly) {
  // The first dump says the list is up; the long wait after it is the
  // administrator's moment to end the session.
  THostEmExecucao host(*banco,
                       {QStringLiteral("--auto"),
                        QStringLiteral("wait:2500;dump;wait:4000;click:B_Localiza;wait:1500;dump;close")},
                       Terminal());
  ASSERT_TRUE(host.EsperaSaida(QStringLiteral("window\tF_PesagemDesossa\t"), 30000)) << "the list never showed";
  EXPECT_GE(EncerraSessoesNoServidor(), 1);

  const TExecucaoHost r = host.Termina();
  EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
  const QString depois = r.saida.mid(r.saida.indexOf(QStringLiteral("window\tF_PesagemDesossa\t")) + 1);
  EXPECT_TRUE(depois.contains(QStringLiteral("window\tF_Erro\t"))) << r.saida.toStdString();
  // The error dialog's log line carries the text the operator read: never empty.
  const qsizetype linha = r.erros.indexOf(QStringLiteral("error shown | screen F_PesagemDesossa"));
  ASSERT_GE(linha, 0) << r.erros.toStdString();
  const QString registro = r.erros.mid(linha, r.erros.indexOf(QLatin1Char('\n'), linha) - linha);
  EXPECT_FALSE(registro.trimmed().endsWith(QLatin1Char('|'))) << registro.toStdString();
}

TEST_F(EstacaoFalhas, ASoundPlayedOnARefusalIsReleasedAndTheHostEndsCleanlyAfterTheModuleUnloads) {
  TSimuladorBalanca balanca({QStringLiteral("\\x02E002500\\x03")});
  ASSERT_GT(balanca.Porta(), 0);
  // A scale that answers on request: "Confirma" before the weighing is open
  // is refused with the error sound.
  Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = null where id_ordem_producao = 1;"
                     "update terva_pcp.parametro_balanca_item set protocolo_captura_peso = 1, "
                     "comando_leitura_balanca = 5, ip_porta = %1 where id_parametro_balanca_item = 1")
          .arg(balanca.Porta()));
  const TExecucaoHost r = ExecutaHost(
      *banco, {QStringLiteral("--auto"), QStringLiteral("click:btnIniciar;click:B_Confirma;wait:1500;dump;close")},
      Terminal(true));
  EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
  EXPECT_TRUE(r.saida.contains(QStringLiteral("É Necessário abrir a pesagem!"))) << r.saida.toStdString();
  const qsizetype criado = r.erros.indexOf(QStringLiteral("sound player created for"));
  const qsizetype liberado = r.erros.indexOf(QStringLiteral("sound players released: 1"));
  ASSERT_GE(criado, 0) << r.erros.toStdString();
  ASSERT_GE(liberado, 0) << r.erros.toStdString();
  EXPECT_LT(criado, liberado);
  EXPECT_TRUE(r.erros.mid(criado, 200).contains(QStringLiteral("Erro.wav"))) << r.erros.toStdString();
}

}  // namespace

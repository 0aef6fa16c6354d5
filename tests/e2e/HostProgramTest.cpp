// The host program loading the real shared module in its own process.
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/TestDatabase.h"

namespace {

struct Execucao {
  int codigo;
  QString erros;
};

Execucao RodaHost(const TTestDatabase& banco, const QStringList& argumentos) {
  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("PGHOST"), TTestDatabase::Socket());
  env.insert(QStringLiteral("PGPORT"), QString::number(TTestDatabase::Porta()));
  env.insert(QStringLiteral("PGUSER"), QStringLiteral("terva"));
  env.insert(QStringLiteral("PGDATABASE"), banco.Nome());
  host.setProcessEnvironment(env);
  host.start(QStringLiteral(DEBONING_HOST_BIN), argumentos);
  if (!host.waitForFinished(60000)) {
    host.kill();
    host.waitForFinished();
  }
  return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
          QString::fromUtf8(host.readAllStandardError())};
}

class ProgramaHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banco = new TTestDatabase; }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  static int LinhasDeSessao() {
    QSqlDatabase admin = banco->ConectaAdmin(QStringLiteral("admin"));
    const int n = TTestDatabase::Valor(admin, "select count(*) from terva.terva_session_dados").toInt();
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return n;
  }
  static TTestDatabase* banco;
};
TTestDatabase* ProgramaHost::banco = nullptr;

TEST_F(ProgramaHost, LoadsTheModuleCallsTheExportsInOrderAndTheSessionRowsAreConsumed) {
  const Execucao r = RodaHost(*banco, {QStringLiteral("--close-after"), QStringLiteral("300")});
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
  const qsizetype sync = r.erros.indexOf(QStringLiteral("M41207_PD20318: DBSync"));
  const qsizetype abre = r.erros.indexOf(QStringLiteral("M41207_PD20318: Ex_F_PesagemDesossa"));
  const qsizetype sai = r.erros.indexOf(QStringLiteral("M41207_PD20318: LibExit"));
  EXPECT_TRUE(sync >= 0 && sync < abre && abre < sai) << r.erros.toStdString();
  EXPECT_FALSE(r.erros.contains(QStringLiteral("falhou"))) << r.erros.toStdString();
  EXPECT_EQ(LinhasDeSessao(), 0);
}

TEST_F(ProgramaHost, AMissingModuleOrDatabaseIsReportedClearly) {
  Execucao r = RodaHost(*banco, {QStringLiteral("--module"), QStringLiteral("/nonexistent/libM41207_PD20318.so")});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("cannot load the module"))) << r.erros.toStdString();

  r = RodaHost(*banco, {QStringLiteral("--dbname"), QStringLiteral("no_such_database_here")});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("cannot connect to the database"))) << r.erros.toStdString();

  r = RodaHost(*banco, {QStringLiteral("--port"), QStringLiteral("abc")});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("port must be a number"))) << r.erros.toStdString();
}

}  // namespace

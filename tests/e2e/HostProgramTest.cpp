// The host program loading the real shared module in its own process.
#include <gtest/gtest.h>

#include "tests/e2e/ExecutaHost.h"

namespace {

// Starts the real host program for each request and judges it by its exit code and printed text,
// plus one count read from the database. The cases share one database copy, made before the first
// and deleted after the last, so a case must leave it fit for the next. ExecutaHost returns only
// when the program has ended, which is why the checks can read its complete output.
class ProgramaHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banco = new TTestDatabase; }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  // Counts on an admin connection because a station's login reads no rows of another connection in
  // this table, so its zero would prove nothing.
  static int LinhasDeSessao() {
    QSqlDatabase admin = banco->ConectaAdmin(QStringLiteral("admin"));
    const int n = TTestDatabase::Valor(admin, "select count(*) from terva.terva_session_dados").toInt();
    admin.close();
    // The handle must be emptied before removeDatabase, as Qt warns of a connection still in use
    // while a QSqlDatabase refers to it.
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return n;
  }
  static TTestDatabase* banco;
};
TTestDatabase* ProgramaHost::banco = nullptr;

TEST_F(ProgramaHost, LoadsTheModuleCallsTheExportsInOrderAndTheSessionRowsAreConsumed) {
  const TExecucaoHost r = ExecutaHost(*banco, {QStringLiteral("--close-after"), QStringLiteral("300")});
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
  // indexOf gives -1 for a missing line. Asking for sync >= 0 and then for rising positions
  // rejects a missing call as well as a wrong order.
  const qsizetype sync = r.erros.indexOf(QStringLiteral("M41207_PD20318: DBSync"));
  const qsizetype abre = r.erros.indexOf(QStringLiteral("M41207_PD20318: Ex_F_PesagemDesossa"));
  const qsizetype sai = r.erros.indexOf(QStringLiteral("M41207_PD20318: LibExit"));
  EXPECT_TRUE(sync >= 0 && sync < abre && abre < sai) << r.erros.toStdString();
  EXPECT_FALSE(r.erros.contains(QStringLiteral("falhou"))) << r.erros.toStdString();
  EXPECT_EQ(LinhasDeSessao(), 0);
}

TEST_F(ProgramaHost, AMissingModuleOrDatabaseIsReportedClearly) {
  TExecucaoHost r = ExecutaHost(*banco, {QStringLiteral("--module"), QStringLiteral("/nonexistent/libM41207_PD20318.so")});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("cannot load the module"))) << r.erros.toStdString();

  r = ExecutaHost(*banco, {QStringLiteral("--dbname"), QStringLiteral("no_such_database_here")});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("cannot connect to the database"))) << r.erros.toStdString();

  r = ExecutaHost(*banco, {QStringLiteral("--port"), QStringLiteral("abc")});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("port must be a number"))) << r.erros.toStdString();
}

TEST_F(ProgramaHost, HelpPrintsTheUsageAndEndsWell) {
  for (const char* pedido : {"--help", "-h"}) {
    SCOPED_TRACE(pedido);
    // Not even the database is asked for.
    const TExecucaoHost r = ExecutaHost(*banco, {QString::fromLatin1(pedido), QStringLiteral("--dbname"),
                                                 QStringLiteral("no_such_database_here")});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.startsWith(QStringLiteral("usage: terva-host"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("--auto STEPS")));
  }
}

}  // namespace

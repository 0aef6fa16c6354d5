// What a station's login and an administrator may do on the host database,
// tried for real: each statement runs as each login, inside a transaction
// that is rolled back, and is either done or refused by the server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include "tests/support/TestDatabase.h"

namespace {

// Tries statements under two logins and compares what the server does with a table of expected
// outcomes. Other cases check that session rows stay with their connection, that a local account
// without a password is turned away, and that the server's log has tight file permissions. The
// suite shares one database copy. The table's statements go through Faz, which rolls each one
// back, so one login's changes to rows are gone before the next login tries; the session-row case
// writes without that rollback.
struct TCasoDireito {
  const char* oque;
  const char* sql;
  bool estacao;        // the station's login may do it
  bool administracao;  // the supervisor (administration role) may do it
};

// The two booleans are filled by position, station first and supervisor second: false, true is a
// right of administration alone, and false, false a right of neither. A statement must be valid
// SQL on existing objects, or its refusal would say nothing about rights.
const TCasoDireito kCasos[] = {
    {"rewrite a label layout's SQL", "update terva_ven.layout_exp set sql = 'select 1' where id_layout_exp = 2",
     false, true},
    {"add a field to a layout",
     "insert into terva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, conteudo)"
     " values (999, (select min(id_layout_exp_registro) from terva_ven.layout_exp_registro), 99, 'C', 'X')",
     false, true},
    {"give an employee a weighing right", "update terva_rh.funcionario set pesagem_desossa_manual = 1", false, true},
    {"let a user work for every company", "insert into terva.usuario_empresa values ('TERVA', 0)", false, true},
    {"change an operator's error text", "update terva.mensagem_erro set mensagem = 'x'", false, true},
    {"set a sequence back", "select setval('terva_pcp.sq_numero_caixa', 1)", false, false},
    {"take a box number", "select nextval('terva_pcp.sq_numero_caixa')", true, true},
    {"create a table in a host schema", "create table terva_pcp.intrusa (a int)", false, false},
    {"create a table in public", "create table public.intrusa (a int)", false, false},
    {"replace a routine", "create or replace function terva.horas(numeric) returns numeric language sql as 'select 1'",
     false, false},
    {"change a production line's settings", "update terva_pcp.linha_producao set localiza_op_said_prod_codbarra = 1",
     false, false},
    {"delete a production table", "delete from terva_pcp.tabela_pcp", false, false},
    {"run a shell through COPY", "copy (select 1) to program 'true'", false, false},
    {"log an order's closing",
     "insert into terva_pec.pesagem_desossa_log (id_pesagem_desossa_log, id_pesagem_desossa, data, username,"
     " descricao, liberacao, id_ordem_producao)"
     " values (nextval('terva_pec.sq_pesagem_desossa_log'), 0, localtimestamp, 'SUPERVISOR', 'teste', 0, 1)",
     true, true},
    {"mark a layout used", "select terva_ven.pkg_layout_exp__setar_data_utilizacao(2)", true, true},
    {"switch a production period", "select terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(1, 'teste', 'E')",
     true, true},
    {"write a session row of another connection",
     "insert into terva.terva_session_dados (backend, name, c_value) values (pg_backend_pid() + 1, 'USER NAME', 'x')",
     false, false},
    {"write an IN-list of another connection",
     "insert into terva.clausula_in_dados (backend, chave, numero) values (pg_backend_pid() + 1, 1, 1)", false, false},
    {"write an inconsistency of another connection",
     "insert into terva_fis.inconsistencia_contabilizacao (id_inconsistencia_contabilizacao, backend)"
     " values (999, pg_backend_pid() + 1)",
     false, false},
    {"write its own IN-list", "insert into terva.clausula_in (chave, numero) values (1, 1)", true, true},
};

class Direitos : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banco = new TTestDatabase; }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  // Done (true) or refused by the server (false); nothing stays behind.
  static bool Faz(QSqlDatabase& db, const char* sql, QString* erro) {
    QSqlQuery q(db);
    // Without a transaction, a change that is done would stay for the next login and case.
    // Sequences are the exception: PostgreSQL does not undo nextval on rollback, so "take a box
    // number" uses up a number for each login.
    q.exec(QStringLiteral("begin"));
    const bool feito = q.exec(QString::fromUtf8(sql));
    *erro = q.lastError().text();
    // Needed after a refusal too, since PostgreSQL rejects further statements in a failed
    // transaction until it ends. The error text has been copied by now.
    QSqlQuery(db).exec(QStringLiteral("rollback"));
    return feito;
  }
  static TTestDatabase* banco;
};
TTestDatabase* Direitos::banco = nullptr;

TEST_F(Direitos, EachLoginDoesExactlyWhatItsRoleAllows) {
  QSqlDatabase estacao = banco->Conecta(QStringLiteral("direitos_estacao"));
  QSqlDatabase supervisor = banco->ConectaSupervisor(QStringLiteral("direitos_supervisor"));
  for (const TCasoDireito& c : kCasos) {
    QString erro;
    EXPECT_EQ(Faz(estacao, c.sql, &erro), c.estacao) << "station: " << c.oque << ": " << erro.toStdString();
    // Refused for want of the right (insufficient_privilege), not for any other error.
    if (!c.estacao) {
      // The code covers a missing grant as well as a new row rejected by row-level security. A
      // misspelt table would give another code and fail here. The supervisor's refusals are
      // compared by outcome only.
      EXPECT_TRUE(erro.contains(QStringLiteral("(42501)"))) << c.oque << ": " << erro.toStdString();
    }
    EXPECT_EQ(Faz(supervisor, c.sql, &erro), c.administracao)
        << "supervisor: " << c.oque << ": " << erro.toStdString();
  }
}

// Rows of one connection are invisible to another connection of the same
// login, also when it reads the tables under the views.
TEST_F(Direitos, SessionRowsBelongToTheirConnection) {
  QSqlDatabase uma = banco->Conecta(QStringLiteral("direitos_uma"));
  QSqlDatabase outra = banco->Conecta(QStringLiteral("direitos_outra"));
  // Three stores are filled from uma, two through their views and one through a routine, so that
  // outra has another connection's rows to look for.
  TTestDatabase::Executa(uma, QStringLiteral("insert into terva.clausula_in (chave, numero) values (7, 1)"));
  TTestDatabase::Executa(uma, QStringLiteral("insert into terva.terva_session (name, c_value) values ('X', 'uma')"));
  TTestDatabase::Executa(uma, QStringLiteral("select terva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
  for (const char* tabela : {"terva.clausula_in_dados", "terva.terva_session_dados",
                             "terva_fis.inconsistencia_contabilizacao"}) {
    EXPECT_EQ(TTestDatabase::Valor(outra, QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt(),
              0)
        << tabela;
    QSqlQuery apaga(outra);
    ASSERT_TRUE(apaga.exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela))));
    // The delete has no condition and must succeed, yet reach no row: the rows are hidden from
    // outra, not guarded by an error.
    EXPECT_EQ(apaga.numRowsAffected(), 0) << tabela;
  }
  // Shows that the row was written and survived outra's delete; otherwise the zeros above could
  // come from an insert that stored nothing.
  EXPECT_EQ(TTestDatabase::Valor(uma, QStringLiteral("select count(*) from terva.clausula_in where chave = 7")).toInt(),
            1);
}

// Nobody on the machine gets into the cluster by naming a database user: a
// local account that is not the server's must give a password, even for the
// superuser.
TEST_F(Direitos, AnUnknownLocalUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another local user";
  for (const QString& papel : {QStringLiteral("postgres"), QStringLiteral("terva")}) {
    QProcess psql;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // psql would take PGPASSWORD from the environment, and -w keeps it from prompting, so a login
    // that needs a password fails at once instead of waiting for input.
    ambiente.remove(QStringLiteral("PGPASSWORD"));
    psql.setProcessEnvironment(ambiente);
    psql.start(QStringLiteral("runuser"),
               {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("psql"),
                QStringLiteral("-X"), QStringLiteral("-w"), QStringLiteral("-h"), TTestDatabase::Socket(),
                QStringLiteral("-p"), QString::number(TTestDatabase::Porta()), QStringLiteral("-U"), papel,
                QStringLiteral("-d"), banco->Nome(), QStringLiteral("-c"), QStringLiteral("select 1")});
    ASSERT_TRUE(psql.waitForFinished(30000));
    EXPECT_NE(psql.exitCode(), 0) << papel.toStdString();
    const QString erro = QString::fromUtf8(psql.readAllStandardError());
    // Either wording shows that the login itself failed; a missing psql or database would also
    // give a nonzero exit code.
    EXPECT_TRUE(erro.contains(QStringLiteral("authentication failed")) || erro.contains(QStringLiteral("no password")))
        << erro.toStdString();
  }
}

TEST_F(Direitos, OnlyTheServerReadsItsLog) {
  const QFileInfo log(QStringLiteral(DEBONING_SOURCE_DIR "/.local/pg/server.log"));
  // A missing file has no permission bits and would pass the mask below, so it must exist first.
  ASSERT_TRUE(log.exists());
  // Mode 0600 leaves nothing after the mask; 0640 leaves ReadGroup and fails.
  EXPECT_EQ(log.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
}

}  // namespace

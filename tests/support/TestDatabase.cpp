#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "module/Modulo.h"

namespace {

QString Template();

// The cluster's address, as `scripts/db.sh start` recorded it; read once,
// after the template exists (which starts the cluster).
QString LeEnv(const QString& chave) {
  static const QByteArray conteudo = [] {
    Template();
    QFile f(QStringLiteral(DEBONING_SOURCE_DIR "/.local/pg/env"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  for (const QByteArray& linha : conteudo.split('\n'))
    if (linha.startsWith(chave.toUtf8() + '=')) return QString::fromUtf8(linha.mid(chave.size() + 1));
  return {};
}

// The template is built by `scripts/db.sh template`, once per run of the
// suite and again only when erp/db changed. The test command builds it
// before the suite and names it in DEBONING_TEST_TEMPLATE, which spares
// every test program the script.
QString Template() {
  static const QString nome = [] {
    const QString dado = qEnvironmentVariable("DEBONING_TEST_TEMPLATE");
    if (!dado.isEmpty()) return dado;
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(DEBONING_SOURCE_DIR "/scripts/db.sh"), QStringLiteral("template")});
    p.waitForFinished(600000);
    const QString saida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitCode() != 0 || saida.isEmpty())
      throw std::runtime_error("scripts/db.sh template failed: " + p.readAllStandardError().toStdString());
    return saida.split(QLatin1Char('\n')).last();
  }();
  return nome;
}

QString UsuarioServidor() { return geteuid() == 0 ? QStringLiteral("postgres") : qEnvironmentVariable("USER"); }

QString SenhaDe(const QString& usuario) {
  if (usuario == QLatin1String("supervisor")) return TTestDatabase::SenhaSupervisor();
  return TTestDatabase::Senha();
}

QSqlDatabase Abre(const QString& nomeConexao, const QString& banco, const QString& usuario) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
  db.setHostName(TTestDatabase::Socket());
  db.setPort(TTestDatabase::Porta());
  db.setDatabaseName(banco);
  db.setUserName(usuario);
  // The server's own account gets in by its system identity; every login
  // gives its password, as on a station.
  if (usuario != UsuarioServidor()) db.setPassword(SenhaDe(usuario));
  if (!db.open()) throw std::runtime_error("cannot open " + banco.toStdString() + ": " + db.lastError().text().toStdString());
  return db;
}

}  // namespace

QString TTestDatabase::Socket() { return LeEnv(QStringLiteral("PGHOST")); }
int TTestDatabase::Porta() { return LeEnv(QStringLiteral("PGPORT")).toInt(); }
QString TTestDatabase::Senha() {
  const QString s = qEnvironmentVariable("DEBONING_DB_PASSWORD");
  return s.isEmpty() ? QStringLiteral("terva") : s;
}
QString TTestDatabase::SenhaSupervisor() {
  const QString s = qEnvironmentVariable("DEBONING_SUPERVISOR_PASSWORD");
  return s.isEmpty() ? QStringLiteral("supervisor") : s;
}

TTestDatabase::TTestDatabase() {
  const QString modelo = Template();
  nome_ = QStringLiteral("deboning_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
  {
    QSqlDatabase admin = Abre(QStringLiteral("criador_") + nome_, QStringLiteral("postgres"), UsuarioServidor());
    // A file copy of the small template is about half the time of the
    // default, which writes every page of it to the WAL.
    Executa(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER terva_owner STRATEGY FILE_COPY").arg(nome_, modelo));
    admin.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("criador_") + nome_);
}

TTestDatabase::~TTestDatabase() {
  const QString fixture = QStringLiteral("fixture_admin_") + nome_;
  if (QSqlDatabase::contains(fixture)) {
    QSqlDatabase::database(fixture, false).close();
    QSqlDatabase::removeDatabase(fixture);
  }
  {
    QSqlDatabase admin = Abre(QStringLiteral("destruidor_") + nome_, QStringLiteral("postgres"), UsuarioServidor());
    QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_));
    admin.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("destruidor_") + nome_);
}

QSqlDatabase TTestDatabase::Conecta(const QString& nomeConexao) const {
  return Abre(nomeConexao, nome_, QStringLiteral("terva"));
}

QSqlDatabase TTestDatabase::ConectaAdmin(const QString& nomeConexao) const {
  return Abre(nomeConexao, nome_, UsuarioServidor());
}

QSqlDatabase TTestDatabase::ConectaSupervisor(const QString& nomeConexao) const {
  return Abre(nomeConexao, nome_, QStringLiteral("supervisor"));
}

namespace {

// The cluster's superuser on the same database as `db`, opened once per database.
QSqlDatabase AdminDoBanco(const QSqlDatabase& db) {
  const QString nome = QStringLiteral("fixture_admin_") + db.databaseName();
  if (QSqlDatabase::contains(nome)) return QSqlDatabase::database(nome);
  return Abre(nome, db.databaseName(), UsuarioServidor());
}

// Runs `sql` on `db`; a statement the station's rights refuse is taken by the
// administration instead: the plant's configuration that a test arranges
// (lines, parameters, scales...) is not the station's to write. Inside a
// transaction block the refusal is undone first, so the session goes on.
bool ExecutaOuComoAdmin(QSqlDatabase& db, QSqlQuery& q, const QString& sql) {
  static const QRegularExpression controle(QStringLiteral("^\\s*(begin|start|commit|end|rollback|savepoint|release|abort)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
  if (controle.match(sql).hasMatch()) return q.exec(sql);
  // Left in place on success: releasing it would release the test's own
  // savepoints made after it.
  const bool emTransacao = QSqlQuery(db).exec(QStringLiteral("savepoint fixture_direitos"));
  // The driver reports only the first of several statements: a refusal of a
  // later one would pass unseen, so a list of statements outside a
  // transaction is arranged by the administration at once.
  if (!emTransacao && sql.trimmed().chopped(1).contains(QLatin1Char(';'))) {
    q = QSqlQuery(AdminDoBanco(db));
    return q.exec(sql);
  }
  if (q.exec(sql)) return true;
  if (q.lastError().nativeErrorCode() != QLatin1String("42501")) return false;
  if (emTransacao) QSqlQuery(db).exec(QStringLiteral("rollback to savepoint fixture_direitos"));
  QSqlDatabase admin = AdminDoBanco(db);
  q = QSqlQuery(admin);
  return q.exec(sql);
}

}  // namespace

void TTestDatabase::Executa(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!ExecutaOuComoAdmin(db, q, sql)) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant TTestDatabase::Valor(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!ExecutaOuComoAdmin(db, q, sql) || !q.next()) {
    ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return {};
  }
  return q.value(0);
}

int TTestDatabase::TransacoesPreparadas(QSqlDatabase& db) {
  return Valor(db, QStringLiteral("select count(*) from pg_prepared_xacts where database = current_database()")).toInt();
}

void TTestDatabase::CriaTabelaDaEstacao(QSqlDatabase& db, const QString& definicao) {
  QSqlDatabase admin = AdminDoBanco(db);
  Executa(admin, QStringLiteral("create table ") + definicao);
  PermiteEstacaoEscrever(db, definicao.section(QLatin1Char('('), 0, 0).trimmed());
}

void TTestDatabase::PermiteEstacaoEscrever(QSqlDatabase& db, const QString& objetos) {
  QSqlDatabase admin = AdminDoBanco(db);
  Executa(admin, QStringLiteral("grant select, insert, update, delete on %1 to terva_user").arg(objetos));
}

TModuloNoBanco::TModuloNoBanco() : host_(banco_.Conecta(QStringLiteral("host_") + banco_.Nome())) {
  TTestDatabase::Executa(host_, QStringLiteral("select terva.set_nls_parameters()"));
  TTestDatabase::Executa(host_, QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  modulo::DBSync(&host_);
}

TModuloNoBanco::~TModuloNoBanco() {
  modulo::LibExit();
  const QString nome = host_.connectionName();
  host_.close();
  host_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(nome);
}

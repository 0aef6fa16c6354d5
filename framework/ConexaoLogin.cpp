/*
 * Checks a user's password by opening a separate PostgreSQL connection under that name. Abre takes
 * the server from Endereco, tries the login and empties the caller's password whether or not it
 * succeeds. While the connection is open, MembroDe asks it about the roles of the logged-in user;
 * Fecha or the destructor ends it.
 */
#include "framework/ConexaoLogin.h"

#include <QSqlDatabase>
#include <QSqlError>

#include "framework/Ampulheta.h"

#include "host/Query.h"

namespace {

// Role names are kept folded to lower case, as unquoted names are.
QString Papel(const QString& usuario) { return usuario.trimmed().toLower(); }

void RegistraRecusa(const QString& papel, const QString& motivo) {
  qWarning("Credential check refused for user \"%s\": %s", qUtf8Printable(papel), qUtf8Printable(motivo));
}

}  // namespace

void ApagaSegredo(QString& segredo) {
  // Writing to a shared string would first copy it and blank only the copy, so this just lets go
  // of it; other holders keep their text.
  if (!segredo.isDetached()) {
    segredo = QString();
    return;
  }
  std::fill(segredo.begin(), segredo.end(), QChar(u'\0'));
  segredo.clear();
}

// The object's address in the name keeps two live objects with the same nome from sharing one
// connection.
TConexaoLogin::TConexaoLogin(const QString& nome)
    : nome_(QStringLiteral("%1_%2").arg(nome).arg(reinterpret_cast<quintptr>(this), 0, 16)) {}

void TConexaoLogin::DefineServidor(const QString& host, int porta) {
  host_ = host;
  porta_ = porta;
}

// The server and database of "Data_Base"; a socket path becomes the loopback
// address, so the password is checked as on any remote station.
TConexaoLogin::TEndereco TConexaoLogin::Endereco() const {
  const QSqlDatabase principal = DataBase();
  QString host = principal.hostName();
  int porta = principal.port() > 0 ? principal.port() : 5432;
  if (host.isEmpty() || host.startsWith(QLatin1Char('/'))) host = QStringLiteral("127.0.0.1");
  // A server set by DefineServidor replaces host and port together, its port taken as given; the
  // database name still comes from the main connection.
  if (!host_.isEmpty()) {
    host = host_;
    porta = porta_;
  }
  return {host, porta, principal.databaseName()};
}

TConexaoLogin::~TConexaoLogin() {
  // The connection is closed before its name is removed from Qt's list.
  Fecha();
  QSqlDatabase::removeDatabase(nome_);
}

bool TConexaoLogin::Conectada() const {
  // The false argument keeps Qt from opening a closed connection just because its state was asked.
  return QSqlDatabase::contains(nome_) && QSqlDatabase::database(nome_, false).isOpen();
}

// session_user is the role that logged in, so the answer concerns the user given to Abre. Without
// a connection, or if the query fails, the answer is no.
bool TConexaoLogin::MembroDe(const QString& papel) const {
  if (!Conectada()) return false;
  TQuery q(QStringLiteral("SELECT pg_has_role(session_user, :PAPEL, 'MEMBER') MEMBRO"),
           QSqlDatabase::database(nome_, false));
  q.Bind(QStringLiteral("PAPEL"), papel);
  return q.Open() && q.Value(QStringLiteral("MEMBRO")).toBool();
}

void TConexaoLogin::Fecha() {
  if (QSqlDatabase::contains(nome_)) QSqlDatabase::database(nome_, false).close();
}

bool TConexaoLogin::Abre(const QString& usuario, QString& senha) {
  // The earlier login ends first, so a refused attempt never leaves the previous user connected.
  Fecha();
  const QString papel = Papel(usuario);
  if (senha.isEmpty() || papel.isEmpty()) {
    // An empty password is never tried: libpq would fall back to the
    // workstation's password file or environment.
    ApagaSegredo(senha);
    RegistraRecusa(papel, QStringLiteral("empty user name or password, not sent to the server"));
    return false;
  }
  const TEndereco endereco = Endereco();
  // The registered connection is reused from the second attempt on; adding the name again would
  // replace it with a warning.
  QSqlDatabase db = QSqlDatabase::contains(nome_) ? QSqlDatabase::database(nome_, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
  db.setHostName(endereco.host);
  db.setPort(endereco.porta);
  db.setDatabaseName(endereco.banco);
  db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(EsperaMaximaSegundos));
  db.setUserName(papel);
  db.setPassword(senha);
  ApagaSegredo(senha);
  bool aberta = false;
  {
    // The block ends the hourglass as soon as open returns, before any refusal is logged.
    const TAmpulheta ampulheta;
    aberta = db.open();
  }
  // The connection object outlives the attempt and would otherwise keep the password.
  db.setPassword(QString());
  if (!aberta) {
    const QSqlError erro = db.lastError();
    RegistraRecusa(papel, QStringLiteral("%1 (server %2:%3, SQLSTATE %4)")
                              .arg(erro.text().simplified(), endereco.host)
                              .arg(endereco.porta)
                              .arg(erro.nativeErrorCode().isEmpty() ? QStringLiteral("none") : erro.nativeErrorCode()));
  }
  return aberta;
}

// Looks the name up folded as in Abre, among roles allowed to log in, so a group role is not
// found. A failed query gives 0.
int CodigoUsuario(const QString& usuario) {
  TQuery q(QStringLiteral("SELECT oid::bigint ID FROM pg_catalog.pg_roles "
                          "WHERE rolname = :USUARIO AND rolcanlogin"));
  q.Bind(QStringLiteral("USUARIO"), Papel(usuario));
  return q.Open() ? int(q.Value(QStringLiteral("ID")).toLongLong()) : 0;
}

#include "framework/ConexaoLogin.h"

#include <libpq-fe.h>

#include <QSqlDatabase>

#include "host/Query.h"

namespace {

constexpr int EsperaConexaoSegundos = 5;

bool ServidorResponde(const QString& hostServidor, int portaServidor, const QString& bancoServidor) {
  const QByteArray host = hostServidor.toUtf8(), porta = QByteArray::number(portaServidor),
                   banco = bancoServidor.toUtf8(), espera = QByteArray::number(EsperaConexaoSegundos);
  const char* chaves[] = {"host", "port", "dbname", "connect_timeout", nullptr};
  const char* valores[] = {host.constData(), porta.constData(), banco.constData(), espera.constData(), nullptr};
  return PQpingParams(chaves, valores, 0) != PQPING_NO_RESPONSE;
}

// Role names are kept folded to lower case, as unquoted names are.
QString Papel(const QString& usuario) { return usuario.trimmed().toLower(); }

}  // namespace

void ApagaSegredo(QString& segredo) {
  if (!segredo.isDetached()) {
    segredo = QString();
    return;
  }
  std::fill(segredo.begin(), segredo.end(), QChar(u'\0'));
  segredo.clear();
}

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
  if (!host_.isEmpty()) {
    host = host_;
    porta = porta_;
  }
  return {host, porta, principal.databaseName()};
}

TConexaoLogin::~TConexaoLogin() {
  Fecha();
  QSqlDatabase::removeDatabase(nome_);
}

bool TConexaoLogin::Conectada() const {
  return QSqlDatabase::contains(nome_) && QSqlDatabase::database(nome_, false).isOpen();
}

void TConexaoLogin::Fecha() {
  if (QSqlDatabase::contains(nome_)) QSqlDatabase::database(nome_, false).close();
}

TResultadoLogin TConexaoLogin::Abre(const QString& usuario, QString& senha) {
  Fecha();
  const QString papel = Papel(usuario);
  bool aberta = false;
  if (!senha.isEmpty() && !papel.isEmpty()) {
    // An empty password is never tried: libpq would fall back to the
    // workstation's password file or environment.
    const TEndereco endereco = Endereco();
    QSqlDatabase db = QSqlDatabase::contains(nome_) ? QSqlDatabase::database(nome_, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
    db.setHostName(endereco.host);
    db.setPort(endereco.porta);
    db.setDatabaseName(endereco.banco);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(EsperaConexaoSegundos));
    db.setUserName(papel);
    db.setPassword(senha);
    aberta = db.open();
    db.setPassword(QString());
  }
  ApagaSegredo(senha);
  return aberta ? TResultadoLogin::Conectado : MotivoDaRecusa(papel);
}

TResultadoLogin TConexaoLogin::MotivoDaRecusa(const QString& papel) const {
  const TEndereco endereco = Endereco();
  if (!ServidorResponde(endereco.host, endereco.porta, endereco.banco)) return TResultadoLogin::ServidorInacessivel;
  return CodigoUsuario(papel) == 0 ? TResultadoLogin::UsuarioDesconhecido : TResultadoLogin::SenhaIncorreta;
}

int CodigoUsuario(const QString& usuario) {
  TQuery q(QStringLiteral("SELECT oid::bigint ID FROM pg_catalog.pg_roles "
                          "WHERE rolname = :USUARIO AND rolcanlogin"));
  q.Bind(QStringLiteral("USUARIO"), Papel(usuario));
  return q.Open() ? int(q.Value(QStringLiteral("ID")).toLongLong()) : 0;
}

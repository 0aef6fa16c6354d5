/*
 * Supplies the connection the module's statements run on, either adopted from the host or opened
 * here under a fixed Qt name. Conexao returns an adopted handle as it stands, but opens its own on
 * first use and again when found closed. The adotada_ flag decides what Close does: let go of the
 * host's handle, or close and unregister its own.
 */
#include "host/Database1.h"

#include <QSqlError>

#include "host/Erros.h"
#include "host/Query.h"

namespace {
const QString kConexaoPropria = QStringLiteral("Data_Base.modulo");

// The development database the module reaches by itself when no host has
// bound it. They are deployment settings, read from the environment.
QStringList ParametrosDeDesenvolvimento() {
  QStringList p = {
      QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
      QStringLiteral("DEFAULT COMPANY=1"),
  };
  for (const auto& [chave, variavel] : {std::pair{"SERVER NAME", "DEBONING_DEV_DB_HOST"},
                                        std::pair{"PORT", "DEBONING_DEV_DB_PORT"},
                                        std::pair{"DATABASE NAME", "DEBONING_DEV_DB_NAME"},
                                        std::pair{"USER NAME", "DEBONING_DEV_DB_USER"}}) {
    const QString valor = qEnvironmentVariable(variavel);
    if (!valor.isEmpty()) p << QString::fromLatin1(chave) + QLatin1Char('=') + valor;
  }
  return p;
}
}  // namespace

TDatabase1::TDatabase1() : Params(ParametrosDeDesenvolvimento()) {}

TDatabase1::~TDatabase1() { Close(); }

// The first matching line wins, ignoring case, and everything after the first "=" is the value:
// "PORT=6000" gives "6000".
QString TDatabase1::Param(const QString& nome) const {
  const QString prefixo = nome + QLatin1Char('=');
  for (const QString& linha : Params)
    if (linha.startsWith(prefixo, Qt::CaseInsensitive)) return linha.mid(prefixo.size());
  return {};
}

void TDatabase1::Adota(const QSqlDatabase& conexaoHost) {
  Close();
  conexao_ = conexaoHost;
  adotada_ = true;
}

void TDatabase1::Libera() {
  // Without this guard, an own connection would lose its handle here without being closed.
  if (!adotada_) return;
  // The host's session keeps the state the module set on it, bound or not.
  conexao_ = QSqlDatabase();
  adotada_ = false;
}

QSqlDatabase TDatabase1::Conexao() {
  if (adotada_) return conexao_;
  if (!conexao_.isValid() || !conexao_.isOpen()) conexao_ = AbrePropria();
  return conexao_;
}

void TDatabase1::Close() {
  if (adotada_) {
    Libera();
    return;
  }
  if (conexao_.isValid()) {
    // The order matters: forgetting the state needs the open session, and the member handle must
    // be cleared before removeDatabase, which expects no copy in use.
    EsqueceEstadoSessao(conexao_);
    conexao_.close();
    conexao_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConexaoPropria);
  }
}

QSqlDatabase TDatabase1::AbrePropria() {
  // The name stays registered after a failed open or a dropped session, so a retry reuses it.
  QSqlDatabase db = QSqlDatabase::contains(kConexaoPropria)
                        ? QSqlDatabase::database(kConexaoPropria, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConexaoPropria);
  db.setHostName(Param(QStringLiteral("SERVER NAME")));
  // A missing, zero or non-numeric port becomes -1, which leaves the choice to the driver.
  db.setPort(Param(QStringLiteral("PORT")).toInt() > 0 ? Param(QStringLiteral("PORT")).toInt() : -1);
  db.setDatabaseName(Param(QStringLiteral("DATABASE NAME")));
  db.setUserName(Param(QStringLiteral("USER NAME")));
  db.setPassword(qEnvironmentVariable("DEBONING_DEV_DB_PASSWORD"));
  if (!db.open()) {
    const QSqlError erro = db.lastError();
    throw EBancoDados(erro.databaseText().isEmpty() ? erro.text() : erro.databaseText(), erro.nativeErrorCode(),
                      QString());
  }
  // conexao_ is not assigned yet, so the callback must use the handle it receives; calling
  // Conexao() from it would open again and recurse.
  if (AfterConnect) AfterConnect(db);
  return db;
}

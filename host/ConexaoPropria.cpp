/*
 * Keeps a separate named connection in Qt's registry, opened by Conexao on demand and again when
 * found closed. Abre takes its settings from the origin stored at construction or, without one,
 * reads the shared connection at that moment. Environment overrides and the read-only option go in
 * before opening; role, session parameters and company follow it.
 */
#include "host/ConexaoPropria.h"

#include <QSqlError>

#include "host/Erros.h"
#include "host/Query.h"
#include "host/U_TERVA.h"

// The object's address in hexadecimal keeps names apart for live objects with the same prefix:
// "job" at 0x5f10 becomes "job_5f10".
TConexaoPropria::TConexaoPropria(const QString& nome, TOpcoes opcoes)
    : nome_(QStringLiteral("%1_%2").arg(nome).arg(reinterpret_cast<quintptr>(this), 0, 16)), opcoes_(opcoes) {}

// Fecha's local handle is gone before removeDatabase runs; Qt warns if a copy of the connection is
// still held then.
TConexaoPropria::~TConexaoPropria() {
  Fecha();
  QSqlDatabase::removeDatabase(nome_);
}

void TConexaoPropria::Fecha() {
  if (!QSqlDatabase::contains(nome_)) return;
  QSqlDatabase db = QSqlDatabase::database(nome_, false);
  // Must precede close: the remembered state is keyed by the live libpq handle and backend id,
  // which a closed connection cannot give.
  EsqueceEstadoSessao(db);
  db.close();
}

QSqlDatabase TConexaoPropria::Conexao() {
  if (QSqlDatabase::contains(nome_)) {
    // Passing false stops Qt from opening the connection itself, which would skip the session
    // setup in Abre.
    QSqlDatabase db = QSqlDatabase::database(nome_, false);
    if (db.isOpen()) return db;
  }
  return Abre();
}

TConexaoPropria::TConexaoPropria(const QString& nome, TOrigem origem) : TConexaoPropria(nome, TOpcoes{}) {
  origem_ = std::move(origem);
}

TConexaoPropria::TOrigem TConexaoPropria::OrigemDaPrincipal() {
  QSqlDatabase principal = DataBase();
  TOrigem origem{principal.driverName(), principal.hostName(), principal.databaseName(), principal.userName(),
                 principal.password(), principal.connectOptions(), principal.port(), {}, RetornaEmpresa()};
  // Who the shared session acts as: read there, before this one exists.
  TQuery q(QStringLiteral("SELECT current_user PAPEL, session_user SESSAO"), principal);
  q.Open();
  // With current_user "a" and session_user "b", papel becomes "a"; when both match it stays empty
  // and Abre switches no role.
  if (q.Value(QStringLiteral("PAPEL")) != q.Value(QStringLiteral("SESSAO"))) origem.papel = q.Value(0).toString();
  return origem;
}

QSqlDatabase TConexaoPropria::Abre() {
  const TOrigem origem = origem_ ? *origem_ : OrigemDaPrincipal();
  const QVariant& empresa = origem.empresa;
  const QString& papel = origem.papel;
  if (QSqlDatabase::contains(nome_)) QSqlDatabase::removeDatabase(nome_);
  QSqlDatabase db = QSqlDatabase::addDatabase(origem.driver, nome_);
  db.setHostName(origem.host);
  db.setDatabaseName(origem.banco);
  db.setUserName(origem.usuario);
  db.setPassword(origem.senha);
  db.setConnectOptions(origem.opcoes);
  db.setPort(origem.porta);
  const auto ambiente = [](const char* variavel) {
    return variavel ? qEnvironmentVariable(variavel).trimmed() : QString();
  };
  if (const QString host = ambiente(opcoes_.variavelHost); !host.isEmpty()) db.setHostName(host);
  // Empty or non-numeric text converts to 0, so the copied port stays.
  if (const QString porta = ambiente(opcoes_.variavelPorta); porta.toInt() > 0) db.setPort(porta.toInt());
  if (opcoes_.somenteLeitura) {
    // A connection option, so a session reopened after a server restart is
    // read-only as well.
    QString opcoes = db.connectOptions();
    // The driver separates options with semicolons, so existing ones are kept and this one is
    // appended.
    if (!opcoes.isEmpty()) opcoes += QLatin1Char(';');
    db.setConnectOptions(opcoes + QStringLiteral("options=-cdefault_transaction_read_only=on"));
  }
  if (!db.open()) {
    const QSqlError erro = db.lastError();
    qWarning("Own connection %s not opened: %s", qUtf8Printable(nome_), qUtf8Printable(erro.text().simplified()));
    throw EBancoDados(erro.databaseText().isEmpty() ? erro.text() : erro.databaseText(), erro.nativeErrorCode(),
                      QString());
  }
  if (!papel.isEmpty())
    TQuery(QStringLiteral("SELECT set_config('role', :papel, false)"), db).Bind(QStringLiteral("papel"), papel).Exec();
  TQuery(QStringLiteral("SELECT terva.set_nls_parameters()"), db).Exec();
  if (!empresa.isNull()) DefineEstadoSessao("terva.pkg_terva__set_empresa", empresa, db);
  return db;
}

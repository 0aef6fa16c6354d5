#include "host/Query.h"

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <optional>
#include <libpq-fe.h>

#include <atomic>
#include <mutex>

#include "host/Log.h"

namespace {

// A statement in the log: its first line, which names it well enough to
// find it in the code. Values are bound, so the text carries none.
QString NomeDoComando(const QString& sql) {
  for (const QString& linha : sql.split(QLatin1Char('\n'))) {
    const QString limpa = linha.simplified();
    if (!limpa.isEmpty()) return limpa.left(120);
  }
  return {};
}

PGconn* ConexaoPg(const QSqlDatabase& db);

struct TValorSessao {
  const char* rotina;
  QVariant valor;
};
// Connections the server dropped that could not be opened again yet, with
// the session state to set on them once they are. A screen's datasets may
// be read on a worker thread, so the list is the process's.
struct TPerdidas {
  std::mutex trava;
  QHash<QString, QList<TValorSessao>> estado;
};
TPerdidas& Perdidas();
bool Perdida(const QString& conexao) {
  TPerdidas& p = Perdidas();
  const std::lock_guard trava(p.trava);
  return p.estado.contains(conexao);
}

void MarcaPerdida(const QSqlDatabase& db);

bool Caiu(const QSqlDatabase& db) {
  if (Perdida(db.connectionName())) return true;
  PGconn* pg = ConexaoPg(db);
  return pg && PQstatus(pg) == CONNECTION_BAD;
}

// SQLSTATE classes of a session the server ended: connection exceptions
// (08), operator intervention (57P01..57P03: shutdown, crash, not yet up).
bool ErroDeConexao(const QString& sqlState) {
  return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
         sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

// Raises the failure: a lost connection as EConexaoPerdida (never sliced).
[[noreturn]] void Lanca(const QSqlError& erro, const QString& sql, const QSqlDatabase& db) {
  if (Caiu(db) || ErroDeConexao(erro.nativeErrorCode())) {
    MarcaPerdida(db);
    qCWarning(logDb).noquote() << "connection lost under:" << NomeDoComando(sql) << "| SQLSTATE"
                               << (erro.nativeErrorCode().isEmpty() ? QStringLiteral("-") : erro.nativeErrorCode())
                               << "|" << erro.text().simplified();
    throw EConexaoPerdida(erro.nativeErrorCode());
  }
  QString texto = erro.databaseText().trimmed();
  if (texto.isEmpty()) texto = erro.driverText().trimmed();
  if (texto.isEmpty()) texto = erro.text().trimmed();
  // A session the server ended leaves the driver with nothing to say; the
  // operator must still learn what failed.
  if (texto.isEmpty())
    texto = QStringLiteral("Conexão com o banco de dados perdida. Comando: %1").arg(NomeDoComando(sql));
  qCWarning(logDb).noquote() << "statement failed:" << NomeDoComando(sql) << "| SQLSTATE"
                             << (erro.nativeErrorCode().isEmpty() ? QStringLiteral("-") : erro.nativeErrorCode())
                             << "|" << texto;
  throw EBancoDados(texto, erro.nativeErrorCode(), sql);
}

void Executa(QSqlDatabase& db, const QString& comando) {
  QSqlQuery q(db);
  if (!q.exec(comando)) Lanca(q.lastError(), comando, db);
}

PGconn* ConexaoPg(const QSqlDatabase& db) {
  if (!db.isOpen() || !db.driver()) return nullptr;
  const QVariant h = db.driver()->handle();
  // libpq's handle registers under its struct's name.
  if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(h.data());
}

// The session state the client set, per live backend connection. A libpq
// handle may be reused for a later connection, so the backend id is part of
// the key.
struct TChaveConexao {
  const void* pg;
  int backend;
  bool operator==(const TChaveConexao&) const = default;
};
size_t qHash(const TChaveConexao& c, size_t semente = 0) { return ::qHash(quintptr(c.pg), semente) ^ size_t(c.backend); }


struct TRegistroSessao {
  std::mutex trava;  // label jobs set state on their own connections, in their threads
  QHash<TChaveConexao, QList<TValorSessao>> valores;
  // The backend each connection name was last on: once the driver has
  // closed a dropped session its key can no longer be asked of it.
  QHash<QString, TChaveConexao> ultimaChave;
};

TRegistroSessao& RegistroSessao() {
  static TRegistroSessao registro;
  return registro;
}

// Owning transaction guards still in scope, per connection; each thread
// has connections of its own.
QHash<QString, int>& TransacoesAbertas() {
  thread_local QHash<QString, int> abertas;
  return abertas;
}

TPerdidas& Perdidas() {
  static TPerdidas perdidas;
  return perdidas;
}

std::function<void(QSqlDatabase&)>& AoReabrir() {
  static std::function<void(QSqlDatabase&)> aoReabrir;
  return aoReabrir;
}

std::optional<TChaveConexao> ChaveDe(const QSqlDatabase& db) {
  PGconn* pg = ConexaoPg(db);
  if (!pg) return std::nullopt;
  return TChaveConexao{pg, PQbackendPID(pg)};
}

void ExecutaSetter(const TValorSessao& v, const QSqlDatabase& db) {
  TQuery(QStringLiteral("SELECT %1(:valor)").arg(QLatin1String(v.rotina)), db)
      .Bind(QStringLiteral("valor"), v.valor)
      .Exec();
}

}  // namespace

namespace {
// The statements a connection keeps prepared, by their text, with the server
// process they were prepared on. A thread has connections of its own.
struct TPreparadaConexao {
  int processo = 0;
  std::shared_ptr<QSqlQuery> query;
};
QHash<QString, QHash<QString, TPreparadaConexao>>& PreparadasDasConexoes() {
  thread_local QHash<QString, QHash<QString, TPreparadaConexao>> preparadas;
  return preparadas;
}
}  // namespace

TQuery::TQuery(const QString& sql, QSqlDatabase db) : db_(std::move(db)), query_(db_) {
  if (!sql.isEmpty()) Texto(sql);
}

// The connection's prepared statement is left with no result pending, free
// for the next query of the same text.
TQuery::~TQuery() {
  if (daConexao_) daConexao_->finish();
}

void TQuery::Prepara(const QString& sql, int processo) {
  if (daConexao_) daConexao_->finish();
  daConexao_.reset();
  preparadaEm_ = 0;
  if (reutiliza_ && processo != 0) {
    TPreparadaConexao& p = PreparadasDasConexoes()[db_.connectionName()][sql];
    // One prepared on an earlier session is gone with it: it is replaced
    // outside a transaction only, where the driver's DEALLOCATE of the old
    // name cannot spoil anything. One a live query runs is left to it.
    const bool nova = !p.query || p.processo != processo;
    const bool antiga = p.query && p.processo != processo;
    const bool emUso = !nova && p.query.use_count() > 1;
    if (!(antiga && TransacaoAtiva(db_)) && !emUso) {
      if (nova) {
        p.processo = 0;
        p.query = std::make_shared<QSqlQuery>(db_);
        // Its whole result comes at once: nothing of it is left pending on
        // the connection between its runs.
        p.query->setForwardOnly(false);
        if (!p.query->prepare(sql)) {
          const QSqlError erro = p.query->lastError();
          p.query.reset();
          if (!db_.isOpen()) MarcaPerdida(db_);
          Lanca(erro, sql, db_);
        }
        p.processo = processo;
      }
      daConexao_ = p.query;
      preparadaEm_ = processo;
      return;
    }
  }
  query_ = QSqlQuery(db_);
  query_.setForwardOnly(linhaALinha_);
  if (!query_.prepare(sql)) {
    if (!db_.isOpen()) MarcaPerdida(db_);
    Lanca(query_.lastError(), sql, db_);
  }
  preparadaEm_ = processo;
}

TQuery& TQuery::Texto(const QString& sql) {
  linhas_ = sql.split(QLatin1Char('\n'));
  return *this;
}

TQuery& TQuery::Bind(const QString& nome, const QVariant& valor) {
  const QString chave = nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome;
  for (auto& p : parametros_) {
    if (p.first.compare(chave, Qt::CaseInsensitive) == 0) {
      p.second = valor;
      return *this;
    }
  }
  parametros_.append({chave, valor});
  return *this;
}

TQuery& TQuery::Exec() {
  const QString sql = linhas_.join(QLatin1Char('\n'));
  RestabeleceConexao(db_);
  // The driver closes a session the server ended under a statement; the
  // module itself never closes a connection it uses.
  const bool aberta = db_.isOpen();
  const auto falha = [&](const QSqlError& erro) {
    if (aberta && !db_.isOpen()) MarcaPerdida(db_);
    Lanca(erro, sql, db_);
  };
  registro_.reset();
  // Utility statements (SET ROLE, SAVEPOINT...) cannot be prepared on the
  // server; a statement without parameters needs no preparing anyway.
  if (parametros_.isEmpty()) {
    if (daConexao_) daConexao_->finish();
    daConexao_.reset();
    query_ = QSqlQuery(db_);
    query_.setForwardOnly(linhaALinha_);
    if (!query_.exec(sql)) falha(query_.lastError());
    return *this;
  }
  const int processo = ProcessoServidor(db_);
  if (!reutiliza_ || preparadaEm_ == 0 || preparadaEm_ != processo) Prepara(sql, processo);
  QSqlQuery& q = Q();
  for (const auto& [nome, valor] : parametros_) q.bindValue(nome, valor);
  if (!q.exec()) falha(q.lastError());
  return *this;
}

bool TQuery::Next() { return Q().next(); }

bool TQuery::Open() {
  Exec();
  return Q().next();
}

const QSqlRecord& TQuery::Registro() const {
  if (!registro_) registro_ = Q().record();
  return *registro_;
}

QVariant TQuery::Value(const QString& coluna) const {
  const int i = Registro().indexOf(coluna);
  if (i < 0) throw ETerva(QStringLiteral("Campo %1 não encontrado.").arg(coluna));
  return Q().value(i);
}

QVariant TQuery::Value(int indice) const { return Q().value(indice); }
int TQuery::Colunas() const { return Registro().count(); }
QString TQuery::NomeColuna(int indice) const { return Registro().fieldName(indice); }
int TQuery::LinhasAfetadas() const { return Q().numRowsAffected(); }

QVariant NuloNumero() { return QVariant(QMetaType::fromType<double>()); }
QVariant NuloTexto() { return QVariant(QMetaType::fromType<QString>()); }
QVariant NuloDataHora() { return QVariant(QMetaType::fromType<QDateTime>()); }
double NumeroOuZero(const QVariant& valor) { return valor.isNull() ? 0.0 : valor.toDouble(); }

int ProcessoServidor(const QSqlDatabase& db) {
  PGconn* pg = ConexaoPg(db);
  return pg && PQstatus(pg) == CONNECTION_OK ? PQbackendPID(pg) : 0;
}

bool IdPreparadaValido(const QString& gid) {
  if (gid.isEmpty() || gid.size() > 190) return false;
  for (const QChar c : gid)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral("%_.:-").contains(c)) return false;
  return true;
}

bool TransacaoAtiva(const QSqlDatabase& db) {
  PGconn* pg = ConexaoPg(db);
  if (!pg) return false;
  const PGTransactionStatusType st = PQtransactionStatus(pg);
  return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

namespace {
// Remembers a setter's value for the connection, replacing an earlier one.
void Lembra(const QSqlDatabase& db, const TValorSessao& novo) {
  const std::optional<TChaveConexao> chave = ChaveDe(db);
  if (!chave) return;
  TRegistroSessao& registro = RegistroSessao();
  const std::lock_guard trava(registro.trava);
  registro.ultimaChave.insert(db.connectionName(), *chave);
  QList<TValorSessao>& valores = registro.valores[*chave];
  for (TValorSessao& v : valores) {
    if (qstrcmp(v.rotina, novo.rotina) == 0) {
      v.valor = novo.valor;
      return;
    }
  }
  valores.append(novo);
}
}  // namespace

void DefineEstadoSessao(TNomeSql rotina, const QVariant& valor, QSqlDatabase db) {
  const TValorSessao novo{rotina.texto, valor};
  ExecutaSetter(novo, db);
  Lembra(db, novo);
}

void ReaplicaEstadoSessao(const QSqlDatabase& db) noexcept {
  const std::optional<TChaveConexao> chave = ChaveDe(db);
  if (!chave) return;
  QList<TValorSessao> valores;
  {
    TRegistroSessao& registro = RegistroSessao();
    const std::lock_guard trava(registro.trava);
    valores = registro.valores.value(*chave);
  }
  // After a savepoint rolled back the transaction goes on: a setter that
  // fails there must not leave it aborted for the caller's next statement.
  QSqlDatabase conexao = db;
  const bool emTransacao = TransacaoAtiva(conexao);
  const auto executa = [&conexao](const char* comando) { Executa(conexao, QString::fromLatin1(comando)); };
  const auto desfazSetter = [&]() noexcept {
    if (!emTransacao) return;
    try {
      executa("ROLLBACK TO SAVEPOINT sp_reaplica_estado");
      executa("RELEASE SAVEPOINT sp_reaplica_estado");
    } catch (...) {
      // The connection itself is gone; its next statement says so.
    }
  };
  for (const TValorSessao& v : valores) {
    try {
      if (emTransacao) executa("SAVEPOINT sp_reaplica_estado");
      ExecutaSetter(v, db);
      if (emTransacao) executa("RELEASE SAVEPOINT sp_reaplica_estado");
    } catch (const EBancoDados& e) {
      qWarning("Session state %s could not be set again after a rollback: %s (SQLSTATE %s)", v.rotina,
               qUtf8Printable(e.Mensagem()), qUtf8Printable(e.SqlState()));
      desfazSetter();
    } catch (...) {
      qWarning("Session state %s could not be set again after a rollback", v.rotina);
      desfazSetter();
    }
  }
}

void EsqueceEstadoSessao(const QSqlDatabase& db) {
  const std::optional<TChaveConexao> chave = ChaveDe(db);
  if (!chave) return;
  TRegistroSessao& registro = RegistroSessao();
  const std::lock_guard trava(registro.trava);
  registro.valores.remove(*chave);
}

namespace {
// The connection's session is gone: its state waits for the reopened one.
void MarcaPerdida(const QSqlDatabase& db) {
  if (Perdida(db.connectionName())) return;
  QList<TValorSessao> anterior;
  {
    TRegistroSessao& registro = RegistroSessao();
    const std::lock_guard trava(registro.trava);
    const std::optional<TChaveConexao> viva = ChaveDe(db);
    if (viva || registro.ultimaChave.contains(db.connectionName()))
      anterior = registro.valores.take(viva ? *viva : registro.ultimaChave.value(db.connectionName()));
  }
  TPerdidas& perdidas = Perdidas();
  const std::lock_guard trava(perdidas.trava);
  perdidas.estado.insert(db.connectionName(), anterior);
}
}  // namespace

bool ConexaoPerdida(const QSqlDatabase& db) { return Caiu(db); }

void DefineAoReabrirConexao(std::function<void(QSqlDatabase&)> aoReabrir) { AoReabrir() = std::move(aoReabrir); }

void RestabeleceConexao(QSqlDatabase& db) {
  if (!Caiu(db)) return;
  // Inside a transaction of ours the cut must surface as the error of that
  // transaction: going on in a new session would write half of it.
  if (TransacoesAbertas().value(db.connectionName()) > 0) throw EConexaoPerdida(QStringLiteral("08003"));
  MarcaPerdida(db);
  db.close();
  if (!db.open()) {
    qCWarning(logDb).noquote() << "database still out of reach:" << db.lastError().text().simplified();
    throw EConexaoPerdida(db.lastError().nativeErrorCode());
  }
  QList<TValorSessao> estado;
  {
    TPerdidas& perdidas = Perdidas();
    const std::lock_guard trava(perdidas.trava);
    estado = perdidas.estado.take(db.connectionName());
  }
  qCWarning(logDb) << "database connection opened again; session state set again";
  if (AoReabrir()) AoReabrir()(db);
  for (const TValorSessao& v : estado) {
    ExecutaSetter(v, db);
    Lembra(db, v);
  }
}

TTransacao::TTransacao(QSqlDatabase db) : db_(std::move(db)) {
  if (TransacaoAtiva(db_)) return;
  RestabeleceConexao(db_);
  if (!db_.transaction()) Lanca(db_.lastError(), QStringLiteral("BEGIN"), db_);
  dono_ = true;
  ++TransacoesAbertas()[db_.connectionName()];
}

void TTransacao::Encerra() {
  encerrada_ = true;
  if (--TransacoesAbertas()[db_.connectionName()] <= 0) TransacoesAbertas().remove(db_.connectionName());
}

void TTransacao::Commit() {
  if (!dono_ || encerrada_) return;
  Encerra();
  if (!db_.commit()) {
    const QSqlError erro = db_.lastError();
    // A failed COMMIT of an aborted transaction leaves nothing open; make sure.
    if (TransacaoAtiva(db_)) db_.rollback();
    ReaplicaEstadoSessao(db_);
    Lanca(erro, QStringLiteral("COMMIT"), db_);
  }
}

void TTransacao::Rollback() {
  if (!dono_ || encerrada_) return;
  Encerra();
  db_.rollback();
  ReaplicaEstadoSessao(db_);
}

void TTransacao::Prepara(const QString& gid, const QString& depois) {
  if (!dono_ || encerrada_) return;
  if (!IdPreparadaValido(gid)) throw ETerva(QStringLiteral("Identificador de transação inválido: %1").arg(gid));
  Encerra();
  QString comando = QStringLiteral("PREPARE TRANSACTION '%1'").arg(gid);
  if (!depois.isEmpty()) comando += QStringLiteral("; ") + depois;
  try {
    Executa(db_, comando);
  } catch (...) {
    // A PREPARE that failed left the transaction rolled back (or the
    // session gone); the statement after it never ran.
    if (TransacaoAtiva(db_)) db_.rollback();
    ReaplicaEstadoSessao(db_);
    throw;
  }
}

TTransacao::~TTransacao() { Rollback(); }

TSavepoint::TSavepoint(QSqlDatabase db) : db_(std::move(db)) {
  if (!TransacaoAtiva(db_)) return;
  static std::atomic<int> contador{0};
  nome_ = QStringLiteral("sp_modulo_%1").arg(++contador);
  Executa(db_, QStringLiteral("SAVEPOINT ") + nome_);
  ativo_ = true;
}

void TSavepoint::Libera() {
  if (!ativo_) return;
  ativo_ = false;
  Executa(db_, QStringLiteral("RELEASE SAVEPOINT ") + nome_);
}

void TSavepoint::Desfaz() {
  if (!ativo_) return;
  ativo_ = false;
  Executa(db_, QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome_);
  Executa(db_, QStringLiteral("RELEASE SAVEPOINT ") + nome_);
  ReaplicaEstadoSessao(db_);
}

TSavepoint::~TSavepoint() {
  if (!ativo_) return;
  try {
    Desfaz();
  } catch (...) {
    // The connection itself is gone; the caller's own error says more.
  }
}

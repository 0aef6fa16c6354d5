#pragma once
// The one way the module talks SQL: a short-lived query on a connection with
// parameters bound by name, failures raised as EBancoDados, plus the scope
// guards for transactions and savepoints that every multi-statement write uses.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "host/Erros.h"

// The shared connection "Data_Base" (Database1 of the data module).
QSqlDatabase DataBase();

// A name that goes into a statement's text (a table, a column, a routine):
// only a compile-time literal, so operator input can never become SQL.
struct TNomeSql {
  consteval TNomeSql(const char* texto) : texto(texto) {}
  const char* texto;
};

class TQuery {
 public:
  explicit TQuery(const QString& sql = {}, QSqlDatabase db = DataBase());
  ~TQuery();
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  // The statement as lines, so a marker line can be rewritten before running.
  QStringList& SQL() { return linhas_; }
  TQuery& Texto(const QString& sql);

  // Binds a parameter by its name (with or without the colon). A name used
  // several times in the statement is one parameter with one value.
  TQuery& Bind(const QString& nome, const QVariant& valor);

  // The whole result comes in one piece rather than row by row: for a
  // reader of every row (a dataset), where one result per row costs more
  // than the rows themselves.
  TQuery& ResultadoInteiro() {
    linhaALinha_ = false;
    return *this;
  }

  // The statement is prepared on the server once per session and run again
  // with new values: one round trip a run instead of three (prepare, run,
  // deallocate). The prepared statement belongs to the connection, so a
  // query made anew for every piece still finds it. For a statement a
  // station runs for every piece; its text must be one of a known few.
  TQuery& Reutiliza() {
    reutiliza_ = true;
    return *this;
  }

  // Runs the statement; for a select, positions before the first row.
  TQuery& Exec();
  bool Next();
  // Runs and moves to the first row; false when there is none.
  bool Open();

  QVariant Value(const QString& coluna) const;
  QVariant Value(int indice) const;
  int Colunas() const;
  QString NomeColuna(int indice) const;
  int LinhasAfetadas() const;
  QSqlQuery& Qt() { return Q(); }

 private:
  // The result's columns, read from the driver once per run: asking it for
  // every value by name rebuilds a record of every column with its value.
  const QSqlRecord& Registro() const;
  // Prepares the statement, or takes the connection's prepared one.
  void Prepara(const QString& sql, int processo);

  QSqlDatabase db_;
  QStringList linhas_;
  QList<QPair<QString, QVariant>> parametros_;
  QSqlQuery query_;
  mutable std::optional<QSqlRecord> registro_;
  bool linhaALinha_ = true;
  bool reutiliza_ = false;
  int preparadaEm_ = 0;  // the server process the statement is prepared on
  // The connection's prepared statement, when this query runs it (else query_).
  std::shared_ptr<QSqlQuery> daConexao_;
  QSqlQuery& Q() { return daConexao_ ? *daConexao_ : query_; }
  const QSqlQuery& Q() const { return daConexao_ ? *daConexao_ : query_; }
};

// The server process of the connection's session (0 when it has none): a
// new number means a new session, where nothing prepared before exists.
int ProcessoServidor(const QSqlDatabase& db);

// A connection the server dropped (restart, session ended) is opened again
// before the next statement that runs outside a transaction of ours, and
// the session state the module set on it is set again; a transaction the
// drop cut keeps failing until its guard ends, so nothing of it is ever
// half-written on the new session. Raises EConexaoPerdida while the server
// is still away. Statements run it themselves; a screen may call it to learn
// early that the server is back.
void RestabeleceConexao(QSqlDatabase& db);
// The server dropped the connection and it was not opened again yet.
bool ConexaoPerdida(const QSqlDatabase& db);
// Session statements of the connection's own set-up that are no setter
// routine (the number formats): run again on every reopened connection.
void DefineAoReabrirConexao(std::function<void(QSqlDatabase&)> aoReabrir);

// Typed nulls, so a null parameter still tells the server its type.
QVariant NuloNumero();
QVariant NuloTexto();
QVariant NuloDataHora();
// A numeric column as a number: 0 when it is null.
double NumeroOuZero(const QVariant& valor);

// True while the connection is inside a transaction block (asked of libpq,
// so a transaction opened by the host counts too).
bool TransacaoAtiva(const QSqlDatabase& db = DataBase());

// The ERP's package state (the current company, the box-change flags of
// pkg_lote_entrada, the replication mode) lives in session settings, which
// PostgreSQL rolls back with the transaction that changed them; a package
// variable never rolled back. So the module sets that state only through
// DefineEstadoSessao, which runs the setter routine with the value and
// remembers both for the connection; TTransacao and TSavepoint run the
// remembered setters again right after every rollback they make. The state
// therefore reads as the client last set it, for the rest of the session.
void DefineEstadoSessao(TNomeSql rotina, const QVariant& valor, QSqlDatabase db = DataBase());
// Sets the remembered state again (after a rollback). Never raises: a
// connection that is gone has no state to keep.
void ReaplicaEstadoSessao(const QSqlDatabase& db) noexcept;
// Forgets what was remembered for a connection the module lets go of.
void EsqueceEstadoSessao(const QSqlDatabase& db);

// Rolls back at the end of its scope unless Commit() was called: a path
// that forgets to commit, returns early or unwinds with an exception leaves
// nothing half written. Nested guards join the outer transaction; only the
// outermost one commits or rolls back.
class TTransacao {
 public:
  explicit TTransacao(QSqlDatabase db = DataBase());
  ~TTransacao();
  TTransacao(const TTransacao&) = delete;
  TTransacao& operator=(const TTransacao&) = delete;
  // Commits (outermost only); without it the scope's end rolls back.
  void Commit();
  // Rolls back now (outermost only): a refusal that is not an exception.
  void Rollback();
  // Prepares the transaction for a later COMMIT PREPARED (outermost only):
  // the session is free again and the guard is done. `depois` runs in the
  // same exchange, in a transaction of its own. Both texts are built by the
  // caller from names and numbers only; the id must be of IdPreparadaValido.
  void Prepara(const QString& gid, const QString& depois = {});
  bool Dono() const { return dono_; }

 private:
  void Encerra();

  QSqlDatabase db_;
  bool dono_ = false;
  bool encerrada_ = false;
};

// A prepared transaction's id is written into its statements' text (the
// server takes no parameter there): letters, digits and "%_.:-" only.
bool IdPreparadaValido(const QString& gid);

// A savepoint around statements whose failure the caller handles and goes
// on from: on PostgreSQL an error otherwise aborts the whole transaction.
// Outside a transaction it does nothing, since a failing statement then
// spoils nothing else.
class TSavepoint {
 public:
  explicit TSavepoint(QSqlDatabase db = DataBase());
  ~TSavepoint();
  TSavepoint(const TSavepoint&) = delete;
  TSavepoint& operator=(const TSavepoint&) = delete;
  void Libera();
  void Desfaz();

 private:
  QSqlDatabase db_;
  QString nome_;
  bool ativo_ = false;
};

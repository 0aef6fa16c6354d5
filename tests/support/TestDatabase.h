#pragma once
// A private copy of the test template database (schema plus demo plant) for
// one test suite, on the checkout's local cluster. Dropped when it goes away.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TTestDatabase {
 public:
  TTestDatabase();
  ~TTestDatabase();
  TTestDatabase(const TTestDatabase&) = delete;
  TTestDatabase& operator=(const TTestDatabase&) = delete;

  const QString& Nome() const { return nome_; }
  // A new connection to the copy as the ERP's application user.
  QSqlDatabase Conecta(const QString& nomeConexao) const;
  // A connection as the cluster's superuser (for checks outside the module's rights).
  QSqlDatabase ConectaAdmin(const QString& nomeConexao) const;
  // A connection as the demo's supervisor, who holds the administration role.
  QSqlDatabase ConectaSupervisor(const QString& nomeConexao) const;
  // Runs a statement on the given connection and fails the test on error.
  static void Executa(QSqlDatabase& db, const QString& sql);
  // The first column of the first row.
  static QVariant Valor(QSqlDatabase& db, const QString& sql);
  // Transactions prepared in this copy and not yet ended; the server's view
  // lists every database's, and tests beside this one prepare theirs.
  static int TransacoesPreparadas(QSqlDatabase& db);
  // A table of the test's own (`definicao` is what follows CREATE TABLE)
  // that the station's role reads and writes, for tests of the framework
  // rather than of the plant's tables.
  static void CriaTabelaDaEstacao(QSqlDatabase& db, const QString& definicao);
  // Lets the station's role write `objetos` (a GRANT's object list) in this
  // copy only, for fixtures that arrange the plant inside the station's own
  // transaction so that its rollback undoes them.
  static void PermiteEstacaoEscrever(QSqlDatabase& db, const QString& objetos);

  static QString Socket();
  static int Porta();
  // Passwords of the station's login and of the supervisor.
  static QString Senha();
  static QString SenhaSupervisor();

 private:
  QString nome_;
};

// Binds the module's data module to a fresh database copy for a test suite,
// the way the host does (connection open, DBSync), and undoes it at the end.
class TModuloNoBanco {
 public:
  TModuloNoBanco();
  ~TModuloNoBanco();
  QSqlDatabase& Host() { return host_; }
  TTestDatabase& Banco() { return banco_; }

 private:
  TTestDatabase banco_;
  QSqlDatabase host_;
};

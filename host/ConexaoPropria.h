#pragma once
// A connection of its own to the server of "Data_Base", for work that must
// never join a transaction open on the shared connection (production stops)
// or that may read elsewhere (a report on a read replica). It takes the
// shared connection's server, database, user and password, acts under the
// same role and current company, and commits on its own.
#include <QSqlDatabase>
#include <QString>

class TConexaoPropria {
 public:
  struct TOpcoes {
    // Every transaction of the session is read-only (the server refuses writes).
    bool somenteLeitura = false;
    // Environment variables naming another server (host, port), e.g. a read
    // replica; unset or empty: the shared connection's server.
    const char* variavelHost = nullptr;
    const char* variavelPorta = nullptr;
  };

  // `nome` prefixes the connection's name; the connection opens on first use.
  TConexaoPropria(const QString& nome, TOpcoes opcoes);
  explicit TConexaoPropria(const QString& nome) : TConexaoPropria(nome, TOpcoes{}) {}
  ~TConexaoPropria();
  TConexaoPropria(const TConexaoPropria&) = delete;
  TConexaoPropria& operator=(const TConexaoPropria&) = delete;

  // The open connection (opened now when needed). Raises EBancoDados when
  // the server cannot be reached.
  QSqlDatabase Conexao();
  void Fecha();

 private:
  QSqlDatabase Abre();

  QString nome_;
  TOpcoes opcoes_;
};

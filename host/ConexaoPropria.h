#pragma once
// A connection of its own to the server of "Data_Base", for work that must
// never join a transaction open on the shared connection (production stops)
// or that may read elsewhere (a report on a read replica). It takes the
// shared connection's server, database, user and password, acts under the
// same role and current company, and commits on its own.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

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

  // What the connection copies from the shared one. Read on the shared
  // connection's own thread, so that another thread (a label job) can open
  // its connection from it.
  struct TOrigem {
    QString driver, host, banco, usuario, senha, opcoes;
    int porta = -1;
    QString papel;      // the role the shared session acts as, empty when its own
    QVariant empresa;   // the current company
  };
  static TOrigem OrigemDaPrincipal();

  // `nome` prefixes the connection's name; the connection opens on first use.
  TConexaoPropria(const QString& nome, TOpcoes opcoes);
  // Opens from an origin read before, on any thread (the connection belongs
  // to the thread that opens it).
  TConexaoPropria(const QString& nome, TOrigem origem);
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
  std::optional<TOrigem> origem_;
};

#pragma once
// Proves a database user's password the only way the host knows: by opening
// a second, short-lived connection with them to the server and database of
// "Data_Base". Over TCP, so the server really asks for the password even
// when the main connection came in through a local socket.
//
// A refusal says nothing about why: the operator's screen must not tell
// which accounts exist. The server's own reason goes to the module's log,
// and nothing more is asked of the server after a refusal.
#include <QString>

class TConexaoLogin {
 public:
  // At most this long with the hourglass, however the server behaves.
  static constexpr int EsperaMaximaSegundos = 3;

  // `nome` is the connection's name ("Database_Login", "Database_Senha").
  explicit TConexaoLogin(const QString& nome);
  ~TConexaoLogin();
  TConexaoLogin(const TConexaoLogin&) = delete;
  TConexaoLogin& operator=(const TConexaoLogin&) = delete;

  // Opens the connection as `usuario` (case-insensitive, as the host's user
  // names are); true when the server took the password. `senha` is
  // overwritten and emptied before returning, also on failure; it never
  // reaches a log or a message.
  bool Abre(const QString& usuario, QString& senha);
  void Fecha();
  bool Conectada() const;
  // Asked on the proven connection itself: does its user hold `papel`
  // (directly or through another role)? False when not connected.
  bool MembroDe(const QString& papel) const;
  // Another server than Data_Base's (host and port; an empty host goes back).
  void DefineServidor(const QString& host, int porta);

 private:
  struct TEndereco {
    QString host;
    int porta;
    QString banco;
  };
  TEndereco Endereco() const;
  QString nome_;
  QString host_;
  int porta_ = 0;
};

// Overwrites a secret's characters before dropping it.
void ApagaSegredo(QString& segredo);

// The database's id of a user (its role), 0 when there is none.
int CodigoUsuario(const QString& usuario);

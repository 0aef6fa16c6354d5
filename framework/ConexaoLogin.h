#pragma once
// Proves a database user's password the only way the host knows: by opening
// a second, short-lived connection with them to the server and database of
// "Data_Base". Over TCP, so the server really asks for the password even
// when the main connection came in through a local socket.
#include <QString>

enum class TResultadoLogin { Conectado, SenhaIncorreta, UsuarioDesconhecido, ServidorInacessivel };

class TConexaoLogin {
 public:
  // `nome` is the connection's name ("Database_Login", "Database_Senha").
  explicit TConexaoLogin(const QString& nome);
  ~TConexaoLogin();
  TConexaoLogin(const TConexaoLogin&) = delete;
  TConexaoLogin& operator=(const TConexaoLogin&) = delete;

  // Opens the connection as `usuario` (case-insensitive, as the host's user
  // names are). `senha` is overwritten and emptied before returning, also on
  // failure; it never reaches a log or a message.
  TResultadoLogin Abre(const QString& usuario, QString& senha);
  void Fecha();
  bool Conectada() const;
  // Another server than Data_Base's (host and port; an empty host goes back).
  void DefineServidor(const QString& host, int porta);

 private:
  struct TEndereco {
    QString host;
    int porta;
    QString banco;
  };
  TEndereco Endereco() const;
  TResultadoLogin MotivoDaRecusa(const QString& papel) const;
  QString nome_;
  QString host_;
  int porta_ = 0;
};

// Overwrites a secret's characters before dropping it.
void ApagaSegredo(QString& segredo);

// The database's id of a user (its role), 0 when there is none.
int CodigoUsuario(const QString& usuario);

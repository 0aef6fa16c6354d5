#pragma once
// The module's two kinds of failure: an operation that cannot go on carries
// its final Portuguese text; a database failure also keeps what the server
// said, for the error dialog's translation and its technical details.
#include <QString>
#include <exception>
#include <string>

class ETerva : public std::exception {
 public:
  explicit ETerva(QString mensagem) : mensagem_(std::move(mensagem)), utf8_(mensagem_.toStdString()) {}
  const QString& Mensagem() const { return mensagem_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString mensagem_;
  std::string utf8_;
};

class EBancoDados : public ETerva {
 public:
  EBancoDados(QString mensagem, QString sqlState, QString sql)
      : ETerva(std::move(mensagem)), sqlState_(std::move(sqlState)), sql_(std::move(sql)) {}
  // SQLSTATE of the server's error, empty when the failure was on the client side.
  const QString& SqlState() const { return sqlState_; }
  const QString& Sql() const { return sql_; }

 private:
  QString sqlState_;
  QString sql_;
};

// The server went away under a statement (restarted, the session ended, the
// network cut). The operator reads only the Portuguese text; the server's
// own words and the statement went to the log. Whatever the statement's
// transaction held was rolled back by the server.
class EConexaoPerdida : public EBancoDados {
 public:
  explicit EConexaoPerdida(QString sqlState)
      : EBancoDados(QStringLiteral("A conexão com o banco de dados foi perdida e a operação foi desfeita: nada dela "
                                   "foi gravado. Aguarde o banco de dados voltar e repita a operação."),
                    std::move(sqlState), QString()) {}
};

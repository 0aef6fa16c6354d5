#pragma once
// The connection component "Data_Base". Normally it adopts the host's open
// connection (never closing it); with no host connection it opens one of its
// own from the deployment settings and then runs AfterConnect.
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class TDatabase1 {
 public:
  TDatabase1();
  ~TDatabase1();
  TDatabase1(const TDatabase1&) = delete;
  TDatabase1& operator=(const TDatabase1&) = delete;

  static constexpr const char* DatabaseName = "Data_Base";

  // name=value lines; replaced whole by the host's session rows.
  QStringList Params;
  // The value of a parameter line, empty when absent.
  QString Param(const QString& nome) const;

  void Adota(const QSqlDatabase& conexaoHost);
  void Libera();
  bool Adotada() const { return adotada_; }

  // The connection every statement of the module runs on.
  QSqlDatabase Conexao();
  // Closes a connection of our own; an adopted one stays with the host.
  void Close();

  std::function<void(QSqlDatabase&)> AfterConnect;

 private:
  QSqlDatabase AbrePropria();

  QSqlDatabase conexao_;
  bool adotada_ = false;
};

#pragma once
// How the host program is told where its database is: command line first,
// then the environment (PG* variables), never a built-in value.
#include <QString>
#include <QStringList>
#include <optional>

#include "Automacao.h"

struct THostOptions {
  QString host;
  int port = -1;
  QString database;
  QString user;
  QString password;  // from the environment only, so it never shows in a process list
  QString module;
  int language = 1;
  int company = 1;
  bool modal = true;
  int closeAfterMs = -1;  // closes the module's screen by itself (unattended runs)
  QList<TPassoAutomacao> automation;  // --auto steps (unattended runs)
};

// Returns the options or an error text for the operator.
std::optional<THostOptions> ParseHostOptions(const QStringList& args, QString& erro);
QString HostUsage();

#pragma once
// Runs the host program in its own process against a database copy, the
// way the plant's workstation starts it, and collects what it printed.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/support/TestDatabase.h"

struct TExecucaoHost {
  int codigo;  // -1 when it crashed or had to be killed
  QString saida;
  QString erros;
};

// `extra` variables are added to (or replace) the test's own environment.
inline TExecucaoHost ExecutaHost(const TTestDatabase& banco, const QStringList& argumentos,
                                 const QProcessEnvironment& extra = {}) {
  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("PGHOST"), TTestDatabase::Socket());
  env.insert(QStringLiteral("PGPORT"), QString::number(TTestDatabase::Porta()));
  env.insert(QStringLiteral("PGUSER"), QStringLiteral("terva"));
  env.insert(QStringLiteral("PGDATABASE"), banco.Nome());
  env.insert(extra);
  host.setProcessEnvironment(env);
  host.start(QStringLiteral(DEBONING_HOST_BIN), argumentos);
  if (!host.waitForFinished(60000)) {
    host.kill();
    host.waitForFinished();
  }
  return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
          QString::fromUtf8(host.readAllStandardOutput()), QString::fromUtf8(host.readAllStandardError())};
}

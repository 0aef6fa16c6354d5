#pragma once
// A second station as a process of its own, for the tests of two stations
// racing for the same row: the driver side opens the station's connection
// from the environment the test side gives it, and the test side holds the
// row until both stations wait on it.
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "host/Query.h"

// Driver side: the station's connection to the test's database copy
// (DEBONING_TEST_DB, PGHOST, PGPORT) as user terva, for company 1; none
// when it cannot open (the reason on stderr).
inline std::optional<QSqlDatabase> ConectaOutraEstacao() {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("estacao"));
  db.setHostName(qEnvironmentVariable("PGHOST"));
  db.setPort(qEnvironmentVariable("PGPORT").toInt());
  db.setDatabaseName(qEnvironmentVariable("DEBONING_TEST_DB"));
  db.setUserName(QStringLiteral("terva"));
  if (!db.open()) {
    std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
    return std::nullopt;
  }
  TQuery(QStringLiteral("select terva.pkg_terva__set_empresa(1)"), db).Exec();
  return db;
}

// Test side: a driver started on the database copy, with extra environment.
inline std::unique_ptr<QProcess> IniciaOutraEstacao(const QString& driver, const QStringList& argumentos,
                                                    const QString& banco, const QString& socket, int porta,
                                                    const QProcessEnvironment& extra = {}) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DEBONING_TEST_DB"), banco);
  env.insert(QStringLiteral("PGHOST"), socket);
  env.insert(QStringLiteral("PGPORT"), QString::number(porta));
  env.insert(extra);
  p->setProcessEnvironment(env);
  p->start(driver, argumentos);
  return p;
}

// Sessions of the database copy waiting on a lock; asked outside the
// holder's transaction, which sees one frozen view of the activity.
inline bool EsperaSessoesBloqueadas(const std::function<int(const QString&)>& conta, int sessoes) {
  const QString esperando = QStringLiteral(
      "select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'");
  for (int i = 0; i < 500 && conta(esperando) < sessoes; ++i) QThread::msleep(20);
  return conta(esperando) == sessoes;
}

// Test side: waits for every station to end and gives what they printed,
// sorted (their order is the race's), or why one failed.
struct TSaidasEstacoes {
  QStringList saidas;
  QString falha;
};
inline TSaidasEstacoes EsperaEstacoes(std::initializer_list<QProcess*> estacoes) {
  TSaidasEstacoes r;
  for (QProcess* p : estacoes) {
    if (!p->waitForFinished(30000)) {
      r.falha = QStringLiteral("a station did not end");
      return r;
    }
    if (p->exitCode() != 0) {
      r.falha = QString::fromUtf8(p->readAllStandardError());
      return r;
    }
    r.saidas << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
  }
  r.saidas.sort();
  return r;
}

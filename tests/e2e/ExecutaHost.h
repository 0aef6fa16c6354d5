#pragma once
// Runs the host program in its own process against a database copy, the
// way the plant's workstation starts it, and collects what it printed.
#include <QByteArray>
#include <QDeadlineTimer>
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

// The host started and left running, so a test can act on the database or
// the devices while the screens are open. `extra` variables are added to (or
// replace) the test's own environment.
class THostEmExecucao {
 public:
  THostEmExecucao(const TTestDatabase& banco, const QStringList& argumentos, const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PGHOST"), TTestDatabase::Socket());
    env.insert(QStringLiteral("PGPORT"), QString::number(TTestDatabase::Porta()));
    env.insert(QStringLiteral("PGUSER"), QStringLiteral("terva"));
    env.insert(QStringLiteral("PGDATABASE"), banco.Nome());
    env.insert(extra);
    host_.setProcessEnvironment(env);
    host_.start(QStringLiteral(DEBONING_HOST_BIN), argumentos);
  }

  // True once the host has printed `texto`; false when `ms` passed or it ended first.
  bool EsperaSaida(const QString& texto, int ms) {
    const QDeadlineTimer prazo(ms);
    while (!QString::fromUtf8(saida_).contains(texto)) {
      if (prazo.hasExpired() || !host_.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime())))) {
        saida_ += host_.readAllStandardOutput();
        return QString::fromUtf8(saida_).contains(texto);
      }
      saida_ += host_.readAllStandardOutput();
    }
    return true;
  }

  bool Rodando() const { return host_.state() != QProcess::NotRunning; }

  // Waits for the host to end by itself (killing it after a minute).
  TExecucaoHost Termina() {
    if (!host_.waitForFinished(60000)) {
      host_.kill();
      host_.waitForFinished();
    }
    saida_ += host_.readAllStandardOutput();
    return {host_.exitStatus() == QProcess::NormalExit ? host_.exitCode() : -1, QString::fromUtf8(saida_),
            QString::fromUtf8(host_.readAllStandardError())};
  }

 private:
  QProcess host_;
  QByteArray saida_;
};

inline TExecucaoHost ExecutaHost(const TTestDatabase& banco, const QStringList& argumentos,
                                 const QProcessEnvironment& extra = {}) {
  return THostEmExecucao(banco, argumentos, extra).Termina();
}

#pragma once
// printer-sim as a real process for one test, with its jobs folder.
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "tests/support/Simuladores.h"

class TSimuladorImpressora {
 public:
  // --tcp 0 and/or --pty, plus the failure options of the test.
  explicit TSimuladorImpressora(const QStringList& opcoes);
  QString PortaTcp() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(simulador_->Porta()); }
  int NumeroPorta() const { return simulador_->Porta(); }
  // The pseudo-terminal's path (from the second address line when TCP comes first).
  QString CaminhoPty() const { return pty_; }
  // The folder the jobs (and their images, with --png) are stored in.
  QString Pasta() const { return pasta_.path(); }
  // Jobs stored so far, in order.
  QList<QByteArray> Trabalhos() const;
  // Waits (event loop running) until `n` jobs are stored; the jobs.
  QList<QByteArray> EsperaTrabalhos(int n, int ms = 5000) const;

 private:
  QTemporaryDir pasta_;
  std::unique_ptr<TSimulador> simulador_;
  QString pty_;
};

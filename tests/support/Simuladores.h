#pragma once
// The device simulators of tools/ as real processes for one test, and a wait
// that keeps the event loop running while their data arrives.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <functional>
#include <memory>

#include "tests/support/DialogosRoteirizados.h"

class TLeitorSerial;

// A simulator started with its arguments; the first line it prints ("pty
// PATH" or "tcp HOST:PORT") is its address. Ended with the object.
class TSimulador {
 public:
  TSimulador(const QString& programa, const QStringList& argumentos);
  ~TSimulador();
  TSimulador(const TSimulador&) = delete;
  TSimulador& operator=(const TSimulador&) = delete;

  QString Endereco() const { return endereco_; }
  // The TCP port of the address, 0 when the simulator serves none.
  int Porta() const;
  QProcess& Processo() { return processo_; }

 private:
  QProcess processo_;
  QString endereco_;
};

// scale-sim on a free loopback TCP port, playing a script of frames (with
// escapes such as \x02) over and over.
class TSimuladorBalanca {
 public:
  explicit TSimuladorBalanca(const QStringList& quadros, const QStringList& opcoes = {});
  int Porta() const { return simulador_->Porta(); }

 private:
  static QString GravaRoteiro(QTemporaryFile& arquivo, const QStringList& quadros);
  QTemporaryFile roteiro_;
  std::unique_ptr<TSimulador> simulador_;
};

// reader-sim on a pseudo-terminal linked in a folder of its own: a code
// written with Le() is read by whoever opened Caminho() as the station's
// serial reader.
class TSimuladorLeitor {
 public:
  TSimuladorLeitor();
  QString Caminho() const { return pasta_.filePath(QStringLiteral("leitor")); }
  void Le(const QByteArray& codigo) { simulador_->Processo().write(codigo + '\n'); }
  // The statement that makes the demo station's reader of type `tipo` on
  // `porta`, its codes framed by STX and CR LF.
  static QString SqlLeitorDaEstacao(const QString& tipo, const QString& porta);

 private:
  QTemporaryDir pasta_;
  std::unique_ptr<TSimulador> simulador_;
};

// Runs events until the condition holds; false when `ms` pass first.
bool EsperaAte(const std::function<bool()>& condicao, int ms = 5000);

// A command-line tool of tools/ run to its end against a database copy of
// the local cluster (as its owner, through the PG* variables).
struct TSaidaFerramenta {
  int codigo = -1;  // the exit status, -1 when it crashed or hung
  QStringList linhas;
  QString erro;
};
// `ambiente` adds to or replaces the PG* variables set here.
TSaidaFerramenta ExecutaFerramenta(const QString& programa, const QString& banco, const QStringList& argumentos,
                                   const QProcessEnvironment& ambiente = {});

// The serial reader's set-up answered as the operator does: the speed picked
// and OK clicked; `fechada` tells whether the reader's port was closed while
// the set-up was up.
TDialogosRoteirizados::TResposta ConfiguraVelocidadeLeitor(int velocidade, const TLeitorSerial& leitor, bool& fechada);

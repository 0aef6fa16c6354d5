#pragma once
// The background label job: a screen hands over a piece of label work (a
// return with its label, a second copy) and goes on with the next weighing.
// Each generator runs its work on a thread of its own with a database
// connection of its own, opened there from the shared connection's settings;
// the work of every generator of the module runs one at a time, in the order
// it was handed over, with a pause after each label. What the operator must
// read comes back on the user interface thread as signals, after the work's
// transaction is over: nothing is ever shown while one is open.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "host/ConexaoPropria.h"

// How one piece of work ended.
struct TFimEtiqueta {
  bool impressa = false;
  QString mensagem;  // for the operator; empty when there is nothing to say
  int tamanhoFonte = 20;
  bool somErro = true;
};

struct TTrabalhoEtiqueta {
  QString descricao;  // what the screen shows while it runs ("Caixa 00001234")
  // Runs on the job's thread with the job's own connection. An exception
  // ends the work as failed with its text.
  std::function<TFimEtiqueta(QSqlDatabase db)> executa;
};

class TGeraEtiquetaTesteira : public QObject {
  Q_OBJECT
 public:
  // Reads the shared connection's settings: construct on its thread.
  explicit TGeraEtiquetaTesteira(QObject* parent = nullptr);
  // Waits for the work in hand; work not started yet is dropped.
  ~TGeraEtiquetaTesteira() override;

  // Queues the work; returns its number (1, 2, ...).
  int Inicia(TTrabalhoEtiqueta trabalho);
  // The pause after each label while the module's lock is held (800 ms).
  void DefinePausaMs(int ms);
  // Work queued or running.
  bool Ocupado() const;

 signals:
  void Imprimindo(int numero, const QString& descricao);
  void Concluido(int numero, const QString& descricao, const TFimEtiqueta& fim);

 private:
  struct TFila;
  std::shared_ptr<TFila> fila_;
};

Q_DECLARE_METATYPE(TFimEtiqueta)

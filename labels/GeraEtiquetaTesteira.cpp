/*
 * Runs label jobs one after another on a worker thread owned by each generator. Inicia queues a
 * job under the queue's mutex and wakes the thread, which runs it on its own connection and posts
 * the signals back to the object's thread. A second, module-wide mutex keeps generators from
 * printing at the same time.
 */
#include "labels/GeraEtiquetaTesteira.h"

#include <QMutex>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

#include "host/Log.h"

namespace {
// Every label job of the module, whichever screen started it, prints alone.
QMutex& TravaImpressao() {
  static QMutex trava;
  return trava;
}
}  // namespace

// The mutex guards trabalhos, proximo, emAndamento and encerrar. In emAndamento 0 means idle,
// which works because numbers start at 1.
struct TGeraEtiquetaTesteira::TFila {
  QMutex mutex;
  QWaitCondition temTrabalho;
  QQueue<std::pair<int, TTrabalhoEtiqueta>> trabalhos;
  int proximo = 0;
  int emAndamento = 0;
  int pausaMs = 800;
  bool encerrar = false;
  TConexaoPropria::TOrigem origem;
  std::unique_ptr<QThread> thread;
};

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(QObject* parent) : QObject(parent), fila_(std::make_shared<TFila>()) {
  qRegisterMetaType<TFimEtiqueta>();
  fila_->origem = TConexaoPropria::OrigemDaPrincipal();
  std::shared_ptr<TFila> fila = fila_;
  TGeraEtiquetaTesteira* eu = this;  // alive until the thread ends: the destructor waits for it
  fila_->thread.reset(QThread::create([fila, eu] {
    // Opened inside the thread because a Qt database connection may only be used by the thread
    // that created it.
    TConexaoPropria conexao(QStringLiteral("Etiqueta"), fila->origem);
    for (;;) {
      std::pair<int, TTrabalhoEtiqueta> trabalho;
      {
        // The loop rechecks the queue after each wake, since a wait can end without work.
        QMutexLocker trava(&fila->mutex);
        while (fila->trabalhos.isEmpty() && !fila->encerrar) fila->temTrabalho.wait(&fila->mutex);
        if (fila->encerrar) return;
        trabalho = fila->trabalhos.dequeue();
        // Set under the same lock as the dequeue, so Ocupado never sees the job in neither place.
        fila->emAndamento = trabalho.first;
      }
      // Not a structured binding: clang 14, the fuzz build's, cannot capture one in the lambdas below.
      const int numero = trabalho.first;
      const TTrabalhoEtiqueta& t = trabalho.second;
      TFimEtiqueta fim;
      {
        QMutexLocker impressao(&TravaImpressao());
        QMetaObject::invokeMethod(eu, [eu, numero, d = t.descricao] { emit eu->Imprimindo(numero, d); });
        try {
          fim = t.executa(conexao.Conexao());
        } catch (const std::exception& e) {
          fim = TFimEtiqueta{false, QString::fromUtf8(e.what()), 20, true};
        }
        // Sleeping with the print lock held makes the other generators wait too; a failed job
        // skips the pause.
        if (fim.impressa) QThread::msleep(ulong(fila->pausaMs));
      }
      qCInfo(logPrint).noquote() << "label job" << numero << t.descricao << (fim.impressa ? "printed" : "failed");
      {
        // Cleared before Concluido is posted, so a slot that asks Ocupado no longer counts this
        // job.
        QMutexLocker trava(&fila->mutex);
        fila->emAndamento = 0;
      }
      QMetaObject::invokeMethod(eu, [eu, numero, d = t.descricao, fim] { emit eu->Concluido(numero, d, fim); });
    }
  }));
  fila_->thread->start();
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() {
  {
    // The lock must be released before wait(), or the thread could not take it to see encerrar.
    QMutexLocker trava(&fila_->mutex);
    fila_->encerrar = true;
    fila_->trabalhos.clear();
  }
  fila_->temTrabalho.wakeAll();
  fila_->thread->wait();
}

int TGeraEtiquetaTesteira::Inicia(TTrabalhoEtiqueta trabalho) {
  QMutexLocker trava(&fila_->mutex);
  const int numero = ++fila_->proximo;
  fila_->trabalhos.enqueue({numero, std::move(trabalho)});
  fila_->temTrabalho.wakeOne();
  return numero;
}

void TGeraEtiquetaTesteira::DefinePausaMs(int ms) {
  QMutexLocker trava(&fila_->mutex);
  fila_->pausaMs = ms;
}

bool TGeraEtiquetaTesteira::Ocupado() const {
  QMutexLocker trava(&fila_->mutex);
  return fila_->emAndamento != 0 || !fila_->trabalhos.isEmpty();
}

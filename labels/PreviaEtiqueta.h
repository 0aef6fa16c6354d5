#pragma once
// The label a screen has just printed, shown as the printer draws it: ZPL
// drawn to an image scaled to fit, any other printer bytes (a plant's record
// layout for a text printer) as their lines of text.
//
// Drawing a label with large graphic fields takes far longer than a frame of
// the screen, so it is drawn on a worker thread: Mostra returns at once, the
// screen keeps taking weights, and the image appears when it is ready. Labels
// printed faster than they are drawn are skipped up to the newest.
#include <QFrame>
#include <QFutureWatcher>
#include <QImage>
#include <QStringList>

#include <optional>

#include "labels/PreviaZpl.h"

// What the preview shows of some printer bytes: the label's image (the last
// label when they hold several), or, failing one, their text.
struct TPreviaPronta {
  QImage Etiqueta;   // the label at its printer resolution, one pixel a dot
  QImage Reduzida;   // the label scaled to fit the size asked for
  QString Texto;     // the bytes as text, when they draw no label
  QStringList Avisos;  // what the drawing skipped or approximated
};

// True when the bytes are a ZPL job (they open a label format).
bool EhZpl(const QByteArray& dados);
// Printer bytes as lines a person can read: UTF-8 or the ANSI code page,
// control characters made visible, cut after a screenful.
QString TextoDaImpressao(const QByteArray& dados);
// The whole preparation, run off the UI thread.
TPreviaPronta PreparaPrevia(const QByteArray& dados, const QSize& tamanho, const TOpcoesPreviaZpl& opcoes = {});
// The label scaled to fit tamanho, keeping its proportions.
QImage ReduzEtiqueta(const QImage& etiqueta, const QSize& tamanho);

class QThreadPool;
// The workers that draw previews, and their end: every drawing started has
// finished when EncerraPrevias returns, so the module's code can go.
QThreadPool& PoolPrevias();
void EncerraPrevias();

class TPreviaEtiqueta : public QFrame {
  Q_OBJECT
 public:
  explicit TPreviaEtiqueta(QWidget* parent = nullptr);

  // Shows the bytes just printed; returns before they are drawn.
  void Mostra(const QByteArray& dados);
  void DefineOpcoes(const TOpcoesPreviaZpl& opcoes) { opcoes_ = opcoes; }

  // What is on the screen now.
  const QImage& Etiqueta() const { return pronta_.Etiqueta; }
  const QImage& Reduzida() const { return pronta_.Reduzida; }
  const QString& Texto() const { return pronta_.Texto; }
  const QStringList& Avisos() const { return pronta_.Avisos; }
  // A drawing is running or waiting.
  bool Desenhando() const { return trabalhando_; }

 signals:
  // The newest bytes asked for are on the screen.
  void Mostrada();

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;

 private:
  QSize TamanhoUtil() const;
  void Inicia();
  void Terminou();

  TOpcoesPreviaZpl opcoes_;
  TPreviaPronta pronta_;
  QFutureWatcher<TPreviaPronta> vigia_;
  // The bytes waiting for the worker, newest only; and whether the image
  // needs scaling again for a new size.
  std::optional<QByteArray> pendente_;
  bool reescalar_ = false;
  bool trabalhando_ = false;
};

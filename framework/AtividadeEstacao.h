#pragma once
// Activity of the workstation that is no key press or click: a frame from a
// scale, a code from a reader. Whoever watches for an idle station (the
// production stop control) listens here; the devices' packet splitter tells.
#include <QObject>

class TAtividadeEstacao : public QObject {
  Q_OBJECT
 public:
  static TAtividadeEstacao& Instancia();

 signals:
  void Atividade();
};

void SinalizaAtividadeEstacao();

#pragma once
// The message of the raw-material return and label generation: "Mensagem",
// always on top, "Ok" (or "&Sim"/"&Não" when a caller shows them).
#include <QDialog>

#include "framework/ErroNaoTratado.h"

class QLabel;
class QPushButton;

class TF_MensagemPadrao : public TCapturaErros<QDialog> {
  Q_OBJECT
 public:
  explicit TF_MensagemPadrao(QWidget* parent = nullptr);

  QLabel* lblMsg;
  QPushButton* btnOk;   // mrOk
  QPushButton* btnSim;  // mrYes
  QPushButton* btnNao;  // mrNo
  bool DisparaSomErro = false;

 protected:
  void showEvent(QShowEvent* evento) override;
};

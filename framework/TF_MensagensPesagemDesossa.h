#pragma once
// The refusal of a weighing: the caller sets Label1's text and size, hides
// B_Continuar, plays the error sound, shows the dialog and reads Cancelou.
// "Cancela&r" also asks the caller for the log entry of the refused weighing
// (RegistraLog); the window's close button refuses without one. Esc does
// nothing here.
#include "framework/TF_Single_Form5.h"

class QLabel;
class QPushButton;

class TCF_MensagensPesagemDesossa : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_MensagensPesagemDesossa(QWidget* parent = nullptr);

  QLabel* Label1;
  QPushButton* B_Continuar;  // "&Continuar"
  QPushButton* B_Cancelar;   // "Cancela&r"
};

class TF_MensagensPesagemDesossa : public TCF_MensagensPesagemDesossa {
  Q_OBJECT
 public:
  explicit TF_MensagensPesagemDesossa(QWidget* parent = nullptr);

  // The outcome: whether the weighing was refused, and whether the operator
  // refused it with "Cancela&r" (the caller then logs it).
  bool Cancelou = false;
  bool RegistraLog = false;

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void B_ContinuarClick();
  void B_CancelarClick();

 private:
  bool liberado_ = false;
};

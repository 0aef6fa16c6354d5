#pragma once
// "Login para Liberação": a person with more rights than the operator proves
// who they are. The caller reads Conected (and Username, UserCode). A refusal
// is not shown: the dialog closes and the caller does nothing; the reason
// goes to the module's log only.
#include <memory>

#include "framework/ConexaoLogin.h"
#include "framework/TCF_Login.h"

class TF_LoginLiberacaoPesagemDesossa : public TCF_Login {
  Q_OBJECT
 public:
  explicit TF_LoginLiberacaoPesagemDesossa(QWidget* parent = nullptr);

  QLineEdit* Edit1;  // user
  QLineEdit* Edit2;  // password
  // Stays connected after a release until the dialog is released.
  TConexaoLogin Database_Login;

  bool Conected = false;
  QString Username;
  int UserCode = 0;

 protected:
  void showEvent(QShowEvent* evento) override;
  bool TeclaEnter(QWidget* foco) override;
  void SpeedButton2Click() override { B_OkClick(); }
  void SpeedButton1Click() override { B_CancelClick(); }
  void reject() override { B_CancelClick(); }
  void B_OkClick();
  void B_CancelClick();
};

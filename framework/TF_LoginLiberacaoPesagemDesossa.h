#pragma once
// "Login para Liberação": a person with more rights than the operator proves
// who they are. The caller reads Conected (and Username, UserCode). A refusal
// is not shown: the dialog closes and the caller does nothing; the reason
// goes to the module's log only.
//
// A release is given only by a user of the administration role who is not
// the station's own login, typed into an empty user field. Refusals are
// counted for the whole station: past a few, attempts must wait a growing
// pause (the dialog says how long), so the dialog cannot be used to guess
// passwords.
#include <functional>
#include <memory>

#include "framework/ConexaoLogin.h"
#include "framework/LimiteTentativas.h"
#include "framework/TCF_Login.h"

class QLabel;

class TF_LoginLiberacaoPesagemDesossa : public TCF_Login {
  Q_OBJECT
 public:
  // The role whose members may release.
  static constexpr const char* PapelLiberacao = "terva_admin";

  explicit TF_LoginLiberacaoPesagemDesossa(QWidget* parent = nullptr);

  QLineEdit* Edit1;  // user
  QLineEdit* Edit2;  // password
  QLabel* lblEspera;  // the pause still to wait, when there is one
  // Stays connected after a release until the dialog is released.
  TConexaoLogin Database_Login;

  // A right the releasing user must also hold (asked after the password
  // was proven); its refusal looks like any other. None: the role suffices.
  std::function<bool(const QString& usuario)> DireitoExigido;

  bool Conected = false;
  QString Username;
  int UserCode = 0;

  // The station's attempts, shared by every release dialog of the process.
  static TLimiteTentativas& Tentativas();

 protected:
  void showEvent(QShowEvent* evento) override;
  bool TeclaEnter(QWidget* foco) override;
  void SpeedButton2Click() override { B_OkClick(); }
  void SpeedButton1Click() override { B_CancelClick(); }
  void reject() override { B_CancelClick(); }
  void B_OkClick();
  void B_CancelClick();

 private:
  bool Libera(const QString& usuario, QString& senha);
  void MostraEspera();
};

#pragma once
// "Login": proves the user name and password typed. The caller reads
// Conectou. A refusal shows its one text, whatever the reason (the log has
// the reason), and the dialog stays for another try.
#include "framework/ConexaoLogin.h"
#include "framework/TCF_Login.h"

class TF_VerificaSenha : public TCF_Login {
  Q_OBJECT
 public:
  explicit TF_VerificaSenha(QWidget* parent = nullptr);

  QLineEdit* Usuario;
  QLineEdit* Senha;
  TConexaoLogin Database_Login;
  bool Conectou = false;

  // The operator text of every refusal.
  static QString TextoRecusa() { return QStringLiteral("Senha e usuário não combinam !"); }

 protected:
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  bool TeclaEnter(QWidget* foco) override;
  void SpeedButton2Click() override;
};

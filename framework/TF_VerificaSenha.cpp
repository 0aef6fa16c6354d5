/*
 * Runs the login dialog: each showing starts with a suggested user name and the focus on the
 * password. Enter moves from user to password and from there to SpeedButton2Click, which tries the
 * connection. Success closes the dialog as accepted, while a refusal shows a message and returns
 * to the password field.
 */
#include "framework/TF_VerificaSenha.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "framework/Mensagens.h"
#include "host/U_TERVA.h"

TF_VerificaSenha::TF_VerificaSenha(QWidget* parent)
    : TCF_Login(QStringLiteral("Digite o nome do usuário e a senha"), "Usuario", "Senha", parent),
      Database_Login(QStringLiteral("Database_Senha")) {
  setObjectName(QStringLiteral("F_VerificaSenha"));
  setWindowTitle(QStringLiteral("Login"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Usuario = CampoUsuario;
  Senha = CampoSenha;
  Usuario->setValidator(new TValidadorCaixa(true, Usuario));
  ConectaProtegido(Usuario, &QLineEdit::editingFinished, this, [this] { Usuario->setText(Usuario->text().toUpper()); });
}

void TF_VerificaSenha::showEvent(QShowEvent* evento) {
  TCF_Login::showEvent(evento);
  Usuario->setText(RetornaUsuario());
  // Clears the result of an earlier showing, so a dialog closed without a new attempt reads as not
  // connected.
  Conectou = false;
  Senha->setFocus();
}

bool TF_VerificaSenha::TeclaEnter(QWidget* foco) {
  if (foco == Usuario) {
    Senha->setFocus();
    return true;
  }
  if (foco == Senha) {
    SpeedButton2Click();
    return true;
  }
  return TCF_Login::TeclaEnter(foco);
}

void TF_VerificaSenha::keyPressEvent(QKeyEvent* evento) {
  // Esc in a field tries again rather than cancelling.
  const QWidget* foco = focusWidget();
  // Returning here keeps the key from the base class; with the focus elsewhere Esc takes the
  // inherited path.
  if (evento->key() == Qt::Key_Escape && (foco == Usuario || foco == Senha)) {
    SpeedButton2Click();
    return;
  }
  TCF_Login::keyPressEvent(evento);
}

void TF_VerificaSenha::SpeedButton2Click() {
  QString senha = RetiraSenha();
  Conectou = Database_Login.Abre(Usuario->text(), senha);
  if (Conectou) {
    done(Accepted);
    return;
  }
  ExibeMensagem(TextoRecusa(), 16);
  Senha->setFocus();
}

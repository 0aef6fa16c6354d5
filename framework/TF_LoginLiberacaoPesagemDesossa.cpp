#include "framework/TF_LoginLiberacaoPesagemDesossa.h"

#include <QLineEdit>

#include "host/U_TERVA.h"

TF_LoginLiberacaoPesagemDesossa::TF_LoginLiberacaoPesagemDesossa(QWidget* parent)
    : TCF_Login(QStringLiteral("Digite o nome e a Senha do Usuário"), "Edit1", "Edit2", parent),
      Database_Login(QStringLiteral("Database_Login")) {
  setObjectName(QStringLiteral("F_LoginLiberacaoPesagemDesossa"));
  setWindowTitle(QStringLiteral("Login para Liberação"));
  Edit1 = CampoUsuario;
  Edit2 = CampoSenha;
}

void TF_LoginLiberacaoPesagemDesossa::showEvent(QShowEvent* evento) {
  TCF_Login::showEvent(evento);
  Edit1->setText(RetornaUsuario());
  Edit2->setFocus();
}

bool TF_LoginLiberacaoPesagemDesossa::TeclaEnter(QWidget*) {
  B_OkClick();
  return true;
}

void TF_LoginLiberacaoPesagemDesossa::B_OkClick() {
  LiberaFoco();
  QString senha = RetiraSenha();
  // Released only once the user is fully known: a failure looking up the
  // code must not leave a release behind for a later Cancel.
  Conected = false;
  if (Database_Login.Abre(Edit1->text(), senha)) {
    Username = Edit1->text();
    UserCode = CodigoUsuario(Username);
    Conected = true;
  }
  done(Conected ? Accepted : Rejected);
}

void TF_LoginLiberacaoPesagemDesossa::B_CancelClick() {
  Conected = false;
  Edit2->clear();
  Database_Login.Fecha();
  TCF_Login::reject();
}

/*
 * Lays out a picture beside a form with a prompt, a user field and a masked password field. The
 * caller chooses the object names of the two fields, and derived dialogs take the password through
 * a method that also empties its field.
 */
#include "framework/TCF_Login.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include "framework/Mensagens.h"

TCF_Login::TCF_Login(const QString& prompt, const char* nomeUsuario, const char* nomeSenha, QWidget* parent)
    : TFilter5(parent) {
  setObjectName(QStringLiteral("CF_Login"));
  auto* corpo = new QHBoxLayout(Corpo());
  corpo->setContentsMargins(16, 16, 16, 16);
  corpo->setSpacing(16);
  Image1 = new QLabel(Corpo());
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(64, 64));
  Image1->setAlignment(Qt::AlignTop);
  corpo->addWidget(Image1);

  auto* campos = new QFormLayout;
  Label1 = new QLabel(prompt, Corpo());
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(FonteOperador(QStringLiteral("Arial"), 12));
  campos->addRow(Label1);
  CampoUsuario = new QLineEdit(Corpo());
  CampoUsuario->setObjectName(QString::fromLatin1(nomeUsuario));
  CampoSenha = new QLineEdit(Corpo());
  CampoSenha->setObjectName(QString::fromLatin1(nomeSenha));
  CampoSenha->setEchoMode(QLineEdit::Password);
  // False selects lower case, so a typed "AbC" becomes "abc". The field is the validator's parent
  // and frees it.
  CampoSenha->setValidator(new TValidadorCaixa(false, CampoSenha));
  for (QLineEdit* e : {CampoUsuario, CampoSenha}) {
    e->setFont(FonteOperador(QStringLiteral("Arial"), 14));
    e->setMinimumWidth(260);
  }
  campos->addRow(QStringLiteral("Usuário"), CampoUsuario);
  campos->addRow(QStringLiteral("Senha"), CampoSenha);
  corpo->addLayout(campos, 1);
}

// Copies the text before clearing the field, so a second call returns an empty text until
// something is typed again.
QString TCF_Login::RetiraSenha() {
  QString senha = CampoSenha->text();
  CampoSenha->clear();
  return senha;
}

#pragma once
// The layout of the login dialogs: a picture, a prompt, the user name and
// the password (shown as "*").
#include <QValidator>

#include "framework/TFilter5.h"

class QLabel;
class QLineEdit;

// Turns typed characters to one case as they are typed.
class TValidadorCaixa : public QValidator {
 public:
  TValidadorCaixa(bool maiusculas, QObject* parent) : QValidator(parent), maiusculas_(maiusculas) {}
  State validate(QString& texto, int&) const override {
    texto = maiusculas_ ? texto.toUpper() : texto.toLower();
    return Acceptable;
  }

 private:
  bool maiusculas_;
};

class TCF_Login : public TFilter5 {
  Q_OBJECT
 public:
  TCF_Login(const QString& prompt, const char* nomeUsuario, const char* nomeSenha, QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label1;
  QLineEdit* CampoUsuario;
  QLineEdit* CampoSenha;

 protected:
  // The typed password, taken out of the field (which is emptied).
  QString RetiraSenha();
};

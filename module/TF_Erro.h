#pragma once
// The error dialog: the one place where an error that no operation handled
// is shown. DBSync installs Translate as the module's handler of unhandled
// errors (framework/ErroNaoTratado.h says how screens route theirs to it).
//
// The database turns the technical text into operator wording
// (terva.pkg_erro__mensagem_erro); the technical text stays available through
// "Copiar informações técnicas". An error of the online accounting
// ("CTB_ONLINE" in its text) lists the accounting inconsistencies instead.
#include <QDialog>
#include <QString>
#include <exception>

#include "framework/ErroNaoTratado.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

class TCF_Erro : public TCapturaErros<QDialog> {
  Q_OBJECT
 public:
  explicit TCF_Erro(QWidget* parent = nullptr);

  QFrame* Image1;
  QLabel* Image2;
  QPlainTextEdit* Memo1;
  QToolButton* SpeedButton1;
  QMenu* PopupMenu1;
  QAction* Copiarinformaestcnicas1;
  QAction* Fechar1;
};

class TF_Erro : public TCF_Erro {
  Q_OBJECT
 public:
  explicit TF_Erro(QWidget* parent = nullptr);

  // The handler of unhandled errors. Never leaves the operator without a
  // message: when the database cannot translate the text (a lost connection),
  // the raw text is shown with a note saying so.
  void Translate(QObject* Sender, const std::exception& E);

  void SpeedButton1Click();
  void Copiarinformaestcnicas1Click();

  // The untranslated text of the last error shown.
  QString sMensagemTecnica;

  // Case-sensitive, anywhere in the text.
  static bool ErroContabil(const QString& mensagem);
  // What the clipboard gets from "Copiar informações técnicas".
  static QString InformacoesTecnicas(const QString& exibida, const QString& tecnica);

 private:
  QString MensagemOperador(const QString& mensagem);
  static QString NotaSemTraducao(const std::exception& falha);
  void ProcessaInconsistenciaContabil();
};

// The one instance, created at start-up and freed by LibExit.
extern TF_Erro* F_Erro;

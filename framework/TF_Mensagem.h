#pragma once
// The message form of the weighing station. Lines mode (ExibeMensagem): a
// word-wrapped text over an "&Ok <F5>" button. Panel mode (used directly by
// screens): the caller sets Panel1's caption and font size and picks the
// buttons. Borderless, always on top; F5 confirms, Esc does nothing.
#include <QDialog>

#include "framework/ErroNaoTratado.h"

class QFrame;
class QLabel;
class QPushButton;

class TF_Mensagem : public TCapturaErros<QDialog> {
  Q_OBJECT
 public:
  explicit TF_Mensagem(QWidget* parent = nullptr);

  QLabel* Panel1;
  // The product summary (hidden whenever Panel1 has a caption).
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QPushButton* SpeedButton1;  // "&Ok <F5>"
  QPushButton* SpeedButton2;  // "&Sim"
  QPushButton* SpeedButton3;  // "&Não"
  QFrame* pnlMsgLinhas;
  QLabel* lblPnlMsg;
  QPushButton* btnOkMsg;

  // Panel mode in one call: caption, its size, only "&Ok <F5>".
  void DefinePainel(const QString& mensagem, int tamanhoFonte);
  // Lines mode: the text wraps in the lines panel.
  void DefineLinhas(const QString& mensagem, int tamanhoFonte);

 protected:
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  QList<QLabel*> Resumo() const;
};

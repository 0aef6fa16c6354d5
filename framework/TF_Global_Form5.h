#pragma once
// The root of every screen: the white toolbar strip across the top and the
// client area below it. Derived screens put their controls into Corpo() and
// their toolbar buttons through AdicionaBotao. Template texts follow the
// session language live; an error escaping any event handler of a screen
// reaches the module's error handler.
#include <QDialog>

#include "framework/ErroNaoTratado.h"

class QFrame;
class TFluxoLayout;
class QToolButton;
class QVBoxLayout;

class TF_Global_Form5 : public TCapturaErros<QDialog> {
  Q_OBJECT
 public:
  explicit TF_Global_Form5(QWidget* parent = nullptr);

  QFrame* Panel_ToolBar;
  QFrame* Panel_TopToolBar;
  QWidget* ToolBar1;
  QFrame* Panel_Separator_1;
  QFrame* Bevel_Panel;

  // The client area under the toolbar.
  QWidget* Corpo() const { return corpo_; }

  // A bold flat toolbar button, appended after the existing ones.
  QToolButton* AdicionaBotao(const QString& nome, const QString& texto, const QString& dica);
  // A vertical divider between toolbar groups.
  QFrame* AdicionaDivisor(const QString& nome);
  // Any widget (a coloured button panel, say) at a position of the toolbar;
  // -1 appends it.
  void InsereNaBarra(QWidget* widget, int posicao = -1);

  // 1 Portuguese, 2 Spanish, 3 English (the session's, 1 without a data module).
  static int IdiomaAtivo();

 protected:
  // Re-applies the template texts; overrides call the inherited one first.
  virtual void AplicaIdioma(int idioma);
  // The form sees keys before its controls: Enter on the focused control
  // goes here first once UsaTeclaEnter() ran; true when the key was used up.
  virtual bool TeclaEnter(QWidget* foco);
  void UsaTeclaEnter();

 private:
  QWidget* corpo_;
  TFluxoLayout* botoes_;
};

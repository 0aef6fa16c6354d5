#pragma once
// Single screens: "&Sair" in the toolbar, Esc through the "&Sair" menu item,
// Enter walking the fields.
#include "framework/TF_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

class TF_Single_Form5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_Single_Form5(QWidget* parent = nullptr);

  QToolButton* B_Sair;
  QMenu* PopupMenu3;
  QAction* Sair1;

 protected:
  bool TeclaEnter(QWidget* foco) override;
  virtual void B_SairClick();
  void Sair1Click();
};

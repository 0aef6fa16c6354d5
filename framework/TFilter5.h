#pragma once
// Small modal dialogs with "&OK" and "&Cancela".
#include "framework/TF_Global_Form5.h"

class QToolButton;

class TFilter5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TFilter5(QWidget* parent = nullptr);

  QToolButton* SpeedButton2;  // "&OK"
  QToolButton* SpeedButton1;  // "&Cancela"

 protected:
  bool TeclaEnter(QWidget* foco) override;
  // Both clear the focused control first, so its exit handler validates the
  // last entry before the dialog closes.
  virtual void SpeedButton2Click();
  virtual void SpeedButton1Click();
  void LiberaFoco();
};

#pragma once
// The port the GRF screen sends to, kept in .\PORT.INI as one line.
#include "framework/TF_Single_Form5.h"

class QComboBox;
class QToolButton;

class TCF_PortaImpressao : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_PortaImpressao(QWidget* parent = nullptr);
  QComboBox* ComboBox1;
  QToolButton* b_OK;
};

class TF_PortaImpressao : public TCF_PortaImpressao {
  Q_OBJECT
 public:
  explicit TF_PortaImpressao(QWidget* parent = nullptr);
  void b_OKClick();

 protected:
  void showEvent(QShowEvent* evento) override;
};

#pragma once
// The weighing screen's printer choice: one drop-down holding the port of
// every label the weighing screen and the return screen print. Created with
// the weighing screen, it keeps its port between labels and stores it in
// .\PORT.INI when it closes.
#include "framework/TF_Single_Form5.h"

class QComboBox;

class TCF_PesagemQuarteioImpressora : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_PesagemQuarteioImpressora(QWidget* parent = nullptr);
  QComboBox* ComboBox1;
};

class TF_PesagemQuarteioImpressora : public TCF_PesagemQuarteioImpressora {
  Q_OBJECT
 public:
  explicit TF_PesagemQuarteioImpressora(QWidget* parent = nullptr);

  // The port in force (the drop-down's text).
  QString Porta() const;
  // When the weighing screen is shown: .\PORTIMPRESSORA.INI, first item as default.
  void CarregaPortaTelaPesagem();
  void done(int resultado) override;

 private:
  void FormCreate();
  void FormClose();
  void SelecionaPrimeiro();
};

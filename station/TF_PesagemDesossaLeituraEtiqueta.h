#pragma once
// "Etiquetas Lidas": the small window over the weighing screen that lists the
// quarter labels read for one hook rack and how many are read and remain.
// It stays on top without being modal and without taking the keyboard from
// the weighing screen's label field; only its "F12 - Manual " field, ticked
// by the operator, takes the focus. Its state and rules are in
// TResumoLeituraEtiqueta.
#include <functional>

#include "framework/TFilter5.h"
#include "station/ResumoLeituraEtiqueta.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;

class TCF_PesagemDesossaLeituraEtiqueta : public TFilter5 {
  Q_OBJECT
 public:
  explicit TCF_PesagemDesossaLeituraEtiqueta(QWidget* parent = nullptr);

  QFrame* Panel_Etiqueta;
  QLabel* Label30;  // "Etiqueta Manual"
  QLineEdit* edtCodBarManual;
  QCheckBox* cbCodBarManual;
  QTableWidget* grdEtq;  // "Ordem", "Código de Barras"
  QFrame* pnlResumo;
  QLabel* lblGancheira;
  QLabel* lblLidas;
  QLabel* lblRestantes;
};

class TF_PesagemDesossaLeituraEtiqueta : public TCF_PesagemDesossaLeituraEtiqueta {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossaLeituraEtiqueta(QWidget* parent = nullptr);

  TResumoLeituraEtiqueta resumo;
  // The weighing screen's reading of a code, and whether it reads with a
  // keyboard-type reader under "F12 - Manual ".
  std::function<void(const QString&)> LerCodigoBarraAcumulado;
  std::function<bool()> LeitorTecladoManual;

  // A piece read: its row, and the counters.
  void Acrescenta(const TPecaGancheira& peca);
  void AtualizaResumoEtiquetas();
  // The modal result the window was closed with: Accepted, Rejected or none (-1).
  int ResultadoModal() const { return resultadoModal_; }
  bool Cancelado() const { return resultadoModal_ == Rejected; }

  void cbCodBarManualClick();
  void edtCodBarManualExit();

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  // Esc and the window's closing keep it open until "&OK" or "&Cancela".
  void reject() override;
  void keyPressEvent(QKeyEvent* evento) override;
  void SpeedButton2Click() override;
  void SpeedButton1Click() override;
  // Enter in the manual field reads its code, as the reader's end of code does.
  bool TeclaEnter(QWidget* foco) override;

 private:
  void Encerra(int resultado);
  int resultadoModal_ = -1;
};

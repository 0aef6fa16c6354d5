#pragma once
// "Estorno Pesagem": the last return of the order, or the one whose new box
// is typed, is reversed with its box unless the box left stock or was used.
// Also "Impressão Segunda Via ": the reason of a second copy of a return's box.
#include <optional>

#include "framework/TFilter5.h"
#include "station/RetornoMateriaPrima.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TF_PesagemDesossaRetorno;
class TLeitorSerial;

class TF_PesagemDesossaRetornoEstorno : public TFilter5 {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossaRetornoEstorno(TF_PesagemDesossaRetorno& tela, double idOrdemProducao);

  QRadioButton *rdbEntradaLeitor, *rdbEntradaManual;  // "Forma de Entrada"
  QRadioButton *rdbUltimaPesagem, *rdbEtiqueta;
  QLineEdit* edtEtiqueta;
  QToolButton* btnConfigurar;  // "<F8> Con&figurar": the serial reader's port
  QLabel *lblProduto, *lblDataProducao, *lblDataValidade, *lblPecas, *lblPeso;
  TLeitorSerial* ComPortLeitor;

  // Reloads the order's returns and positions on the box number (or the
  // newest one without it); none when the number is not a return of the order.
  std::optional<TRetornoRegistrado> CarregarRetornos(const QString& codigo);

 protected:
  void SpeedButton2Click() override;
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  void rdbEntradaLeitorClick();
  void rdbEntradaManualClick();
  void rdbUltimaPesagemClick();
  void rdbEtiquetaClick();
  void RecebeCodigoLeitor(const QString& pacote);
  void btnConfigurarClick();
  void edtEtiquetaExit();
  void Mostra(const std::optional<TRetornoRegistrado>& r);

  TF_PesagemDesossaRetorno& tela_;
  double idOrdemProducao_;
  TRetornoMateriaPrima regras_;
  std::optional<TRetornoRegistrado> atual_;
};

class TF_Impressao2Via : public TFilter5 {
  Q_OBJECT
 public:
  explicit TF_Impressao2Via(const TRetornoRegistrado& caixa, QWidget* parent = nullptr);
  QLineEdit* edtMotivo;
  QLabel* txtMotivo;
  // The reason confirmed (after OK).
  double Motivo() const { return motivo_; }

 protected:
  void SpeedButton2Click() override;

 private:
  bool edtMotivoExit();
  TRetornoMateriaPrima regras_;
  double motivo_ = 0;
};

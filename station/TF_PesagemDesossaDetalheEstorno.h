#pragma once
// "Informe o Número da Etiqueta....": the operator reads or types the label
// of a weighing (or of a whole hook rack) to reverse. It fills the weighing
// screen's label record; a hook rack is reversed box by box here, and the
// screen reverses a single label after the dialog closes. The lookups and the
// reversal itself are TEstornoPesagem's.
#include <QPointer>
#include <QString>

#include "framework/TFilter5.h"
#include "scale/TParametrizacaoPeriferico.h"
#include "station/EstornoPesagem.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSerialPort;
class QToolButton;
class TF_PesagemDesossaDetalhe;
class TPacoteDados;

class TF_PesagemDesossaDetalheEstorno : public TFilter5 {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossaDetalheEstorno(TF_PesagemDesossaDetalhe& tela);
  ~TF_PesagemDesossaDetalheEstorno() override;

  QToolButton* SpeedButton3;  // "<F8> Configurar"
  QRadioButton* chkLeitor;
  QRadioButton* chkManual;
  QLabel* lblConexao;  // the reader port's lamp
  QLineEdit* edtEtiqueta;
  QGroupBox* gbDetalhes;
  QLabel *lblProduto, *lblDataProducao, *lblQuantidade, *lblNumeroSerie, *lblPesoBruto, *lblTara, *lblPesoLiquido,
      *lblLote, *lblUsuario, *lblEtiqueta;

  QPointer<QSerialPort> ComPort3;
  TPacoteDados* ComDataPacket1;
  QString DadosEntrada;
  QString etiqueta_gancheira;
  TParametrizacaoPeriferico parametroPeriferico;

  // A code from the reader, or typed and left in "Manual".
  void RecebeCodigo(const QString& codigo);

 protected:
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void done(int resultado) override;
  void SpeedButton2Click() override;
  void SpeedButton1Click() override;
  bool TeclaEnter(QWidget* foco) override;

 private:
  void FormShow();
  bool LeitorSerial() const { return parametroPeriferico.TipoLeitor == QLatin1String("S"); }
  void AbrePortaDoLeitor();
  void FechaPortaDoLeitor();
  void PintaConexao();
  void SpeedButton3Click();
  void chkLeitorClick();
  void chkManualClick();
  void edtEtiquetaExit();
  void ProcessaCodigo(const QString& codigo);
  void ProcessaCaixaOuQuarto(QChar tipo, const QString& codigo);
  void ProcessaGancheira(const QString& codigo);
  void Recusa(const QString& mensagem);
  void LimpaDetalhes();
  void HabilitaOk(bool habilitado);
  double Ordem() const;

  TF_PesagemDesossaDetalhe& tela_;
  TEstornoPesagem estorno_{DataBase()};
  bool okHabilitado_ = false;
  bool mostrado_ = false;
};

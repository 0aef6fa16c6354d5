#pragma once
// "Pesagem Retorno de Matéria-Prima": the unconsumed part of a box that
// entered the deboning is weighed back into a new box with its label. Opened
// by the weighing screen for the order chosen on the list, on the weighing
// screen's own scale connection; the weighing cycle decides when a weight may
// be confirmed. The recording and its label run in the background label job;
// the screen shows its progress. Reversal (Ctrl+F2) and second copies (F10)
// open from here. Every rule and statement is TRetornoMateriaPrima's.
#include <QList>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "framework/TF_Global_Form5.h"
#include "labels/GeraEtiquetaTesteira.h"
#include "scale/TParametrizacaoPeriferico.h"
#include "station/RetornoMateriaPrima.h"
#include "station/TCicloPesagem.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TConexaoBalanca;
class TLeitorSerial;
struct TLeituraBalanca;

// What the weighing screen hands over.
struct TContextoRetorno {
  double idOrdemProducao = 0;
  double idLinhaProducao = 0;
  QString porta;         // the weighing screen's label printer
  QString nomeTerminal;
  TConexaoBalanca* balanca = nullptr;  // none on a station without a scale
  TChavesCaptura chaves;
  double tara = 0;
  // The station's reader: a serial one ('S') is this screen's while it is up.
  TParametrizacaoPeriferico periferico;
};

class TF_PesagemDesossaRetorno : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossaRetorno(TContextoRetorno contexto, QWidget* parent = nullptr);
  ~TF_PesagemDesossaRetorno() override;

  QToolButton *btnAbrirPesagem, *btnEstorno, *btnSegundaViaGarrao, *btnConfirma;
  QLineEdit* edtProduto;  // "Produto:"
  QToolButton *btnProduto, *btnEtiqueta;
  QCheckBox* chkManual;  // "<F6>Etiqueta:"
  QLineEdit* edtManualID;
  QLineEdit* edtTara;
  QSpinBox* edtPecas;
  QCheckBox* chkPesagemAuto;
  QLabel *txtPesoBruto, *txtTara, *txtPesoLiquido, *lblDescricaoProduto, *lblDataProducao, *lblDataValidade,
      *lblPesoEtiqueta, *lblMensagem, *lblImpressao, *lblAguardandoPesagem;
  QTableWidget* grdRetornos;

  TCicloPesagem ciclo;
  TGeraEtiquetaTesteira* gerador;
  TLeitorSerial* ComPortLeitor;

  void btnAbrirPesagemClick();
  void edtProdutoExit();
  void btnProdutoClick();
  void btnEtiquetaClick();
  void edtManualIDExit();
  void chkManualClick();
  // The serial reader open while labels are not typed.
  void AjustaLeitor();
  void ValidarEtiquetaLida(const QString& codigo);
  void btnConfirmaClick();
  void btnEstornoClick();
  void btnSegundaViaGarraoClick();
  void ReiniciarTela();
  void Atualiza_Grids();
  const TParametrizacaoPeriferico& Periferico() const { return contexto_.periferico; }
  // The order the screen works on: the one chosen on the list, or the one
  // that weighed the product typed.
  double OrdemProducao() const { return ordem_; }
  // The returns shown, newest first (what the reversal and second copy act on).
  const QList<TRetornoRegistrado>& Retornos() const { return retornos_; }

 protected:
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  bool LeitorSerial() const { return contexto_.periferico.TipoLeitor == QLatin1String("S"); }
  void RecebeCodigoLeitor(const QString& pacote);
  void MostraPesagemFechada();
  void Recebe(const TLeituraBalanca& leitura);
  // A stable piece, or a PRT1 scale's answer, confirmed.
  void Confirma(bool respostaPrt1);
  // F5 asks a PRT1 scale for its weight; its answer confirms.
  void SolicitaPesoPrt1();
  void HabilitaConfirma();
  void Pinta(const TResultadoLeitura& r);
  TTaras Taras() const;
  void Recusa(const QString& mensagem, int fonte = 24);
  void Concluido(const QString& descricao, const TFimEtiqueta& fim);

  TContextoRetorno contexto_;
  TRetornoMateriaPrima regras_;
  std::optional<TCaixaLidaRetorno> caixa_;
  QList<TRetornoRegistrado> retornos_;
  double ordem_;
  bool confirmaHabilitado_ = false;
  // A PRT1 scale may be asked again (after the wait that follows each answer).
  bool prt1Livre_ = false;
  QTimer esperaPrt1_;
  bool pesagemAberta_ = false;
  bool estorno_ = false;  // the reversal dialog is up: the confirmation does nothing
};

#pragma once
// The deboning weighing station ("Detalhes Entrada Produção"). Opened
// modally by the production entry list, which hands it the station's line,
// order, process, parameters and terminal as a value, and hears back through
// its signals where it follows the screen. It owns the scale
// connections: frames arrive as events, are parsed, shown as gross, tare and
// net, and a stable new weight confirms itself when automatic weighing is on.
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>

#include "framework/TF_DetailGrid5.h"
#include "scale/TConexaoBalanca.h"
#include "scale/TParametrizacaoPeriferico.h"
#include "station/ContextoEstacao.h"
#include "station/TCicloPesagem.h"
#include "host/Query.h"
#include "station/TotaisPesagem.h"
#include "traceability/CodigoRastreabilidade.h"
#include "station/SelecaoProduto.h"
#include "station/EstornoPesagem.h"
#include "station/ValidacaoEtiqueta.h"
#include "station/CargaPallet.h"
#include "station/ProcessamentoQuarteio.h"
#include "traceability/LeitorSerial.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSerialPort;
class QSpinBox;
class QTableView;
class QTcpSocket;
class QTimer;
class QToolButton;
class TDataSet;
class TNumEdit;
class TPreviaEtiqueta;
struct TInstantaneoConfirmacao;
class TConfirmacaoPesagem;
struct TResultadoConfirmacao;
class TF_PesagemQuarteioImpressora;
class TF_PesagemDesossaLeituraEtiqueta;
struct TRecusaConfirmacao;
struct TPesagemConfirmada;

// Entry modes, in the order of the radio group.
enum TFormaEntrada { feBalanca = 0, feManual = 1, feLeitor = 2, feLeitorBalanca = 3 };

class TCF_PesagemDesossaDetalhe : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TCF_PesagemDesossaDetalhe(QWidget* parent = nullptr);

  // Toolbar.
  QToolButton* SpeedButton10;  // "F1-&Abrir" / "F1-E&ncerrar"
  QToolButton* btnProduto;
  QToolButton* btnEspecie;
  QToolButton* btnTipificacao;
  QToolButton* B_Confirma;
  QToolButton* btnQualidade;
  QToolButton* btnPeso;
  QToolButton* SpeedButton4;  // "F8-&Gancheira"
  QToolButton* btnTara;
  QToolButton* btnEstornarEtiquetas;  // "Alt+F10-Et&iq."
  QToolButton* SpeedButton11;  // "F10-&Ultima"
  QToolButton* btnLote;
  QToolButton* btnRetornarMateriaPrima;
  QFrame* pnlParar;
  QToolButton* b_parar;
  QToolButton* btnOp;
  QToolButton* b_Impressora;   // "&Impressora"
  QToolButton* B_CarregarGRF;  // "&Carregar GRF"
  QToolButton* B_ConfLeitor;   // "&Leitor": the serial reader's port set-up

  // Order, product and lot.
  QLabel* lblTerminal;
  QLabel* txtTerminal;
  QLabel* txtOrdemProducao;
  QComboBox* cmbOrdemProducao;
  QLineEdit* Edit3;  // product
  QLineEdit* Edit4;  // lot
  QToolButton* SpeedButton12;
  QLabel* Label16;
  QLineEdit* Edit1;  // carcass number
  QFrame* pnlDadosEspecie;
  QComboBox* DBLookupComboBox1;
  QComboBox* DBLookupComboBox2;
  QComboBox* DBLookupComboBox3;
  QComboBox* DBLookupComboBox4;

  // Entry mode, scale and switches.
  QGroupBox* gbFormaEntrada;
  QButtonGroup* cxRadioGroup1;
  QLabel* lblBalanca;
  QComboBox* cmbBalanca;
  QCheckBox* b_Liga;
  QCheckBox* CheckBox1;
  QCheckBox* ChkPesagemManual;
  QCheckBox* CheckBox2;
  QLabel* lblAguardandoPesagem;

  // Tares.
  QFrame* Panel3;
  QLabel* Label25;
  TNumEdit* NumEdit1;  // carriage
  TNumEdit* edtTaraGancheira;
  TNumEdit* edtTaraBalancim;
  QCheckBox* cbGancheira;
  QSpinBox* SpinGancheira;

  // Weights.
  QFrame* Panel9;
  QLabel* Label8;   // gross
  QLabel* Label19;  // tare
  QLabel* Label22;  // net
  TNumEdit* Edit2;  // weight to record
  QLabel* Label28;  // "Peso Confirmado!"
  QTimer* Timer1;
  // The scale's state in words under the net weight ("ESTÁVEL", "EM
  // MOVIMENTO", "BALANÇA SEM COMUNICAÇÃO").
  QLabel* lblEstadoBalanca;

  // The status strip: scale, label printer and database, in words.
  QFrame* pnlStatus;
  QLabel* lblStatusBalanca;
  QLabel* lblStatusImpressora;
  QLabel* lblStatusBanco;

  QFrame* Panel_Etiqueta;
  QLabel* Label30;  // "Etiqueta"
  QLineEdit* Edit6;  // the code read; typing field of a keyboard reader and of manual typing
  QLabel* lblStatusLeitor;
  // The last label printed, as the printer drew it.
  TPreviaEtiqueta* pnlUltimaEtiqueta;
  QLabel* pnlMensagem;
  QTableView* DBGrid1;

  // The scale in use: its serial port or its TCP client.
  QPointer<QSerialPort> ComPortBalanca;
  QPointer<QTcpSocket> ssClientBalanca;
  TDataSet* qryBalanca;
  TDataSet* Q_Parametros;
  TDataSet* Q_Funcionario;
  TDataSet* Q_Enderecamento;
  TDataSet* Q_ParametrosVendas;
  TDataSet* Q_ParametroNumeroEtiqueta;

 private:
  void CriaBarra();
  QWidget* CriaCabecalho();
  QWidget* CriaPainelPeso();
  QWidget* CriaPainelEntrada();
  QWidget* CriaPainelUltimaEtiqueta();
  QWidget* CriaFaixaStatus();
};

class TF_PesagemDesossaDetalhe : public TCF_PesagemDesossaDetalhe {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossaDetalhe(const TContextoEstacao& contexto, QWidget* parent = nullptr);
  ~TF_PesagemDesossaDetalhe() override;

  // ---- Screen state ----
  TParametrizacaoPeriferico parametroPeriferico;
  // The weighing cycle: Pesando, Nova_Pesagem, Peso_Gravar and the pair
  // comparison live in ciclo.captura.
  TCicloPesagem ciclo;
  // One connection per distinct scale port (or address:port).
  QList<TConexaoBalanca*> FListaDeBalanca;
  QString PastaTemp;
  QString arquivo_balanca;
  bool tara_fixa = false;
  double tara_carretilha_produto = 0, tara_gancheira_produto = 0;
  double PesoMinimoBalanca = 0;
  double numero_carcaca = 0;
  double id_parametro_lote = 0;
  QString codigoProdutoOld;
  bool verifica_forma_entrada = false;
  bool leitor_usb = false;
  int utiliza_rendimento = 0;
  int versaoControleEstoque = 0;
  int exigeMateriaPrimaOP = 0;
  int utiliza_controle_producao = 0;
  bool ProcessoEtiqueta = false;
  bool habilitadoUE = false;
  QString Usuario_conectado, nomeTerminal;

  // ---- Set-up (TF_PesagemDesossaDetalhe.cpp) ----
  void FormShow() override;
  QVariant ParametroProducao(const char* coluna);
  void AtualizaNumeroCarcaca();
  bool verifica_habilitado_ue();
  void AjustaSeparadores();
  QString ListaProcedenciasOrdem(double id_ordem_producao);
  void TocarSom(int Tipo);

  // ---- Entry modes, F1 and the file-fed switch (TF_PesagemDesossaDetalheFormas.cpp) ----
  TFormaEntrada FormaEntrada() const { return forma_; }
  void DefineFormaEntrada(TFormaEntrada forma);
  void cxRadioGroup1Click();
  void SpeedButton10Click();
  void b_LigaOn();
  void b_LigaOff();

  // ---- Scale capture (TF_PesagemDesossaDetalheCaptura.cpp) ----
  void cmbBalancaClick();
  TConexaoBalanca* BalancaAtual() const { return balancaAtual_; }
  // The clocks that watch the scale's silence and the database.
  QTimer* vigiaBalanca;
  QTimer* vigiaBanco;
  void VigiaBanco();

  // ---- Printer (TF_PesagemDesossaDetalheImpressora.cpp) ----
  // Owned by the screen: its port is where every label of the screen goes.
  TF_PesagemQuarteioImpressora* F_Impressora = nullptr;
  QString PortaImpressora() const;
  void b_ImpressoraClick();
  void B_CarregarGRFClick();

  // ---- Confirmation (TF_PesagemDesossaDetalheConfirmacao.cpp) ----
  // F5 and the button: a PRT1 scale is asked for its weight, any other
  // confirms what the screen holds.
  void B_ConfirmaClick();
  // The confirmation itself: what the cycle runs when a reading confirms.
  void ConfirmaPesagem();
  void Timer1Timer();
  // What the last confirmation printed (the bytes the printer took).
  QByteArray ultimaEtiqueta_;
  QString Mensagem;  // the log text of the weighing being confirmed

  // What the screen takes from the station (the list screen) when it opens.
  const TContextoEstacao contexto_;

 signals:
  // The order the screen moved to: the list stands on it.
  void OrdemEscolhida(double idOrdemProducao);
  // The production table the screen works on, for the line's stop control.
  void TabelaEmProducao(double idTabelaPcp);
  // The operator asked for a stop of the line while working on that table.
  void ParadaSolicitada(double idTabelaPcp);
  // A weight passed the confirmation (Peso_Gravar).
  void PesagemConfirmada(double peso);
  // A reading went through the cycle; its frame arrived at recebidaEm
  // (TConexaoBalanca::Relogio).
  void LeituraMostrada(qint64 recebidaEm);

 protected:
  void B_NovoClick() override {}
  void B_GravaClick() override {}
  void keyPressEvent(QKeyEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  QVariant Ordem(const char* campo) const;
  QVariant Empresa() const;
  bool Funcionario(const char* campo) const;
  void ConectaEventos();
  void ConectaBotoesDaBarra();
  void CriaImpressora();
  void MostraImpressora();

  // Set-up.
  void AplicaFormaEntradaInicial();
  void ResolveGravacoesPreparadas();
  void AplicaPermissoes();
  void AplicaReclassificacao();
  void AbreEnderecamento();

  // Modes.
  bool ModoBalanca() const;
  bool ModoLeitor() const;
  bool RecusaLoteEncerrado();
  // Every control read-only but "&Sair": the raw-material lot is closed.
  void FechaTelaLoteEncerrado();
  void AbrePesagem();
  void FechaPesagem();
  void HabilitaF1(bool habilitado);
  void PintaF1();
  void HabilitaConfirma(bool habilitado);
  void MarcaProdutoRecusado(bool recusado);

  // Keys.
  void FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);

  // Capture.
  void AjustaListaBalancas();
  void CriaListaBalancas();
  TConexaoBalanca* BalancaDaLista(int Index) const;
  void ConectaBalanca();
  void CarregaBalancaSelecionada();
  TParametrosRotinaFixa RotinaFixaDaEstacao() const;
  void FechaBalancas();
  void TrocaBalanca(TConexaoBalanca* nova);
  void Recebe(const TLeituraBalanca& leitura);
  void Aplica(const TResultadoLeitura& resultado);
  void HabilitaConfirmaSemBalanca();
  void AtualizaChavesCaptura();
  // The weight F5 records comes from the scale (not typed).
  bool PesoDaBalanca() const;
  void VigiaBalanca();
  void PintaEstadoBalanca();
  // F5 on a weight no fresh reading stands behind: refused with its reason.
  bool RecusaLeituraVelha();
  bool ultimaEstavel_ = false;  // the last readable frame was stable
  // A status strip label: its words, red when something is wrong.
  static void PintaStatus(QLabel* rotulo, const QString& texto, bool bom);

  TFormaEntrada forma_ = feBalanca;
  // What the screen decided, kept here rather than read back from widgets.
  bool f1Habilitado_ = false;
  bool confirmaHabilitado_ = false;
  // What the weighing state asks of F5; a product the screen refused keeps
  // it off until a valid one is entered.
  bool confirmaPedido_ = false;
  bool produtoRecusado_ = false;
  bool automaticaPermitida_ = false;
  TConexaoBalanca* balancaAtual_ = nullptr;
  // Nova_Pesagem of each scale left for another: a piece still lying on it
  // is not new when it is taken up again.
  QHash<const TConexaoBalanca*, bool> novaPesagemDaBalanca_;
  bool confirmando_ = false;

  // Confirmation.
  TInstantaneoConfirmacao Instantaneo() const;
  TPesagemConfirmada PesagemDaTela() const;
  void Pinta(const TResultadoConfirmacao& r, const TInstantaneoConfirmacao& e);
  void MostraRecusa(const TRecusaConfirmacao& recusa, const TInstantaneoConfirmacao& e);
  void MostraConfirmacao(const QByteArray& etiqueta);
  // When the last reading arrived (the scale connection's clock).
  std::optional<qint64> ultimaLeituraEm_;
  void PassosDeFechamento();
  void ReiniciaCiclo();
  void AguardaPrt1();
  void PassosFinais();

  // ---- Totals, the weighing grid and the screen reset (TF_PesagemDesossaDetalheTotais.cpp) ----
 public:
  TTotaisPesagem totais{DataBase()};
  // One totals panel: the columns "Registrado" and "Restante", each with a
  // quantity, its unit, a weight and the weight's unit.
  struct TPainelTotal {
    QGroupBox* painel = nullptr;
    QLabel *qtdeRegistrada = nullptr, *unidadeRegistrada = nullptr, *pesoRegistrado = nullptr,
           *unidadePesoRegistrado = nullptr;
    QLabel *qtdeRestante = nullptr, *unidadeRestante = nullptr, *pesoRestante = nullptr,
           *unidadePesoRestante = nullptr;
  };
  TPainelTotal pnlTotalOP, pnlTotalProduto, pnlTotalDIA;
  QLabel* lblUnidadeProduto = nullptr;
  QLabel* lblUnidadeProdutoRestante = nullptr;
  // The barcode-layout field found by the last LocalizaParametros.
  std::optional<TCampoCodigoBarras> Q_ParametoCodigoBarras;

  // Reopens the totals and the weighing grid for the selected order and
  // product, and paints them.
  void AtualizaGrids();
  // After every confirmation: refresh, and the order's situation set once.
  void TestaNumeracaoPecas();
  // After a weighing and after refusals.
  void LimpaDados();
  void LocalizaParametros(const QString& coluna_relacionada, const QString& campo_chave);

 private:
  void CriaTotais();
  void AbreGradePesagens();
  QGroupBox* CriaPainelTotal(TPainelTotal& painel, const QString& titulo, const QString& sufixo);
  TEntradaTotais EntradaTotais() const;
  void MostraTotais();
  void Q_PrincipalAfterScroll();
  void HabilitaClassificacao();

  // ---- Tares, modes and selections (TF_PesagemDesossaDetalheTaras.cpp, ...Selecoes.cpp) ----
 public:
  // The tare panel: the cycle, the tare display and the recorded tare all
  // take its total; the edits only show it.
  TTarasPesagem tarasPesagem;
  bool v_erro = false;
  bool erroUSB = false;
  bool ValidandoPallet = false;
  QString vFormaMovimentacao;
  double PesoMedioProduto = 0, PesoMinimo = 0;
  QCheckBox* chkBalancim;
  QLabel* lblTaraGancho;
  QLabel* Label13;  // product description
  QToolButton* SpeedButton1;  // product search (F3 in Edit3)
  QFrame* pnlQtdManual;
  TNumEdit* nEdtQtdManual;

  void CarregaTaraFixa();
  void NumEdit1Exit();
  void edtTaraGancheiraExit();
  void cbGancheiraClick();
  void SpeedButton4Click(bool doBotao);
  void chkBalancimClick();
  void habilitaPaineisTara(const QString& codigoProduto);
  void setTaraRecipiente();
  void ChkPesagemManualClick();
  void Edit2Exit();
  void nEdtQtdManualExit();
  void Edit3Exit();
  void SpeedButton1Click();
  void Edit4Exit();

  // The container panel: the container list, the rods and their tares.
  QFrame* pnlTaraGancheira;
  QFrame* pnlRecipienteIndustrial;
  QComboBox* cmbRecipienteIndustrial;
  TNumEdit* edtVaras;
  QLabel *lblTaraCarrinho, *lblTaraVara, *lblTaraTotalRecipiente;
  TDataSet* Q_RecipienteIndustrial;
  void CarregaUltimoRecipiente();
  // The order combo, the lot search and the classification lists.
  TDataSet *Q_OrdemProducao, *Q_Especie, *Q_SiglaTipificacao, *Q_QualidadeCarcaca;
  void AbreOrdens();
  void AbreListasSelecao();
  void cmbOrdemProducaoClick();
  void SpeedButton12Click();

 private:
  void CriaPainelRecipiente();
  void AbreRecipientes();
  void PreencheOrdens();
  static int LinhaComOrdem(const TDataSet& dados, const QVariant& idOrdem);
  void SelecionaOrdem(const QVariant& idOrdem);
  struct TRecipienteEscolhido {
    double id = 0;
    double peso = 0;
  };
  std::optional<TRecipienteEscolhido> RecipienteEscolhido() const;
  std::optional<double> PesoRecipienteEscolhido() const;
  void CriaControlesTara();
  void ConectaTaras();
  void CriaControlesSelecao();
  void ConectaSelecoes();
  TModoEntrada Modo() const { return TModoEntrada(int(forma_)); }
  TTaras TarasDoCiclo() const;
  void PintaTaras();
  void MostraTara();
  // A refusal: its message (with the error sound), v_erro, the focus kept.
  bool Recusa(const TRecusa& recusa, QWidget* foco);
  void AplicaModo(const TResultadoModo& r);
  TEntradaProduto EntradaProduto() const;
  void AplicaProduto(const TResultadoProduto& r);
  void EsqueceProduto();
  double brutoMostrado_ = 0;

  // ---- The last label printed (TF_PesagemDesossaDetalhePrevia.cpp) ----
 public:
  // The bytes a committed weighing sent to the printer, drawn beside the
  // weights; returns before the drawing is done.
  void MostraUltimaEtiqueta(const QByteArray& dados);

  // ---- Undo of the last weighing and label reversal (TF_PesagemDesossaDetalheEstorno.cpp) ----
 public:
  // The label chosen for reversal; empty between reversals.
  TEtiqueta Etiqueta;
  void SpeedButton11Click();
  void btnEstornarEtiquetasClick();
  // The raw-material return on this screen's scale (TF_PesagemDesossaRetorno.cpp).
  void btnRetornarMateriaPrimaClick();
  // The reversal of a confirmed record; the record is empty afterwards.
  TSituacaoEstorno estornarEtiquetas(TEtiqueta& etiqueta);

 private:
  friend class TF_PesagemDesossaDetalheEstorno;
  TContextoEstorno ContextoEstorno() const;
  void AvisaJaEstornada(TSituacaoEstorno situacao);

  // ---- Raw-material labels read (TF_PesagemDesossaDetalheLeitor.cpp) ----
 public:
  TLeitorSerial* ComPortLeitor = nullptr;
  QString CodBarra;  // the code being processed
  bool erroEtqGancheira = false;
  bool lendo_gancheira = false;
  bool vLendoPallet = false;
  // The one entry of a code, whatever the channel; false when its handling
  // ended early (a refusal as it arrived, or a code already being handled).
  bool DataPacketLeitorPacket(const QString& Str);
  // The reading summary's manual field.
  void LerCodigoBarraAcumulado(const QString& StringLida);
  void Edit6Exit();
  void CheckBox2Click();
  void B_ConfLeitorClick();
  void bloquearLeitor();
  void liberarLeitor();
  void ajustarPainelEnderecamento();
  // Ctrl+Shift+E in the reader modes.
  void EntradaCodigoBarras();
  // The box of the label accepted, until its weighing is recorded.
  const std::optional<TCaixaLida>& CaixaLida() const { return caixaLida_; }

 private:
  void ConectaLeitor();
  // What the label read puts into a confirmation: the gate's label, the box
  // the weighing consumes and the carcass behind it.
  void PreencheEtiquetaLida(TInstantaneoConfirmacao& e) const;
  // The serial reader open while a reader mode is on, for a serial station.
  void AjustaLeitorAoModo();
  void processarCodigoBarras();
  TEntradaValidacao EntradaValidacao() const;
  void AplicaVeredito(const TVereditoEtiqueta& v);
  void MostraRecusaEtiqueta(const TRecusaEtiqueta& r);
  void AplicaCaixaLida(const TCaixaLida& caixa);
  void AplicaAjusteFormaEntrada(const TAjusteFormaEntrada& a);
  void HabilitaEtiqueta(bool habilitada);
  void ReiniciaEtiqueta(bool focaProduto);
  void ReiniciaRecepcao();
  void PintaStatusLeitor(TEstadoLeitor estado);
  std::optional<TCaixaLida> caixaLida_;
  bool etiquetaHabilitada_ = false;
  bool processandoEtiqueta_ = false;

  // ---- Pallets and hook racks read as one load (TF_PesagemDesossaDetalhePallet.cpp) ----
 public:
  bool lendo_pallet = false;
  // A rail pallet waits for the scale: its boxes share the weight at F5.
  bool vLendoPalletTendal = false;
  void gravarPesagemPalletTendal(const QString& codigo, double peso);
  // A grouped label waits for the scale: F5 cuts the weight out of its boxes.
  bool vLendoPalletAgrupadoPorLote = false;
  // "OP" or "RP", the grouped label's first two characters: whose boxes F5
  // cuts and so which series numbers the box the label prints.
  QString vTipoEtqAgrupadaPorLote;
  void gravarPesagemPalletAgrupadoPorLote(const QString& codigo, double peso);

 private:
  // The order says its labels are not read, or the raw-material lot is closed.
  bool RecusaLeituraEtiqueta();
  void lerGancheira(const TCodigoRastreabilidade& codigo);
  void lerPallet(const TCodigoRastreabilidade& codigo);
  void lerPalletAgrupadoPorLote(const TCodigoRastreabilidade& codigo);
  // Quarter labels: their box label, or the piece itself handed to the scale.
  void processarEtiquetaQuarteio(const TCodigoRastreabilidade& codigo);
  // A load read in "Leitor": every box with its label weight, recorded at once.
  void GravaCargaLida(const TCarga& carga, const TCaixasValidadas& caixas);
  void ConfirmaCarga(const TCarga& carga, const TCaixasValidadas& caixas);
  // A grouped label read: the order of its first box's product is chosen.
  void SelecionaOrdemDoAlimentador(const TCarga& carga);
  // A rail pallet or a grouped label read: the weighing opens for the scale.
  void AguardaBalancaDaCarga();
  void EncerraCarga();
  // The confirmation unit with the screen's rule on the scale reading's age.
  TConfirmacaoPesagem UnidadeConfirmacao();
  std::optional<TCarga> cdsPalletTendal;
  std::optional<TCarga> cdsPalletAgrupadoPorLote;

  // ---- Carcass-quarter labels (TF_PesagemDesossaDetalheQuarteio.cpp) ----
 public:
  // The reading summary of the hook rack being read quarter by quarter.
  TF_PesagemDesossaLeituraEtiqueta* F_LeituraEtiqueta = nullptr;
  double id_tabela_pcp_tendal = 0;
  void liberarPesagemEtiqueta();
  // btnOp and F3 in the label field: a grouped label picked from the product's stock.
  void btnOpClick();

 private:
  TEntradaQuarteio EntradaQuarteio() const;
  // The checks made while a code arrives, by its kind; false when it was refused.
  bool RecepcaoEtiqueta();
  bool RecepcaoQuarteio();
  bool RecepcaoCaixa();
  bool ProcedenciaRecusada(double idCarcacaPesagem, std::optional<double> idLoteEntrada);
  // The started order that takes the raw material read; false when several do.
  bool LocalizaMateriaPrima(double sequencialProduto);
  bool OrdemDaTabela(double idOrdemProducao) const;
  void AceitaQuarto(const TQuartoLido& quarto, bool liberaPesagem);
  void CriaLeituraEtiqueta();
  void LiberaLeituraEtiqueta();
  // Whether the order's product moves by lot (btnOp shown), as the screen decided it.
  bool btnOpVisivel_ = false;
};

// The weighing screen while it is open.
extern TF_PesagemDesossaDetalhe* F_PesagemDesossaDetalhe;

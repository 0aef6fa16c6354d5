#pragma once
// The deboning weighing station ("Detalhes Entrada Produção"). Opened
// modally by the production entry list, whose line, order row, process,
// parameters and terminal it reads at every use. It owns the scale
// connections: frames arrive as events, are parsed, shown as gross, tare and
// net, and a stable new weight confirms itself when automatic weighing is on.
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "framework/TF_DetailGrid5.h"
#include "scale/TBalanca.h"
#include "scale/TParametrizacaoPeriferico.h"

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
class TPacoteDados;
class TF_PesagemDesossa;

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
  QToolButton* btnEstornoEtiqueta;
  QToolButton* btnUltima;
  QToolButton* btnLote;
  QToolButton* btnRetornarMateriaPrima;
  QFrame* pnlParar;
  QToolButton* b_parar;
  QToolButton* btnOp;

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

  QFrame* Panel_Etiqueta;
  QLabel* pnlMensagem;
  QTableView* DBGrid1;

  // Scale connection.
  QPointer<QSerialPort> ComPortBalanca;
  TPacoteDados* ComDataPacketBalanca;
  QPointer<QTcpSocket> ssClientBalanca;
  TDataSet* qryBalanca;
  TDataSet* Q_Parametros;
  TDataSet* Q_Funcionario;

  static const QString SqlBalancas;
  static const QString SqlPortasBalanca;
  static const QString SqlParametros;
  static const QString SqlFuncionario;
  static const QString SqlNumeroCarcaca;
  static const QString SqlHabilitadoUE;
  static const QString SqlTaraFixa;

 private:
  void CriaBarra();
  QWidget* CriaCabecalho();
  QWidget* CriaPainelPeso();
  QWidget* CriaPainelEntrada();
};

class TF_PesagemDesossaDetalhe : public TCF_PesagemDesossaDetalhe {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossaDetalhe(QWidget* parent = nullptr);
  ~TF_PesagemDesossaDetalhe() override;

  // ---- Screen state shared by the weighing parts ----
  TParametrizacaoPeriferico parametroPeriferico;
  TBalanca* objBalanca = nullptr;
  QList<QObject*> FListaDeBalanca;
  QString PastaTemp;
  bool Pesando = false;
  bool Nova_Pesagem = false;
  double Peso_Gravar = 0;
  double liquido_gravar = 0;
  double numero_carcaca = 0;
  int contador = 0;
  double nPeso1 = 1, nPeso2 = 2, nPeso3 = 3;
  QString arquivo_balanca;
  QString Linha;
  double tara_carretilha_produto = 0, tara_gancheira_produto = 0;
  bool tara_fixa = false;
  double vTaraCarretilha = 0, vtaraVara = 0, vTaraTotalVara = 0, vTaraTotalRecipiente = 0, vTaraBalancim = 0;
  double PesoMedioProduto = 0, PesoMinimo = 0, PesoMinimoBalanca = 0, PesoGancheira = 0;
  double codigoProdutoOld = 0;
  double id_parametro_lote = 0;
  double id_lote_entrada = 0, id_item_recepcao_produto = 0, id_carcaca_pesagem = 0, id_registro_abate = 0,
         id_endereco_almoxarifado = 0;
  quint8 banda = 0, tipo_peca = 0;
  double minimoMesesCronologia = 0, maximoMesesCronologia = 0, sobraProducao = 0;
  QString CodBarra, vUltimoCodigoBarraConfirmado;
  bool LeuEtiquetaRastreabilidade = false, LeuProdutoCompostoBalanca = false;
  bool lendo_gancheira = false, erroEtqGancheira = false, alterandoGancheira = false;
  bool lendo_pallet = false, vLendoPallet = false, vLendoPalletTendal = false, vPesandoPalletTendal = false,
       vLendoPalletAgrupadoPorLote = false, ValidandoPallet = false;
  QString vTipoEtqAgrupadaPorLote;
  double id_tabela_pcp_tendal = 0;
  bool verifica_forma_entrada = false;
  bool leitor_usb = false, erroUSB = false;
  bool v_erro = false;
  bool PermiteGravar = false;
  bool Mensagem = false;
  bool AtualizouOrdem = false;
  bool Cancelou = false;
  int utiliza_rendimento = 0;
  int versaoControleEstoque = 0;
  int exigeMateriaPrimaOP = 0;
  QVariant utiliza_controle_producao;
  bool ProcessoEtiqueta = false;
  bool habilitadoUE = false;
  int v_apuracao_quantidade_expedida = 0;
  QString v_tipo_classificacao;
  QString vFormaMovimentacao;
  QString Usuario_conectado, nomeTerminal;
  double FpLayout = 0;
  QString TempSQL;
  QString v_tipo_recepcao;
  QString v_mensagens_motivos;
  bool utiliza_rfid = false, pesouRFID = false;
  QString UltimaTag, ReaderRFID, ModeloLeitor;

  // ---- Set-up and keys ----
  void FormShow() override;
  TFormaEntrada FormaEntrada() const;
  void DefineFormaEntrada(TFormaEntrada forma);
  void cxRadioGroup1Click();
  void CarregaTaraFixa();
  QVariant ParametroProducao(const char* coluna);
  void AtualizaNumeroCarcaca();
  bool verifica_habilitado_ue();
  void AjustaSeparadores();
  void TocarSom(int Tipo);
  double TaraTotal() const;

  // ---- Scale ----
  void cmbBalancaClick();
  void ComDataPacketBalancaPacket(const QString& pacote);
  void ssClientBalancaRead();
  void LeituraGenerica(const QString& vString);
  void LeituraFixa(const QString& Str);
  void b_LigaOn();
  void b_LigaOff();
  void Timer1Timer();
  void SpeedButton10Click();
  // The confirmation; the packet splitter as sender is the Prix answer.
  void B_ConfirmaClick(QObject* sender);

 signals:
  // A weight passed the confirmation (Peso_Gravar).
  void PesagemConfirmada(double peso);

 protected:
  void B_NovoClick() override {}
  void B_GravaClick() override {}
  void keyPressEvent(QKeyEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  TF_PesagemDesossa& Lista() const;
  QVariant Linha_(const char* campo) const;
  QVariant Ordem(const char* campo) const;
  QVariant Empresa() const;
  void FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
  void AjustaListaBalancas();
  void CriaListaBalancas();
  QObject* BalancaDaLista(int Index) const;
  void ConectaBalanca(const TParametrizacaoPeriferico& parametros);
  void ConfiguraObjetoBalanca();
  void CarregaBalancaSelecionada();
  void FechaBalancas();
  void ZeraComparacao();
  void HabilitaConfirmaSemBalanca();
  void MostraPeso(double bruto, double liquido);
  void PesoNovoEstavel();
  void LiberaConfirmacaoAutomatica();
  bool ModoBalanca() const;
  bool ModoLeitor() const;
  void AplicaFormaEntradaInicial();
  void AplicaPermissoes();
  QString ValidaConfiguracao() const;
  bool Funcionario(const char* campo) const;

  bool mostrado_ = false;
};

// The weighing screen while it is open.
extern TF_PesagemDesossaDetalhe* F_PesagemDesossaDetalhe;

#pragma once
// The entry modes and the tares of the weighing screen without a widget:
// the screen hands in what the operator did and what the station is
// configured with, and paints what comes back. The tare display and the
// recorded tare are always the total computed here from the state, never a
// caption read back.
#include <QString>
#include <optional>

#include "scale/TParametrizacaoPeriferico.h"
#include "station/PinturaPeso.h"

// The item index of the mode radio group.
enum class TModoEntrada : int { Balanca = 0, Manual = 1, Leitor = 2, LeitorBalanca = 3 };

// The letter each weighing stores as FORMA_ENTRADA.
QChar LetraModo(TModoEntrada modo);
bool ModoBalanca(TModoEntrada modo);
bool ModoLeitor(TModoEntrada modo);

// "0.000", the tare and net displays' format: the screen's own.
using pintura_peso::Peso3;

// A handler's refusal: the message for the operator and how large to show it.
struct TRecusa {
  QString mensagem;
  int fonte = 0;
  bool Recusou() const { return !mensagem.isEmpty(); }
};

// Which of the two tare panels shows (exactly one does).
struct TPaineisTara {
  bool pnlTaraGancheira = true;
  bool pnlRecipienteIndustrial = false;
};

// What F8 placed in the hook-rack tare, and the box that announces it.
struct TResultadoF8 {
  bool marcou = false;         // F8 ticked the box (false: it unticked it)
  QString informacao;          // information box, empty when nothing was fixed
  TRecusa recusa;              // the tick refused while labels are read
};

// The product's tares as the product statement returns them.
struct TTarasProduto {
  double tara_carretilha = 0;
  double tara_gancheira = 0;
  double tara_balancim = 0;
};

// The production parameters' fixed tares (used only with tara_fixa).
struct TTarasFixas {
  double TARA_CARRETILHA = 0;
  double TARA_GANCHEIRA = 0;
};

// The tare panel's state. The fields carry the names of the controls and
// of the screen state they stand for.
class TTarasPesagem {
 public:
  double NumEdit1 = 0;          // carriage tare
  double edtTaraGancheira = 0;  // hook-rack tare
  double edtTaraBalancim = 0;   // balance-beam tare
  int edtVaras = 0;             // rods in the container
  double pesoRecipiente = 0;    // weight of the chosen container (lblTaraCarrinho)
  bool cbGancheira = false;
  int SpinGancheira = 1;
  bool SpinGancheiraHabilitado = false;
  bool chkBalancim = false;
  TPaineisTara paineis;

  bool tara_fixa = false;
  double vTaraCarretilha = 0;
  double vTaraBalancim = 0;
  double vtaraVara = 0;
  double vTaraTotalVara = 0;
  double vTaraTotalRecipiente = 0;
  bool alterandoGancheira = false;

  // Carriage + hook rack + container with its rods + balance beam.
  double TaraTotal() const;
  // "-" followed by the total tare: the tare display and the value recorded.
  QString TextoTara() const;
  double Liquido(double bruto) const { return bruto - TaraTotal(); }

  // Leaving the carriage or hook-rack tare: a negative value is refused and
  // the previous value kept, so the focus stays on the edit.
  TRecusa DefineTaraCarretilha(double valor);
  TRecusa DefineTaraGancheira(double valor);

  // The hook-rack box ticked or unticked (by the operator or by code).
  // While traceability labels are being read the tick is refused and the
  // previous one restored.
  TRecusa MarcaGancheira(bool marcada, bool lendoEtiquetas);

  // F8: unticks a ticked box; otherwise ticks it with the product's hook-rack
  // tare, else the fixed parameter (only with tara_fixa and run from the
  // button), and takes the product's beam tare. `produto` is empty when the
  // product has no row.
  TResultadoF8 F8(const std::optional<TTarasProduto>& produto, const TTarasFixas& fixas, bool doBotao,
                  bool lendoEtiquetas);

  // The balance beam ticked or unticked; `temProduto` is a product in Edit3.
  TRecusa MarcaBalancim(bool marcada, bool temProduto);

  // Panels for the product: the container panel only for a product that uses
  // one and outside mode "Leitor". Sets vtaraVara; the caller then reopens the
  // container list and runs setTaraRecipiente.
  void habilitaPaineisTara(bool utilizaRecipienteIndustrial, double taraVara, TModoEntrada modo);

  // The container tare from the chosen container (nothing chosen or the
  // list closed: no container) and the rods. With a container in use the
  // carriage and hook-rack tares are zero.
  void setTaraRecipiente(std::optional<double> pesoRecipienteEscolhido);

  // A product chosen: carriage, beam and hook-rack tares from the product,
  // or from the fixed parameters under tara_fixa, else they stay. The beam
  // follows chkBalancim's rules; its refusal, if any, is returned.
  // `Panel3Visivel`: the tare panel shows (scale modes); the hook-rack tare
  // shows while cbGancheira is ticked. With the container panel nothing changes.
  TRecusa AplicaTarasProduto(const TTarasProduto& produto, const TTarasFixas& fixas, bool Panel3Visivel,
                             bool temProduto);
};

// The station settings and screen state the mode switch decides on.
struct TEntradaModo {
  TModoEntrada modo = TModoEntrada::Balanca;
  TParametrizacaoPeriferico parametroPeriferico;
  QString nomeTerminal;
  bool Q_FuncionarioAberto = false;
  int PERMITE_PESAGEM_DESOSSA_MANUAL = 0;
  int PESAGEM_DESOSSA_LEITOR = 0;
  int versaoControleEstoque = 1;
  bool ChkPesagemManual = false;       // ticked before the switch
  bool arquivoBalanca = false;         // a scale file is configured
  bool tara_fixa = false;
  QString FORMA_MOVIMENTACAO;          // of the selected order
};

// What the mode switch leaves. Optional fields left empty mean "unchanged".
struct TResultadoModo {
  QString erro;                         // "Terminal: ..." error box; the mode is then only half set up
  std::optional<bool> ChkPesagemManualVisivel;
  std::optional<bool> ChkPesagemManualMarcado;
  // Set only when the checks passed:
  bool verifica_forma_entrada = false;
  bool Panel_Etiqueta = false;
  bool CheckBox2Marcado = false;
  bool CheckBox2Visivel = true;
  bool pnlQtdManual = false;
  bool Panel3 = false;
  bool cbGancheiraHabilitado = false;
  bool desmarcaGancheira = false;
  bool ajustarPainelEnderecamento = false;
  bool bloquearLeitor = false;
  bool fechaPortaLeitor = false;        // only when the reader port is open
  bool abrePortaLeitor = false;
  bool liberarLeitor = false;
  std::optional<bool> b_LigaVisivel;
  bool b_LigaDesligadoDesabilitado = false;
  // Go to the first scale row, detach the splitter, reload parametroPeriferico,
  // then (TerminalSemPortaSerial 0) ConfiguraObjetoBalanca for a 'G' routine
  // and ConectaBalanca: both read the reloaded settings, so the screen decides them.
  bool recarregaBalanca = false;
  std::optional<bool> Pesando;
  std::optional<bool> btnOpVisivel;
  bool carregaProdutoDaOrdem = false;   // Edit3 := the order's product, Edit3Exit
  bool SpeedButton10Habilitado = false; // F1
  QString SpeedButton10Legenda;         // empty: unchanged
  bool executaF1 = false;
  std::optional<bool> Panel9;
  std::optional<bool> Edit2SomenteLeitura;
  std::optional<bool> CheckBox1Habilitado;
  std::optional<bool> taraEditavel;     // Label25, NumEdit1 and edtTaraGancheira
  bool B_Confirma = false;
  bool Nova_Pesagem = false;
  // Always, also after a failed check: habilitaPaineisTara, CarregaUltimoRecipiente, setTaraRecipiente.
};

// The mode handler's decisions.
TResultadoModo DecideModo(const TEntradaModo& e);
// The configuration check alone: empty, or the text after "Terminal: " + name.
QString ValidaConfiguracaoModo(TModoEntrada modo, const TParametrizacaoPeriferico& p);

// The manual-weighing switch (acts only with PESAGEM_DESOSSA_LEITOR = 1).
struct TEstadoPesagemManual {
  bool Edit2Editavel = false;
  bool B_Confirma = false;
  bool b_Liga = false;  // the switch on: b_LigaOn runs, off: b_LigaOff runs
  bool Panel9 = false;
  bool Pesando = false;
};
std::optional<TEstadoPesagemManual> ChkPesagemManualClick(bool marcado, int PESAGEM_DESOSSA_LEITOR);

// Leaving the weight: confirm a typed weight under manual weighing.
bool ConfirmaAoSairDoPeso(bool ChkPesagemManual, double peso);
// Leaving the quantity: confirm in mode "Manual" with a weight and a quantity.
bool ConfirmaAoSairDaQuantidade(TModoEntrada modo, double peso, double quantidade);

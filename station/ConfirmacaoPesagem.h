#pragma once
// The confirmation of a weighing, without widgets: a snapshot of what the
// screen holds goes in (TInstantaneoConfirmacao), and Confirma runs the whole
// sequence: the gate checks in their order, the label layouts, the piece
// count and weight per piece, the lot, the product's weight limits, then the
// recording with its labels under the order's lock. What comes back is a
// value: the refusal, the pieces, the label bytes and the closing steps. The
// screen, the load tool, the kill campaign and the benchmarks all run it; the
// tests drive it with tables of snapshots.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "host/Query.h"
#include "labels/EtiquetaPesagem.h"
#include "station/GravacaoPesagem.h"
#include "station/RequisitosDestino.h"
#include "station/TarasPesagem.h"
#include "station/TotaisPesagem.h"

// A refusal for the operator: ExibeMensagem at the font size (or the
// weighing message form, when `formulario`), with the error sound.
struct TRecusaConfirmacao {
  QString mensagem;
  int tamanhoFonte = 27;
  bool formulario = false;  // TF_MensagensPesagemDesossa without the release button
  bool silenciosa = false;  // stop without a message (the check showed its own, or none is due)
  bool operator==(const TRecusaConfirmacao&) const = default;
};

// The screen state the gate checks look at, in the names the screen uses.
struct TEntradaPortao {
  std::optional<TModoEntrada> modo;  // none when no entry mode is chosen
  QString codigoProduto;  // Edit3
  QVariant idTabelaPcp;   // the list row's PCP table
  bool painelEtiquetaVisivel = false;
  QString etiqueta;  // Edit6
  QString etiquetaPadrao;
  bool etiquetaAceitaFoco = false;  // the label field can take focus
  bool leitorTecladoAtivo = false;
  bool etiquetaRastreabilidade = false;    // a traceability label was read
  bool etiquetaProdutoComposto = false;    // a composite-product label was read
  bool palletAgrupadoLido = false;
  int utilizaQuebraFrioDesossa = 0;
  bool confirmaHabilitado = true;  // what the screen decided for B_Confirma
};

// The piece count and the weight to record (before the per-piece division).
struct TEntradaPeso {
  TModoEntrada modo = TModoEntrada::Balanca;
  bool gancheira = false;  // cbGancheira
  int spinGancheira = 1;
  bool painelQtdManualVisivel = false;
  double qtdManual = 1;
  bool pesagemManual = false;  // ChkPesagemManual
  double pesoGravar = 0;       // Peso_Gravar
  double pesoDigitado = 0;     // Edit2
};

// The product's weight limits. The screen shows the kilograms; the decision
// is taken in whole grams against the exact percentages, so a weight exactly
// on a limit is never refused by a rounding of binary fractions.
struct TLimitesPeso {
  double padrao = 0;  // PesoMedioProduto
  double minimo = 0;  // PesoMinimo (and PesoMinimoBalanca)
  double maximo = 0;
  qint64 padraoGramas = 0;
  // The two percentages with six decimals (per cent x 10^6): the minimum is
  // padraoGramas * minimoMilionesimos / 10^8 grams.
  qint64 minimoMilionesimos = 0;
  qint64 maximoMilionesimos = 0;
};

// A weight in kilograms as whole grams (weights carry three decimals).
qint64 Gramas(double quilos);
// A decimal as the database gives it (text or number), scaled by 10^casas
// and rounded: exact for the decimals a percentage column holds.
qint64 DecimalEscalado(const QVariant& valor, int casas);

// The remaining-pieces rule.
struct TEntradaRestantes {
  double qtdeRestanteProduto = 0;  // QTDE_RESTANTE_PRODUTO of the totals
  double restantes = 0;            // Restantes
  QString origem;                  // the row's ORIGEM
  int quantidade = 1;
  int exigeProdutoMateriaPrimaOp = 0;
  int versaoControleEstoque = 0;
};

// ValidaProdutoFamilia's inputs.
struct TEntradaFamilia {
  QString codigoProduto;
  int versaoControleEstoque = 0;
  int utilizaRendimento = 0;
  QVariant idFamilia;  // the row's ID_FAMILIA
  QString descFamilia;
  QVariant idTabelaPcp;
};

// ValidaDataAbate's inputs.
struct TEntradaDataAbate {
  std::optional<QDate> dataAbateOrdem;  // the row's slaughter date
  std::optional<QDate> dataAbateCaixa;  // the label box's (Q_LoteEntrada)
  QString numeroCaixa;
  // The destination's slaughter-date rule of the label reading, decided for
  // the order being recorded: the production parameter, and the order.
  int dataAbateMercadoDestino = 0;
  double idOrdemProducao = 0;
};

// The weighing message form's log row.
struct TLogPesagem {
  QVariant idPesagemDesossa;  // the grid's current row
  QString usuario;            // Usuario_conectado
  QString descricao;          // Mensagem
  QVariant idOrdemProducao;
};

// The lot check's inputs (Q_Lote).
struct TEntradaLote {
  int utilizaRendimento = 0;
  QString origem;          // the row's ORIGEM
  QString numeroLote;      // Edit4
  double idParametroLote = 0;
  QVariant idEspecieGado;  // the species chosen
  QString usuario;
  QVariant codigoEmpresa;
  QVariant idFamilia;      // the row's ID_FAMILIA
};

// The yield checks of a piece (utiliza_rendimento = 1).
struct TEntradaRendimento {
  int utilizaRendimento = 0;
  int tipoPeca = 0;                  // the quarter's piece type read, 0 when none
  QVariant idFamilia;                // the row's ID_FAMILIA
  QString descFamilia;
  QString operacao;                  // the row's OPERACAO
  QString formaMovimentacaoProduto;  // vFormaMovimentacao
  bool caixaDeItemPcp = false;       // the label's box belongs to a PCP table item
};

// How long a station waits for another station's lock before it is told so.
inline constexpr int kEsperaBloqueioMs = 5000;

// What the screen holds when F5 is pressed (or the cycle confirms by itself).
struct TInstantaneoConfirmacao {
  QVariant idOrdemProducao;  // the selected order
  QVariant idTabelaPcp;      // its table
  QString codigoProduto;     // Edit3, trimmed
  TEntradaPortao portao;
  TEntradaFamilia familia;
  // Modes "Leitor" and "Leitor e Balança": the carcass behind the label.
  TCarcacaLida carcaca;
  TEntradaDataAbate dataAbate;

  TEntradaPeso peso;
  // When the reading that freed the weight arrived (ms of the scale
  // connection's clock); none for a weight typed.
  std::optional<qint64> leituraEm;
  bool novaPesagem = false;  // Nova_Pesagem

  // The remaining-pieces rule, decided again on the server under the
  // order's lock with the totals of `totais`.
  TEntradaRestantes restantes;
  TEntradaTotais totais;
  TEntradaLote lote;
  TEntradaRendimento rendimento;
  QVariant limitePesoMinimo, limitePesoMaximo;  // production parameters
  double numeroCarcaca = 0;                     // for the log text

  // The recording, as the screen fills it; the unit sets the weight, the
  // pieces, the product key and the weighing id.
  TPesagemConfirmada pesagem;
  // Labels: the destination's (when the order's destinations ask for one;
  // layout and state are read by the unit) and the line's.
  TDadosEtiquetaDestino etiquetaDestino;
  std::optional<TDadosEtiquetaLinha> etiquetaLinha;
  QString portaImpressora;
};

// The closing steps the screen carries out, in the screen's terms.
struct TResultadoConfirmacao {
  std::optional<TRecusaConfirmacao> recusa;  // shown with the error sound; v_erro
  QString erro;                              // the ".:: Erro ::." box; nothing of it stays
  bool erroImpressora = false;               // the printer's: shown large, with what to check
  QList<TPecaGravada> pecas;                 // committed, with their labels printed
  QByteArray etiqueta;                       // the bytes the printer took
  TLimitesPeso limites;                      // for PesoMedioProduto, PesoMinimo, PesoMinimoBalanca
  QString mensagemLog;                       // Mensagem
  QString foco;                              // "Lote", "TaraGancheira", "TaraCarretilha", "Etiqueta" or empty
  bool fechaPesagem = false;                 // F1 closes the weighing
  bool desligaPesando = false;               // Pesando := false
  bool chegouAGravacao = false;              // the closing steps of a recording run
  bool reiniciaCiclo = false;                // nothing more for this piece: the cycle reset runs
  // The piece on the scale is still to be recorded (Nova_Pesagem stays set).
  bool pecaPendente = false;
  // "Peso Confirmado!": recorded, printed and nothing refused.
  bool Confirmada() const { return !pecas.isEmpty() && !recusa && erro.isEmpty(); }
};

class TConfirmacaoPesagem {
 public:
  explicit TConfirmacaoPesagem(QSqlDatabase db) : db_(std::move(db)) {}

  // The whole confirmation of one snapshot; see the top of this file.
  TResultadoConfirmacao Confirma(const TInstantaneoConfirmacao& e);
  // A load read from one label (`e.pesagem.carga`, every box with the
  // weight it records): the label layouts, the reading's age when the scale
  // gave the weight, each box's weight within the product's limits (decided
  // here, before anything is written; a grouped label's quantity has no
  // limits), then one recording of every box, the pallets
  // `palletsDesmontar` dismantled in the same transaction,
  // all labels out before the one commit. Nothing of the load stays on a
  // refusal, a box consumed meanwhile or a printer that took none of its
  // labels; a label that failed after others went out leaves the load
  // recorded, as it does a weighing's.
  TResultadoConfirmacao ConfirmaCarga(const TInstantaneoConfirmacao& e, const QList<double>& palletsDesmontar,
                                      bool limitesPorCaixa = true);

  // The one place where a reading too old to be recorded is refused; the
  // scale's freshness rule is set here by whoever knows the scale's bound.
  using TValidadeLeitura = std::function<std::optional<TRecusaConfirmacao>(const TInstantaneoConfirmacao&)>;
  void DefineValidadeLeitura(TValidadeLeitura validade) { validadeLeitura_ = std::move(validade); }

  // Told right before the labels go to the printer and right after it took
  // them ("imprimindo", "impresso"): the journal a load or kill run keeps.
  using TDiarioImpressao = TAvisoImpressao;
  void DefineDiarioImpressao(TDiarioImpressao diario) { diario_ = std::move(diario); }

  // The longest wait for another station's lock on the order (or a box)
  // before the operator is told so; 0 waits without bound.
  void DefineEsperaBloqueioMs(int ms) { esperaBloqueioMs_ = ms; }

  // The lot of a yield-controlled row: typed, and one the user may use for
  // the species chosen and the row's family.
  std::optional<TRecusaConfirmacao> ValidaLote(const TEntradaLote& e);
  // The same lot for the species of every carcass of a hook rack read.
  std::optional<TRecusaConfirmacao> ValidaLoteGancheira(const TEntradaLote& lote, const QList<TPecaGancheira>& pecas);

  // The product within the yield family of the quarter read (mode "Leitor
  // e Balança"), or within the row's family.
  std::optional<TRecusaConfirmacao> ValidaRendimento(const QString& codigoProduto, TModoEntrada modo,
                                                     const TEntradaRendimento& e);

  // Gate checks 3, 4, 6, 7, 8, 9 and 10, in that order: the first refusal.
  std::optional<TRecusaConfirmacao> Portao(const TEntradaPortao& e);

  static int Quantidade(const TEntradaPeso& e);
  static double PesoAGravar(const TEntradaPeso& e);
  static double PesoPorPeca(double pesoGravar, int quantidade);

  // "Operação não Permitida! Quantidade de peças esgotada! " when it applies.
  static std::optional<TRecusaConfirmacao> Restantes(const TEntradaRestantes& e);

  // SEQUENCIAL_PRODUTO of the product typed, 0 when unknown.
  double SequencialProduto(const QString& codigoProduto);
  TLimitesPeso Limites(const QString& codigoProduto, const QVariant& limitePesoMinimo,
                       const QVariant& limitePesoMaximo);
  static TLimitesPeso LimitesDoPadrao(const QVariant& pesoBruto, const QVariant& limitePesoMinimo,
                                      const QVariant& limitePesoMaximo);
  // The weight limits: modes "Manual" and "Leitor" accept anything, a
  // hook-rack weighing of several pieces too; otherwise the weight per piece
  // must lie within [minimo, maximo], the ends included.
  static std::optional<TRecusaConfirmacao> AvaliaPeso(TModoEntrada modo, int quantidade, double pesoPorPeca,
                                                      const TLimitesPeso& limites);
  // Mensagem: the log text of a weighing, prefixed for weight refusals.
  static QString Mensagem(double idPesagem, double numeroCarcaca, double pesoPorPeca, bool pesoInvalido);
  void GravaLog(const TLogPesagem& log);

  std::optional<TRecusaConfirmacao> ValidaProdutoRecepcao(const QString& codigoProduto, const QVariant& idOrdemProducao,
                                                          const QVariant& idTabelaPcp);
  std::optional<TRecusaConfirmacao> ValidaProdutoFamilia(const TEntradaFamilia& e);
  std::optional<TRecusaConfirmacao> ValidaDataAbate(const TEntradaDataAbate& e);

  // The destination's label: printed when IMPRIME_ETIQUETA = 1.
  struct TEtiquetaDestino {
    bool imprime = false;
    QVariant layout, ativo;
  };
  TEtiquetaDestino EtiquetaDestino(const QVariant& idOrdemProducao);

 private:
  // What the checks of one piece read, in one statement.
  struct TLeiturasPeca {
    double sequencialProduto = 0;
    QVariant pesoBruto;
    bool tabelaConcluida = false;
    QVariant recepcoes;  // null: the order row has no reception
    bool recebido = false;
    bool sobra = false;
    bool daFamilia = false;
    TEtiquetaDestino etiqueta;
  };
  // The keys a check reads by; one left out is one the check does not look at.
  struct TChavesLeitura {
    std::optional<QVariant> ordem = {}, tabela = {}, familia = {};
    std::optional<QString> codigo = {};
  };
  // The reads of a confirmation's piece, made once when the confirmation
  // starts and served to every check that asks by the same keys; any other
  // question reads on its own.
  TLeiturasPeca Le(const TChavesLeitura& chaves);
  class TLeiturasDaConfirmacao;
  std::optional<std::pair<TChavesLeitura, TLeiturasPeca>> lidas_;
  bool LotePermitido(const TEntradaLote& e);
  bool Existe(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> parametros);
  // The gate checks; the carcass the destination check finds through the
  // box goes into the weighing.
  std::optional<TRecusaConfirmacao> PassaPortao(const TInstantaneoConfirmacao& e, TPesagemConfirmada& pesagem);
  std::optional<TRecusaConfirmacao> RecusaLayouts(const TInstantaneoConfirmacao& e, std::optional<TDadosEtiquetaDestino>& destino);
  void Grava(const TInstantaneoConfirmacao& e, TPesagemConfirmada p, TResultadoConfirmacao& r, int quantidade,
             double pesoGravar,
             const std::optional<TDadosEtiquetaDestino>& destino, std::function<void()> aposPecas = {});
  QSqlDatabase db_;
  TValidadeLeitura validadeLeitura_;
  TDiarioImpressao diario_;
  int esperaBloqueioMs_ = kEsperaBloqueioMs;
};

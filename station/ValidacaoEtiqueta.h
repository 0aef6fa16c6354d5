#pragma once
// The rules a raw-material box label must pass before its box may be weighed
// in deboning, without widgets: the screen hands in the code and what it
// holds (TEntradaValidacao), the rules run in their order and give back a
// verdict: accepted with the box's fields and what the screen does next, or
// refused with the operator's text and how it is shown. The rules only read;
// a refusal changes nothing in the database. The screen, label-decode and
// the tests run this one class.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "host/Query.h"
#include "station/TarasPesagem.h"
#include "traceability/ConsultasEtiqueta.h"

// What the screen holds when a box label is validated.
struct TEntradaValidacao {
  QString CodBarra;  // the code read, trimmed
  TModoEntrada modo = TModoEntrada::Leitor;

  // The list's line row.
  double codigoEmpresa = 0;
  double idLinhaProducao = 0;
  int bloqueiaMateriaPrimaVencida = 0;
  // The list's production-order row.
  double idTabelaPcp = 0;
  double idOrdemProducaoLinha = 0;  // the row's id_ordem_producao
  QString operacao;                 // OPERACAO
  std::optional<QDate> dataAbateOrdem;
  QDate dataOrdem;                  // DATA
  int reclasProdutosEntrDesossa = 0;
  // Production parameters.
  int utilizaQuebraFrioDesossa = 0;
  int pecasMaximaGancheira = 0;
  int dataAbateMercadoDestino = 0;
  // The order chosen in the order combo (Q_OrdemProducao); none when no
  // order is chosen.
  std::optional<double> idOrdemProducao;
  double idRecepcaoItemRastreado = 0;
  double idRecepcaoProduto = 0;

  // Screen state.
  int versaoControleEstoque = 0;
  int utilizaControleProducao = 0;
  bool lendoPallet = false;     // vLendoPallet
  bool lendoGancheira = false;  // lendo_gancheira
  QString formaMovimentacao;    // vFormaMovimentacao
  bool manualMarcado = false;   // "F12 - Manual "
  QString tipoLeitor;           // 'S' serial, 'L' keyboard type
  bool pesagemManual = false;   // "Pesagem Manual"
  QString codigoProduto;        // Edit3
  int protocoloBalancaPrix = 0;
  bool automaticaVisivel = false;  // "&Pesagem Automática" shown
};

// How a refusal reaches the operator.
enum class TFormaRecusa {
  Mensagem,      // ExibeMensagem with the text size
  Painel,        // the panel mode of TF_Mensagem, first button only
  PainelLinhas,  // the lines mode of TF_Mensagem
  Dialogo,       // an information box with OK
};

// What the refusal clears for the next reading.
enum class TReinicioEtiqueta {
  Nenhum,
  Etiqueta,  // when "F12 - Manual " is ticked: the label field enabled, empty, focused
  Recepcao,  // the label field and the screen's product data cleared
};

struct TRecusaEtiqueta {
  QString mensagem;
  int tamanho = 20;
  TFormaRecusa forma = TFormaRecusa::Mensagem;
  bool som = true;  // the error sound
  TReinicioEtiqueta reinicio = TReinicioEtiqueta::Etiqueta;
  bool focaProduto = false;  // the focus goes to the product field instead of the label field
  bool operator==(const TRecusaEtiqueta&) const = default;
};

// The slaughter record of the carcass behind the box.
struct TRegistroAbateCaixa {
  double idRegistroAbate = 0;
  double idEspecie = 0, idTipificacao = 0, idQualidade = 0;
  std::optional<QDate> dataAbate;
  int minimoMesesCronologia = 0, maximoMesesCronologia = 0;
  double idDestinoProcedencia = 0;
};

// The box's fields as the accepted label loads them into the screen.
struct TCaixaLida {
  QString numeroCaixa;
  int tipoPeca = 0;
  double id_lote_entrada = 0;
  double id_endereco_almoxarifado = 0;
  double id_carcaca_pesagem = 0;
  double banda = 0;
  int sobraProducao = 0;
  // Edit3 and Label13; none when the product the operator typed stays.
  std::optional<QString> codigoProduto;
  QString descProduto;
  // Edit2: the label's weight; none in "Leitor e Balança" (the scale gives it).
  std::optional<double> peso;
  // SpinGancheira (and cbGancheira above 1); none where it is not set.
  std::optional<int> pecas;
  QString tipoRecepcao;  // v_tipo_recepcao
  int apuracaoQuantidadeExpedida = 0;
  QString tipoClassificacao;
  bool produtoComposto = false;  // LeuProdutoCompostoBalanca
  std::optional<TRegistroAbateCaixa> registro;
  TLoteEntrada lote;  // the stock row, for the checks that follow the reading
};

// ajustarFormaEntrada: the entry mode the order's reading settings ask for.
struct TAjusteFormaEntrada {
  bool mostraConfLeitor = false;
  TModoEntrada modo = TModoEntrada::Balanca;
  QString mensagem;  // lblMensagem
  // "&Pesagem Automática": untouched, or enabled and ticked or not.
  std::optional<bool> automaticaMarcada;
  std::optional<bool> automaticaHabilitada;
  bool operator==(const TAjusteFormaEntrada&) const = default;
};

// What the screen does with an accepted label.
enum class TAcaoAceite {
  Nenhuma,      // the box is only validated and its fields loaded
  Confirma,     // B_Confirma: the weighing is recorded at once with the label's weight
  AbrePesagem,  // F1: the weighing opens and waits for the scale
};

struct TVereditoEtiqueta {
  std::optional<TRecusaEtiqueta> recusa;
  TCaixaLida caixa;
  TAcaoAceite acao = TAcaoAceite::Nenhuma;
  std::optional<TAjusteFormaEntrada> ajuste;
  bool erroUSB = false;
  bool erroEtqGancheira = false;
  bool Aceito() const { return !recusa; }
};

class TValidacaoEtiqueta {
 public:
  explicit TValidacaoEtiqueta(QSqlDatabase db = DataBase()) : db_(std::move(db)) {}

  // A box label read at the screen.
  TVereditoEtiqueta validarEtiquetaCaixa(const TEntradaValidacao& e);
  // One box of a pallet at its confirmation: fewer rules, and no next step.
  TVereditoEtiqueta validarEtiqueta(const TEntradaValidacao& e);

  // The smaller checks.
  bool validacaoProcedenciaAtiva(double idLinhaProducao);
  // The refusal when the origin is not allowed for the order.
  std::optional<TRecusaEtiqueta> validarProcedenciaOrdem(double idOrdemProducao, double idDestinoProcedencia);
  // procedenciaNaoPermitida: the origin of the box's carcass checked
  // against the order, when the line asks for it.
  std::optional<TRecusaEtiqueta> procedenciaNaoPermitida(const TEntradaValidacao& e, double idCarcacaPesagem,
                                                         std::optional<double> idLoteEntrada);
  bool exigeDataAbateIgual(const TEntradaValidacao& e);
  bool materiaPrimaEmOrdemAtiva(const TEntradaValidacao& e, const QString& codigoProduto);
  bool exigeSobraProducao(double idTabelaPcp, const QString& codigoProduto);
  TAjusteFormaEntrada ajustarFormaEntrada(const TEntradaValidacao& e, const QString& codigoProduto);
  bool etiquetaSemQuarteio(const QString& numeroCaixa);
  // The active rail order of the company, or the refusal.
  struct TOrdemTendal {
    double idTabelaPcp = 0;
    std::optional<TRecusaEtiqueta> recusa;
  };
  TOrdemTendal localizarOrdemTendal(double codigoEmpresa);
  // The refusal of a pallet holding a blocked box: the newest open block
  // among the boxes, in the pallet's words.
  QString BloqueioPallet(const QList<double>& idsLoteEntrada);

  std::optional<TRegistroAbateCaixa> RegistroAbate(double idCarcacaPesagem, std::optional<double> idLoteEntrada,
                                                   double banda);

  // A box whose product moves without labels through the production is
  // refused as the code arrives, with a reception reset.
  static std::optional<TRecusaEtiqueta> RecusaMovimentacao(const TLoteEntrada& lote);
  // The box in stock the whole code names, looked up as the code arrives
  // (none when it names none), or its refusal.
  struct TRecepcaoCaixa {
    std::optional<TLoteEntrada> lote;
    std::optional<TRecusaEtiqueta> recusa;
  };
  TRecepcaoCaixa RecepcaoCaixa(const TEntradaValidacao& e);

  // The refusal conventions: the flags the screen carries, then the verdict.
  static bool Recusa(const TEntradaValidacao& e, TVereditoEtiqueta& v, TRecusaEtiqueta recusa);
  static bool RecusaRecepcao(const TEntradaValidacao& e, TVereditoEtiqueta& v, const QString& mensagem);
  // The trace and SIF rules on a stock box: the operator's text of a refusal.
  std::optional<QString> Rastreio(const TEntradaValidacao& e, const TLoteEntrada& lote);
  std::optional<QString> Sif(const TEntradaValidacao& e, const TLoteEntrada& lote);
  // The type of the traced reception of a box ('R' is the one acted upon); empty when none.
  QString TipoRecepcao(double idLoteEntrada);

 private:
  enum class TValidador { Caixa, Pallet };
  TVereditoEtiqueta Valida(const TEntradaValidacao& e, TValidador validador);
  bool Regras(const TEntradaValidacao& e, TValidador validador, TVereditoEtiqueta& v);
  bool Aceita(const TEntradaValidacao& e, TValidador validador, TVereditoEtiqueta& v);
  std::optional<QString> Bloqueio(const TEntradaValidacao& e, const TLoteEntrada& lote);
  QString TextoBloqueio(const QList<double>& idsLoteEntrada, bool pallet);
  std::optional<QString> RecepcaoFisica(const TEntradaValidacao& e, const TLoteEntrada& lote);
  std::optional<QString> Validade(const TEntradaValidacao& e, const TLoteEntrada& lote);
  bool PesagemDaCaixa(double idLoteEntrada);
  void ProdutoDaCaixa(const TEntradaValidacao& e, const TLoteEntrada& lote, TCaixaLida& caixa);
  QSqlDatabase db_;
};

// The company's production parameters the rules read (the screen has them
// in its parameter set; the tools read them here).
void PreencheParametrosValidacao(TEntradaValidacao& e, QSqlDatabase db = DataBase());

// The order chosen on the screen (Q_OrdemProducao): its trace and physical
// reception; none when the order is gone.
void PreencheOrdemEscolhida(TEntradaValidacao& e, double idOrdemProducao, QSqlDatabase db = DataBase());

// What a station holds when it opens on a row of a production order with
// nothing read yet (the row's product typed), for the tools that validate
// labels as that station would: the row is idOrdemProducao, or the order's
// first in the list's order. None when the station, the order or the row
// is not there.
struct TEstacaoValidacao {
  QString terminal;
  double codigoEmpresa = 0;
  double idTabelaPcp = 0;
  std::optional<double> idOrdemProducao;
  TModoEntrada modo = TModoEntrada::Leitor;
};
std::optional<TEntradaValidacao> EntradaDaEstacao(const TEstacaoValidacao& estacao, QSqlDatabase db = DataBase());

// The origins an order allows, by their abbreviation, for the operator.
QString ListaProcedenciasOrdem(double idOrdemProducao, QSqlDatabase db = DataBase());

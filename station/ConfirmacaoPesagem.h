#pragma once
// The rules of a weighing confirmation, without widgets: the gate checks in
// their order, the piece count and weight per piece, the product's weight
// limits with the logged refusal, and the product/reception/family/slaughter
// date checks. The screen fills the entries from its state and shows what
// comes back; the tests drive the same class with tables.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

#include "host/Query.h"
#include "station/TarasPesagem.h"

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

struct TLimitesPeso {
  double padrao = 0;  // PesoMedioProduto
  double minimo = 0;  // PesoMinimo (and PesoMinimoBalanca)
  double maximo = 0;
};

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
  bool regraDestinoAplica = false;  // the destination's slaughter-date rule of the label reading
};

// The weighing message form's log row.
struct TLogPesagem {
  QVariant idPesagemDesossa;  // the grid's current row
  QString usuario;            // Usuario_conectado
  QString descricao;          // Mensagem
  QVariant idOrdemProducao;
};

class TConfirmacaoPesagem {
 public:
  explicit TConfirmacaoPesagem(QSqlDatabase db = DataBase()) : db_(std::move(db)) {}

  // Gate checks 3, 4, 6, 7, 8, 9 and 10, in that order: the first refusal.
  std::optional<TRecusaConfirmacao> Portao(const TEntradaPortao& e);

  static int Quantidade(const TEntradaPeso& e);
  static double PesoAGravar(const TEntradaPeso& e);
  static double PesoPorPeca(double pesoGravar, int quantidade);

  // "Operação não Permitida! Quantidade de peças esgotada! " when it applies.
  static std::optional<TRecusaConfirmacao> Restantes(const TEntradaRestantes& e);

  // SEQUENCIAL_PRODUTO of the product typed, 0 when unknown.
  double SequencialProduto(const QString& codigoProduto);
  TLimitesPeso Limites(const QString& codigoProduto, double limitePesoMinimo, double limitePesoMaximo);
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
  bool Existe(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> parametros);
  QSqlDatabase db_;
};

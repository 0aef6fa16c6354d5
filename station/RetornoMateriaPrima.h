#pragma once
// The raw-material return, without widgets: the box read and its checks, the
// recording of a return (its new box, stock movement and label, whole or not
// at all, through the weighing's two-phase recording), the returns of an
// order, their reversal and the second copy of a return's label. Every
// statement of the return screen and its dialogs lives here. Weights are
// compared in thousandths of a kilogram, as whole numbers.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <variant>

#include "station/GravacaoPesagem.h"

// A weight in thousandths of a kilogram, rounded to the nearest.
qint64 Milesimos(double quilos);
QString TextoPeso(qint64 milesimos);  // "10.000"

// The operator texts of the return.
inline const QString kEtiquetaInvalidaRetorno =
    QStringLiteral("Etiqueta inválida, ou não Efetuada a Entrada na Desossa!");
inline const QString kSemOrdemRetorno = QStringLiteral("Não foi encontrada a Ordem de Produção para a Etiqueta Lida!");
inline const QString kEtiquetaBaixada = QStringLiteral("Operação não permitida! Esta Etiqueta já foi baixada no estoque!");
inline const QString kEtiquetaCancelada =
    QStringLiteral("Operação não permitida! Esta Etiqueta foi Cancelada ou Utilizada na Entada Desossa!");
inline const QString kSemPesagensRetorno = QStringLiteral("ATENÇÃO! Não existe(m) pesagem(s) para esta operação.");
inline const QString kEtiquetaNaoInformada = QStringLiteral("Operação não permitida! Etiqueta não informada!");
inline const QString kRetornoInexistente =
    QStringLiteral("Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !");
inline const QString kEstornoRealizado = QStringLiteral("Estorno realizado com sucesso!");
inline const QString kRetornoJaEstornado = QStringLiteral("Este retorno já foi estornado em outra estação.");
inline const QString kSegundaViaExpedida = QStringLiteral(
    "Número de Etiqueta inexistente ou já expedida!\nCaso a etiqueta for expedida, utilize a reimpressão.");
inline const QString kMotivoNaoLocalizado = QStringLiteral("Motivo Impressão 2ª Via não Localizado!");
inline const QString kMotivoObrigatorio = QStringLiteral("É obrigatório informar o motivo da 2ª Via da Etiqueta!");
inline const QString kMarcaSegundaVia = QStringLiteral("2ª Via");
// The Part's weight text: the box's deboning weight and the total returned with this one.
QString TextoPesoRetorno(qint64 pesoDesossa, qint64 totalRetornado);

// The box read (Q_DadosEtiqueta).
struct TCaixaLidaRetorno {
  double idLoteEntrada = 0;
  QString numeroCaixa;
  double sequencialProduto = 0;
  QString codigoProduto, descricaoProduto;
  QDate dataProducao, dataValidade;
  qint64 pesoDesossa = 0;  // thousandths
  qint64 retornado = 0;    // thousandths already returned
  double idTabelaPcp = 0;
  QVariant idIdioma;
  QVariant idLayout;  // the material's ID_LAYOUT_EXP
  bool imprimeEtiqueta = false;
};

// One return of the order (Q_PesagemRetorno / the reversal's Q_DadosEtiqueta).
struct TRetornoRegistrado {
  double idRetorno = 0;
  double idLoteEntradaRetorno = 0;
  QString numeroCaixa;
  QString descricaoProduto;
  QString codigoProduto;
  QDate dataProducao, dataValidade;
  qint64 peso = 0;
  double pecas = 0;
  bool expedido = false, cancelado = false, segundaVia = false;
  QVariant idIdioma;
  QVariant idLayout;
  bool imprimeEtiqueta = false;
};

// A product weighed in deboning on the order's production table, with the
// order that weighed it.
struct TProdutoRetorno {
  QString codigo, descricao;
  double idOrdemProducao = 0;
};

// What the operator confirmed.
struct TRetornoConfirmado {
  double idOrdemProducao = 0;
  double idLinhaProducao = 0;
  TCaixaLidaRetorno caixa;
  qint64 liquido = 0;  // thousandths
  qint64 tara = 0;
  int pecas = 1;
  QString nomeTerminal;
};

// The label of a return's box from the material's layout: a record layout
// or a template layout, its query bound with the box. A second copy carries
// the "2ª Via" marking. Raises ETerva with the operator's text.
QByteArray EtiquetaCaixaRetorno(QSqlDatabase db, double idLayout, double idLoteEntrada, const QString& numeroCaixa,
                                const QVariant& idIdioma, bool segundaVia);

// The output of a return's recording: the new box's label to `porta`.
class TSaidaRetorno : public TSaidaEtiqueta {
 public:
  TSaidaRetorno(QString porta, QVariant idLayout, QVariant idIdioma, bool imprime);
  QList<QByteArray> Monta(const TPesagemConfirmada& p, const QList<TPecaGravada>& pecas, QSqlDatabase& db) override;
  void Envia(const QByteArray& etiqueta) override;

 private:
  QString porta_;
  QVariant idLayout_, idIdioma_;
  bool imprime_;
};

enum class TSituacaoEstornoRetorno { Estornado, JaEstornado, Expedido, Cancelado };

class TRetornoMateriaPrima {
 public:
  explicit TRetornoMateriaPrima(QSqlDatabase db);

  // The box read on the order, or the operator's refusal.
  std::variant<TCaixaLidaRetorno, QString> CaixaLida(const QString& numeroCaixa, double idOrdemProducao);
  // What the box returned so far, in thousandths (Q_ValidaPesoRestante).
  qint64 Retornado(double idLoteEntradaLido);
  // The checks before the recording; the server checks the weight again
  // with the box locked.
  std::optional<QString> Recusa(const TRetornoConfirmado& r);
  // Records the return and prints its label to `porta`: nothing stays when
  // anything fails (the result carries the text).
  TResultadoGravacao Grava(const TRetornoConfirmado& r, const QString& porta);

  // The product field: the product of that code weighed on the order's
  // production table, on the order itself when it weighed it; none when the
  // table weighed no such product.
  std::optional<TProdutoRetorno> Produto(const QString& codigo, double idOrdemProducao);
  QString CodigoProdutoDaOrdem(double idOrdemProducao);
  // The pick lists of the product search (bound with ID_ORDEM_PRODUCAO) and
  // of the label search (ID_ORDEM_PRODUCAO and CODIGO_PRODUTO), over the rows
  // the product field and the label read accept.
  static QString SqlPesquisaProduto();
  static QString SqlPesquisaEtiqueta();

  QList<TRetornoRegistrado> Retornos(double idOrdemProducao);
  TSituacaoEstornoRetorno Estorna(double idRetorno);
  static QString TextoSituacao(TSituacaoEstornoRetorno s);

  // ---- Second copies ----
  bool PermiteSegundaVia(const QString& usuario);
  // The box to reprint when it is still in stock and not on an order.
  std::optional<TRetornoRegistrado> CaixaSegundaVia(double idLoteEntrada);
  // The reason's description, none when the code names no reason.
  std::optional<QString> Motivo(const QString& codigo);
  // Prints the second copy and, only once the printer took it, marks the
  // box and records the event with its reason and releaser in one
  // transaction. Raises ETerva with the operator's text; nothing is
  // recorded then.
  QByteArray ImprimeSegundaVia(const TRetornoRegistrado& caixa, double idMotivo, const QString& porta,
                               const QString& estacao, const QString& liberadoPor);

 private:
  QSqlDatabase db_;
};

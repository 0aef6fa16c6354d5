#pragma once
// Order, product and lot choice of the weighing screen without a widget: the
// statements (every value a bound parameter) and the product and lot exits
// as classes that return what the screen is to show and do.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

#include "station/TarasPesagem.h"

// What decides which sub-selects form the product statement.
struct TRegraProduto {
  int versaoControleEstoque = 1;
  int utiliza_rendimento = 0;
  int exigeMateriaPrimaOP = 0;
  int RECLAS_PRODUTOS_ENTR_DESOSSA = 0;
  int permitir_subst_mp_ent_prod = 0;
  bool temFamilia = false;  // the production row has an ID_FAMILIA
};

// The product statement. Parameters: :ID_TABELA_PCP and :SEQUENCIAL_PRODUTO_OP
// (the selected order's table and raw material), :ID_FAMILIA, :CODIGO_EMPRESA.
// With FiltroPesquisa the search dialog's two titled columns, otherwise the
// eight columns the product choice reads.
QString sqlBuscaProduto(const TRegraProduto& regra, bool FiltroPesquisa);

// Both minimum weights: limite_peso_minimo % of the product's gross weight.
double PesoMinimoProduto(double limite_peso_minimo, double PesoMedioProduto);

// The statements of the selection lists.
namespace sql_selecao {
// The station's orders: what the order combo offers and what the screen
// records against, one row each. The order opened from the list is always
// among them: the list let it open, and the screen must never stand on
// another order's row.
extern const QString Q_OrdemProducao;    // :ID_LINHA_PRODUCAO :DATA_DESOSSA :ID_PROCESSO :CONTROLA_PRODUCAO_TERMINAL :TERMINAL :ID_ORDEM_ABERTA
extern const QString Q_Especie;          // :usuario :codigo_empresa :familia :ORIGEM
extern const QString Q_SiglaTipificacao;
extern const QString Q_QualidadeCarcaca;
extern const QString Q_Lote;             // :codigo_empresa :usuario :id_especie_gado :id_parametro_lote :id_familia
extern const QString Q_RecipienteIndustrial;
// The lot search: :codigo_empresa :usuario :id_especie_gado :id_parametro_lote (0: any) :id_familia
extern const QString PesquisaLote;
}  // namespace sql_selecao

// The selected order and production row, as the product exit reads them.
struct TEntradaProduto {
  QString Edit3;                    // the code typed
  QString codigoProdutoOld;
  bool Edit3SomenteLeitura = false;
  TRegraProduto regra;
  QVariant codigo_empresa;
  QVariant ID_TABELA_PCP;           // of the selected order
  QVariant SEQUENCIAL_PRODUTO_OP;   // the order's raw material
  QVariant ID_FAMILIA;              // of the production row
  QString DESC_FAMILIA;
  QString NUMERO_LOTE, DESCRICAO_LOTE;  // of the production row
  double limite_peso_minimo = 0;
  double id_parametro_lote = 0;
  TModoEntrada modo = TModoEntrada::Balanca;
  bool pesagemFechada = false;      // F1 would open the weighing
  bool erroUSB = false;
};

struct TResultadoProduto {
  bool ignorado = false;            // empty or "0": only the tares copied and the totals refreshed
  bool v_erro = false;
  TRecusa recusa;
  bool focaEdit3 = false;
  bool limpaEtiqueta = false;       // clear Edit6 and CodBarra, enable Edit6
  bool LimpaDados = false;
  bool limpaEdit3 = false;
  std::optional<bool> ValidandoPallet;
  std::optional<bool> Nova_Pesagem;
  // The lot of the production row, loaded when the product changed.
  bool recarregaLote = false;
  QString Edit4, Label16, codigoProdutoOld;
  // habilitaPaineisTara's inputs for the code.
  bool utiliza_recipiente_industrial = false;
  double tara_vara = 0;
  QVariant ordemVersao2;            // version 2: the order of the table for this product
  // The product found.
  bool encontrado = false;
  QString Label13;
  QString vFormaMovimentacao;       // empty: unchanged
  double PesoMedioProduto = 0, PesoMinimo = 0, PesoMinimoBalanca = 0;
  TTarasProduto taras;
  std::optional<bool> F1Habilitado;
  bool executaF1 = false;
  bool ajustarFormaEntrada = false;
  std::optional<bool> btnOpVisivel; // with CheckBox2 at 281 (visible) or 265
  bool AtualizaGrids = true;        // false when the exit stopped on a refusal
};

struct TResultadoLote {
  double id_parametro_lote = 0;
  QString Label16;
  std::optional<bool> F1Habilitado;
  QString erro;                     // error box
};

// The order chosen (version rules only; the screen moves the list rows,
// refreshes the totals and the piece number itself).
struct TResultadoOrdem {
  std::optional<bool> Edit3SomenteLeitura;  // read-only grey / editable white
  bool limpaEdit3 = false;
  std::optional<bool> buscaProdutoHabilitada;
  bool mostraPanelEtiqueta = false;
  bool desmarcaPesagemAutomatica = false;
  QString vFormaMovimentacao;       // empty: unchanged
};
TResultadoOrdem cmbOrdemProducaoClick(int versaoControleEstoque, const QString& OPERACAO,
                                      const QString& FORMA_MOVIMENTACAO, int RECLAS_PRODUTOS_ENTR_DESOSSA);

class TSelecaoProduto {
 public:
  explicit TSelecaoProduto(QSqlDatabase db) : db_(db) {}
  TResultadoProduto Edit3Exit(const TEntradaProduto& e) const;
  // Version 1 only; `versaoControleEstoque` other than 1 leaves everything as it is (nullopt).
  std::optional<TResultadoLote> Edit4Exit(const QString& Edit4, int versaoControleEstoque, int utiliza_rendimento,
                                          const QVariant& codigo_empresa, const QVariant& ID_FAMILIA,
                                          const QString& DESC_FAMILIA, TModoEntrada modo) const;

 private:
  QSqlDatabase db_;
};

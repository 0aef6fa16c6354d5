#pragma once
// The lookups that resolve the fields of a traceability code against the
// host database: the barcode layout that cuts a box number, the stock box,
// the hook rack, the quartering and the boxes of a pallet or grouped label.
// Every value is bound; failures raise EBancoDados.
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <optional>

#include "host/Query.h"
#include "traceability/CodigoRastreabilidade.h"
#include "traceability/TEtiqueta.h"

// One field of the barcode layout of a key (the code's length); with an
// empty column, the layout's first field.
std::optional<TCampoCodigoBarras> LocalizaParametros(const QString& colunaRelacionada, const QString& campoChave,
                                                     QSqlDatabase db = DataBase());

// A label typed by hand at the return screen and its reversal: a code
// shorter than a full label whose length no barcode layout cuts a box
// number of that length from is completed (CompletarCodigoEtiqueta); "PA"
// never is. The code comes trimmed.
QString CompletaEtiquetaDigitada(const QString& codigo, QSqlDatabase db = DataBase());

// The layout of a code of this length as the box number needs it, with the
// company's factory-code rule.
TLayoutNumeroCaixa LayoutNumeroCaixa(int tamanhoCodigo, double codigoEmpresa, QSqlDatabase db = DataBase());

// The box number of a box label; empty when the layout does not cut one.
QString NumeroCaixaEtiqueta(const QString& codigo, double codigoEmpresa, QSqlDatabase db = DataBase());

// A stock box with the product, reception, quartering and pallet columns the
// label rules read.
struct TLoteEntrada {
  double id_lote_entrada = 0;
  QString numero_caixa;
  QDateTime data_producao;
  double sequencial_produto = 0;
  double peso = 0;
  double quantidade = 0;  // the box's only when the product counts shipped quantities, else 1
  int apuracao_quantidade_expedida = 0;
  QString especie_movimento;
  int liberado = 0;
  double codigo_almoxarifado = 0;
  double id_endereco_almoxarifado = 0;
  double id_pallet = 0;
  double id_item_recepcao_produto = 0;
  double id_item_tabela_pcp = 0;
  QDateTime data_validade;
  int cancelado = 0;
  int bloqueado = 0;
  int expedido = 0;
  QString codigo_sif;
  QString tipo_classificacao;
  QString codigo_produto;
  QString desc_produto;
  int produto_composto = 0;
  double id_quarteio = 0;
  int desmontar_automatico = 0;
  double id_recepcao_produto = 0;
  double id_rastreio_origem = 0;
  QString forma_movimentacao;
  QString movimentacao_producao;
  // What the undo and the reversal carry into their label record.
  QString tipo_movimento;
  double id_parametro_lote = 0;
  double id_linha_producao = 0;
  int desossa = 0;
  double id_gancheira = 0;
};

// The live box of a box number in the company's warehouses: not cancelled,
// not expedited, not tied to an order lot item; the newest first.
std::optional<TLoteEntrada> LoteEntrada(const QString& numeroCaixa, double codigoEmpresa, QSqlDatabase db = DataBase());
// A box by its id whatever its state, cancelled included: the undo must find
// the raw-material box its weighing cancelled.
std::optional<TLoteEntrada> LoteEntradaPorId(double idLoteEntrada, QSqlDatabase db = DataBase());

// The stock fields of a label record, as the undo and the reversal fill them.
void PreencheEtiqueta(TEtiqueta& etiqueta, const TLoteEntrada& lote);

// The hook rack a box number sits on.
std::optional<double> GancheiraDaEtiqueta(const QString& numeroCaixa, QSqlDatabase db = DataBase());

struct TGancheira {
  double id_gancheira = 0;
  QDateTime data_desmontagem;  // null while the rack is assembled
  QString usuario_desmontagem;
};
std::optional<TGancheira> VerificaGancheira(double idGancheira, QSqlDatabase db = DataBase());
// Box numbers of a hook rack, in the order they were hung.
QStringList EtiquetasGancheira(double idGancheira, QSqlDatabase db = DataBase());

// Product and box of a quarter label: its live quartering, or a box numbered
// with the whole code that has no quartering.
struct TProdutoQuarteio {
  QString codigo_produto;
  double id_lote_entrada = 0;
  QString numero_caixa;
};
std::optional<TProdutoQuarteio> BuscaProdutoQuarteio(const TCodigoRastreabilidade& quarto, double codigoEmpresa,
                                                     QSqlDatabase db = DataBase());

// The box label that replaces a quarter label: the live box of the live
// quartering of that record, piece and side; with no piece type, the live
// quartering box numbered with the code itself.
struct TRegistroQuarteio {
  QString CodBarra;
  double id_lote_entrada = 0;
  double id_quarteio = 0;
};
std::optional<TRegistroQuarteio> RegistroQuarteio(double idRegistroAbate, int tipoPeca, int banda, const QString& codigo,
                                                  QSqlDatabase db = DataBase());

// One box of a pallet or of a grouped label.
struct TCaixaPallet {
  QString numero_caixa;
  double id_pallet = 0;
  double id_lote_entrada = 0;
  QString codigo_produto;
  double peso = 0;
  QDateTime data_producao;
  int bloqueado = 0;                  // pallet or grouped label: the highest of its boxes
  int existe_produto_rendimento = 0;  // pallet: the product belongs to the yield family
  double peso_total_pallet = 0;
  double peso_total = 0;
};
// Boxes of a pallet not yet weighed in deboning, by product code.
QVector<TCaixaPallet> Pallet(double idPallet, double idFamilia, QSqlDatabase db = DataBase());
// Live boxes of a grouped label ("OP" order table or "RP" reception) of one
// product, restricted to a trace unless it is 0.
QVector<TCaixaPallet> PalletAgrupadoPorLote(const TCodigoRastreabilidade& agrupado, double idRastreioOrigem,
                                            QSqlDatabase db = DataBase());

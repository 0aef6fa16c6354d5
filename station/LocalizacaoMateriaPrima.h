#pragma once
// localizarMateriaPrima, without widgets: the started order of the line that
// takes the raw material just read, so that the operator need not choose it.
// One order is chosen; several are refused with their descriptions; none
// leaves the screen as it is.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "host/Query.h"

struct TEntradaMateriaPrima {
  int localizaMateriaPrimaDesossa = 0;  // the list's parameter: 1 looks the order up
  double idLinhaProducao = 0;
  QDate dataDesossa;
  double sequencialProduto = 0;  // the box's product
  bool validandoPallet = false;  // the order chosen stays while a pallet is examined
  bool erroUSB = false;
  int reclasProdutosEntrDesossa = 0;
  QString codigoProduto;  // the product field
};

struct TMateriaPrimaLocalizada {
  std::optional<double> idOrdemProducao;  // the order to select
  double idTabelaPcp = 0;
  std::optional<QString> codigoProduto;  // the product field, unless the line reclassifies a typed one
  std::optional<QString> recusa;         // several orders: the operator's text (reception reset)
};

// The grouped labels of a product in stock, for the operator who has no
// printed label at hand: per order table ("OP") and per physical reception
// ("RP"), by production date, with their weight and the label's code
// (column 4). Binds :CODIGO_PRODUTO.
extern const QString Q_EtiquetasAgrupadas;

class TLocalizacaoMateriaPrima {
 public:
  explicit TLocalizacaoMateriaPrima(QSqlDatabase db = DataBase()) : db_(std::move(db)) {}
  TMateriaPrimaLocalizada localizarMateriaPrima(const TEntradaMateriaPrima& e);

 private:
  QSqlDatabase db_;
};

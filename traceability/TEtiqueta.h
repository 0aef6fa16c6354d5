#pragma once
// The weighing screen's record of the label chosen for reversal: filled by the
// reversal dialog and by the undo of the last weighing, consumed by the label
// reversal. Kept apart from the screen so the reversal block can be driven
// without widgets.
#include <QDate>
#include <QString>
#include <cstdint>

struct TTipoEstorno {
  enum TEstorno { ETIQUETA, ULTIMA_PESAGEM };
  TEstorno Estono = ETIQUETA;
};

class TQuery;

struct TEtiqueta {
  TTipoEstorno tipoEstorno;
  QString CodigoBarras;
  int32_t flagProdutoComposto = 0;
  double idLoteEntrada = 0;
  QString especieMovimento;
  QString numeroCaixa;
  QString tipoMovimento;
  double peso = 0;
  double idParametroLote = 0;
  double quantidade = 0;
  double idLinhaProducao = 0;
  double codigoAlmoxarifado = 0;
  double sequencialProduto = 0;
  int32_t flagDesossa = 0;
  double idQuarteio = 0;
  double idPesagemDesossa = 0;
  QString codigoProduto;
  QString descricaoProduto;
  QString numeroLote;
  QDate dataProducao;
  double pesoBruto = 0;
  double taraTotal = 0;
  bool ConfimadoEstorno = false;
};

// Empties the label fields; the kind of reversal stays.
void LimparEtiqueta(TEtiqueta& etiqueta);

// Fills the label fields from the current row of a query that returns the
// reversal dialog's label columns (a column the query lacks leaves its field
// empty). `tipoEstorno` and `ConfimadoEstorno` are the caller's to set.
void PreencheEtiqueta(TEtiqueta& etiqueta, const TQuery& linha);

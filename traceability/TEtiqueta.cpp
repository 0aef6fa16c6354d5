/*
 * Resets a label record and fills it from the current row of a query, matching columns by name so
 * that queries with different column sets can share one routine. A missing column yields an
 * invalid QVariant, which the conversions turn into an empty string, zero or a null date.
 */
#include "traceability/TEtiqueta.h"

#include "host/Query.h"

void LimparEtiqueta(TEtiqueta& etiqueta) {
  // Saved because the assignment below resets the whole record, the confirmation flag included.
  const TTipoEstorno tipo = etiqueta.tipoEstorno;
  etiqueta = TEtiqueta();
  etiqueta.tipoEstorno = tipo;
}

namespace {

// The row's value of a column, null when the query does not return it.
// Server column names come back in lower case, so the match ignores case.
QVariant Coluna(const TQuery& linha, const char* nome) {
  const QString procurado = QString::fromLatin1(nome);
  // A linear search per field; when two columns share a name, the first wins.
  for (int i = 0; i < linha.Colunas(); ++i)
    if (linha.NomeColuna(i).compare(procurado, Qt::CaseInsensitive) == 0) return linha.Value(i);
  return {};
}

}  // namespace

// Each field listed is overwritten, so a value from an earlier fill does not survive a column this
// query lacks.
void PreencheEtiqueta(TEtiqueta& e, const TQuery& q) {
  e.CodigoBarras = Coluna(q, "etiqueta_rastreabilidade").toString();
  e.flagProdutoComposto = Coluna(q, "produto_composto").toInt();
  e.idLoteEntrada = Coluna(q, "id_lote_entrada").toDouble();
  e.especieMovimento = Coluna(q, "especie_movimento").toString();
  e.numeroCaixa = Coluna(q, "numero_caixa").toString();
  e.tipoMovimento = Coluna(q, "tipo_movimento").toString();
  e.peso = Coluna(q, "peso").toDouble();
  e.idParametroLote = Coluna(q, "id_parametro_lote").toDouble();
  e.quantidade = Coluna(q, "quantidade").toDouble();
  e.idLinhaProducao = Coluna(q, "id_linha_producao").toDouble();
  e.codigoAlmoxarifado = Coluna(q, "codigo_almoxarifado").toDouble();
  e.sequencialProduto = Coluna(q, "sequencial_produto").toDouble();
  e.flagDesossa = Coluna(q, "desossa").toInt();
  e.idQuarteio = Coluna(q, "id_quarteio").toDouble();
  e.idPesagemDesossa = Coluna(q, "id_pesagem_desossa").toDouble();
  e.codigoProduto = Coluna(q, "codigo_produto").toString();
  e.descricaoProduto = Coluna(q, "descricao_produto").toString();
  e.numeroLote = Coluna(q, "numero_lote").toString();
  // Only the day is kept; a time of day in the column is dropped.
  e.dataProducao = Coluna(q, "data_producao").toDate();
  e.pesoBruto = Coluna(q, "peso_bruto").toDouble();
  e.taraTotal = Coluna(q, "tara_total").toDouble();
}

/*
 * Looks up the started production order that takes a raw material on a given line, date and
 * product, and hands back only what the caller should change. The result starts empty and is
 * filled according to how many rows the query returns: one row selects the order, several give a
 * refusal text, none leaves it empty. Nothing is kept between calls apart from the database
 * connection. The grouped label query is separate from that lookup: it is defined here as text and
 * is not run here.
 */
#include "station/LocalizacaoMateriaPrima.h"

#include <QStringList>

namespace {

// The started orders of the line on the deboning date for the product: a
// rail process only for reclassification tables; an order table 'Iniciada'
// whose period is not active or stopped counts as 'Programada'.
const QString Q_MateriaPrimaOrdem = QStringLiteral(R"(SELECT /*PRG #5601*/ x.id_ordem_producao, x.id_tabela_pcp,
       x.codigo_produto, x.descricao
  FROM (SELECT o.id_ordem_producao, o.id_tabela_pcp, pr.codigo_produto,
               'O.P: ' || tp.id_tabela_pcp || ' - ' || coalesce(tp.descricao, '') || ', Matéria-Prima: '
                 || coalesce(pr.descricao, '') descricao,
               terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(tp.id_tabela_pcp) situacao_tabela,
               terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(tp.id_tabela_pcp) situacao_historico
          FROM terva_pcp.ordem_producao o
          JOIN terva_pcp.tabela_pcp tp ON tp.id_tabela_pcp = o.id_tabela_pcp
          JOIN terva_pcp.linha_producao l ON l.id_linha_producao = tp.id_linha_producao
          JOIN terva_ven.produto pr ON pr.sequencial_produto = o.sequencial_produto
          JOIN terva_pcp.parametros pa ON pa.codigo_empresa = l.codigo_empresa
         WHERE tp.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)
           AND o.data >= CAST(:DATA AS date) AND o.data < CAST(:DATA AS date) + 1
           AND o.sequencial_produto = CAST(:SEQUENCIAL_PRODUTO AS numeric)
           AND (coalesce(l.tipo_processo, ' ') <> 'T' OR tp.operacao = 'R')) x
 WHERE x.situacao_tabela = 'Iniciada' AND coalesce(x.situacao_historico, ' ') IN ('A', 'E')
 ORDER BY x.id_ordem_producao)");

}  // namespace

// The first half groups stock lots by order table, the second by reception, and a lot that has
// both counts in both. The label is the two-letter type, the key padded to 9 digits and the
// product code padded to 8: type OP, key 1234 and product 567 give OP00000123400000567. lpad also
// cuts longer values, so the label keeps 19 characters.
const QString Q_EtiquetasAgrupadas = QStringLiteral(R"(SELECT /*PRG #5602*/ g.chave "OP/RP", g.data_producao "Data Produção",
       to_char(g.peso, 'FM999G999D000') "Peso",
       g.tipo || lpad(g.chave::text, 9, '0') || lpad(trim(g.codigo_produto), 8, '0') "Etiqueta"
  FROM (SELECT 'OP' tipo, l.id_tabela_pcp chave, l.data_producao::date data_producao, p.codigo_produto, sum(l.peso) peso
          FROM terva_pcp.lote_entrada l
          JOIN terva_ven.produto p ON p.sequencial_produto = l.sequencial_produto
         WHERE p.codigo_produto = CAST(:CODIGO_PRODUTO AS varchar)
           AND l.id_tabela_pcp IS NOT NULL AND l.id_item_pedido_lote IS NULL
           AND coalesce(l.cancelado, 0) = 0 AND coalesce(l.expedido, 0) = 0 AND p.forma_movimentacao = 'L'
           AND NOT EXISTS (SELECT 1 FROM terva_pec.pesagem_desossa d WHERE d.id_lote_entrada = l.id_lote_entrada)
         GROUP BY l.id_tabela_pcp, l.data_producao::date, p.codigo_produto
        UNION ALL
        SELECT 'RP', i.id_recepcao_produto, l.data_producao::date, p.codigo_produto, sum(l.peso)
          FROM terva_pcp.lote_entrada l
          JOIN terva_ven.item_recepcao_produto i ON i.id_item_recepcao_produto = l.id_item_recepcao_produto
          JOIN terva_ven.produto p ON p.sequencial_produto = l.sequencial_produto
         WHERE p.codigo_produto = CAST(:CODIGO_PRODUTO AS varchar)
           AND l.id_item_pedido_lote IS NULL
           AND coalesce(l.cancelado, 0) = 0 AND coalesce(l.expedido, 0) = 0 AND p.forma_movimentacao = 'L'
           AND NOT EXISTS (SELECT 1 FROM terva_pec.pesagem_desossa d WHERE d.id_lote_entrada = l.id_lote_entrada)
         GROUP BY i.id_recepcao_produto, l.data_producao::date, p.codigo_produto) g
 ORDER BY 1, 2)");

TMateriaPrimaLocalizada TLocalizacaoMateriaPrima::localizarMateriaPrima(const TEntradaMateriaPrima& e) {
  TMateriaPrimaLocalizada r;
  if (e.localizaMateriaPrimaDesossa != 1) return r;
  TQuery q(Q_MateriaPrimaOrdem, db_);
  q.Bind(QStringLiteral("ID_LINHA_PRODUCAO"), e.idLinhaProducao)
      .Bind(QStringLiteral("DATA"), e.dataDesossa)
      .Bind(QStringLiteral("SEQUENCIAL_PRODUTO"), e.sequencialProduto)
      .Exec();
  QStringList descricoes;
  double idOrdem = 0, idTabela = 0;
  QString produto;
  while (q.Next()) {
    // The query sorts by order id, so these are the values of the lowest id; they are used only
    // when no second row follows.
    if (descricoes.isEmpty()) {
      idOrdem = q.Value(0).toDouble();
      idTabela = q.Value(1).toDouble();
      produto = q.Value(2).toString();
    }
    descricoes << q.Value(3).toString();
  }
  if (descricoes.size() > 1) {
    // With erroUSB set the refusal text is left out, and the result then looks the same as when no
    // order was found.
    if (!e.erroUSB)
      r.recusa = QStringLiteral("Operação não Permitida! Existem mais de uma OP Ativa para a Matéria-Prima ") +
                 descricoes.join(QStringLiteral(",\n"));
    return r;
  }
  if (descricoes.isEmpty()) return r;
  // While a pallet is validated the order ids stay unset, yet the product below can still be
  // filled.
  if (!e.validandoPallet) {
    r.idOrdemProducao = idOrdem;
    r.idTabelaPcp = idTabela;
  }
  // A typed product is kept only when reclassification is on: with the parameter at 1 and 123 in
  // the field, codigoProduto stays unset; with a blank field it takes the order's product.
  if (e.reclasProdutosEntrDesossa == 0 || e.codigoProduto.trimmed().isEmpty()) r.codigoProduto = produto;
  return r;
}

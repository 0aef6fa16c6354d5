/*
 * Compares what was weighed with what is to be produced, for the order table, the product and the
 * day, and loads the weighings of one order for the grid. LeTotais reads all three blocks with one
 * statement; AtualizaGrids stores them and reopens the grid query with the same input.
 * TestaNumeracaoPecas refreshes through AtualizaGrids first, then answers whether weight remains
 * for the product and marks the order once it has weighings. The formatting functions and
 * PaineisTotais prepare these numbers for display and keep no state.
 */
#include "station/TotaisPesagem.h"

#include <QLocale>
#include <cmath>

#include "host/Query.h"

// Each order once, with what it has weighed and what it is to produce; then
// the three blocks as conditional sums over those orders. A gross weight of
// zero counts as one, like a missing one, so a 'KG' order never divides by 0.
const QString TTotaisPesagem::SqlTotal = QStringLiteral(R"(WITH escolhidas AS (
  SELECT o.id_ordem_producao
    FROM terva_pcp.ordem_producao o
   WHERE o.id_tabela_pcp = CAST(:ID_TABELA_PCP AS numeric)
  UNION
  SELECT o.id_ordem_producao
    FROM terva_pcp.tabela_pcp t
    JOIN terva_pcp.ordem_producao o ON o.id_tabela_pcp = t.id_tabela_pcp
   WHERE t.origem = 'P'
     AND t.data_programacao >= CAST(:DATA_PRODUCAO AS date)
     AND t.data_programacao < CAST(:DATA_PRODUCAO AS date) + 1
     AND COALESCE(CAST(:TIPO_LINHA AS varchar), ' ') <> 'I'
), ordens AS (
  SELECT o.id_tabela_pcp, t.origem, t.data_programacao, pr.codigo_produto, o.quantidade,
         UPPER(COALESCE(o.codigo_unidade_medida, 'UN')) unidade,
         COALESCE(l.permitir_subst_mp_ent_prod, 0) permitir_subst,
         ROUND(CASE WHEN COALESCE(o.codigo_unidade_medida, 'UN') = 'KG' THEN o.quantidade
                    ELSE o.quantidade * COALESCE(pr.peso_bruto, 1) END, 3) peso_a_produzir,
         ROUND(CASE WHEN COALESCE(o.codigo_unidade_medida, 'UN') = 'KG'
                    THEN o.quantidade / COALESCE(NULLIF(pr.peso_bruto, 0), 1)
                    ELSE o.quantidade END, 3) qtde_a_produzir,
         p.qtde_registrada, p.peso_registrado
    FROM escolhidas e
    JOIN terva_pcp.ordem_producao o ON o.id_ordem_producao = e.id_ordem_producao
    JOIN terva_pcp.tabela_pcp t ON t.id_tabela_pcp = o.id_tabela_pcp
    LEFT JOIN terva_pcp.linha_producao l ON l.id_linha_producao = t.id_linha_producao
    LEFT JOIN terva_ven.produto pr ON pr.sequencial_produto = o.sequencial_produto
    CROSS JOIN LATERAL (SELECT r.qtde + i.qtde qtde_registrada, r.peso + i.peso peso_registrado
                          FROM (SELECT COUNT(*) qtde, COALESCE(SUM(d.peso), 0) peso
                                  FROM terva_pec.pesagem_desossa d
                                 WHERE d.id_ordem_producao = o.id_ordem_producao) r,
                               -- pieces of other stations at their printers: prepared, not yet visible
                               (SELECT COALESCE(SUM(CARDINALITY(j.pesagens)), 0) qtde, COALESCE(SUM(j.peso), 0) peso
                                  FROM (SELECT j.gid
                                          FROM terva_pec.diario_impressao j
                                         WHERE j.id_ordem_producao = o.id_ordem_producao
                                           AND j.data_passo > LOCALTIMESTAMP - INTERVAL '1 minute'
                                        UNION
                                        SELECT x.gid FROM pg_prepared_xacts x) g
                                  JOIN terva_pec.diario_impressao j ON j.gid = g.gid
                                 WHERE j.id_ordem_producao = o.id_ordem_producao
                                   AND CARDINALITY(j.pesagens) > 0
                                   AND NOT EXISTS (SELECT 1 FROM terva_pec.pesagem_desossa d
                                                    WHERE d.id_pesagem_desossa = ANY (j.pesagens))) i) p
), op AS (
  SELECT SUM(qtde_registrada) qr, SUM(peso_registrado) pr, SUM(peso_a_produzir) pap, SUM(qtde_a_produzir) qap
    FROM ordens
   WHERE id_tabela_pcp = CAST(:ID_TABELA_PCP AS numeric)
     AND COALESCE(origem, ' ') <> 'I'
     AND qtde_a_produzir > 0
), produto_unidade AS (
  SELECT unidade, SUM(qtde_registrada) qr, SUM(peso_registrado) pr,
         SUM(CASE WHEN origem = 'I' THEN quantidade ELSE peso_a_produzir END) pap,
         SUM(CASE WHEN origem = 'I' THEN 0 ELSE qtde_a_produzir END) qap
    FROM ordens
   WHERE id_tabela_pcp = CAST(:ID_TABELA_PCP AS numeric)
     AND ((permitir_subst <> 1 AND codigo_produto = CAST(:CODIGO_PRODUTO AS varchar))
          OR (permitir_subst = 1
              AND (COALESCE(CAST(:CODIGO_PRODUTO_PRINCIPAL AS varchar), '0') IN ('0', '')
                   OR codigo_produto = CAST(:CODIGO_PRODUTO_PRINCIPAL AS varchar))))
   GROUP BY unidade
  HAVING SUM(CASE WHEN origem = 'I' THEN quantidade ELSE peso_a_produzir END) > 0
), produto AS (
  SELECT SUM(qr) qr, SUM(pr) pr, SUM(pap) pap, SUM(qap) qap, MAX(unidade) unidade FROM produto_unidade
), dia AS (
  SELECT SUM(qtde_registrada) qr, SUM(peso_registrado) pr, SUM(peso_a_produzir) pap, SUM(qtde_a_produzir) qap
    FROM ordens
   WHERE origem = 'P'
     AND data_programacao >= CAST(:DATA_PRODUCAO AS date)
     AND data_programacao < CAST(:DATA_PRODUCAO AS date) + 1
     AND COALESCE(CAST(:TIPO_LINHA AS varchar), ' ') <> 'I'
     AND peso_a_produzir > 0
)
SELECT COALESCE(op.qr, 0) qtde_registrada_op, COALESCE(op.pr, 0) peso_registrado_op,
       COALESCE(op.pap, 0) peso_a_produzir_op, COALESCE(op.qap, 0) qtde_a_produzir_op,
       COALESCE(op.qap, 0) - COALESCE(op.qr, 0) qtde_restante_op, COALESCE(op.pap, 0) - COALESCE(op.pr, 0) peso_restante_op,
       'PC' unidade_registrada_op,
       COALESCE(produto.qr, 0) qtde_registrada_produto, COALESCE(produto.pr, 0) peso_registrado_produto,
       COALESCE(produto.pap, 0) peso_a_produzir_produto, COALESCE(produto.qap, 0) qtde_a_produzir_produto,
       COALESCE(produto.qap, 0) - COALESCE(produto.qr, 0) qtde_restante_produto,
       COALESCE(produto.pap, 0) - COALESCE(produto.pr, 0) peso_restante_produto,
       produto.unidade unidade_registrada_produto,
       COALESCE(dia.qr, 0) qtde_registrada_dia, COALESCE(dia.pr, 0) peso_registrado_dia,
       COALESCE(dia.pap, 0) peso_a_produzir_dia, COALESCE(dia.qap, 0) qtde_a_produzir_dia,
       COALESCE(dia.qap, 0) - COALESCE(dia.qr, 0) qtde_restante_dia, COALESCE(dia.pap, 0) - COALESCE(dia.pr, 0) peso_restante_dia,
       'PC' unidade_registrada_dia,
       COALESCE(produto.pap, 0) - COALESCE(produto.pr, 0) restantes
  FROM op, produto, dia)");

// The movement day comes as a date: a date-time would be turned into local
// time row by row, the largest cost of loading an order's thousands of
// weighings, and the grid has no use for the hour.
const QString TTotaisPesagem::SqlPrincipal = QStringLiteral(R"(SELECT E.DESCRICAO "Espécie", D.NUMERO, D.PESO "Peso",
       T.SIGLA, T.DESCRICAO "Tipificação", Q.DESCRICAO "Qualidade", D.ID_LOCAL_PRODUCAO, D.ID_PESAGEM_DESOSSA,
       D.ID_ORDEM_PRODUCAO, D.ID_QUALIDADE_CARCACA, D.ID_TIPIFICACAO_GADO, D.ID_ESPECIE_GADO, D.USUARIO,
       D.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, D.ID_PARAMETRO_LOTE, L.NUMERO_LOTE,
       L.DESCRICAO DESCRICAO_LOTE, CAST(D.DATA_MOVIMENTO AS date) DATA_MOVIMENTO,
       CASE COALESCE(D.FORMA_ENTRADA, 'B') WHEN 'B' THEN 'Balança' WHEN 'M' THEN 'Manual' WHEN 'L' THEN 'Leitor'
                                          WHEN 'A' THEN 'Leitor/Bal' END FORMA_ENTRADA,
       D.ETIQUETA_RASTREABILIDADE, D.ID_RECIPIENTE_INDUSTRIAL, D.PESO_RECIPIENTE, D.QTDE_VARA, D.TARA_TOTAL_VARA,
       D.TARA_BALANCIM
  FROM TERVA_PEC.PESAGEM_DESOSSA D
  LEFT JOIN TERVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = D.ID_ESPECIE_GADO
  LEFT JOIN TERVA_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = D.ID_TIPIFICACAO_GADO
  LEFT JOIN TERVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = D.ID_QUALIDADE_CARCACA
  LEFT JOIN TERVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = D.SEQUENCIAL_PRODUTO
  LEFT JOIN TERVA_PCP.PARAMETRO_LOTE L ON L.ID_PARAMETRO_LOTE = D.ID_PARAMETRO_LOTE
 WHERE D.ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric)
   AND (CAST(:ID_LOCAL_PRODUCAO AS numeric) = 0 OR D.ID_LOCAL_PRODUCAO = CAST(:ID_LOCAL_PRODUCAO AS numeric))
 ORDER BY D.NUMERO DESC)");

// The current SITUACAO is not tested, so the statement overwrites whatever is there; repeating it
// gives the same result. TestaNumeracaoPecas uses AtualizouOrdem to avoid sending it on each
// refresh.
const QString TTotaisPesagem::SqlAtualizaOrdemProducao = QStringLiteral(
    "UPDATE TERVA_PCP.ORDEM_PRODUCAO SET SITUACAO = 'P' WHERE ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric)");

namespace {

// Built once and shared by the weight formats, so the separators do not change with the language
// of the machine.
const QLocale& Ingles() {
  static const QLocale ingles(QLocale::English);
  return ingles;
}

// The suffix completes each column name: "_op" reads qtde_registrada_op, "_dia" reads
// qtde_registrada_dia. SqlTotal therefore has to name the columns of its three blocks alike, and a
// column renamed there must be renamed here for all of them.
TBlocoTotais Bloco(const TQuery& q, const QString& sufixo) {
  auto v = [&](const char* coluna) { return q.Value(QLatin1String(coluna) + sufixo).toDouble(); };
  TBlocoTotais b;
  b.QTDE_REGISTRADA = v("qtde_registrada");
  b.PESO_REGISTRADO = v("peso_registrado");
  b.PESO_A_PRODUZIR = v("peso_a_produzir");
  b.QTDE_A_PRODUZIR = v("qtde_a_produzir");
  b.QTDE_RESTANTE = v("qtde_restante");
  b.PESO_RESTANTE = v("peso_restante");
  b.UNIDADE_REGISTRADA = q.Value(QStringLiteral("unidade_registrada") + sufixo).toString();
  return b;
}

}  // namespace

// Rounds to a whole number and pads to at least four digits: 7.4 gives "0007" and 12345 stays
// "12345". The padding works on the absolute value, so the minus does not use up a digit and -3
// gives "-0003". The sign is tested after rounding, which makes -0.3 come out as "0000".
QString FormataQuantidade(double valor) {
  const qlonglong inteiro = qRound64(valor);
  const QString digitos = QStringLiteral("%1").arg(std::abs(inteiro), 4, 10, QLatin1Char('0'));
  return inteiro < 0 ? QLatin1Char('-') + digitos : digitos;
}

// Two decimals with English grouping: 1234.5 gives "1,234.50". The text is for display, as the
// comma would get in the way of reading it back as a plain number.
QString FormataPesoTotal(double valor) { return Ingles().toString(valor, 'f', 2); }
// Three decimals, the precision to which SqlTotal rounds the weights to produce: 1234.5 gives
// "1,234.500".
QString FormataPesoGrade(double valor) { return Ingles().toString(valor, 'f', 3); }

// Follows the filters of SqlTotal. Its order block leaves out origin 'I' and its day block takes
// only origin 'P', so those panels would have nothing of their own to show. For 'I' the product's
// pieces to produce are also summed as 0, which is why the quantity is hidden and the unit is
// taken from the totals.
TPaineisTotais PaineisTotais(const QString& origemLinha, const TTotais& totais) {
  TPaineisTotais p;
  if (origemLinha == QLatin1String("I")) {
    p.pnlTotalOP = false;
    p.pnlTotalDIA = false;
    p.quantidadeProduto = false;
    p.lblUnidadeProduto = totais.PRODUTO.UNIDADE_REGISTRADA;
  } else if (origemLinha != QLatin1String("P")) {
    // An empty origin also ends here and loses only the day panel.
    p.pnlTotalDIA = false;
  }
  return p;
}

// The first text of each pair is a column or alias of SqlPrincipal, accents included, so a rename
// there has to be repeated here. The statement also returns ids and container data that are not
// listed. Only the label column's title comes from the caller.
QList<TColunaGrade> ColunasQ_Principal(const QString& tituloEtiqueta) {
  return {{QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Produto")},
          {QStringLiteral("Espécie"), QStringLiteral("Espécie")},
          {QStringLiteral("NUMERO"), QStringLiteral("Número")},
          {QStringLiteral("Peso"), QStringLiteral("Peso")},
          {QStringLiteral("Tipificação"), QStringLiteral("Tipificação")},
          {QStringLiteral("Qualidade"), QStringLiteral("Qualidade")},
          {QStringLiteral("NUMERO_LOTE"), QStringLiteral("Lote")},
          {QStringLiteral("FORMA_ENTRADA"), QStringLiteral("Entrada")},
          {QStringLiteral("ETIQUETA_RASTREABILIDADE"), tituloEtiqueta}};
}

// Both members get the same connection, so the totals and the grid read the same database.
TTotaisPesagem::TTotaisPesagem(QSqlDatabase db)
    : db_(db), principal_(QStringLiteral("Q_Principal"), SqlPrincipal, nullptr, db) {}

// Each block is a sum without grouping, so the statement yields one row even when no order
// matches, with its numbers at 0. Orders are converted between pieces and weight by the product's
// gross weight: 100 pieces at 2.5 make 250 to produce, while a 'KG' order of 100 makes 40 pieces.
// What was weighed includes pieces from the print journal whose weighing is not yet visible, so
// other stations' work in progress already lowers the remainder.
TTotais TTotaisPesagem::LeTotais(const TEntradaTotais& e) const {
  // A typed product wins over the main one, and blanks count as nothing typed. The SQL uses this
  // value on lines without substitution; where substitution is allowed it filters by the main
  // product instead, and a main product that is empty or '0' takes in all products of the table.
  const QString produto = e.Edit3.trimmed().isEmpty() ? e.CODIGO_PRODUTO_PRINCIPAL : e.Edit3.trimmed();
  TQuery q(SqlTotal, db_);
  // The line type and the date govern the day block: type 'I' leaves it empty, and otherwise it
  // covers the 'P' tables scheduled on that one date, whichever table is selected.
  q.Reutiliza().Bind(QStringLiteral("ID_TABELA_PCP"), e.ID_TABELA_PCP.isNull() ? NuloNumero() : e.ID_TABELA_PCP)
      .Bind(QStringLiteral("CODIGO_PRODUTO"), produto)
      .Bind(QStringLiteral("CODIGO_PRODUTO_PRINCIPAL"), e.CODIGO_PRODUTO_PRINCIPAL)
      .Bind(QStringLiteral("TIPO_LINHA"), e.TIPO_LINHA)
      .Bind(QStringLiteral("DATA_PRODUCAO"), e.DATA_PRODUCAO);
  // If the query does not open, the totals go back as constructed, without an error to the caller.
  TTotais t;
  if (q.Open()) {
    t.OP = Bloco(q, QStringLiteral("_op"));
    t.PRODUTO = Bloco(q, QStringLiteral("_produto"));
    t.DIA = Bloco(q, QStringLiteral("_dia"));
    // This is the product's weight to produce minus its weight registered, the same difference as
    // PESO_RESTANTE of the product block. TestaNumeracaoPecas decides on it.
    t.RESTANTES = q.Value(QStringLiteral("restantes")).toDouble();
  }
  return t;
}

// Replaces the stored totals, the line origin and the grid rows together, so that they describe
// the same input. Callers that change the order, the product or the station have to call it again
// to see the effect.
void TTotaisPesagem::AtualizaGrids(const TEntradaTotais& e) {
  totais_ = LeTotais(e);
  origem_ = e.TIPO_LINHA;
  // Closed before the new values are bound, so that the reopening below runs with them.
  principal_.Close();
  // A LocalProducao of 0 lifts the station filter in SqlPrincipal and lists the weighings of the
  // order from all stations.
  principal_.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), e.ID_ORDEM_PRODUCAO.isNull() ? NuloNumero() : e.ID_ORDEM_PRODUCAO)
      .Bind(QStringLiteral("ID_LOCAL_PRODUCAO"), e.LocalProducao);
  principal_.Open();
}

// Returns whether the product's remaining weight differs from zero, and refreshes totals and grid
// on the way, so it is more than a query. With nothing remaining it returns before the order is
// touched.
bool TTotaisPesagem::TestaNumeracaoPecas(const TEntradaTotais& entrada) {
  AtualizaGrids(entrada);
  // Compares in thousandths because the difference of two sums of doubles is rarely an exact zero:
  // 0.0004 becomes 0.4, rounds to 0 and ends the test, while 0.001 counts as remaining. A negative
  // remainder, with more weighed than planned, is not zero either and gives true.
  if (std::round(totais_.RESTANTES * 1000) == 0) return false;
  // The order is marked only when the grid has at least one weighing, and the grid is limited to
  // the chosen station unless that is 0.
  if (!AtualizouOrdem && principal_.Linhas() > 0) {
    // The id comes from the first grid row; any row would do, since the query returns a single
    // order.
    TQuery(SqlAtualizaOrdemProducao, db_)
        .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), principal_.ValorNaLinha(0, principal_.IndiceCampo(QStringLiteral("ID_ORDEM_PRODUCAO"))))
        .Exec();
    // Kept in the object, so later calls skip the update; nothing in these functions clears it.
    AtualizouOrdem = true;
  }
  return true;
}

/*
 * Builds the SQL that lists the products, orders, species and lots a weighing station may use, and
 * evaluates what happens when a product code, a lot number or an order is entered. sqlBuscaProduto
 * turns the rule flags in TRegraProduto into a union of sub-selects over the product table;
 * Edit3Exit runs that union filtered by the typed code, then uses it unfiltered to decide which
 * refusal applies. The exits touch no widget and keep no state between calls: they fill a result
 * struct, and the caller has to apply it. In those structs an empty std::optional means that no
 * decision was taken on that item.
 */
#include "station/SelecaoProduto.h"

#include <QStringList>

#include "host/Query.h"

namespace {

// Shared by each sub-select because UNION ALL needs the same columns in the same order in every
// branch. A column added here reaches the screen only if the outer list in sqlBuscaProduto names
// it too.
const QString kColunas = QStringLiteral(
    "P.FORMA_MOVIMENTACAO, P.SEQUENCIAL_PRODUTO, P.DESCRICAO, P.CODIGO_PRODUTO, P.TARA_CARRETILHA, "
    "P.TARA_GANCHEIRA, P.APURACAO_QUANTIDADE_EXPEDIDA, P.TARA_BALANCIM");

// Does not mention P, so it is one yes or no for the whole sub-select: either the table has an
// order for the bound raw material or no product comes back. A null in either parameter makes it
// false.
const QString kOrdemDaTabelaComS = QStringLiteral(
    "EXISTS (SELECT 1 FROM TERVA_PCP.ORDEM_PRODUCAO O WHERE O.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric) "
    "AND O.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO_OP AS numeric))");

// Matches by material, not by product, so every product sharing a listed CODIGO_MATERIAL
// qualifies. A null :ID_FAMILIA matches nothing.
const QString kNaFamilia = QStringLiteral(
    "P.CODIGO_MATERIAL IN (SELECT F.CODIGO_MATERIAL FROM TERVA_PCP.FAMILIA_MATERIA_PRIMA F "
    "WHERE F.ID_FAMILIA = CAST(:ID_FAMILIA AS numeric))");

// The condition becomes the whole WHERE clause and must refer to the product through the alias P.
QString SubSelect(const QString& condicao) {
  return QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM TERVA_VEN.PRODUTO P WHERE ") + condicao;
}

// (a) a product of some order of the table.
QString OrdemTabela() {
  return SubSelect(QStringLiteral(
      "EXISTS (SELECT 1 FROM TERVA_PCP.ORDEM_PRODUCAO O WHERE O.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric) "
      "AND O.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"));
}

// (b) the order's raw material, when some order of the table has it.
QString MateriaPrimaOrdem() {
  return SubSelect(QStringLiteral("P.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO_OP AS numeric) AND ") +
                   kOrdemDaTabelaComS);
}

// (c) a material of the row's family, narrowed to (b) when asked.
QString Familia(bool restritoMateriaPrima) {
  QString condicao = kNaFamilia;
  // Narrowing adds to the family test instead of replacing it: the order's raw material must
  // itself belong to the family, otherwise this sub-select is empty.
  if (restritoMateriaPrima)
    condicao += QStringLiteral(" AND P.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO_OP AS numeric) AND ") +
                kOrdemDaTabelaComS;
  return SubSelect(condicao);
}

// (d) a composite of exactly one component that an order of the table produces.
QString Composto() {
  // The count takes every composition row of the product, so a composite of two components is left
  // out even when the table produces one of them. A null ROMANEIO_COMPOSICAO counts as 0 and
  // passes.
  return SubSelect(QStringLiteral(
      "COALESCE(P.ROMANEIO_COMPOSICAO, 0) = 0 "
      "AND (SELECT COUNT(*) FROM TERVA_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) = 1 "
      "AND EXISTS (SELECT 1 FROM TERVA_VEN.COMPOSICAO C JOIN TERVA_PCP.ORDEM_PRODUCAO O "
      "ON O.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
      "AND O.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric))"));
}

// (e) a substitute of the raw material's item in the technical sheet of a
// product the table makes; (e') also in the row's family.
QString Substituto(bool naFamilia) {
  // Reads from the inside out: the order's raw material gives a material code, the sheet items
  // with that code and ALTERACAO_PRODUCAO = 1 are kept if their sheet belongs to a product of the
  // table, and the substitutes of those items are the materials accepted. The final term still
  // requires an order of the table for the raw material being replaced.
  QString condicao = QStringLiteral(
      "P.CODIGO_MATERIAL IN (SELECT S.CODIGO_MATERIAL FROM TERVA_PCP.FICHA_TECNICA_ITEM_SUB S "
      "JOIN TERVA_PCP.FICHA_TECNICA_ITEM I ON I.ID_FICHA_TECNICA_ITEM = S.ID_FICHA_TECNICA_ITEM "
      "JOIN TERVA_VEN.PRODUTO PT ON PT.ID_FICHA_TECNICA = I.ID_FICHA_TECNICA "
      "JOIN TERVA_PCP.ITEM_TABELA_PCP IT ON IT.SEQUENCIAL_PRODUTO = PT.SEQUENCIAL_PRODUTO "
      "WHERE I.ALTERACAO_PRODUCAO = 1 AND IT.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric) "
      "AND I.CODIGO_MATERIAL = (SELECT PS.CODIGO_MATERIAL FROM TERVA_VEN.PRODUTO PS "
      "WHERE PS.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO_OP AS numeric))) AND ") +
      kOrdemDaTabelaComS;
  if (naFamilia) condicao += QStringLiteral(" AND ") + kNaFamilia;
  return SubSelect(condicao);
}

// No rule restricts the product: any active product of the company.
QString ProdutoDaEmpresa() {
  return SubSelect(QStringLiteral(
      "COALESCE(P.ATIVO, 1) = 1 AND P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)"));
}

// Picks the sub-selects in priority order: version 2, then yield control with a family, then the
// raw material demanded by the order, then no restriction. Each branch adds at least one entry, so
// the joined text is never empty. Example: version 1 with utiliza_rendimento, temFamilia,
// exigeMateriaPrimaOP and permitir_subst_mp_ent_prod set and no reclassification gives
// Familia(true) and Substituto(false).
QStringList SubSelects(const TRegraProduto& r) {
  const bool reclas = r.RECLAS_PRODUTOS_ENTR_DESOSSA == 1;
  // exigeMateriaPrimaOP counts only in version 1; under any other version the flag is ignored.
  const bool exigeMp = r.versaoControleEstoque == 1 && r.exigeMateriaPrimaOP == 1;
  const bool subst = r.permitir_subst_mp_ent_prod == 1;
  QStringList s;
  if (r.versaoControleEstoque == 2) {
    s << OrdemTabela();
    if (reclas) s << Composto();
  } else if (r.utiliza_rendimento == 1 && r.temFamilia) {
    s << Familia(exigeMp);
    if (reclas) s << Composto();
    // The substitute is accepted here whatever its family; the family test binds only the raw
    // material itself.
    if (exigeMp && subst) s << Substituto(false);
  } else if (exigeMp) {
    s << MateriaPrimaOrdem();
    if (reclas) s << Composto();
    // Without a family on the row the substitute is not narrowed by one.
    if (subst) s << Substituto(r.temFamilia);
  } else {
    // Reached when the version is not 2, the order's raw material is not demanded, and yield
    // control is off or the row has no family.
    s << ProdutoDaEmpresa();
  }
  return s;
}

// Compares the text exactly, so the caller trims first; "00" is not treated as empty.
bool Vazio(const QString& codigo) { return codigo.isEmpty() || codigo == QLatin1String("0"); }

}  // namespace

// DISTINCT removes the repeats UNION ALL lets through when a product satisfies two sub-selects.
// Edit3Exit wraps the result in another SELECT that filters on codigo_produto, so it needs the
// form with FiltroPesquisa false; the titled form no longer exposes that column name.
QString sqlBuscaProduto(const TRegraProduto& regra, bool FiltroPesquisa) {
  const QString colunas = FiltroPesquisa
                              ? QStringLiteral("CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\"")
                              : QStringLiteral("forma_movimentacao, sequencial_produto, descricao, codigo_produto, "
                                               "tara_carretilha, tara_gancheira, apuracao_quantidade_expedida, "
                                               "tara_balancim");
  return QStringLiteral("SELECT DISTINCT  ") + colunas + QStringLiteral("  FROM(") +
         SubSelects(regra).join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") TMP");
}

// Example: a limit of 80 and a weight of 25 give 80 * 25 / 100 = 20. A zero in either argument
// gives a minimum of 0.
double PesoMinimoProduto(double limite_peso_minimo, double PesoMedioProduto) {
  return limite_peso_minimo * PesoMedioProduto / 100;
}

namespace sql_selecao {

// Nested so that each level can use the aliases computed in the one below. An 'Iniciada' table
// whose history is neither 'A' nor 'E', or is null, is relabelled 'Programada' and then dropped by
// the outer filter. The date test is a half-open day, so an order stamped 14:30 still counts.
// :ID_ORDEM_ABERTA bypasses the date and status tests, while the line, process and terminal
// conditions still apply. A zero :ID_PROCESSO means any process. The terminal test uses EXISTS so
// that an order assigned to several scales stays one row.
const QString Q_OrdemProducao = QStringLiteral(R"(SELECT Y.*
  FROM (SELECT X.*,
               CASE WHEN X.D_SITUACAO_TABELA_PCP = 'Iniciada' AND COALESCE(X.SITUACAO_HISTORICO, ' ') NOT IN ('A', 'E')
                    THEN 'Programada' ELSE X.D_SITUACAO_TABELA_PCP END SITUACAO_TABELA_PCP
          FROM (SELECT SUBSTR('OP: ' || TP.ID_TABELA_PCP || ' - ' ||
                              CASE WHEN PR.SEQUENCIAL_PRODUTO IS NULL THEN COALESCE(TP.DESCRICAO, '')
                                   ELSE ' Produto: ' || COALESCE(PR.CODIGO_PRODUTO, '') || ' - ' ||
                                        COALESCE(PR.DESCRICAO, TP.DESCRICAO, '') END, 1, 200) DESCRICAO_OP,
                       ORDP.ID_TABELA_PCP, ORDP.ID_ORDEM_PRODUCAO, ORDP.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO,
                       PR.CODIGO_UNIDADE_MEDIDA, PR.FORMA_MOVIMENTACAO, ORDP.ID_RECEPCAO_PRODUTO,
                       ORDP.ID_RECEPCAO_ITEM_RASTREADO, ORDP.IGNORA_LEITURA_ETIQUETA,
                       ORDP.DATA, ORDP.DATA_ABATE, ORDP.SITUACAO, ORDP.ID_PARAMETRO_LOTE, TP.OPERACAO,
                       TP.ID_FAMILIA, F.DESCRICAO DESC_FAMILIA, PL.NUMERO_LOTE, PL.DESCRICAO DESCRICAO_LOTE, PL.ORIGEM,
                       LO.NUMERO_LOTE LOTE_ABATE_ETIQUETA,
                       SUBSTR(TERVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP__SITUACAO_TABELA_PCP(ORDP.ID_TABELA_PCP), 1, 30)
                         D_SITUACAO_TABELA_PCP,
                       SUBSTR(TERVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP__SITUACAO_HISTORICO(ORDP.ID_TABELA_PCP), 1, 1)
                         SITUACAO_HISTORICO
                  FROM TERVA_PCP.ORDEM_PRODUCAO ORDP
                  JOIN TERVA_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = ORDP.ID_TABELA_PCP
                  JOIN TERVA_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = TP.ID_LINHA_PRODUCAO
                  LEFT JOIN TERVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = ORDP.SEQUENCIAL_PRODUTO
                  LEFT JOIN TERVA_PCP.FAMILIA F ON F.ID_FAMILIA = TP.ID_FAMILIA
                  LEFT JOIN TERVA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = ORDP.ID_PARAMETRO_LOTE
                  LEFT JOIN TERVA_PEC.LOTE_ABATE LO ON LO.ID_LOTE_ABATE = ORDP.ID_LOTE_ABATE
                 WHERE ((ORDP.DATA >= CAST(:DATA_DESOSSA AS date) AND ORDP.DATA < CAST(:DATA_DESOSSA AS date) + 1)
                        OR ORDP.ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_ABERTA AS numeric))
                   AND TP.ID_LINHA_PRODUCAO = CAST(:ID_LINHA_PRODUCAO AS numeric)
                   AND (L.TIPO_PROCESSO <> 'T' OR TP.OPERACAO = 'R')
                   AND (CAST(:ID_PROCESSO AS numeric) = 0 OR ORDP.ID_PROCESSO = CAST(:ID_PROCESSO AS numeric))
                   AND (CAST(:CONTROLA_PRODUCAO_TERMINAL AS numeric) <> 1
                        OR EXISTS (SELECT 1
                                     FROM TERVA_PCP.ORDEM_PRODUCAO_TERMINAL OPT
                                     JOIN TERVA_PCP.PARAMETRO_BALANCA PB ON PB.ID_PARAMETRO_BALANCA = OPT.ID_PARAMETRO_BALANCA
                                    WHERE OPT.ID_ORDEM_PRODUCAO = ORDP.ID_ORDEM_PRODUCAO
                                      AND PB.ESTACAO = CAST(:TERMINAL AS varchar)))) X) Y
 WHERE Y.SITUACAO_TABELA_PCP = 'Iniciada' OR Y.ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_ABERTA AS numeric)
 ORDER BY Y.ID_ORDEM_PRODUCAO)");

// User, species and family must all be satisfied by the same lot, which is why the tests sit
// inside one EXISTS; it also keeps each species to one row. The family test is skipped when the
// largest UTILIZA_RENDIMENTO is 0, which includes an empty configuration table, or when :ORIGEM is
// 'T'.
const QString Q_Especie = QStringLiteral(R"(SELECT E.ID_ESPECIE_GADO, E.DESCRICAO, E.SIGLA
  FROM TERVA_PEC.ESPECIE_GADO E
 WHERE EXISTS (SELECT 1
                 FROM TERVA_PCP.PARAMETRO_LOTE PL
                 JOIN TERVA_PCP.PARAMETRO_LOTE_USUARIO U ON U.ID_PARAMETRO_LOTE = PL.ID_PARAMETRO_LOTE
                 JOIN TERVA_PCP.PARAMETRO_LOTE_ESPECIE PE ON PE.ID_PARAMETRO_LOTE = PL.ID_PARAMETRO_LOTE
                WHERE PL.CODIGO_EMPRESA = CAST(:codigo_empresa AS numeric)
                  AND U.USUARIO LIKE CAST(:usuario AS varchar)
                  AND PE.ID_ESPECIE_GADO = E.ID_ESPECIE_GADO
                  AND (EXISTS (SELECT 1 FROM TERVA_PCP.FAMILIA_LOTE FL
                                WHERE FL.ID_PARAMETRO_LOTE = PL.ID_PARAMETRO_LOTE
                                  AND FL.ID_FAMILIA = CAST(:familia AS numeric))
                       OR (SELECT COALESCE(MAX(C.UTILIZA_RENDIMENTO), 0) FROM TERVA.CONFIG_TERVA C) = 0
                       OR CAST(:ORIGEM AS varchar) = 'T'))
 ORDER BY E.DESCRICAO)");

const QString Q_SiglaTipificacao = QStringLiteral(
    "SELECT ID_TIPIFICACAO_GADO, DESCRICAO, DESCONTO, SIGLA FROM TERVA_PEC.TIPIFICACAO_GADO ORDER BY DESCRICAO");

const QString Q_QualidadeCarcaca = QStringLiteral(
    "SELECT ID_QUALIDADE_CARCACA, DESCRICAO FROM TERVA_PEC.QUALIDADE_CARCACA ORDER BY DESCRICAO");

// The company's lots the user may use for the species chosen (the one lot
// asked for, unless 0), within the row's family when yield control is on:
// one rule for the lot search and for the lot the confirmation accepts.
const QString LotesPermitidos = QStringLiteral(R"(  FROM TERVA_PCP.PARAMETRO_LOTE PL
 WHERE PL.CODIGO_EMPRESA = CAST(:codigo_empresa AS numeric)
   AND EXISTS (SELECT 1 FROM TERVA_PCP.PARAMETRO_LOTE_USUARIO U
                WHERE U.ID_PARAMETRO_LOTE = PL.ID_PARAMETRO_LOTE AND U.USUARIO LIKE CAST(:usuario AS varchar))
   AND EXISTS (SELECT 1 FROM TERVA_PCP.PARAMETRO_LOTE_ESPECIE PE
                WHERE PE.ID_PARAMETRO_LOTE = PL.ID_PARAMETRO_LOTE
                  AND PE.ID_ESPECIE_GADO = CAST(:id_especie_gado AS numeric))
   AND (CAST(:id_parametro_lote AS numeric) = 0 OR PL.ID_PARAMETRO_LOTE = CAST(:id_parametro_lote AS numeric))
   AND ((SELECT COALESCE(MAX(C.UTILIZA_RENDIMENTO), 0) FROM TERVA.CONFIG_TERVA C) <> 1
        OR EXISTS (SELECT 1 FROM TERVA_PCP.FAMILIA_LOTE FL
                    WHERE FL.ID_PARAMETRO_LOTE = PL.ID_PARAMETRO_LOTE
                      AND FL.ID_FAMILIA = CAST(:id_familia AS numeric))))");

// COUNT(*) OVER () repeats the total on every row, so the first row already tells how many lots
// matched; with no match there is no row to read it from. LotesPermitidos begins at FROM, and must
// stay defined above this constant because both are initialized in order of definition.
const QString Q_Lote = QStringLiteral("SELECT PL.NUMERO_LOTE, PL.DESCRICAO, PL.CODIGO_EMPRESA, PL.ORIGEM, PL.OPERACAO,\n"
                                      "       COUNT(*) OVER () QUANTIDADE\n") +
                       LotesPermitidos + QStringLiteral("\n ORDER BY PL.NUMERO_LOTE");

const QString Q_RecipienteIndustrial = QStringLiteral(
    "SELECT CODIGO, DESCRICAO, PESO, ID_RECIPIENTE_INDUSTRIAL FROM TERVA_PCP.RECIPIENTE_INDUSTRIAL ORDER BY CODIGO");

// Takes the same FROM and WHERE as Q_Lote, so a change to the lot rule reaches both. It carries no
// ORDER BY of its own.
const QString PesquisaLote = QStringLiteral("SELECT PL.NUMERO_LOTE \"Número Lote\", PL.DESCRICAO \"Descrição\",\n"
                                            "       PL.CODIGO_EMPRESA \"Empresa\", PL.ORIGEM \"Origem\", "
                                            "PL.OPERACAO \"Operação\"\n") +
                             LotesPermitidos;

}  // namespace sql_selecao

namespace {

// When a code is repeated, the lowest SEQUENCIAL_PRODUTO wins, the same choice LeiturasDaPeca
// makes at confirmation, so both take PESO_BRUTO from the same row. Edit3Exit reads these columns
// by position; keep their order.
const QString kDadosProduto = QStringLiteral(
    "SELECT COALESCE(UTILIZA_RECIPIENTE_INDUSTRIAL, 0) UTILIZA_RECIPIENTE_INDUSTRIAL, COALESCE(TARA_VARA, 0) TARA_VARA, "
    "COALESCE(PESO_BRUTO, 0) PESO_BRUTO FROM TERVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = CAST(:CODIGO AS varchar) "
    "ORDER BY SEQUENCIAL_PRODUTO LIMIT 1");

// If the table has several orders for the product, the one with the lowest ID_ORDEM_PRODUCAO is
// taken.
const QString kOrdemDoProduto = QStringLiteral(
    "SELECT O.ID_ORDEM_PRODUCAO FROM TERVA_PCP.ORDEM_PRODUCAO O JOIN TERVA_VEN.PRODUTO P "
    "ON P.SEQUENCIAL_PRODUTO = O.SEQUENCIAL_PRODUTO WHERE O.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric) "
    "AND P.CODIGO_PRODUTO = CAST(:CODIGO AS varchar) ORDER BY O.ID_ORDEM_PRODUCAO LIMIT 1");

// Binds all four parameters whichever rule built the statement, although a given statement may use
// only some: version 2 without reclassification mentions just :ID_TABELA_PCP. Null values are
// replaced by NuloNumero(), and the query is returned so the caller can chain its own :CODIGO.
TQuery& BindProduto(TQuery& q, const TEntradaProduto& e) {
  auto numero = [](const QVariant& v) { return v.isNull() ? NuloNumero() : v; };
  return q.Bind(QStringLiteral("ID_TABELA_PCP"), numero(e.ID_TABELA_PCP))
      .Bind(QStringLiteral("SEQUENCIAL_PRODUTO_OP"), numero(e.SEQUENCIAL_PRODUTO_OP))
      .Bind(QStringLiteral("ID_FAMILIA"), numero(e.ID_FAMILIA))
      .Bind(QStringLiteral("CODIGO_EMPRESA"), numero(e.codigo_empresa));
}

// Steps shared by both refusals: the label field cleared for the next read.
void RecusaProduto(TResultadoProduto& r, const QString& mensagem, int fonte) {
  // Sets only what the refusals have in common. Which fields to clear or focus differs between
  // them, so each caller sets those flags itself.
  r.recusa = {mensagem, fonte};
  r.v_erro = true;
  r.AtualizaGrids = false;
}

}  // namespace

// Works in three steps: data that depends on the code alone, the search under the product rule,
// and, if that fails, the choice of refusal. Values set in an earlier step stay in the result even
// when a later one refuses, so a refused code can still carry a lot reload and the container data.
TResultadoProduto TSelecaoProduto::Edit3Exit(const TEntradaProduto& e) const {
  TResultadoProduto r;
  const QString codigo = e.Edit3.trimmed();
  if (Vazio(codigo)) {
    r.ignorado = true;
    return r;
  }
  // The row's lot is offered again only when the code differs from the previous one and the row
  // has a lot. codigoProdutoOld in the result is filled only here, so it is meaningful only
  // together with recarregaLote.
  if (codigo != e.codigoProdutoOld && !e.NUMERO_LOTE.trimmed().isEmpty()) {
    r.recarregaLote = true;
    r.codigoProdutoOld = codigo;
    r.Edit4 = e.NUMERO_LOTE;
    r.Label16 = e.DESCRICAO_LOTE;
  }
  // Must run before the minimum weights are worked out, because they read PesoMedioProduto. An
  // unknown code leaves the defaults: no container, and zero for both tare and weight.
  TQuery dados(kDadosProduto, db_);
  dados.Bind(QStringLiteral("CODIGO"), codigo);
  if (dados.Open()) {
    r.utiliza_recipiente_industrial = dados.Value(0).toInt() == 1;
    r.tara_vara = dados.Value(1).toDouble();
    r.PesoMedioProduto = dados.Value(2).toDouble();
  }
  // ordemVersao2 stays an invalid QVariant when the table has no order for this product.
  if (e.regra.versaoControleEstoque == 2) {
    TQuery ordem(kOrdemDoProduto, db_);
    ordem.Bind(QStringLiteral("ID_TABELA_PCP"), e.ID_TABELA_PCP.isNull() ? NuloNumero() : e.ID_TABELA_PCP)
        .Bind(QStringLiteral("CODIGO"), codigo);
    if (ordem.Open()) r.ordemVersao2 = ordem.Value(0);
  }

  const QString statement = sqlBuscaProduto(e.regra, false);
  // The rule statement is kept whole as a subquery and the code is filtered outside it, so the
  // same text can be used again below without the filter.
  TQuery produto(QStringLiteral("SELECT * FROM (") + statement +
                     QStringLiteral(") X WHERE X.codigo_produto = CAST(:CODIGO AS varchar)"),
                 db_);
  BindProduto(produto, e).Bind(QStringLiteral("CODIGO"), codigo);
  const QString tabela = e.ID_TABELA_PCP.toString();
  if (produto.Open()) {
    r.encontrado = true;
    r.Label13 = produto.Value(QStringLiteral("descricao")).toString();
    r.vFormaMovimentacao = produto.Value(QStringLiteral("forma_movimentacao")).toString();
    // Both minimums start equal. With a limit of 90 and a gross weight of 10 each becomes 9.
    r.PesoMinimo = r.PesoMinimoBalanca = PesoMinimoProduto(e.limite_peso_minimo, r.PesoMedioProduto);
    r.taras = {produto.Value(QStringLiteral("tara_carretilha")).toDouble(),
               produto.Value(QStringLiteral("tara_gancheira")).toDouble(),
               produto.Value(QStringLiteral("tara_balancim")).toDouble()};
    const bool modoF1 = e.modo == TModoEntrada::Balanca || e.modo == TModoEntrada::Manual;
    // Without a lot, or in another entry mode, F1Habilitado is left undecided rather than set to
    // false.
    if (e.id_parametro_lote > 0 && modoF1) r.F1Habilitado = true;
    // Does not look at the lot, unlike F1Habilitado above: the mode and a closed weighing are
    // enough.
    r.executaF1 = modoF1 && e.pesagemFechada;
    r.ajustarFormaEntrada = e.regra.versaoControleEstoque == 2;
  } else {
    // Asks whether the rule admits any product at all. If it does, the typed code is simply not
    // one of them and is refused whatever the version; if it admits none, the outcome depends on
    // the version.
    TQuery algum(QStringLiteral("SELECT 1 FROM (") + statement + QStringLiteral(") X LIMIT 1"), db_);
    BindProduto(algum, e);
    if (algum.Open()) {
      RecusaProduto(r,
                    QStringLiteral("O Produto ") + codigo +
                        QStringLiteral(" não está cadastrado como Matéria-Prima na OP ") + tabela +
                        QStringLiteral("! Verifique!"),
                    20);
      r.limpaEtiqueta = true;
      r.LimpaDados = true;
      // A read-only field is emptied since the operator cannot correct it by hand; in an editable
      // one the code stays.
      r.limpaEdit3 = e.Edit3SomenteLeitura;
      // Only this refusal also ends pallet validation and asks for a new weighing; the two below
      // leave both undecided.
      r.ValidandoPallet = false;
      r.Nova_Pesagem = true;
      return r;
    }
    // From here on the rule admitted no product, and F1 is switched off even if no refusal
    // follows.
    r.F1Habilitado = false;
    // With erroUSB set, version 2 does not refuse: control falls through to the dash description
    // below and the exit ends without an error.
    if (e.regra.versaoControleEstoque == 2 && !e.erroUSB) {
      RecusaProduto(r,
                    QStringLiteral("Este Produto não está cadastrado como Matéria-Prima na OP ") + tabela +
                        QStringLiteral("! Verifique!"),
                    20);
      r.limpaEtiqueta = true;
      r.LimpaDados = true;
      r.limpaEdit3 = e.Edit3SomenteLeitura;
      return r;
    }
    // Version 1 always refuses at this point. It sends the focus back to the code and clears
    // nothing.
    if (e.regra.versaoControleEstoque == 1) {
      RecusaProduto(r,
                    QStringLiteral("Este Produto não pertence à Família ") + e.DESC_FAMILIA +
                        QStringLiteral(" ou não é o produto selecionado na Ordem de Produção!"),
                    20);
      r.focaEdit3 = true;
      return r;
    }
    // Reached only by version 2 with erroUSB, or by a version other than 1 and 2.
    r.Label13 = QStringLiteral("-");
  }
  // A product that was not found leaves vFormaMovimentacao empty, which gives false here. The
  // refusals have already returned, so for them the button stays undecided.
  r.btnOpVisivel = r.vFormaMovimentacao == QLatin1String("L");
  return r;
}

std::optional<TResultadoLote> TSelecaoProduto::Edit4Exit(const QString& Edit4, int versaoControleEstoque,
                                                         int utiliza_rendimento, const QVariant& codigo_empresa,
                                                         const QVariant& ID_FAMILIA, const QString& DESC_FAMILIA,
                                                         TModoEntrada modo) const {
  const QString numero = Edit4.trimmed();
  // nullopt tells the caller to change nothing, which differs from a result with id 0, where the
  // number was looked up and named no lot.
  if (numero.isEmpty() || versaoControleEstoque != 1) return std::nullopt;
  // :POR_FAMILIA at 0 switches the family test off. If the company repeats a lot number, the
  // lowest ID_PARAMETRO_LOTE is taken.
  TQuery q(QStringLiteral(
               "SELECT PL.ID_PARAMETRO_LOTE, PL.DESCRICAO FROM TERVA_PCP.PARAMETRO_LOTE PL "
               "WHERE PL.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric) AND PL.NUMERO_LOTE = CAST(:NUMERO AS varchar) "
               "AND (CAST(:POR_FAMILIA AS numeric) = 0 OR EXISTS (SELECT 1 FROM TERVA_PCP.FAMILIA_LOTE FL "
               "WHERE FL.ID_PARAMETRO_LOTE = PL.ID_PARAMETRO_LOTE AND FL.ID_FAMILIA = CAST(:ID_FAMILIA AS numeric))) "
               "ORDER BY PL.ID_PARAMETRO_LOTE LIMIT 1"),
           db_);
  q.Bind(QStringLiteral("CODIGO_EMPRESA"), codigo_empresa.isNull() ? NuloNumero() : codigo_empresa)
      .Bind(QStringLiteral("NUMERO"), numero)
      .Bind(QStringLiteral("POR_FAMILIA"), utiliza_rendimento == 1 ? 1 : 0)
      .Bind(QStringLiteral("ID_FAMILIA"), ID_FAMILIA.isNull() ? NuloNumero() : ID_FAMILIA);
  TResultadoLote r;
  const bool achou = q.Open();
  if (achou) {
    r.id_parametro_lote = q.Value(0).toDouble();
    r.Label16 = q.Value(1).toString();
  }
  // A missing lot is an error only under yield control. Otherwise the result is just id 0 with an
  // empty description, and F1Habilitado stays undecided.
  if (utiliza_rendimento == 1) {
    if (achou) {
      // In other entry modes a valid lot does not decide F1.
      if (modo == TModoEntrada::Balanca || modo == TModoEntrada::Manual) r.F1Habilitado = true;
    } else {
      r.F1Habilitado = false;
      r.erro = QStringLiteral("Este Lote não pertence à Família ") + DESC_FAMILIA + QStringLiteral("!");
    }
  }
  // A number that names no lot leaves no lot (0) and no description.
  return r;
}

// Works out how the product field behaves for the chosen order. Only version 2 can lock it; other
// versions just clear it and leave the read-only and search states undecided.
TResultadoOrdem cmbOrdemProducaoClick(int versaoControleEstoque, const QString& OPERACAO,
                                      const QString& FORMA_MOVIMENTACAO, int RECLAS_PRODUTOS_ENTR_DESOSSA) {
  TResultadoOrdem r;
  if (versaoControleEstoque == 2) {
    // All three conditions must hold to lock the field. With an OPERACAO other than "R", movement
    // "L" and reclassification 0 it is locked and the label panel is shown; changing
    // reclassification to 1 is enough to unlock it.
    const bool travado = OPERACAO != QLatin1String("R") && FORMA_MOVIMENTACAO != QLatin1String("S") &&
                         RECLAS_PRODUTOS_ENTR_DESOSSA != 1;
    r.Edit3SomenteLeitura = travado;
    // The code is cleared only on locking, so an editable field keeps what was typed.
    r.limpaEdit3 = travado;
    r.buscaProdutoHabilitada = !travado;
    r.mostraPanelEtiqueta = travado;
    r.desmarcaPesagemAutomatica = !travado;
  } else {
    r.limpaEdit3 = true;
  }
  // An empty movement form is not copied; the result then stays empty, which the caller reads as
  // unchanged.
  if (!FORMA_MOVIMENTACAO.isEmpty()) r.vFormaMovimentacao = FORMA_MOVIMENTACAO;
  return r;
}

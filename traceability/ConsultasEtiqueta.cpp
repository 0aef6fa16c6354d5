/*
 * Looks up in the PostgreSQL stock tables what a label stands for: its barcode layout, its lot,
 * its hook rack, its quarter or the boxes grouped under it. A box label goes through
 * NumeroCaixaEtiqueta, which picks the layout by code length and cuts the number that LoteEntrada
 * then searches; PreencheEtiqueta copies the lot found into the screen's label. Quarter and
 * grouped labels arrive already decoded as TCodigoRastreabilidade. Lookups of one record return
 * nullopt when the query opens no row, while list lookups return an empty list. The functions keep
 * no state between calls and run on the connection they are given.
 */
#include "traceability/ConsultasEtiqueta.h"

#include <algorithm>

#include "scale/TextoBalanca.h"

namespace {

// A box still in stock: the filter every box lookup of a label shares.
const QString LOTE_VIVO = QStringLiteral(" coalesce(l.cancelado, 0) = 0 and coalesce(l.expedido, 0) = 0 ");

// A product code compared as the number a label carries ("00003001" names
// product "3001"); codes that are no number never match instead of failing.
const QString CODIGO_PRODUTO_NUMERICO = QStringLiteral(
    " case when p.codigo_produto ~ '^\\s*[0-9]{1,18}\\s*$' then cast(trim(p.codigo_produto) as numeric) end ");

// Shared by LoteEntrada and LoteEntradaPorId, which append their own where clause. The left joins
// keep a lot that has no warehouse, reception item, quarter or pallet. The quantity is the stored
// one only for products with apuracao_quantidade_expedida = 1; for the others a lot counts as 1,
// whatever the table holds.
const QString SELECT_LOTE_ENTRADA = QStringLiteral(
    "select /*Q_LoteEntrada*/ l.id_lote_entrada, l.numero_caixa, l.data_producao, l.sequencial_produto, l.peso,"
    " case when p.apuracao_quantidade_expedida = 1 then l.quantidade else 1 end as quantidade,"
    " p.apuracao_quantidade_expedida, l.especie_movimento, l.liberado, l.codigo_almoxarifado,"
    " l.id_endereco_almoxarifado, l.id_pallet, l.id_item_recepcao_produto, l.id_item_tabela_pcp, l.data_validade,"
    " l.cancelado, coalesce(l.bloqueado, 0) as bloqueado, l.expedido, l.codigo_sif, p.tipo_classificacao,"
    " p.codigo_produto, p.descricao as desc_produto,"
    " case when i.sequencial_produto_origem is not null then 1 else 0 end as produto_composto,"
    " q.id_quarteio, coalesce(pa.desmontar_automatico, 0) as desmontar_automatico, i.id_recepcao_produto,"
    " l.id_rastreio_origem, p.forma_movimentacao, p.movimentacao_producao,"
    " l.tipo_movimento, l.id_parametro_lote, l.id_linha_producao, l.desossa, l.id_gancheira"
    " from terva_pcp.lote_entrada l"
    " join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto"
    " left join terva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado"
    " left join terva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto"
    " left join terva_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada"
    " left join terva_pcp.pallet pa on pa.id_pallet = l.id_pallet ");

// Columns are read by name, so an alias changed in SELECT_LOTE_ENTRADA must change here too. Nulls
// from the left joins turn into 0, an empty text or an invalid date: id_quarteio = 0 means the lot
// has no quarter.
TLoteEntrada LeLoteEntrada(const TQuery& q) {
  TLoteEntrada l;
  l.id_lote_entrada = q.Value(QStringLiteral("id_lote_entrada")).toDouble();
  l.numero_caixa = q.Value(QStringLiteral("numero_caixa")).toString();
  l.data_producao = q.Value(QStringLiteral("data_producao")).toDateTime();
  l.sequencial_produto = q.Value(QStringLiteral("sequencial_produto")).toDouble();
  l.peso = q.Value(QStringLiteral("peso")).toDouble();
  l.quantidade = q.Value(QStringLiteral("quantidade")).toDouble();
  l.apuracao_quantidade_expedida = q.Value(QStringLiteral("apuracao_quantidade_expedida")).toInt();
  l.especie_movimento = q.Value(QStringLiteral("especie_movimento")).toString();
  l.liberado = q.Value(QStringLiteral("liberado")).toInt();
  l.codigo_almoxarifado = q.Value(QStringLiteral("codigo_almoxarifado")).toDouble();
  l.id_endereco_almoxarifado = q.Value(QStringLiteral("id_endereco_almoxarifado")).toDouble();
  l.id_pallet = q.Value(QStringLiteral("id_pallet")).toDouble();
  l.id_item_recepcao_produto = q.Value(QStringLiteral("id_item_recepcao_produto")).toDouble();
  l.id_item_tabela_pcp = q.Value(QStringLiteral("id_item_tabela_pcp")).toDouble();
  l.data_validade = q.Value(QStringLiteral("data_validade")).toDateTime();
  l.cancelado = q.Value(QStringLiteral("cancelado")).toInt();
  l.bloqueado = q.Value(QStringLiteral("bloqueado")).toInt();
  l.expedido = q.Value(QStringLiteral("expedido")).toInt();
  l.codigo_sif = q.Value(QStringLiteral("codigo_sif")).toString();
  l.tipo_classificacao = q.Value(QStringLiteral("tipo_classificacao")).toString();
  l.codigo_produto = q.Value(QStringLiteral("codigo_produto")).toString();
  l.desc_produto = q.Value(QStringLiteral("desc_produto")).toString();
  l.produto_composto = q.Value(QStringLiteral("produto_composto")).toInt();
  l.id_quarteio = q.Value(QStringLiteral("id_quarteio")).toDouble();
  l.desmontar_automatico = q.Value(QStringLiteral("desmontar_automatico")).toInt();
  l.id_recepcao_produto = q.Value(QStringLiteral("id_recepcao_produto")).toDouble();
  l.id_rastreio_origem = q.Value(QStringLiteral("id_rastreio_origem")).toDouble();
  l.forma_movimentacao = q.Value(QStringLiteral("forma_movimentacao")).toString();
  l.movimentacao_producao = q.Value(QStringLiteral("movimentacao_producao")).toString();
  l.tipo_movimento = q.Value(QStringLiteral("tipo_movimento")).toString();
  l.id_parametro_lote = q.Value(QStringLiteral("id_parametro_lote")).toDouble();
  l.id_linha_producao = q.Value(QStringLiteral("id_linha_producao")).toDouble();
  l.desossa = q.Value(QStringLiteral("desossa")).toInt();
  l.id_gancheira = q.Value(QStringLiteral("id_gancheira")).toDouble();
  return l;
}

// The row is read right after Open, without a Next, so when several lots match, the statement's
// order by decides which one is returned.
std::optional<TLoteEntrada> PrimeiroLote(TQuery& q) {
  if (!q.Open()) return std::nullopt;
  return LeLoteEntrada(q);
}

// Serves both Pallet and PalletAgrupadoPorLote, so the two statements must deliver the same ten
// column names, even where one has only a constant to offer. A null existe_produto_rendimento
// becomes 0 here.
TCaixaPallet LeCaixaPallet(const TQuery& q) {
  TCaixaPallet c;
  c.numero_caixa = q.Value(QStringLiteral("numero_caixa")).toString();
  c.id_pallet = q.Value(QStringLiteral("id_pallet")).toDouble();
  c.id_lote_entrada = q.Value(QStringLiteral("id_lote_entrada")).toDouble();
  c.codigo_produto = q.Value(QStringLiteral("codigo_produto")).toString();
  c.peso = q.Value(QStringLiteral("peso")).toDouble();
  c.data_producao = q.Value(QStringLiteral("data_producao")).toDateTime();
  c.bloqueado = q.Value(QStringLiteral("bloqueado")).toInt();
  c.existe_produto_rendimento = q.Value(QStringLiteral("existe_produto_rendimento")).toInt();
  c.peso_total_pallet = q.Value(QStringLiteral("peso_total_pallet")).toDouble();
  c.peso_total = q.Value(QStringLiteral("peso_total")).toDouble();
  return c;
}

// Unlike the single-record lookups, this runs Exec and steps with Next from before the first row;
// the list keeps the statement's order.
QVector<TCaixaPallet> CaixasPallet(TQuery& q) {
  QVector<TCaixaPallet> caixas;
  q.Exec();
  while (q.Next()) caixas.append(LeCaixaPallet(q));
  return caixas;
}

}  // namespace

// Finds one field of a barcode layout. The callers here pass the code's length as text for
// campoChave, so a 20-character code looks for "20". An empty colunaRelacionada accepts any
// column, and the lowest sequencia wins when several items match.
std::optional<TCampoCodigoBarras> LocalizaParametros(const QString& colunaRelacionada, const QString& campoChave,
                                                     QSqlDatabase db) {
  TQuery q(QStringLiteral(
               "select /*Q_ParametoCodigoBarras*/ i.posicao, i.qtd_digitos"
               " from terva_pcp.item_parametro_codigo_barras i"
               " join terva_pcp.parametro_codigo_barras p on p.id_parametro_codigo_barras = i.id_parametro_codigo_barras"
               " where p.campo_chave = :campo_chave and (coalesce(:coluna_relacionada, '') = '' or i.coluna_relacionada = :coluna_relacionada)"
               " order by i.sequencia, i.id_item_param_codigo_barras"),
           db);
  q.Bind(QStringLiteral("campo_chave"), campoChave).Bind(QStringLiteral("coluna_relacionada"), colunaRelacionada);
  if (!q.Open()) return std::nullopt;
  // Read by position: the select must keep posicao first and qtd_digitos second, the order of the
  // struct's members.
  return TCampoCodigoBarras{q.Value(0).toInt(), q.Value(1).toInt()};
}

QString CompletaEtiquetaDigitada(const QString& codigo, QSqlDatabase db) {
  // These codes come back as typed: an empty one, the word "PA", which padding would turn into a
  // label, and those already 16 characters or longer.
  if (codigo.isEmpty() || codigo == QLatin1String("PA") || codigo.size() >= 16) return codigo;
  const std::optional<TCampoCodigoBarras> numero =
      LocalizaParametros(QStringLiteral("NUMERO_CAIXA"), QString::number(codigo.size()), db);
  // A short code may be a complete box number. If the layout for length 8 has a box number of 8
  // digits, an 8-character code fills it entirely and must not be padded; with no layout, or one
  // of another size, it is taken for a shortened label and completed to 16.
  if (numero && numero->qtdDigitos == codigo.size()) return codigo;
  return CompletarCodigoEtiqueta(codigo);
}

// Gathers the three settings TamanhoNumeroCaixa needs. A missing field stays nullopt, which for
// numeroCaixa makes the later cut return an empty number.
TLayoutNumeroCaixa LayoutNumeroCaixa(int tamanhoCodigo, double codigoEmpresa, QSqlDatabase db) {
  TLayoutNumeroCaixa layout;
  const QString chave = QString::number(tamanhoCodigo);
  layout.numeroCaixa = LocalizaParametros(QStringLiteral("NUMERO_CAIXA"), chave, db);
  layout.codigoFabrica = LocalizaParametros(QStringLiteral("CODIGO_FABRICA"), chave, db);
  TQuery q(QStringLiteral("select imprime_empresa from terva_pcp.parametro_numero_etiqueta where codigo_empresa = :codigo_empresa"),
           db);
  q.Bind(QStringLiteral("codigo_empresa"), codigoEmpresa);
  // A company without a row in the parameter table counts as not printing its code, so only the
  // plain digits are expected.
  layout.imprimeEmpresa = q.Open() && q.Value(0).toInt() == 1;
  return layout;
}

QString NumeroCaixaEtiqueta(const QString& codigo, double codigoEmpresa, QSqlDatabase db) {
  // Trimmed before it is measured, because the length selects the layout: one trailing blank would
  // look up the layout of a longer code.
  const QString aparado = Apara(codigo);
  return CortaNumeroCaixa(aparado, LayoutNumeroCaixa(int(aparado.size()), codigoEmpresa, db));
}

std::optional<TLoteEntrada> LoteEntrada(const QString& numeroCaixa, double codigoEmpresa, QSqlDatabase db) {
  // A box number is printed on its label: a code with a control character
  // (a NUL from a reader) names no box, and the statement could not carry it.
  if (std::any_of(numeroCaixa.begin(), numeroCaixa.end(), [](QChar c) { return !c.isPrint(); })) return std::nullopt;
  // The company filter on the left-joined warehouse also drops lots without a warehouse. Only lots
  // neither cancelled nor shipped and not tied to an order item remain. Several may share a
  // number: those with expedido 0 come before those with null, which PostgreSQL sorts last, and
  // then the highest id wins.
  TQuery q(SELECT_LOTE_ENTRADA +
               QStringLiteral(" where a.codigo_empresa = :codigo_empresa and l.numero_caixa = :numero_caixa and") +
               LOTE_VIVO + QStringLiteral(" and l.id_item_pedido_lote is null order by l.expedido, l.id_lote_entrada desc"),
           db);
  q.Bind(QStringLiteral("codigo_empresa"), codigoEmpresa).Bind(QStringLiteral("numero_caixa"), numeroCaixa);
  return PrimeiroLote(q);
}

// Applies neither the stock filter nor the company filter, so a cancelled or shipped lot is
// returned as well; a caller that needs a live one must look at cancelado and expedido.
std::optional<TLoteEntrada> LoteEntradaPorId(double idLoteEntrada, QSqlDatabase db) {
  TQuery q(SELECT_LOTE_ENTRADA + QStringLiteral(" where l.id_lote_entrada = :id_lote_entrada"), db);
  q.Bind(QStringLiteral("id_lote_entrada"), idLoteEntrada);
  return PrimeiroLote(q);
}

// Overwrites only the fields assigned below; anything else in the label keeps its earlier value,
// which matters when one TEtiqueta is reused. The quantity is the one already adjusted by the
// select, hence 1 for products not counted by shipped quantity.
void PreencheEtiqueta(TEtiqueta& e, const TLoteEntrada& l) {
  e.flagProdutoComposto = l.produto_composto;
  e.idLoteEntrada = l.id_lote_entrada;
  e.especieMovimento = l.especie_movimento;
  e.numeroCaixa = l.numero_caixa;
  e.tipoMovimento = l.tipo_movimento;
  e.peso = l.peso;
  e.idParametroLote = l.id_parametro_lote;
  e.quantidade = l.quantidade;
  e.idLinhaProducao = l.id_linha_producao;
  e.codigoAlmoxarifado = l.codigo_almoxarifado;
  e.sequencialProduto = l.sequencial_produto;
  e.flagDesossa = l.desossa;
}

// Takes the rack from the newest lot with this number that has one. Newer lots without a rack are
// skipped, and cancelled or shipped lots count too, so the answer tells where the box was last
// hung, not that it is still in stock.
std::optional<double> GancheiraDaEtiqueta(const QString& numeroCaixa, QSqlDatabase db) {
  TQuery q(QStringLiteral("select /*Q_VerificaEtqGancheira*/ l.id_gancheira from terva_pcp.lote_entrada l"
                          " where l.numero_caixa = :numero_caixa and l.id_gancheira is not null"
                          " order by l.id_lote_entrada desc"),
           db);
  q.Bind(QStringLiteral("numero_caixa"), numeroCaixa);
  if (!q.Open()) return std::nullopt;
  // The statement excludes null racks, so a returned value comes from a real column value and
  // nullopt alone means none was found.
  return q.Value(0).toDouble();
}

// A dismantled rack is still found: the dismantling date and user are returned instead of filtered
// on, so the caller can tell it from an unknown rack, which gives nullopt. A rack not yet
// dismantled has an invalid date.
std::optional<TGancheira> VerificaGancheira(double idGancheira, QSqlDatabase db) {
  TQuery q(QStringLiteral("select /*Q_VerificaGancheira*/ g.id_gancheira, g.data_desmontagem, g.usuario_desmontagem"
                          " from terva_pcp.gancheira g where g.id_gancheira = :id_gancheira"),
           db);
  q.Bind(QStringLiteral("id_gancheira"), idGancheira);
  if (!q.Open()) return std::nullopt;
  return TGancheira{q.Value(0).toDouble(), q.Value(1).toDateTime(), q.Value(2).toString()};
}

// Lists box numbers in the order of their lot ids, with no filter on cancelled or shipped lots.
QStringList EtiquetasGancheira(double idGancheira, QSqlDatabase db) {
  TQuery q(QStringLiteral("select /*Q_EtiquetasGancheira*/ l.numero_caixa from terva_pcp.lote_entrada l"
                          " where l.id_gancheira = :id_gancheira order by l.id_lote_entrada"),
           db);
  q.Bind(QStringLiteral("id_gancheira"), idGancheira).Exec();
  QStringList caixas;
  while (q.Next()) caixas.append(q.Value(0).toString());
  return caixas;
}

// Expects a quarter that DecodificaCodigo accepted, since a refused one would search with zeros
// for side, piece and record.
std::optional<TProdutoQuarteio> BuscaProdutoQuarteio(const TCodigoRastreabilidade& quarto, double codigoEmpresa,
                                                     QSqlDatabase db) {
  // Two ways to find the product of a quarter. The first branch goes through the quarter record,
  // by side, slaughter record and piece, ignoring reversed ones. The second takes the whole label
  // as a box number, for lots never registered as quarters; its not exists keeps a lot with a
  // quarter record from returning through both branches, or from returning here after its quarter
  // was reversed.
  TQuery q(QStringLiteral(
               "select /*Q_BuscaProdutoQuarteio*/ p.codigo_produto, l.id_lote_entrada, l.numero_caixa"
               " from terva_pcp.quarteio q"
               " join terva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
               " join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto"
               " join terva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado"
               " where q.data_estorno is null and a.codigo_empresa = :codigo_empresa and q.banda = :banda"
               " and q.id_registro_abate = :id_registro_abate and q.tipo_peca = :tipo_peca"
               " union all"
               " select p.codigo_produto, l.id_lote_entrada, l.numero_caixa"
               " from terva_pcp.lote_entrada l"
               " join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto"
               " join terva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado"
               " where a.codigo_empresa = :codigo_empresa and l.numero_caixa = :numero_caixa"
               " and not exists (select 1 from terva_pcp.quarteio q where q.id_lote_entrada = l.id_lote_entrada)"),
           db);
  // The side letter was already replaced by its digit in CodBarra, so the box number is compared
  // in the digit spelling. The record id has at most 15 digits and converts to double exactly.
  q.Bind(QStringLiteral("codigo_empresa"), codigoEmpresa)
      .Bind(QStringLiteral("banda"), quarto.banda)
      .Bind(QStringLiteral("id_registro_abate"), double(quarto.idRegistroAbate))
      .Bind(QStringLiteral("tipo_peca"), quarto.tipoPeca)
      .Bind(QStringLiteral("numero_caixa"), quarto.CodBarra);
  if (!q.Open()) return std::nullopt;
  return TProdutoQuarteio{q.Value(0).toString(), q.Value(1).toDouble(), q.Value(2).toString()};
}

std::optional<TRegistroQuarteio> RegistroQuarteio(double idRegistroAbate, int tipoPeca, int banda, const QString& codigo,
                                                  QSqlDatabase db) {
  // Normally matches record, piece and side together: 500, 1 and 2 find side 2 of piece 1 from
  // record 500, and the box number is ignored. Only with tipoPeca = 0 does the number count as a
  // match of its own. Reversed quarters and lots out of stock are left out, and the newest quarter
  // record comes first.
  TQuery q(QStringLiteral("select /*Q_RegistroQuarteio*/ l.numero_caixa as codbarra, l.id_lote_entrada, q.id_quarteio"
                          " from terva_pcp.quarteio q"
                          " join terva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
                          " where q.data_estorno is null and") +
               LOTE_VIVO +
               QStringLiteral(" and ((q.id_registro_abate = :id_registro_abate and q.tipo_peca = :tipo_peca"
                              " and q.banda = :banda) or (:tipo_peca = 0 and l.numero_caixa = :numero_caixa))"
                              " order by q.id_quarteio desc"),
           db);
  q.Bind(QStringLiteral("id_registro_abate"), idRegistroAbate)
      .Bind(QStringLiteral("tipo_peca"), tipoPeca)
      .Bind(QStringLiteral("banda"), banda)
      .Bind(QStringLiteral("numero_caixa"), codigo);
  if (!q.Open()) return std::nullopt;
  return TRegistroQuarteio{q.Value(0).toString(), q.Value(1).toDouble(), q.Value(2).toDouble()};
}

QVector<TCaixaPallet> Pallet(double idPallet, double idFamilia, QSqlDatabase db) {
  // The window functions repeat pallet-wide values on each row: boxes of 10, 12 and 8 all show a
  // total of 30, and one blocked box marks the whole pallet as blocked. Boxes already weighed for
  // deboning are removed before the windows are computed, so they count in neither the totals nor
  // the block. A product is eligible when utiliza_rendimento is 0, or when it is 1 and its
  // material belongs to the family.
  TQuery q(QStringLiteral(
               "select /*Q_Pallet*/ l.numero_caixa, l.id_pallet, l.id_lote_entrada, l.peso, l.data_producao,"
               " coalesce(max(l.bloqueado) over (), 0) as bloqueado, p.codigo_produto,"
               " case when c.utiliza_rendimento = 0 then 1"
               "      when c.utiliza_rendimento = 1 and exists (select 1 from terva_pcp.familia_materia_prima f"
               "        where f.id_familia = :id_familia and f.codigo_material = p.codigo_material) then 1 end"
               "   as existe_produto_rendimento,"
               " sum(l.peso) over () as peso_total_pallet, sum(l.peso) over () as peso_total"
               " from terva_pcp.lote_entrada l"
               " join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto"
               " left join (select max(utiliza_rendimento) as utiliza_rendimento from terva.config_terva) c on true"
               " where l.id_pallet = :id_pallet and not exists (select 1 from terva_pec.pesagem_desossa d"
               "   where d.id_lote_entrada = l.id_lote_entrada)"
               " order by p.codigo_produto, l.id_lote_entrada"),
           db);
  // The family matters only while yield control is on; with utiliza_rendimento = 0 any value gives
  // the same rows.
  q.Bind(QStringLiteral("id_pallet"), idPallet).Bind(QStringLiteral("id_familia"), idFamilia);
  return CaixasPallet(q);
}

QVector<TCaixaPallet> PalletAgrupadoPorLote(const TCodigoRastreabilidade& agrupado, double idRastreioOrigem,
                                            QSqlDatabase db) {
  // Any kind other than AgrupadoOrdem is treated as a reception, so the caller must pass an
  // accepted "OP" or "RP" code.
  const bool daOrdem = agrupado.tipo == TTipoCodigo::AgrupadoOrdem;
  // A reception's boxes stand grouped under the reception's id.
  const QString pallet = daOrdem ? QStringLiteral("l.id_pallet") : QStringLiteral("i.id_recepcao_produto");
  // Column names cannot be bound as parameters, so these fixed texts are inserted for %1 and %2,
  // while the label's values are bound below.
  const QString chave = daOrdem ? QStringLiteral("l.id_tabela_pcp") : QStringLiteral("i.id_recepcao_produto");
  // Each row carries two sums. With boxes of 10 and 12 on pallet 7 and one of 5 on pallet 8,
  // peso_total_pallet is 22, 22 and 5, while peso_total is 27 throughout. For a reception both are
  // equal, because the group is the reception itself. The 3 in the order by is the third column,
  // id_pallet, so inserting a column before it would change the sorting.
  TQuery q(QStringLiteral("select /*Q_PalletAgrupadoPorLote*/ l.numero_caixa, l.data_producao, %1 as id_pallet,"
                          " l.id_lote_entrada, p.codigo_produto, l.peso,"
                          " max(coalesce(l.bloqueado, 0)) over () as bloqueado, 0 as existe_produto_rendimento,"
                          " sum(l.peso) over (partition by %1) as peso_total_pallet, sum(l.peso) over () as peso_total"
                          " from terva_pcp.lote_entrada l"
                          " join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto"
                          " left join terva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto"
                          " where %2 = :id_chave and")
               .arg(pallet, chave) +
               CODIGO_PRODUTO_NUMERICO + QStringLiteral(" = :codigo_produto and") + LOTE_VIVO +
               QStringLiteral(" and (:id_rastreio_origem = 0 or l.id_rastreio_origem = :id_rastreio_origem)"
                              " order by l.data_producao, 3, l.id_lote_entrada"),
           db);
  // The product is compared as a number, so the 3001 decoded from "00003001" finds product "3001".
  // An idRastreioOrigem of 0 turns the origin filter off; another value keeps only the lots of
  // that origin.
  q.Bind(QStringLiteral("id_chave"), double(agrupado.idChave))
      .Bind(QStringLiteral("codigo_produto"), double(agrupado.codigoProduto))
      .Bind(QStringLiteral("id_rastreio_origem"), idRastreioOrigem);
  return CaixasPallet(q);
}

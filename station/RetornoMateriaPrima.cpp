/*
 * Takes a deboned box back as raw material, from the label read to the new printed label.
 * CaixaLida yields the box that goes into a TRetornoConfirmado; Grava checks that with Recusa,
 * writes through TGravacaoPesagem and leaves the new box's label to TSaidaRetorno. Retornos and
 * CaixaSegundaVia read recorded returns through one shared query, and EtiquetaCaixaRetorno builds
 * first and second copies alike. The SQL converts between kilograms and whole thousandths, so the
 * weight limit is compared without floating-point error. The class keeps nothing between calls but
 * the database connection.
 */
#include "station/RetornoMateriaPrima.h"

#include <QStringList>
#include <cmath>

#include "framework/FormatoExibicao.h"
#include "host/Log.h"
#include "host/Query.h"
#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"
#include "labels/TextoLayout.h"
#include "platform/TDateTime.h"

namespace {

// The box read: a box of that number weighed in deboning on the order, newest first.
const QString Q_DadosEtiqueta = QStringLiteral(R"(SELECT /*PRG #7101*/ l.id_lote_entrada, l.numero_caixa,
       l.sequencial_produto, l.data_producao, l.data_validade, coalesce(l.expedido, 0) AS expedido, l.id_idioma,
       p.codigo_produto, p.descricao, m.id_layout_exp, coalesce(p.imprimir_etiqueta_producao, 0) AS imprime,
       o.id_tabela_pcp, t.data_programacao, lp.descricao AS descricao_linha,
       round(d.peso * 1000)::bigint AS peso_desossa,
       (SELECT round(coalesce(sum(r.peso_retorno), 0) * 1000)::bigint FROM terva_pec.entrada_desossa_retorno r
         WHERE r.id_lote_entrada_lido = l.id_lote_entrada) AS retornado,
       EXISTS (SELECT 1 FROM terva_pcp.historico_horas_tabela_pcp h
                WHERE h.id_tabela_pcp = o.id_tabela_pcp AND h.situacao IN ('A', 'E') AND h.data_fim IS NULL) AS ativa
  FROM terva_pcp.lote_entrada l
  JOIN terva_pec.pesagem_desossa d ON d.id_lote_entrada = l.id_lote_entrada AND d.id_ordem_producao = :ID_ORDEM_PRODUCAO
  JOIN terva_pcp.ordem_producao o ON o.id_ordem_producao = d.id_ordem_producao
  LEFT JOIN terva_pcp.tabela_pcp t ON t.id_tabela_pcp = o.id_tabela_pcp
  LEFT JOIN terva_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
  JOIN terva_ven.produto p ON p.sequencial_produto = l.sequencial_produto
  LEFT JOIN terva_mat.material m ON m.codigo_material = p.codigo_material
 WHERE l.numero_caixa = :NUMERO_CAIXA
 ORDER BY l.id_lote_entrada DESC, d.id_pesagem_desossa DESC
 LIMIT 1)");

// The products weighed in deboning on the order's production table, each
// with the order that weighed it.
const QString Q_ProdutosTabela = QStringLiteral(R"(SELECT DISTINCT p.codigo_produto, p.descricao, d.id_ordem_producao
  FROM terva_pec.pesagem_desossa d
  JOIN terva_pcp.ordem_producao o ON o.id_ordem_producao = d.id_ordem_producao
  JOIN terva_ven.produto p ON p.sequencial_produto = d.sequencial_produto
 WHERE o.id_tabela_pcp = (SELECT s.id_tabela_pcp FROM terva_pcp.ordem_producao s
                           WHERE s.id_ordem_producao = :ID_ORDEM_PRODUCAO))");

// The boxes weighed in deboning on the order for the product, with what
// came back from each so far.
const QString Q_PesquisaEtiqueta = QStringLiteral(R"(SELECT /*PRG #7106*/ l.numero_caixa AS "Serial",
       l.data_producao::date AS "Data Produção", l.data_validade::date AS "Data Validade", d.peso AS "Peso",
       (SELECT coalesce(sum(r.peso_retorno), 0) FROM terva_pec.entrada_desossa_retorno r
         WHERE r.id_lote_entrada_lido = l.id_lote_entrada) AS "Peso Retornado"
  FROM terva_pcp.lote_entrada l
  JOIN terva_pec.pesagem_desossa d ON d.id_lote_entrada = l.id_lote_entrada AND d.id_ordem_producao = :ID_ORDEM_PRODUCAO
  JOIN terva_ven.produto p ON p.sequencial_produto = d.sequencial_produto
 WHERE p.codigo_produto = CAST(:CODIGO_PRODUTO AS varchar))");

// The sum is rounded once, after adding up. A box without returns still yields one row, with 0,
// because the aggregate has no GROUP BY.
const QString Q_ValidaPesoRestante = QStringLiteral(
    "SELECT /*PRG #7102*/ round(coalesce(sum(peso_retorno), 0) * 1000)::bigint FROM terva_pec.entrada_desossa_retorno "
    "WHERE id_lote_entrada_lido = :ID_LOTE_ENTRADA");

// Weights are bound as whole thousandths. The cast to numeric comes before the division, so 12345
// becomes 12.345; a whole-number division would drop the grams.
const QString Q_GravaRetorno = QStringLiteral(
    "SELECT /*PRG #7103*/ r.* FROM terva_pec.pkg_entrada_desossa_retorno__grava(:ID_ORDEM_PRODUCAO, "
    ":ID_LOTE_ENTRADA_LIDO, :PESO::numeric / 1000, :PECAS, :TARA::numeric / 1000, :NOME_TERMINAL, :ID_LINHA_PRODUCAO) r");

// The returns of an order with their new boxes, newest first; one box by id for a second copy.
const QString Q_PesagemRetorno = QStringLiteral(R"(SELECT /*PRG #7104*/ r.id_entrada_desossa_retorno,
       r.id_lote_entrada_retorno, l.numero_caixa, l.data_producao, l.data_validade,
       round(r.peso_retorno * 1000)::bigint AS peso, r.qtde_pecas_retorno, coalesce(l.expedido, 0) AS expedido,
       coalesce(l.cancelado, 0) AS cancelado, coalesce(l.segunda_via, 0) AS segunda_via,
       coalesce(l.id_idioma, (SELECT min(i.id_idioma) FROM terva_pcp.item_tabela_pcp i
                               WHERE i.id_tabela_pcp = l.id_tabela_pcp)) AS id_idioma,
       p.codigo_produto, left(p.codigo_produto || ' - ' || p.descricao, 250) AS descricao_produto, m.id_layout_exp,
       coalesce(p.imprimir_etiqueta_producao, 0) AS imprime
  FROM terva_pec.entrada_desossa_retorno r
  JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = r.id_lote_entrada_retorno
  JOIN terva_ven.produto p ON p.sequencial_produto = l.sequencial_produto
  LEFT JOIN terva_mat.material m ON m.codigo_material = p.codigo_material
 WHERE r.id_ordem_producao = :ID_ORDEM_PRODUCAO OR r.id_lote_entrada_retorno = :ID_LOTE_ENTRADA
 ORDER BY r.id_entrada_desossa_retorno DESC)");

// Reads the row q stands on, so the caller must have moved to a row first. The language and the
// layout stay QVariant to keep a database null apart from 0. The column names must match the
// aliases in Q_PesagemRetorno.
TRetornoRegistrado LeRetorno(const TQuery& q) {
  TRetornoRegistrado r;
  r.idRetorno = NumeroOuZero(q.Value(QStringLiteral("id_entrada_desossa_retorno")));
  r.idLoteEntradaRetorno = NumeroOuZero(q.Value(QStringLiteral("id_lote_entrada_retorno")));
  r.numeroCaixa = q.Value(QStringLiteral("numero_caixa")).toString().trimmed();
  r.codigoProduto = q.Value(QStringLiteral("codigo_produto")).toString();
  r.descricaoProduto = q.Value(QStringLiteral("descricao_produto")).toString();
  r.dataProducao = q.Value(QStringLiteral("data_producao")).toDate();
  r.dataValidade = q.Value(QStringLiteral("data_validade")).toDate();
  r.peso = q.Value(QStringLiteral("peso")).toLongLong();
  r.pecas = NumeroOuZero(q.Value(QStringLiteral("qtde_pecas_retorno")));
  r.expedido = q.Value(QStringLiteral("expedido")).toInt() == 1;
  r.cancelado = q.Value(QStringLiteral("cancelado")).toInt() == 1;
  r.segundaVia = q.Value(QStringLiteral("segunda_via")).toInt() == 1;
  r.idIdioma = q.Value(QStringLiteral("id_idioma"));
  r.idLayout = q.Value(QStringLiteral("id_layout_exp"));
  r.imprimeEtiqueta = q.Value(QStringLiteral("imprime")).toInt() == 1;
  return r;
}

// The marking of a second copy, printed before the end of the label.
QStringList MarcaSegundaVia(QStringList linhas) {
  const QString marca = QStringLiteral("^FO500,20^A0N,40,40^FD%1^FS").arg(kMarcaSegundaVia);
  // ^XZ closes a ZPL label, so a field written after it would not belong to the label. The search
  // runs from the last line back and puts the marking right before the last ^XZ: "^FS^XZ" becomes
  // "^FS", the marking, "^XZ".
  for (int i = linhas.size() - 1; i >= 0; --i) {
    const int fim = linhas[i].lastIndexOf(QStringLiteral("^XZ"));
    if (fim >= 0) {
      linhas[i].insert(fim, marca);
      return linhas;
    }
  }
  // With no ^XZ in any line, the marking goes on as a last line of its own.
  linhas << marca;
  return linhas;
}

}  // namespace

// Rounding matters because a decimal weight is seldom exact in binary: a product that lands just
// under 12345 must still give 12345, where a plain cast would cut it to 12344.
qint64 Milesimos(double quilos) { return std::llround(quilos * 1000.0); }

// The sign is taken apart first because whole-number division loses it for small values: -500 /
// 1000 is 0, yet the text must be "-0.500". The remainder is padded to three digits, so 10050
// reads "10.050" and not "10.50".
QString TextoPeso(qint64 milesimos) {
  const QString sinal = milesimos < 0 ? QStringLiteral("-") : QString();
  const qint64 v = std::llabs(milesimos);
  return sinal + QStringLiteral("%1.%2").arg(v / 1000).arg(v % 1000, 3, 10, QLatin1Char('0'));
}

// Both weights are in thousandths, and the total already includes the return being refused: 10000
// and 10250 appear as 10.000 and 10.250.
QString TextoPesoRetorno(qint64 pesoDesossa, qint64 totalRetornado) {
  return QStringLiteral("Atenção! O Peso da Etiqueta Lida: %1 é Menor que o Peso de Retorno: %2 ! ")
      .arg(TextoPeso(pesoDesossa), TextoPeso(totalRetornado));
}

// Checks that the layout exists and is active, lets one of two label builders produce the lines,
// then adds the marking if asked and turns them into the bytes for the printer. It only reads the
// database and writes to no port, so a caller can build the label before it commits to printing.
QByteArray EtiquetaCaixaRetorno(QSqlDatabase db, double idLayout, double idLoteEntrada, const QString& numeroCaixa,
                                const QVariant& idIdioma, bool segundaVia) {
  TQuery layout(QStringLiteral("SELECT /*PRG #7105*/ coalesce(ativo, 0), coalesce(novo_layout, 0) "
                               "FROM terva_ven.layout_exp WHERE id_layout_exp = :ID_LAYOUT"),
                db);
  layout.Bind(QStringLiteral("ID_LAYOUT"), idLayout);
  // Fixed notation without decimals keeps a long id readable in the messages; the default format
  // would turn 1234567 into 1.23457e+06.
  const QString id = QString::number(idLayout, 'f', 0);
  if (!layout.Open()) throw ETerva(QStringLiteral("Verifique a existência do Layout Informado(%1)!").arg(id));
  // A null in ativo was turned into 0 by the query, so it counts as inactive.
  if (layout.Value(0).toInt() == 0)
    throw ETerva(QStringLiteral("O Layout Informado(%1) encontra-se inativo! Por favor, verifique!").arg(id));
  QStringList linhas;
  // A layout flagged as new takes the template route with the box id as its one parameter. The
  // connection is handed over by name so that the template reads through the caller's own
  // connection, the only one that can see a box row not yet committed.
  if (layout.Value(1).toInt() == 1) {
    TParametrosEtiquetaList parametros;
    parametros.Add(QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada, ftFloat);
    linhas = parametros.TextosEtiquetaZPL({}, {}, idLayout, db.connectionName());
  } else {
    // The other route also gets the box number and the language as values, since its queries may
    // bind them. A null language is passed on as null.
    const TValoresParametros valores{{QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada},
                                     {QStringLiteral("NUMERO_CAIXA"), numeroCaixa},
                                     {QStringLiteral("ID_IDIOMA"), idIdioma}};
    linhas = LinhasEtiquetaRegistros(db, idLayout, valores, false);
  }
  // An empty label is raised as an error instead of being returned, otherwise the caller would
  // send nothing and go on as if it had printed.
  if (linhas.isEmpty())
    throw ETerva(QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (%1) !").arg(id));
  // The marking works on text lines, so it has to be added before they become bytes.
  return TrabalhoAnsi(segundaVia ? MarcaSegundaVia(linhas) : linhas);
}

TSaidaRetorno::TSaidaRetorno(QString porta, QVariant idLayout, QVariant idIdioma, bool imprime)
    : porta_(std::move(porta)), idLayout_(std::move(idLayout)), idIdioma_(std::move(idIdioma)), imprime_(imprime) {}

// Builds one label per recorded piece, in the order of the list. A product that prints no
// production label gives an empty list, and its layout is then not even looked up, so a missing
// layout does not stop such a return.
QList<QByteArray> TSaidaRetorno::Monta(const TPesagemConfirmada&, const QList<TPecaGravada>& pecas, QSqlDatabase& db) {
  if (!imprime_) return {};
  QList<QByteArray> etiquetas;
  // The id and number are those of the new box, while the layout and language were fixed when this
  // output was created. The last argument is false because this is the first copy.
  for (const TPecaGravada& peca : pecas)
    etiquetas << EtiquetaCaixaRetorno(db, NumeroOuZero(idLayout_), peca.idLoteEntradaNovo, peca.numeroCaixa, idIdioma_,
                                      false);
  return etiquetas;
}

// Turns a port failure into ETerva with the text for the step that failed, so callers meet the
// same exception type as for a layout error. Other exceptions pass through unchanged.
void TSaidaRetorno::Envia(const QByteArray& etiqueta) {
  try {
    EscrevePorta(porta_, etiqueta);
  } catch (const EFalhaPorta& e) {
    throw ETerva(MensagemDaEtapa(e.Etapa(), porta_));
  }
}

TRetornoMateriaPrima::TRetornoMateriaPrima(QSqlDatabase db) : db_(std::move(db)) {}

// Looks the box up among those weighed in deboning on this order and returns either its data or
// the text of the first check that fails. The order of the checks decides which text the operator
// sees when several apply. Nothing is locked or written here.
std::variant<TCaixaLidaRetorno, QString> TRetornoMateriaPrima::CaixaLida(const QString& numeroCaixa,
                                                                         double idOrdemProducao) {
  TQuery q(Q_DadosEtiqueta, db_);
  q.Bind(QStringLiteral("NUMERO_CAIXA"), numeroCaixa.trimmed()).Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
  // No row can mean an unknown number or a box weighed on another order, so both texts are joined,
  // one per line.
  if (!q.Open()) return kEtiquetaInvalidaRetorno + QLatin1Char('\n') + kSemOrdemRetorno;
  TCaixaLidaRetorno c;
  c.idTabelaPcp = NumeroOuZero(q.Value(QStringLiteral("id_tabela_pcp")));
  // The production table is reached by a LEFT JOIN, so an order without one still gives a row; its
  // null id arrives here as 0.
  if (c.idTabelaPcp == 0) return kSemOrdemRetorno;
  if (q.Value(QStringLiteral("expedido")).toInt() == 1) return kEtiquetaBaixada;
  // Active means that the production table has an hours record in situation A or E with no end
  // date. The text names the table's id, line and date so that the operator can find it.
  if (!q.Value(QStringLiteral("ativa")).toBool())
    return QStringLiteral(
               "Atenção! \nA Ordem de Produção %1 Linha: %2 Data: %3\n , não esta ativa no Controle de Produção!")
        .arg(TextoInteiro(c.idTabelaPcp), q.Value(QStringLiteral("descricao_linha")).toString(),
             platform::DataParaTexto(q.Value(QStringLiteral("data_programacao")).toDate()));
  c.idLoteEntrada = NumeroOuZero(q.Value(QStringLiteral("id_lote_entrada")));
  c.numeroCaixa = q.Value(QStringLiteral("numero_caixa")).toString().trimmed();
  c.sequencialProduto = NumeroOuZero(q.Value(QStringLiteral("sequencial_produto")));
  c.codigoProduto = q.Value(QStringLiteral("codigo_produto")).toString();
  c.descricaoProduto = q.Value(QStringLiteral("descricao")).toString();
  c.dataProducao = q.Value(QStringLiteral("data_producao")).toDate();
  c.dataValidade = q.Value(QStringLiteral("data_validade")).toDate();
  c.pesoDesossa = q.Value(QStringLiteral("peso_desossa")).toLongLong();
  // This is the total at the moment of reading. Another station may add a return afterwards, so
  // Recusa does not rely on it and asks Retornado again.
  c.retornado = q.Value(QStringLiteral("retornado")).toLongLong();
  c.idIdioma = q.Value(QStringLiteral("id_idioma"));
  c.idLayout = q.Value(QStringLiteral("id_layout_exp"));
  c.imprimeEtiqueta = q.Value(QStringLiteral("imprime")).toInt() == 1;
  return c;
}

// Queries the database at each call instead of using the total held in TCaixaLidaRetorno. The
// argument is the id of the box read, not of a new box made by a return.
qint64 TRetornoMateriaPrima::Retornado(double idLoteEntradaLido) {
  TQuery q(Q_ValidaPesoRestante, db_);
  q.Bind(QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntradaLido);
  return q.Open() ? q.Value(0).toLongLong() : 0;
}

// Returns the text of the first check that fails, or none when the return may be recorded. A tare
// of zero is accepted. The weight query comes last, so it runs only for a confirmation that is
// otherwise complete.
std::optional<QString> TRetornoMateriaPrima::Recusa(const TRetornoConfirmado& r) {
  if (r.tara < 0)
    return QStringLiteral("Valor Tara (%1) não pode ser menor que zero!").arg(TextoPeso(r.tara));
  // A TCaixaLidaRetorno that was never filled from a read keeps the id 0, which is how a missing
  // label shows.
  if (r.caixa.idLoteEntrada == 0) return QStringLiteral("É necessário informar o Código de Barras!");
  // A net weight below half a thousandth has already become 0 through Milesimos and is refused
  // here too.
  if (r.liquido <= 0) return QStringLiteral("Peso Zerado(0)!\nPeso Inválido!!");
  // The limit holds for all returns of the box together, and returning it to the last gram is
  // allowed. For a box of 10000 with 7500 returned, 2500 more gives 10000 and passes, while 2501
  // gives 10001 and is refused.
  const qint64 total = Retornado(r.caixa.idLoteEntrada) + r.liquido;
  if (total > r.caixa.pesoDesossa) return TextoPesoRetorno(r.caixa.pesoDesossa, total);
  return std::nullopt;
}

// Repeats the checks of Recusa, then hands the recording and the label output to GravaOutra. The
// caller must look at the result, since a refusal comes back in it and not as an exception.
TResultadoGravacao TRetornoMateriaPrima::Grava(const TRetornoConfirmado& r, const QString& porta) {
  // A refusal leaves before any output or recording object exists, so nothing has been written or
  // printed.
  if (std::optional<QString> recusa = Recusa(r)) {
    TResultadoGravacao recusada;
    recusada.recusa = TRecusaGravacao{*recusa, 24, QStringLiteral("Etiqueta"), {}};
    return recusada;
  }
  // The new box takes its layout, language and print flag from the box that was read, as it holds
  // the same product.
  TSaidaRetorno saida(porta, r.caixa.idLayout, r.caixa.idIdioma, r.caixa.imprimeEtiqueta);
  TGravacaoPesagem gravacao(saida, db_);
  TPesagemConfirmada pesagem;
  pesagem.idOrdemProducao = r.idOrdemProducao;
  pesagem.sequencialProduto = r.caixa.sequencialProduto;
  pesagem.nomeTerminal = r.nomeTerminal;
  // The weighing structures carry kilograms, whereas the confirmed weight is in thousandths: 2500
  // becomes 2.5.
  pesagem.pesoGravar = double(r.liquido) / 1000.0;
  // The lambda does only the database write and reports the new piece. It captures by reference,
  // so it may run only while this call lasts.
  return gravacao.GravaOutra(pesagem, [&] {
    TQuery q(Q_GravaRetorno, db_);
    // Net weight and tare go in as thousandths because Q_GravaRetorno does the division itself;
    // binding kilograms here would record a thousandth of the weight.
    q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), r.idOrdemProducao)
        .Bind(QStringLiteral("ID_LOTE_ENTRADA_LIDO"), r.caixa.idLoteEntrada)
        .Bind(QStringLiteral("PESO"), r.liquido)
        .Bind(QStringLiteral("PECAS"), r.pecas)
        .Bind(QStringLiteral("TARA"), r.tara)
        .Bind(QStringLiteral("NOME_TERMINAL"), r.nomeTerminal)
        .Bind(QStringLiteral("ID_LINHA_PRODUCAO"), r.idLinhaProducao);
    q.Open();
    TPecaGravada peca;
    // This id is the link to the label: Monta receives the piece and prints from
    // idLoteEntradaNovo.
    peca.idLoteEntradaNovo = NumeroOuZero(q.Value(QStringLiteral("id_lote_entrada")));
    peca.numeroCaixa = q.Value(QStringLiteral("numero_caixa")).toString();
    peca.peso = double(r.liquido) / 1000.0;
    TResultadoGravacao escrito;
    // One return makes one new box and so one piece in the result, whatever the number in r.pecas,
    // which is only passed to the database.
    escrito.pecas << peca;
    return escrito;
  });
}

// Several orders on the same production table may have weighed the product, so the query can give
// several rows and only the first is used. The returned order may therefore differ from the one
// asked for.
std::optional<TProdutoRetorno> TRetornoMateriaPrima::Produto(const QString& codigo, double idOrdemProducao) {
  // PostgreSQL sorts true after false, so DESC puts the asked order first, and the lowest id
  // follows. With orders 10, 12 and 15, asking for 12 gives 12, while asking from order 20 on the
  // same table gives 10.
  TQuery q(QStringLiteral("SELECT /*PRG #7107*/ * FROM (") + Q_ProdutosTabela +
               QStringLiteral(") x WHERE x.codigo_produto = CAST(:CODIGO AS varchar)"
                              " ORDER BY (x.id_ordem_producao = :ID_ORDEM_PRODUCAO) DESC, x.id_ordem_producao"),
           db_);
  q.Bind(QStringLiteral("CODIGO"), codigo.trimmed()).Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
  if (!q.Open()) return std::nullopt;
  return TProdutoRetorno{q.Value(QStringLiteral("codigo_produto")).toString(),
                         q.Value(QStringLiteral("descricao")).toString(),
                         NumeroOuZero(q.Value(QStringLiteral("id_ordem_producao")))};
}

// Gives an empty string when the order does not exist. This is the order's own product, whether or
// not any of it was weighed.
QString TRetornoMateriaPrima::CodigoProdutoDaOrdem(double idOrdemProducao) {
  TQuery q(QStringLiteral("SELECT /*PRG #7108*/ p.codigo_produto FROM terva_pcp.ordem_producao o"
                          " JOIN terva_ven.produto p ON p.sequencial_produto = o.sequencial_produto"
                          " WHERE o.id_ordem_producao = :ID_ORDEM_PRODUCAO"),
           db_);
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
  return q.Open() ? q.Value(0).toString() : QString();
}

// Leaves out the order id and applies DISTINCT again, so a product weighed by three orders is
// listed once. It wraps the same query as Produto, so a change to Q_ProdutosTabela affects the
// list and the field together.
QString TRetornoMateriaPrima::SqlPesquisaProduto() {
  return QStringLiteral("SELECT DISTINCT codigo_produto AS \"Código\", descricao AS \"Descrição\" FROM (") +
         Q_ProdutosTabela + QStringLiteral(") x");
}

QString TRetornoMateriaPrima::SqlPesquisaEtiqueta() { return Q_PesquisaEtiqueta; }

// Includes reversed and shipped boxes as the query finds them, with their flags set, and gives an
// empty list when there are none.
QList<TRetornoRegistrado> TRetornoMateriaPrima::Retornos(double idOrdemProducao) {
  QList<TRetornoRegistrado> retornos;
  TQuery q(Q_PesagemRetorno, db_);
  // A comparison with null is never true in SQL, so binding null switches off the box half of the
  // OR and leaves the order half to choose the rows.
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao).Bind(QStringLiteral("ID_LOTE_ENTRADA"), NuloNumero());
  for (q.Exec(); q.Next();) retornos << LeRetorno(q);
  return retornos;
}

// The database function does the reversal and answers with a word. That word is read before the
// commit and translated after it.
TSituacaoEstornoRetorno TRetornoMateriaPrima::Estorna(double idRetorno) {
  TTransacao transacao(db_);
  TQuery q(QStringLiteral("SELECT /*PRG #7201*/ terva_pec.pkg_entrada_desossa_retorno__estorna(:ID)"), db_);
  q.Bind(QStringLiteral("ID"), idRetorno).Open();
  const QString situacao = q.Value(0).toString();
  transacao.Commit();
  if (situacao == QLatin1String("ESTORNADO")) return TSituacaoEstornoRetorno::Estornado;
  if (situacao == QLatin1String("EXPEDIDO")) return TSituacaoEstornoRetorno::Expedido;
  if (situacao == QLatin1String("CANCELADO")) return TSituacaoEstornoRetorno::Cancelado;
  // Any answer other than the three words above is taken as already reversed.
  return TSituacaoEstornoRetorno::JaEstornado;
}

// The switch has no default, which lets the compiler warn when a new situation gets no text.
// JaEstornado leaves the switch for the return below, which also gives the function a value on
// every path.
QString TRetornoMateriaPrima::TextoSituacao(TSituacaoEstornoRetorno s) {
  switch (s) {
    case TSituacaoEstornoRetorno::Estornado: return kEstornoRealizado;
    case TSituacaoEstornoRetorno::Expedido: return kEtiquetaBaixada;
    case TSituacaoEstornoRetorno::Cancelado: return kEtiquetaCancelada;
    case TSituacaoEstornoRetorno::JaEstornado: break;
  }
  return kRetornoJaEstornado;
}

// The existence of a row is the answer. User names match regardless of case and outer spaces, and
// a null permission counts as none.
bool TRetornoMateriaPrima::PermiteSegundaVia(const QString& usuario) {
  TQuery q(QStringLiteral("SELECT /*PRG #6401*/ 1 FROM terva_rh.funcionario "
                          "WHERE upper(username) = upper(:USUARIO) AND coalesce(permite_impressao_2_via, 0) = 1"),
           db_);
  q.Bind(QStringLiteral("USUARIO"), usuario.trimmed());
  return q.Open();
}

std::optional<TRetornoRegistrado> TRetornoMateriaPrima::CaixaSegundaVia(double idLoteEntrada) {
  TQuery q(Q_PesagemRetorno, db_);
  // The reverse of Retornos: the order is null, so only the new box's id selects, and the id of
  // the box originally read finds nothing.
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), NuloNumero()).Bind(QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
  if (!q.Open()) return std::nullopt;
  TRetornoRegistrado r = LeRetorno(q);
  // Being tied to an order item is not part of the shared query, so it is asked separately; only
  // whether a row comes back matters.
  const bool emPedido =
      TQuery(QStringLiteral("SELECT 1 FROM terva_pcp.lote_entrada WHERE id_lote_entrada = :ID "
                            "AND id_item_pedido_lote IS NOT NULL"),
             db_)
          .Bind(QStringLiteral("ID"), idLoteEntrada)
          .Open();
  if (r.expedido || emPedido) return std::nullopt;
  return r;
}

// Text that is not a number, or is 0, gives none without a query. " 12 " is trimmed and looked up
// as 12, while "abc" and an empty field stop here.
std::optional<QString> TRetornoMateriaPrima::Motivo(const QString& codigo) {
  bool numero = false;
  const double id = codigo.trimmed().toDouble(&numero);
  if (!numero || id == 0) return std::nullopt;
  TQuery q(QStringLiteral("SELECT /*PRG #6402*/ descricao FROM terva_pcp.motivo_segunda_via "
                          "WHERE id_motivo_segunda_via = :ID"),
           db_);
  q.Bind(QStringLiteral("ID"), id);
  if (!q.Open()) return std::nullopt;
  return q.Value(0).toString();
}

// The label is built before the port is touched, so a missing or inactive layout raises while
// nothing has been printed. The return value is the bytes that were sent.
QByteArray TRetornoMateriaPrima::ImprimeSegundaVia(const TRetornoRegistrado& caixa, double idMotivo,
                                                   const QString& porta, const QString& estacao,
                                                   const QString& liberadoPor) {
  const QByteArray etiqueta = EtiquetaCaixaRetorno(db_, NumeroOuZero(caixa.idLayout), caixa.idLoteEntradaRetorno,
                                                   caixa.numeroCaixa, caixa.idIdioma, true);
  try {
    EscrevePorta(porta, etiqueta);
  } catch (const EFalhaPorta& e) {
    throw ETerva(MensagemDaEtapa(e.Etapa(), porta));
  }
  // Opening the transaction only after the port write keeps the box row from staying locked while
  // a slow printer takes the data.
  TTransacao transacao(db_);
  TQuery(QStringLiteral("UPDATE /*PRG #6403*/ terva_pcp.lote_entrada SET segunda_via = 1 WHERE id_lote_entrada = :ID"),
         db_)
      .Bind(QStringLiteral("ID"), caixa.idLoteEntradaRetorno)
      .Exec();
  // The flag on the box only says that a second copy exists, while each call adds a row here, so
  // repeated copies keep their own reason, station and releaser. The releaser is stored in
  // capitals, however it was typed.
  TQuery(QStringLiteral("INSERT /*PRG #6404*/ INTO terva_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, "
                        "estacao, usuario_liberacao) VALUES (:ID, :MOTIVO, :ESTACAO, :LIBERACAO)"),
         db_)
      .Bind(QStringLiteral("ID"), caixa.idLoteEntradaRetorno)
      .Bind(QStringLiteral("MOTIVO"), idMotivo)
      .Bind(QStringLiteral("ESTACAO"), estacao)
      .Bind(QStringLiteral("LIBERACAO"), liberadoPor.toUpper())
      .Exec();
  transacao.Commit();
  return etiqueta;
}

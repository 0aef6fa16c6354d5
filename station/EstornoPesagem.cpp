/*
 * Undoes weighings of a production order and puts stock back as it was before them. A lookup first
 * fills a TEtiqueta, from the order's last weighing, a label read in the dialog or a box of a hook
 * rack, and Estorna then works from that label alone. Inside one transaction it locks the box and
 * its weighings, returns a composite product's stock, deletes the stock movements, deletes the
 * weighings, reverses quarterings and finally restores the box. The ids gathered while locking
 * drive the deletions, so the locking has to come first.
 */
#include "station/EstornoPesagem.h"

#include "framework/FormatoExibicao.h"
#include "station/PontoInterrupcao.h"

#include <QStringList>
#include <algorithm>

#include "traceability/ConsultasEtiqueta.h"

namespace {

// ---- Statements ------------------------------------------------------------------

const QString Q_UltimoPeso = QStringLiteral(
    "select /*Q_UltimoPeso*/ d.id_pesagem_desossa, d.numero, d.etiqueta_rastreabilidade,"
    " coalesce(d.id_lote_entrada, 0) as id_lote_entrada, l.numero_caixa, coalesce(q.id_quarteio, 0) as id_quarteio"
    " from terva_pec.pesagem_desossa d"
    " left join terva_pcp.lote_entrada l on l.id_lote_entrada = d.id_lote_entrada"
    " left join terva_pcp.quarteio q on q.id_lote_entrada = d.id_lote_entrada"
    " where d.id_ordem_producao = cast(:id_ordem_producao as numeric)"
    " and coalesce(d.id_local_producao, 0) = cast(:id_local_producao as numeric)"
    " order by d.numero desc, d.id_pesagem_desossa desc, q.id_quarteio desc limit 1");

// A box of a hook rack as the undo finds it: live, or consumed by a weighing
// (the weighing cancelled it), never one cancelled for another reason.
const QString CaixaGancheira = QStringLiteral(
    "select l.id_lote_entrada from terva_pcp.lote_entrada l"
    " join terva_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado"
    " where a.codigo_empresa = cast(:codigo_empresa as numeric) and l.numero_caixa = cast(:numero_caixa as varchar)"
    " and coalesce(l.expedido, 0) = 0 and l.id_item_pedido_lote is null"
    " and (coalesce(l.cancelado, 0) = 0 or exists (select 1 from terva_pec.pesagem_desossa d"
    "      where d.id_lote_entrada = l.id_lote_entrada))"
    " order by l.id_lote_entrada desc limit 1");

// Type 'R' is matched against the weighing's traceability label and any other type against the box
// number. The inner join leaves out weighings without a box. A box with several weighings or
// quarterings gives several rows, so the order puts the newest first, which is the one Etiqueta
// reads.
const QString Q_Etiqueta = QStringLiteral(
    "select /*Q_Etiqueta*/ l.numero_caixa, d.etiqueta_rastreabilidade,"
    " case when i.sequencial_produto_origem is not null then 1 else 0 end as produto_composto,"
    " l.id_lote_entrada, l.especie_movimento, l.tipo_movimento, l.peso, l.id_parametro_lote, l.quantidade,"
    " l.id_linha_producao, coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) as codigo_almoxarifado,"
    " l.sequencial_produto, l.desossa, q.id_quarteio, d.id_pesagem_desossa, p.codigo_produto,"
    " p.descricao as descricao_produto, l.numero_lote, l.data_producao, l.data_validade,"
    " l.peso + coalesce(l.tara_total, 0) as peso_bruto, coalesce(l.tara_total, 0) as tara_total, l.id_gancheira"
    " from terva_pec.pesagem_desossa d"
    " join terva_pcp.lote_entrada l on l.id_lote_entrada = d.id_lote_entrada"
    " join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto"
    " left join terva_mat.material m on m.codigo_material = p.codigo_material"
    " left join terva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto"
    " left join terva_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada"
    " where d.id_ordem_producao = cast(:id_ordem_producao as numeric)"
    " and coalesce(l.expedido, 0) = 0 and l.id_item_pedido_lote is null"
    " and case when cast(:tipo_etiqueta as varchar) = 'R' then d.etiqueta_rastreabilidade = cast(:etiqueta as varchar)"
    "          else l.numero_caixa = cast(:etiqueta as varchar) end"
    " order by d.id_pesagem_desossa desc, q.id_quarteio desc");

// The test on shipped boxes sits in the join and not in the where clause, so a rack whose boxes
// have all left is still found, with totals of zero.
const QString Q_EtiquetaGancheira = QStringLiteral(
    "select /*Q_EtiquetaGancheira*/ g.id_gancheira, p.codigo_produto, p.descricao, g.data_criacao, g.usuario_criacao,"
    " coalesce(sum(l.quantidade), 0) as quantidade, coalesce(sum(l.peso + coalesce(l.tara_total, 0)), 0) as peso_bruto,"
    " coalesce(sum(l.tara_total), 0) as tara_total, coalesce(sum(l.peso), 0) as peso_liquido"
    " from terva_pcp.gancheira g"
    " left join terva_ven.produto p on p.sequencial_produto = g.sequencial_produto"
    " left join terva_pcp.lote_entrada l on l.id_gancheira = g.id_gancheira and coalesce(l.expedido, 0) = 0"
    " where g.id_gancheira = cast(:etiqueta_gancheira as numeric)"
    " group by g.id_gancheira, p.codigo_produto, p.descricao, g.data_criacao, g.usuario_criacao");

// Unless gerar_estoque_abate is 'X' this returns no row at all, which ProdutoQuarteioAutomatico
// takes as false.
const QString Q_VerificaQuarteioAutomaticoEstorno = QStringLiteral(
    "select /*Q_VerificaQuarteioAutomatico*/"
    " terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico(p.sequencial_produto) as quarteio_automatico"
    " from terva_ven.produto p"
    " where p.codigo_produto = cast(:codigo_produto as varchar)"
    " and (select c.gerar_estoque_abate from terva.config_terva c limit 1) = 'X'"
    " order by p.sequencial_produto limit 1");

// The block. Rows are locked box first, then weighings: the same order the
// recording takes, so a reversal and a weighing never wait on each other in
// a circle.
const QString BloqueiaCaixa = QStringLiteral(
    "select id_lote_entrada from terva_pcp.lote_entrada where id_lote_entrada = cast(:id_lote_entrada as numeric)"
    " for update");
// Takes the label's own weighing and also every other weighing of the same box. The test against
// zero keeps a label without a box to its own weighing. Locking in id order keeps two reversals of
// the same rows from waiting on each other.
const QString BloqueiaPesagens = QStringLiteral(
    "select d.id_pesagem_desossa, d.sq_conta_corrente_entrada, d.sq_conta_corrente_saida"
    " from terva_pec.pesagem_desossa d"
    " where d.id_pesagem_desossa = cast(:id_pesagem_desossa as numeric)"
    " or (cast(:id_lote_entrada as numeric) <> 0 and d.id_lote_entrada = cast(:id_lote_entrada as numeric))"
    " order by d.id_pesagem_desossa for update");

// Clears the cancelled flag alone; the cancellation date and user are cleared by ReativaCaixa when
// RestauraCaixa reaches it.
const QString ReativaComposicao = QStringLiteral(
    "update terva_pcp.lote_entrada set cancelado = 0 where id_lote_entrada = cast(:id_lote_entrada as numeric)");
// Ids sent as zero and a blank movement type become null here. The blank has to be turned before
// the cast, since the server refuses to cast an empty text to numeric.
const QString EntradaComposicao = QStringLiteral(
    "select terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, cast(:especie as varchar),"
    " cast(:id_lote_entrada as numeric), cast(:peso as numeric), cast(:sequencial_produto as numeric),"
    " cast(nullif(cast(:tipo_movimento as varchar), '') as numeric), cast(:numero_caixa as varchar), 0, 0, 0,"
    " terva.pkg_terva__get_empresa(), nullif(cast(:id_parametro_lote as numeric), 0), cast(:quantidade as numeric),"
    " nullif(cast(:id_linha_producao as numeric), 0), nullif(cast(:codigo_almoxarifado as numeric), 0), 0, 0, 'E',"
    " cast(null as text))");

// Runs before the movements are deleted, so that no weighing is left pointing at a movement that
// is gone.
const QString DesligaContaCorrente = QStringLiteral(
    "update terva_pec.pesagem_desossa set sq_conta_corrente_entrada = null, sq_conta_corrente_saida = null"
    " where id_pesagem_desossa = any (cast(:pesagens as numeric[]))"
    " and (sq_conta_corrente_entrada is not null or sq_conta_corrente_saida is not null)");
// A movement is found either by the weighing id it carries or by the number the weighing kept in
// its own columns. DesligaContaCorrente has emptied those columns by now, so the numbers must come
// from the list BloqueiaLinhas read earlier.
const QString ExcluiMovimentos = QStringLiteral(
    "delete from terva_ven.conta_corrente_produto where operacao = cast(:operacao as varchar)"
    " and (id_pesagem_desossa = any (cast(:pesagens as numeric[]))"
    "      or sequencial_conta_corrente = any (cast(:contas as numeric[])))");

const QString ExcluiCapotes = QStringLiteral(
    "delete from terva_pec.registro_capote where id_pesagem_desossa = any (cast(:pesagens as numeric[]))");
const QString ExcluiPesagensSql = QStringLiteral(
    "delete from terva_pec.pesagem_desossa where id_pesagem_desossa = any (cast(:pesagens as numeric[]))");

// The test on data_estorno makes a second run harmless: Estorna and RestauraCaixa can both reach
// the same quartering, and the first date and user stay. Quarterings of origin H, A or P are left
// alone.
const QString EstornaQuarteioSql = QStringLiteral(
    "update terva_pcp.quarteio set data_estorno = localtimestamp, usuario_estorno = trim(upper(session_user))"
    " where id_quarteio = cast(:id_quarteio as numeric) and data_estorno is null"
    " and coalesce(origem, '') not in ('H', 'A', 'P')");
const QString EstornaQuarteioAutomatico = QStringLiteral(
    "select terva_pcp.pkg_quarteio__estornar_quarteio_automatico(cast(:id_registro_abate as numeric),"
    " cast(:banda as numeric))");

// The quartering a weighing created for the box it then consumed.
const QString QuarteioDaPesagem = QStringLiteral(
    "select q.id_quarteio, q.id_registro_abate, q.banda from terva_pcp.quarteio q"
    " join terva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
    " where q.id_lote_entrada = cast(:id_lote_entrada as numeric) and q.origem = 'D' and l.origem = 'QA'"
    " order by q.id_quarteio desc limit 1");
// Searches by quartering instead of by weighing, so it also reaches an entry that carries no
// weighing id and that ExcluiMovimentos would pass over.
const QString ExcluiEntradaQuarteio = QStringLiteral(
    "delete from terva_ven.conta_corrente_produto where id_quarteio = cast(:id_quarteio as numeric) and operacao = 'E'");
const QString ReativaCaixa = QStringLiteral(
    "update terva_pcp.lote_entrada set cancelado = 0, data_cancelamento = null, usuario_cancelamento = null"
    " where id_lote_entrada = cast(:id_lote_entrada as numeric)");

// Builds an array literal for the server's any(): 12 and 15 become {12,15}. An empty list becomes
// {}, which matches no row.
QString ListaServidor(const QStringList& valores) { return QLatin1Char('{') + valores.join(QLatin1Char(',')) + QLatin1Char('}'); }

// The slaughter record and side of a quarter label: characters 2 to 14 and
// character 15. Anything else cannot name a quarter, and nothing is reversed.
struct TQuartoDoCodigo {
  double idRegistroAbate = 0;
  int banda = 0;
};
// The quarter a code names (slaughter record in characters 2 to 14, side in
// 15); none when those are not digits.
std::optional<TQuartoDoCodigo> QuartoDoCodigo(const QString& codigo) {
  // mid counts from zero, so position 1 is the second character. R00000000012342 gives the record
  // 0000000001234, that is 1234, and the side 2. The first character is not checked here.
  const QString registro = codigo.mid(1, 13);
  const QString banda = codigo.mid(14, 1);
  const auto digitos = [](const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
  };
  // mid returns a shorter text when the code ends early, so the length test is what turns away
  // short codes. Thirteen digits fit exactly in a double.
  if (registro.size() != 13 || !digitos(registro) || !digitos(banda)) return std::nullopt;
  return TQuartoDoCodigo{registro.toDouble(), banda.toInt()};
}

}  // namespace

QString PerguntaEstornoGancheira(double idGancheira) {
  return QStringLiteral("Esta etiqueta está na gancheira ") + TextoInteiro(idGancheira) +
         QStringLiteral(". Serão estornadas todas as etiquetas desta gancheira.") + QLatin1Char('\r') +
         QStringLiteral("Deseja continuar?");
}

QString RecusaCaixaNaGancheira(double idGancheira) {
  return QStringLiteral("A Etiqueta lida pertence à Gancheira ") + TextoInteiro(idGancheira) + QLatin1Char('.') +
         QLatin1Char('\r') + QStringLiteral("Para estornar informe a etiqueta da Gancheira!");
}

// The first letter alone decides, and case matters. Whatever does not start with G or R, an empty
// code included, counts as 'C' and is searched by box number.
QChar TipoEtiquetaEstorno(const QString& codigo) {
  if (codigo.startsWith(QLatin1Char('G'))) return QLatin1Char('G');
  if (codigo.startsWith(QLatin1Char('R'))) return QLatin1Char('R');
  return QLatin1Char('C');
}

// Returns up to fifteen characters after the first one, with no check that they are digits;
// EtiquetaGancheira makes that check before it queries.
QString IdGancheiraDoCodigo(const QString& codigo) { return codigo.mid(1, 15).trimmed(); }

// The transaction and every query of this class use this one connection. A step run on another
// would fall outside the transaction and could wait on the rows locked here.
TEstornoPesagem::TEstornoPesagem(QSqlDatabase db) : db_(std::move(db)) {}

// ---- F10 -------------------------------------------------------------------------

std::optional<TUltimoPeso> TEstornoPesagem::UltimoPeso(double idOrdemProducao, double localProducao) {
  TQuery q(Q_UltimoPeso, db_);
  q.Bind(QStringLiteral("id_ordem_producao"), idOrdemProducao).Bind(QStringLiteral("id_local_producao"), localProducao);
  // No row means the order has no weighing at this production place. A weighing recorded without a
  // place counts as place 0.
  if (!q.Open()) return std::nullopt;
  TUltimoPeso u;
  u.idPesagemDesossa = q.Value(QStringLiteral("id_pesagem_desossa")).toDouble();
  u.numero = q.Value(QStringLiteral("numero")).toDouble();
  u.etiquetaRastreabilidade = q.Value(QStringLiteral("etiqueta_rastreabilidade")).toString();
  // The query turns a missing box into 0, and EtiquetaUltimaPesagem relies on that to skip the box
  // lookup.
  u.idLoteEntrada = q.Value(QStringLiteral("id_lote_entrada")).toDouble();
  u.numeroCaixa = q.Value(QStringLiteral("numero_caixa")).toString();
  u.idQuarteio = q.Value(QStringLiteral("id_quarteio")).toDouble();
  return u;
}

std::optional<double> TEstornoPesagem::GancheiraDaEtiqueta(const QString& etiqueta) {
  if (etiqueta.trimmed().isEmpty()) return std::nullopt;
  // The leading :: picks the free function; without it the name would find this method itself.
  return ::GancheiraDaEtiqueta(etiqueta.trimmed(), db_);
}

QStringList TEstornoPesagem::CaixasDaGancheira(double idGancheira) { return EtiquetasGancheira(idGancheira, db_); }

namespace {
// Called after the box data is filled in, so that the weighing's values win: the code becomes the
// weighing's traceability label, and the quartering is the one read with the weighing. It also
// marks the label as confirmed, without which Estorna does nothing.
void PreencheDaUltimaPesagem(TEtiqueta& e, const TUltimoPeso& ultimo) {
  e.tipoEstorno.Estono = TTipoEstorno::ULTIMA_PESAGEM;
  e.CodigoBarras = ultimo.etiquetaRastreabilidade;
  e.idQuarteio = ultimo.idQuarteio;
  e.idPesagemDesossa = ultimo.idPesagemDesossa;
  e.ConfimadoEstorno = true;
}
}  // namespace

TEtiqueta TEstornoPesagem::EtiquetaUltimaPesagem(const TUltimoPeso& ultimo) {
  TEtiqueta e;
  // A weighing without a box, or whose box is not found, still gives a confirmed label that
  // carries the weighing id, and that id is enough for BloqueiaPesagens to find it.
  if (ultimo.idLoteEntrada != 0)
    if (const auto lote = LoteEntradaPorId(ultimo.idLoteEntrada, db_)) PreencheEtiqueta(e, *lote);
  PreencheDaUltimaPesagem(e, ultimo);
  return e;
}

TEtiqueta TEstornoPesagem::EtiquetaCaixaGancheira(const QString& numeroCaixa, double codigoEmpresa,
                                                  const TUltimoPeso& ultimo) {
  TEtiqueta e;
  TQuery q(CaixaGancheira, db_);
  q.Bind(QStringLiteral("codigo_empresa"), codigoEmpresa).Bind(QStringLiteral("numero_caixa"), numeroCaixa);
  if (q.Open())
    if (const auto lote = LoteEntradaPorId(q.Value(0).toDouble(), db_)) PreencheEtiqueta(e, *lote);
  // The weighing id comes from `ultimo`, even where that weighing belongs to another box. This
  // box's own weighings are reached through its box id when BloqueiaLinhas runs.
  PreencheDaUltimaPesagem(e, ultimo);
  return e;
}

// ---- The dialog --------------------------------------------------------------------

std::optional<TEtiqueta> TEstornoPesagem::Etiqueta(QChar tipo, const QString& etiqueta, double idOrdemProducao) {
  // The search stays inside the given order, so a label weighed under another order is not found.
  // This method does not set ConfimadoEstorno itself.
  TQuery q(Q_Etiqueta, db_);
  q.Bind(QStringLiteral("tipo_etiqueta"), QString(tipo))
      .Bind(QStringLiteral("etiqueta"), etiqueta)
      .Bind(QStringLiteral("id_ordem_producao"), idOrdemProducao);
  if (!q.Open()) return std::nullopt;
  TEtiqueta e;
  PreencheEtiqueta(e, q);
  return e;
}

std::optional<TDetalheGancheira> TEstornoPesagem::EtiquetaGancheira(const QString& idGancheira) {
  // Fifteen is also the most that IdGancheiraDoCodigo returns, and a double holds that many digits
  // exactly. The digit test matters because the id is sent as text and the server's cast to
  // numeric would fail on anything else.
  const QString id = idGancheira.trimmed();
  // Only digits can name a hook rack; anything else is simply not found.
  if (id.isEmpty() || id.size() > 15 || !std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); }))
    return std::nullopt;
  TQuery q(Q_EtiquetaGancheira, db_);
  q.Bind(QStringLiteral("etiqueta_gancheira"), id);
  if (!q.Open()) return std::nullopt;
  TDetalheGancheira g;
  // Columns are read by position, so this block has to follow the select list of
  // Q_EtiquetaGancheira whenever that changes.
  g.idGancheira = q.Value(0).toDouble();
  g.codigoProduto = q.Value(1).toString();
  g.descricaoProduto = q.Value(2).toString();
  g.dataCriacao = q.Value(3).toDateTime();
  g.usuarioCriacao = q.Value(4).toString();
  g.quantidade = q.Value(5).toDouble();
  g.pesoBruto = q.Value(6).toDouble();
  g.taraTotal = q.Value(7).toDouble();
  g.pesoLiquido = q.Value(8).toDouble();
  return g;
}

bool TEstornoPesagem::ProdutoQuarteioAutomatico(const QString& codigoProduto) {
  // A label filled without a product is simply not automatic, and no query is run for it.
  if (codigoProduto.trimmed().isEmpty()) return false;
  TQuery q(Q_VerificaQuarteioAutomaticoEstorno, db_);
  q.Bind(QStringLiteral("codigo_produto"), codigoProduto.trimmed());
  return q.Open() && q.Value(0).toInt() == 1;
}

// ---- The reversal -----------------------------------------------------------------

TResultadoEstorno TEstornoPesagem::Estorna(const TEtiqueta& e, const TContextoEstorno& contexto) {
  TResultadoEstorno r;
  // An unconfirmed label returns the untouched result before any query or lock.
  if (!e.ConfimadoEstorno) return r;
  const QString codigo = e.CodigoBarras.trimmed();
  // Asked before the transaction opens, so no row is held locked meanwhile. The answer stays in
  // the result even when the reversal turns out to be already done.
  r.quarteioAutomatico = ProdutoQuarteioAutomatico(e.codigoProduto);
  // All three parts must hold: stock control version 1, a product quartered automatically, and a
  // label that starts with R or is flagged composite or desossa. A box number with both flags at 0
  // therefore takes no quarter steps here.
  const bool estornaQuarteio =
      contexto.versaoControleEstoque == 1 && r.quarteioAutomatico &&
      (codigo.startsWith(QLatin1Char('R')) || e.flagProdutoComposto == 1 || e.flagDesossa == 1);
  // A code that names no quarter (the label of a box weighed on the scale
  // and quartered by the weighing itself) has no quarter steps of its own:
  // the box's return undoes the quartering the weighing made.
  const std::optional<TQuartoDoCodigo> quarto = estornaQuarteio ? QuartoDoCodigo(codigo) : std::nullopt;

  PontoInterrupcao("estorno-inicio");
  TTransacao transacao(db_);
  // Nothing may be changed before this call: it fixes which weighings and movements the later
  // steps delete. Under read committed, a locking select that had to wait skips rows deleted in
  // the meantime, so the count can fall to zero.
  const TBloqueio bloqueio = BloqueiaLinhas(e);
  PontoInterrupcao("estorno-bloqueio");
  if (bloqueio.quantidade == 0) {
    // Another station committed this reversal while we waited for its rows.
    transacao.Rollback();
    r.situacao = TSituacaoEstorno::JaEstornado;
    return r;
  }
  // The new stock entry made here survives the next step, because the list of movement numbers was
  // read before it existed and the call passes no weighing id. A label starting with R skips this
  // and leaves the box to RestauraCaixa.
  if (!codigo.startsWith(QLatin1Char('R')) && e.flagProdutoComposto == 1) DevolveComposicao(e);
  PontoInterrupcao("estorno-composicao");
  // Movements carry the id of their weighing, so they go while the weighings still exist.
  ExcluiContaCorrente(bloqueio);
  PontoInterrupcao("estorno-conta-corrente");
  ExcluiPesagens(bloqueio);
  PontoInterrupcao("estorno-pesagens");
  // Two separate reversals: the first marks the quartering row the label holds, the second is
  // asked for by slaughter record and side as read from the code. With idQuarteio at 0 the first
  // matches nothing.
  if (quarto) {
    TQuery(EstornaQuarteioSql, db_).Bind(QStringLiteral("id_quarteio"), e.idQuarteio).Exec();
    TQuery(EstornaQuarteioAutomatico, db_)
        .Bind(QStringLiteral("id_registro_abate"), quarto->idRegistroAbate)
        .Bind(QStringLiteral("banda"), quarto->banda)
        .Exec();
  }
  PontoInterrupcao("estorno-quarteio");
  RestauraCaixa(e);
  PontoInterrupcao("estorno-caixa");
  transacao.Commit();
  PontoInterrupcao("estorno-commit");
  r.situacao = TSituacaoEstorno::Estornado;
  // Can be more than one, since all weighings of the same box are removed together.
  r.pesagensExcluidas = bloqueio.quantidade;
  return r;
}

TEstornoPesagem::TBloqueio TEstornoPesagem::BloqueiaLinhas(const TEtiqueta& e) {
  // A label without a box has no box row to lock, and its weighing is then the only lock.
  if (e.idLoteEntrada != 0) TQuery(BloqueiaCaixa, db_).Bind(QStringLiteral("id_lote_entrada"), e.idLoteEntrada).Exec();
  TQuery q(BloqueiaPesagens, db_);
  q.Bind(QStringLiteral("id_pesagem_desossa"), e.idPesagemDesossa)
      .Bind(QStringLiteral("id_lote_entrada"), e.idLoteEntrada)
      .Exec();
  // A weighing 40 with entry movement 71 and no exit movement gives {40} and {71}, with a count of
  // 1.
  QStringList pesagens, contas;
  while (q.Next()) {
    pesagens << TextoInteiro(q.Value(0).toDouble());
    for (int coluna : {1, 2})
      if (!q.Value(coluna).isNull()) contas << TextoInteiro(q.Value(coluna).toDouble());
  }
  // The count comes from the weighings, not the movements, so a weighing that moved no stock is
  // still reversed and not mistaken for one already undone.
  return {ListaServidor(pesagens), ListaServidor(contas), int(pesagens.size())};
}

// A composite-product label: the weighing took its box out of stock; the box
// comes back, and so does its stock.
void TEstornoPesagem::DevolveComposicao(const TEtiqueta& e) {
  TQuery(ReativaComposicao, db_).Bind(QStringLiteral("id_lote_entrada"), e.idLoteEntrada).Exec();
  // The entry repeats the weight, quantity, product and warehouse held in the label, so the label
  // must have been filled from the box before Estorna is called.
  TQuery(EntradaComposicao, db_)
      .Bind(QStringLiteral("especie"), e.especieMovimento)
      .Bind(QStringLiteral("id_lote_entrada"), e.idLoteEntrada)
      .Bind(QStringLiteral("peso"), e.peso)
      .Bind(QStringLiteral("sequencial_produto"), e.sequencialProduto)
      .Bind(QStringLiteral("tipo_movimento"), e.tipoMovimento.trimmed())
      .Bind(QStringLiteral("numero_caixa"), e.numeroCaixa)
      .Bind(QStringLiteral("id_parametro_lote"), e.idParametroLote)
      .Bind(QStringLiteral("quantidade"), e.quantidade)
      .Bind(QStringLiteral("id_linha_producao"), e.idLinhaProducao)
      .Bind(QStringLiteral("codigo_almoxarifado"), e.codigoAlmoxarifado)
      .Exec();
}

// Every weighing the block deletes takes its stock movements with it: exits
// first, then entries.
void TEstornoPesagem::ExcluiContaCorrente(const TBloqueio& b) {
  // Comes first because the two deletions below remove the rows these columns point at.
  TQuery(DesligaContaCorrente, db_).Bind(QStringLiteral("pesagens"), b.pesagens).Exec();
  for (const char* operacao : {"S", "E"})
    TQuery(ExcluiMovimentos, db_)
        .Bind(QStringLiteral("operacao"), QString::fromLatin1(operacao))
        .Bind(QStringLiteral("pesagens"), b.pesagens)
        .Bind(QStringLiteral("contas"), b.contasCorrentes)
        .Exec();
}

void TEstornoPesagem::ExcluiPesagens(const TBloqueio& b) {
  // These rows carry the weighing's id, so they are deleted ahead of the weighing itself.
  TQuery(ExcluiCapotes, db_).Bind(QStringLiteral("pesagens"), b.pesagens).Exec();
  TQuery(ExcluiPesagensSql, db_).Bind(QStringLiteral("pesagens"), b.pesagens).Exec();
}

// The consumed box comes back to stock, live. A box the weighing created by
// quartering the piece it weighed has nothing to come back to: its quartering
// is reversed instead, its stock entry removed and the quarter freed, so the
// piece can be weighed (and quartered) again.
void TEstornoPesagem::RestauraCaixa(const TEtiqueta& e) {
  if (e.idLoteEntrada == 0) return;
  TQuery quarteio(QuarteioDaPesagem, db_);
  quarteio.Bind(QStringLiteral("id_lote_entrada"), e.idLoteEntrada);
  // No quartering of origin 'D' on a box of origin 'QA' means the box existed before the weighing,
  // so clearing its cancellation is all it needs.
  if (!quarteio.Open()) {
    TQuery(ReativaCaixa, db_).Bind(QStringLiteral("id_lote_entrada"), e.idLoteEntrada).Exec();
    return;
  }
  const double idQuarteio = quarteio.Value(0).toDouble();
  const QVariant registro = quarteio.Value(1);
  const QVariant banda = quarteio.Value(2);
  // From here on the box itself is not reactivated. The quartering is marked as reversed and its
  // stock entry deleted, both by the id just read.
  TQuery(EstornaQuarteioSql, db_).Bind(QStringLiteral("id_quarteio"), idQuarteio).Exec();
  TQuery(ExcluiEntradaQuarteio, db_).Bind(QStringLiteral("id_quarteio"), idQuarteio).Exec();
  // The automatic quartering is identified by record and side together, so with either one null
  // the call is left out and the two steps above stand alone.
  if (!registro.isNull() && !banda.isNull())
    TQuery(EstornaQuarteioAutomatico, db_)
        .Bind(QStringLiteral("id_registro_abate"), registro.toDouble())
        .Bind(QStringLiteral("banda"), banda.toDouble())
        .Exec();
}

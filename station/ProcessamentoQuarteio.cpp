/*
 * Decides whether a traceability label read at the station may be accepted, and as what.
 * RotaQuarteio chooses between the box route and the quartering route. On the latter,
 * RecepcaoQuarteio resolves the lot, product and order behind the label, while
 * processarEtiquetaQuarteio either replaces the code with the box label recorded for the
 * quartering or has ValidaPeca check the piece itself. The methods share only the database
 * connection and the label validator; all results travel in the returned structures. Checks run in
 * a fixed order and the first refusal normally ends the method, so their order decides which
 * message the operator sees.
 */
#include "station/ProcessamentoQuarteio.h"

#include "framework/FormatoExibicao.h"
#include "platform/TDateTime.h"
#include "station/RequisitosDestino.h"

namespace {

// The function's value can be null, so QuartoLido has to look at the value and not just at the
// presence of a row.
const QString Q_QuartoLido = QStringLiteral(
    "SELECT /*Q_VerificaRegistroAbate*/ terva_pec.pkg_pesagem_desossa__quarto_lido(:ID_REGISTRO_ABATE, :BANDA, :TIPO_PECA)");

// The pieces the product of the field is made of, other than the one read:
// each of them, of the same side, must still be on the carcass.
const QString Q_VerificaComposicao = QStringLiteral(R"(SELECT /*Q_VerificaComposicao*/ DISTINCT f.referencia_rastreabilidade
  FROM terva_ven.produto p
  JOIN terva_ven.composicao c ON c.sequencial_produto = p.sequencial_produto
  JOIN terva_pcp.familia f ON f.sequencial_produto = c.sequencial_produto_filho
 WHERE p.codigo_produto = CAST(:CODIGO_PRODUTO AS varchar)
   AND f.referencia_rastreabilidade IN (1, 2, 3)
   AND f.referencia_rastreabilidade <> CAST(:TIPO_PECA AS numeric))");

// ValidaPeca reads these columns by position, so their order matters. Missing ids and ages arrive
// as 0, but the slaughter date stays null when unknown, and the left join keeps a record that has
// no age entry.
const QString Q_RegistroAbateQuarto = QStringLiteral(R"(SELECT /*PRG #5701*/ coalesce(r.id_carcaca_pesagem, 0),
       r.data_abate, coalesce(r.id_especie_gado, 0), coalesce(r.id_tipificacao_gado, 0),
       coalesce(r.id_qualidade_carcaca, 0), coalesce(i.meses_inicio, 0), coalesce(i.meses_fim, 0)
  FROM terva_pec.registro_abate r
  LEFT JOIN terva_pec.idade i ON i.id_idade = r.id_idade
 WHERE r.id_registro_abate = CAST(:ID_REGISTRO_ABATE AS numeric))");

// No row comes back unless gerar_estoque_abate is 'X', which switches automatic quartering off for
// all products at once.
const QString Q_VerificaQuarteioAutomatico = QStringLiteral(R"(SELECT /*Q_VerificaQuarteioAutomatico*/
       terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico(pr.sequencial_produto) quarteio_automatico,
       pr.sequencial_produto, pr.codigo_produto
  FROM terva_ven.produto pr
 WHERE pr.codigo_produto = CAST(:CODIGO_PRODUTO AS varchar)
   AND (SELECT c.gerar_estoque_abate FROM terva.config_terva c LIMIT 1) = 'X')");

// The number and the sequence are fetched for the refusal text; only the id is used to find the
// order.
const QString Q_LoteAbateRegistro = QStringLiteral(R"(SELECT /*PRG #5702*/ la.id_lote_abate, la.numero_lote, la.sequencia
  FROM terva_pec.registro_abate r
  JOIN terva_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate
 WHERE r.id_registro_abate = CAST(:ID_REGISTRO_ABATE AS numeric))");

// The order of the slaughter lot for the product on the deboning date, tied
// to this terminal where the company asks for it.
const QString Q_OrdemLoteAbate = QStringLiteral(R"(SELECT /*PRG #5703*/ o.id_ordem_producao, pr.codigo_produto
  FROM terva_pcp.ordem_producao o
  JOIN terva_pcp.ordem_producao_lote ol ON ol.id_ordem_producao = o.id_ordem_producao
  JOIN terva_ven.produto pr ON pr.sequencial_produto = o.sequencial_produto
 WHERE ol.id_lote_abate = CAST(:ID_LOTE_ABATE AS numeric)
   AND o.sequencial_produto = CAST(:SEQUENCIAL_PRODUTO AS numeric)
   AND o.data::date = CAST(:DATA AS date)
   AND (CAST(:CONTROLA_TERMINAL AS numeric) <> 1
        OR EXISTS (SELECT 1 FROM terva_pcp.ordem_producao_terminal t
                     JOIN terva_pcp.parametro_balanca b ON b.id_parametro_balanca = t.id_parametro_balanca
                    WHERE t.id_ordem_producao = o.id_ordem_producao
                      AND upper(b.estacao) = upper(CAST(:ESTACAO AS varchar))))
 ORDER BY o.id_ordem_producao
 LIMIT 1)");

const QString MSG_NAO_LOCALIZADA = QStringLiteral("Etiqueta não localizada no estoque!");
// Used when the piece was already quartered, weighed under an order other than the current one, or
// when another piece of the product's composition was read.
const QString MSG_JA_FOI_LIDA = QStringLiteral("A Etiqueta já foi lida!");
// Used when the piece was already read for the current order or is in the current gancheira list.
const QString MSG_JA_LIDA = QStringLiteral("Etiqueta já Lida!");

}  // namespace

// The side is the 15th character; a shorter code leaves it null. Under version 1 the side alone
// decides: '1' or '2' goes to quartering and anything else to the box route. Under other versions
// the input mode decides, and the side counts only for LeitorBalanca, where '0' means a box. A
// code with side '1' read in Leitor mode is thus quartering under version 1 and a box under
// version 2.
TRotaQuarteio RotaQuarteio(int versaoControleEstoque, TModoEntrada modo, const QString& codigoNormalizado) {
  const QChar banda = codigoNormalizado.size() >= 15 ? codigoNormalizado.at(14) : QChar();
  if (versaoControleEstoque == 1)
    return banda == QLatin1Char('1') || banda == QLatin1Char('2') ? TRotaQuarteio::Quarteio : TRotaQuarteio::Caixa;
  switch (modo) {
    case TModoEntrada::Leitor: return TRotaQuarteio::Caixa;
    case TModoEntrada::LeitorBalanca:
      return banda == QLatin1Char('0') ? TRotaQuarteio::Caixa : TRotaQuarteio::Quarteio;
    case TModoEntrada::Balanca:
    case TModoEntrada::Manual: break;
  }
  return TRotaQuarteio::Quarteio;
}

// An empty result means the piece has not been read. Otherwise the function's text is either
// QUARTEADO or carries the order id after a colon, so a text ending in ":123" gives order 123 and
// a text without a colon gives order 0.
std::optional<TProcessamentoQuarteio::TQuartoJaLido> TProcessamentoQuarteio::QuartoLido(double idRegistroAbate, int banda,
                                                                                        int tipoPeca) {
  TQuery q(Q_QuartoLido, db_);
  q.Bind(QStringLiteral("ID_REGISTRO_ABATE"), idRegistroAbate)
      .Bind(QStringLiteral("BANDA"), banda)
      .Bind(QStringLiteral("TIPO_PECA"), tipoPeca);
  if (!q.Open() || q.Value(0).isNull()) return std::nullopt;
  const QString lido = q.Value(0).toString();
  TQuartoJaLido r;
  r.quarteado = lido == QLatin1String("QUARTEADO");
  if (!r.quarteado) r.idOrdemProducao = lido.section(QLatin1Char(':'), 1).toDouble();
  return r;
}

// Tells whether another piece that goes into the product has already been taken from the same side
// of the carcass. If the product is made of pieces 1 and 2 and piece 1 was read, only piece 2 is
// looked up. A product without such a composition gives false.
bool TProcessamentoQuarteio::ComposicaoLida(const QString& codigoProduto, int banda, int tipoPeca,
                                            double idRegistroAbate) {
  TQuery q(Q_VerificaComposicao, db_);
  q.Bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed()).Bind(QStringLiteral("TIPO_PECA"), tipoPeca).Exec();
  // The rows are collected first, so that this query has been read to its end before QuartoLido
  // runs its own.
  QList<int> pecas;
  while (q.Next()) pecas << q.Value(0).toInt();
  for (const int peca : pecas)
    if (QuartoLido(idRegistroAbate, banda, peca)) return true;
  return false;
}

// Returns the product code as the table stores it. A blank code, an unknown product and a rule
// result other than 1 all give an empty result.
std::optional<QString> TProcessamentoQuarteio::ProdutoQuarteioAutomatico(const QString& codigoProduto) {
  if (codigoProduto.trimmed().isEmpty()) return std::nullopt;
  TQuery q(Q_VerificaQuarteioAutomatico, db_);
  if (!q.Bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed()).Open() || q.Value(0).toInt() != 1)
    return std::nullopt;
  return q.Value(2).toString();
}

// A missing record and a record without a date both come back empty, so the caller cannot tell
// them apart.
std::optional<QDate> TProcessamentoQuarteio::dataAbateRegistro(double idRegistroAbate) {
  TQuery q(QStringLiteral("SELECT /*PRG #5704*/ data_abate FROM terva_pec.registro_abate"
                          " WHERE id_registro_abate = CAST(:ID_REGISTRO_ABATE AS numeric)"),
           db_);
  if (!q.Bind(QStringLiteral("ID_REGISTRO_ABATE"), idRegistroAbate).Open() || q.Value(0).isNull()) return std::nullopt;
  return q.Value(0).toDate();
}

bool TProcessamentoQuarteio::Recusa(const TEntradaQuarteio& q, TVereditoQuarteio& v, TRecusaEtiqueta recusa) {
  return TValidacaoEtiqueta::Recusa(q.etiqueta, v.etiqueta, std::move(recusa));
}

// An empty return means "no refusal", not "no order": a matching order is reported through r. The
// check applies only when the label's lot is controlled and the validator demands equal slaughter
// dates.
std::optional<TRecusaEtiqueta> TProcessamentoQuarteio::localizarOrdemPorLoteAbate(const TEntradaQuarteio& q,
                                                                                double sequencialProduto,
                                                                                double idRegistroAbate,
                                                                                TRecepcaoQuarteio& r) {
  const TEntradaValidacao& e = q.etiqueta;
  if (q.loteAbateEtiqueta == 0 || !validacao_.exigeDataAbateIgual(e)) return std::nullopt;
  const std::optional<QDate> dataRegistro = dataAbateRegistro(idRegistroAbate);
  // Two optionals are compared here. Two unknown dates count as equal, but one known and one
  // unknown date differ and are refused, with empty parentheses in the text when the record has no
  // date.
  if (e.dataAbateOrdem != dataRegistro)
    return TRecusaEtiqueta{QStringLiteral("Data de Abate lido(") +
                               (dataRegistro ? platform::DataParaTexto(*dataRegistro) : QString()) +
                               QStringLiteral(") diferente da Matéria-Prima Informada na OP!"),
                           15, TFormaRecusa::Painel};
  TQuery lote(Q_LoteAbateRegistro, db_);
  // A record not linked to a slaughter lot is let through without an order.
  if (!lote.Bind(QStringLiteral("ID_REGISTRO_ABATE"), idRegistroAbate).Open()) return std::nullopt;
  TQuery ordem(Q_OrdemLoteAbate, db_);
  ordem.Bind(QStringLiteral("ID_LOTE_ABATE"), lote.Value(0).toDouble())
      .Bind(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto)
      .Bind(QStringLiteral("DATA"), q.dataDesossa)
      .Bind(QStringLiteral("CONTROLA_TERMINAL"), q.controlaProducaoTerminal)
      .Bind(QStringLiteral("ESTACAO"), q.terminal);
  if (ordem.Open()) {
    // While a pallet is being read the chosen order is left alone, but the product can still be
    // reported. The product is held back only when reclassification is on and a code has already
    // been typed.
    if (!e.lendoPallet) r.idOrdemProducao = ordem.Value(0).toDouble();
    if (e.reclasProdutosEntrDesossa == 0 || e.codigoProduto.trimmed().isEmpty()) r.produtoOrdemLote = ordem.Value(1).toString();
    return std::nullopt;
  }
  // Only version 2 insists that the lot belong to the order; under the others a lot without a
  // matching order passes and r simply carries no order.
  if (e.versaoControleEstoque != 2) return std::nullopt;
  TRecusaEtiqueta recusa{QStringLiteral("O Lote (") + lote.Value(1).toString() + QStringLiteral(") Sequência ( ") +
                             lote.Value(2).toString() +
                             QStringLiteral(" ) deste Produto não está cadastrado na Matéria-Prima da OP ") +
                             TextoInteiro(e.idTabelaPcp) + QStringLiteral("! Verifique!"),
                         20, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Recepcao};
  return recusa;
}

// Works from the lot to the product and then to the order. Each early return hands back what has
// been filled so far, so a refused result may already hold the lot, the product or the automatic
// flag.
TRecepcaoQuarteio TProcessamentoQuarteio::RecepcaoQuarteio(const TEntradaQuarteio& q) {
  const TEntradaValidacao& e = q.etiqueta;
  TRecepcaoQuarteio r;
  // Stores the refusal and returns a copy of r; it does not leave the outer method, so calls to it
  // must be returned.
  const auto recusaRecepcao = [&](const QString& mensagem) {
    r.recusa = TRecusaEtiqueta{mensagem, 20, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Recepcao};
    return r;
  };
  const QString codigo = NormalizaBandaQuarteio(e.CodBarra);
  // The lot is optional from here on. The three checks that follow need one and are skipped
  // without it; its absence is judged only after automatic quartering is known.
  r.lote = LoteEntrada(codigo, e.codigoEmpresa, db_);
  if (r.lote)
    if (auto movimentacao = TValidacaoEtiqueta::RecusaMovimentacao(*r.lote)) {
      // This refusal also reports the lot's product, unlike the reception refusals below.
      r.produto = r.lote->codigo_produto;
      r.recusa = std::move(movimentacao);
      return r;
    }
  if (r.lote && r.lote->especie_movimento == QLatin1String("DEV") && r.lote->liberado == 0)
    return recusaRecepcao(QStringLiteral(
        "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em aberto! "
        "É necessário concluir a Devolução para efetuar a saida desta etiqueta!"));
  if (r.lote)
    if (const auto rastreio = validacao_.Rastreio(e, *r.lote)) return recusaRecepcao(*rastreio);

  double sequencialAutomatico = 0;
  // Automatic quartering is decided by the product of the order, not by the label. It also needs a
  // tendal order, and a refusal from that search ends the reception.
  if (const auto automatico = ProdutoQuarteioAutomatico(q.produtoOrdem)) {
    r.quarteioAutomatico = true;
    r.produto = *automatico;
    const TValidacaoEtiqueta::TOrdemTendal tendal = validacao_.localizarOrdemTendal(e.codigoEmpresa);
    if (tendal.recusa) {
      r.recusa = tendal.recusa;
      return r;
    }
    r.idTabelaPcpTendal = tendal.idTabelaPcp;
    TQuery seq(QStringLiteral("SELECT /*PRG #5705*/ sequencial_produto FROM terva_ven.produto"
                              " WHERE codigo_produto = CAST(:CODIGO_PRODUTO AS varchar)"),
               db_);
    // If the product is not found its sequence stays 0; it is needed only for a label without a
    // lot.
    if (seq.Bind(QStringLiteral("CODIGO_PRODUTO"), *automatico).Open()) sequencialAutomatico = seq.Value(0).toDouble();
  }
  // A label without a lot is accepted only when it was read in a reader mode and the order's
  // product quarters automatically.
  if (!r.lote && !(ModoLeitor(e.modo) && r.quarteioAutomatico)) return recusaRecepcao(MSG_NAO_LOCALIZADA);

  // The lot's own product takes precedence over the automatic one, whose code nevertheless stays
  // in r.produto.
  r.sequencialProduto = r.lote ? r.lote->sequencial_produto : sequencialAutomatico;
  const TCodigoRastreabilidade quarto = DecodificaCodigo(codigo);
  // A code that yields no slaughter record has no slaughter lot to match, so the order search is
  // skipped.
  if (quarto.idRegistroAbate != 0)
    if (auto recusa = localizarOrdemPorLoteAbate(q, r.sequencialProduto, double(quarto.idRegistroAbate), r)) {
      r.recusa = std::move(recusa);
      return r;
    }
  // The last check passes no lot id when there is none. Its refusal is the only one here marked
  // silencioso.
  if (auto origem = validacao_.procedenciaNaoPermitida(e, 0, r.lote ? std::optional(r.lote->id_lote_entrada) : std::nullopt)) {
    r.recusa = std::move(origem);
    r.silencioso = true;
  }
  return r;
}

// Three outcomes are possible: refusal, a box validated under its recorded label, or a piece
// checked by ValidaPeca. The normalized code is stored in the verdict first, so even a refused one
// shows the code that was judged.
TVereditoQuarteio TProcessamentoQuarteio::processarEtiquetaQuarteio(const TEntradaQuarteio& q) {
  const TEntradaValidacao& e = q.etiqueta;
  TVereditoQuarteio v;
  v.CodBarra = NormalizaBandaQuarteio(e.CodBarra);
  const TCodigoRastreabilidade codigo = DecodificaCodigo(v.CodBarra);
  const bool leitor = ModoLeitor(e.modo);
  // Only reader modes are held to the length here; for the piece route ValidaPeca checks it again
  // together with the leading R.
  if (leitor && v.CodBarra.size() != 16) {
    Recusa(q, v, {QStringLiteral("Etiqueta inválida!"), 27, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Nenhum});
    return v;
  }

  const std::optional<TLoteEntrada> lote = LoteEntrada(v.CodBarra, e.codigoEmpresa, db_);
  // A label without a lot skips this check and goes on.
  if (lote)
    if (const auto sif = validacao_.Sif(e, *lote)) {
      Recusa(q, v, {*sif, 25, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Nenhum});
      // Marks the verdict in addition to the refusal; of the refusals written in this method, only
      // this one sets the flag.
      v.etiqueta.erroUSB = true;
      return v;
    }

  // Outside the label process a reader expects the quartering to exist already, so the piece is
  // exchanged for the box that was recorded for it.
  if (!q.processoEtiqueta && leitor) {
    if (codigo.Recusado()) {
      Recusa(q, v, {codigo.erro, 23, TFormaRecusa::Painel});
      return v;
    }
    const std::optional<TRegistroQuarteio> quarteio =
        RegistroQuarteio(double(codigo.idRegistroAbate), codigo.tipoPeca, codigo.banda, v.CodBarra, db_);
    if (!quarteio) {
      Recusa(q, v, {QStringLiteral("Operação não permitida!\nNão foi gerado Quarteio para esta Etiqueta!"), 20});
      return v;
    }
    // From here the verdict holds the box's code instead of the one read.
    v.CodBarra = quarteio->CodBarra;
    v.caixa = true;
    // A quartering without a box code is still reported as a box, but the box validation does not
    // run and v.etiqueta keeps its initial state.
    if (!v.CodBarra.isEmpty()) {
      // The input is constant, so the box is validated on a copy that differs only in its code.
      TEntradaValidacao caixa = e;
      caixa.CodBarra = v.CodBarra;
      v.etiqueta = validacao_.validarEtiquetaCaixa(caixa);
    }
    return v;
  }
  // What remains is the reading of a piece, which needs the scale as well; any mode other than
  // LeitorBalanca is refused.
  if (e.modo != TModoEntrada::LeitorBalanca) {
    Recusa(q, v, {QStringLiteral("Operação não permitida!\nPara ler etiqueta da Rastreabilidade é necessário informar a "
                                 "forma entrada \"Leitor e Balança\"!"),
                  20});
    return v;
  }
  // The returned flag can be ignored because ValidaPeca leaves both the refusal and the accepted
  // piece in v.
  ValidaPeca(q, codigo, v);
  return v;
}

// Runs from cheap checks on the code to database lookups and destination rules, and ends with the
// gancheira count. The piece is built in a local variable and copied to v only at the end, so a
// refused verdict carries no accepted piece.
bool TProcessamentoQuarteio::ValidaPeca(const TEntradaQuarteio& q, const TCodigoRastreabilidade& codigo,
                                        TVereditoQuarteio& v) {
  const TEntradaValidacao& e = q.etiqueta;
  // Must come first: the fixed length makes the character accesses at positions 14 and 15 below
  // valid.
  if (v.CodBarra.size() != 16 || !v.CodBarra.startsWith(QLatin1Char('R')))
    return Recusa(q, v, {MSG_CODIGO_INVALIDO + QStringLiteral("\nCodBar deve ter 16 posições!"), 27, TFormaRecusa::Mensagem,
                         false, TReinicioEtiqueta::Etiqueta});
  // A digit out of range and a character that is no digit are refused alike.
  const QChar peca = v.CodBarra.at(15), banda = v.CodBarra.at(14);
  // isDigit is tested first because digitValue gives -1 for a character that is no digit.
  if (!peca.isDigit() || !PecaValida(peca.digitValue()))
    return Recusa(q, v, {QStringLiteral("Código de Barras com Origem (%1) Inválida!").arg(peca), 23, TFormaRecusa::Painel});
  if (!banda.isDigit() || !BandaValida(banda.digitValue()))
    return Recusa(q, v, {QStringLiteral("Código de Barras com Banda (%1) Inválida!").arg(banda), 23, TFormaRecusa::Painel});
  // The piece and side have their own messages above; this catches whatever else the decoder
  // rejected.
  if (codigo.Recusado()) return Recusa(q, v, {codigo.erro, 20, TFormaRecusa::Painel});

  TQuartoLido quarto;
  quarto.codBarra = v.CodBarra;
  quarto.idRegistroAbate = double(codigo.idRegistroAbate);
  quarto.banda = codigo.banda;
  quarto.tipoPeca = codigo.tipoPeca;

  // The quarter's own flag and weighings, on its own record: a quarter read
  // twice is refused the second time.
  const std::optional<TQuartoJaLido> lido = QuartoLido(quarto.idRegistroAbate, quarto.banda, quarto.tipoPeca);
  // True only for a piece weighed under the order now selected. With order 50 selected, a piece
  // weighed under 50 qualifies; one weighed under 60, one already quartered, or any piece while no
  // order is selected does not.
  const bool nestaOrdem = lido && !lido->quarteado && e.idOrdemProducao && lido->idOrdemProducao == *e.idOrdemProducao;
  // The composition is checked before the same-order case, so a product with another piece already
  // taken gets this message even when the piece belongs to the current order.
  if ((lido && !nestaOrdem) || ComposicaoLida(e.codigoProduto, quarto.banda, quarto.tipoPeca, quarto.idRegistroAbate))
    return Recusa(q, v, {MSG_JA_FOI_LIDA, 23, TFormaRecusa::Painel});
  if (nestaOrdem) return Recusa(q, v, {MSG_JA_LIDA, 30, TFormaRecusa::Painel});
  // Catches a repeated label within the same gancheira that the lookup above did not report.
  if (q.lidasGancheira.contains(v.CodBarra))
    return Recusa(q, v, {MSG_JA_LIDA, 30, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Etiqueta});

  TQuery registro(Q_RegistroAbateQuarto, db_);
  if (!registro.Bind(QStringLiteral("ID_REGISTRO_ABATE"), quarto.idRegistroAbate).Open())
    return Recusa(q, v, {QStringLiteral("Registro Abate (") + TextoInteiro(quarto.idRegistroAbate) +
                             QStringLiteral(") não encontrado!"),
                         20, TFormaRecusa::Painel});
  quarto.idCarcacaPesagem = registro.Value(0).toDouble();
  // An unknown date leaves the optional empty, and the comparison with the order's date further
  // down is then skipped.
  if (!registro.Value(1).isNull()) quarto.dataAbate = registro.Value(1).toDate();
  quarto.idEspecie = registro.Value(2).toDouble();
  quarto.idTipificacao = registro.Value(3).toDouble();
  quarto.idQualidade = registro.Value(4).toDouble();
  quarto.minimoMesesCronologia = registro.Value(5).toInt();
  quarto.maximoMesesCronologia = registro.Value(6).toInt();

  const std::optional<TLoteEntrada> lote = LoteEntrada(v.CodBarra, e.codigoEmpresa, db_);
  const QString tipoRecepcao = lote ? validacao_.TipoRecepcao(lote->id_lote_entrada) : QString();
  // Lots with reception type R, E or C may lack a carcass weighing. They get id 1, which passes
  // the zero check below and is also what goes on to the destination rules and the verdict.
  if (quarto.idCarcacaPesagem == 0 && QStringList{QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("C")}.contains(tipoRecepcao))
    quarto.idCarcacaPesagem = 1;
  if (quarto.idCarcacaPesagem == 0)
    return Recusa(q, v, {QStringLiteral("Não foi encontrada a pesagem da carcaça para esta etiqueta lida!"), 20,
                         TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Nenhum});
  // Compared only when both dates are known, unlike the lot check in localizarOrdemPorLoteAbate,
  // where one missing date is a refusal.
  if (e.dataAbateOrdem && quarto.dataAbate && *e.dataAbateOrdem != *quarto.dataAbate)
    return Recusa(q, v,
                  {QStringLiteral("Operação não permitida!\nEsta etiqueta pertence ao abate de \"") +
                       platform::DataParaTexto(*quarto.dataAbate) +
                       QStringLiteral("\", diferente da data de abate informada no lote \"") +
                       platform::DataParaTexto(*e.dataAbateOrdem) + QStringLiteral("\"!"),
                   20});

  TCarcacaLida carcaca;
  // Without a selected order the destination is judged against the line's order.
  carcaca.idOrdemProducao = e.idOrdemProducao.value_or(e.idOrdemProducaoLinha);
  carcaca.banda = QString::number(quarto.banda);
  carcaca.operacao = e.operacao;
  carcaca.formaMovimentacaoProduto = e.formaMovimentacao;
  carcaca.dataAbateOrdem = e.dataAbateOrdem;
  // 0 tells the destination rules that the label has no lot.
  carcaca.idLoteEntrada = lote ? lote->id_lote_entrada : 0;
  carcaca.idRegistroAbate = quarto.idRegistroAbate;
  carcaca.idCarcacaPesagem = quarto.idCarcacaPesagem;
  carcaca.minimoMesesCronologia = quarto.minimoMesesCronologia;
  carcaca.maximoMesesCronologia = quarto.maximoMesesCronologia;
  carcaca.habilitadoUE = q.habilitadoUE;
  const TVereditoDestino destino = TRequisitosDestino(db_).Valida(carcaca);
  // Message, font size and error sound come from the destination rules; the form and the absence
  // of a restart are fixed here.
  if (!destino.aceito)
    return Recusa(q, v, {destino.mensagem, destino.tamanhoFonte, TFormaRecusa::Mensagem, destino.somErro,
                         TReinicioEtiqueta::Nenhum});
  // An empty product is refused only now, so the errors of the label itself are reported first.
  // focaProduto is set separately because the initializer does not cover it.
  if (e.codigoProduto.trimmed().isEmpty()) {
    TRecusaEtiqueta r{QStringLiteral("É necessário informar o produto!"), 20, TFormaRecusa::Dialogo, false,
                      TReinicioEtiqueta::Etiqueta};
    r.focaProduto = true;
    return Recusa(q, v, r);
  }

  // Applies to a gancheira of more than one piece: with 4 announced and 4 already read, a fifth
  // label is refused until the product is weighed or the number is raised.
  if (q.pecasGancheira > 1 && q.lidasGancheira.size() >= q.pecasGancheira) {
    Recusa(q, v, {QStringLiteral("Já foram lidas todas as %1 etiquetas informadas na Gancheira!\nPese o Produto ou aumente "
                                 "a quantidade de Peças da Gancheira.")
                      .arg(q.pecasGancheira),
                  20, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Nenhum});
    return false;
  }
  v.quarto = quarto;
  // Weighing is released at once for a single piece, otherwise when this label completes the set:
  // with 4 pieces, 3 already read release it and 2 do not. The list is not extended here, so the
  // caller must add the accepted code before the next label.
  v.liberaPesagem = q.pecasGancheira <= 1 || q.lidasGancheira.size() + 1 == q.pecasGancheira;
  return true;
}

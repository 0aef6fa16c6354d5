/*
 * Decides whether a scanned label may enter a weighing and collects what the caller needs about
 * its box. Both public checks go through Valida, which runs Regras as one ordered chain: each rule
 * either passes or fills the verdict through Recusa and ends the chain, while the box data
 * gathered so far stays in the verdict. Most rules are small helpers that run one query and return
 * a message, or nothing when the label passes. The SQL constants here only select. The free
 * functions at the end build the rules' input from the station, the order and the company
 * parameters, so they have to run before a check.
 */
#include "station/ValidacaoEtiqueta.h"

#include <QtGlobal>

#include "framework/FormatoExibicao.h"
#include "platform/TDateTime.h"
#include "station/SqlPesagemDesossaDetalhe.h"

namespace {

// A row means the box number is tied to a gancheira, whose id goes into the refusal text. Boxes
// without one are filtered out by IS NOT NULL, so finding no row is the normal case for a loose
// box.
const QString Q_VerificaEtqGancheira = QStringLiteral(R"(SELECT /*Q_VerificaEtqGancheira*/ l.id_gancheira
  FROM terva_pcp.lote_entrada l
 WHERE l.numero_caixa = CAST(:NUMERO_CAIXA AS varchar) AND l.id_gancheira IS NOT NULL
 LIMIT 1)");

// An existence probe: the selected 1 has no meaning, only whether Open() finds a row. Any weighing
// of the lot counts, since there is no filter on date or state.
const QString Q_VerificaPesagem = QStringLiteral(R"(SELECT /*Q_VerificaPesagem*/ 1
  FROM terva_pec.pesagem_desossa d
 WHERE d.id_lote_entrada = CAST(:ID_LOTE_ENTRADA AS numeric)
 LIMIT 1)");

const QString Q_SifOrdem = QStringLiteral(R"(SELECT /*PRG #5301*/ trim(o.sif)
  FROM terva_pcp.ordem_producao o
 WHERE o.id_ordem_producao = CAST(:ID_ORDEM_PRODUCAO AS numeric)
   AND o.id_tabela_pcp = CAST(:ID_TABELA_PCP AS numeric))");

// The view's open blocks, with the operator's texts built from them.
const QString Q_HistoricoBloqueioLoteEntrada = QStringLiteral(R"(SELECT /*Q_HistoricoBloqueioLoteEntrada*/
       'Operação não permitida! Esse produto foi bloqueado pelo Setor: ' || coalesce(h.codigo_setor::text, '') || '-'
         || coalesce(h.descricao_setor_industria, '') || '! Pelo motivo: ' || coalesce(h.codigo_motivo_bloqueio::text, '')
         || '-' || coalesce(h.descricao_motivo_bloqueio, '') || '! Verifique!' mensagem_erro,
       'Operação não permitida! Existem etiquetas bloqueadas pelo Setor: ' || coalesce(h.codigo_setor::text, '') || '-'
         || coalesce(h.descricao_setor_industria, '') || '! Pelo motivo: ' || coalesce(h.codigo_motivo_bloqueio::text, '')
         || '-' || coalesce(h.descricao_motivo_bloqueio, '') || ' dentro deste Pallet! Verifique!' mensagem_erro_pallet
  FROM terva_pcp.v_hist_bloqueio_lote_entrada h
 WHERE h.id_lote_entrada = ANY (string_to_array(:IDS_LOTE_ENTRADA, ',')::numeric[])
 ORDER BY h.data_bloqueio DESC
 LIMIT 1)");

// The LEFT JOINs keep the lot's row even when it has no quartering or no parameter row; those
// columns then come back as 0. No row at all therefore means that the lot itself is gone, which
// Regras reports separately. The columns are read by position, so their order must match the reads
// there.
const QString Q_QuarteioLote = QStringLiteral(R"(SELECT /*PRG #5302*/ l.id_lote_entrada, coalesce(q.id_carcaca_pesagem, 0),
       coalesce(q.banda, 0), coalesce(p.sobra_producao, 0)
  FROM terva_pcp.lote_entrada l
  LEFT JOIN terva_pcp.quarteio q ON q.id_lote_entrada = l.id_lote_entrada
  LEFT JOIN terva_pcp.parametro_lote p ON p.id_parametro_lote = l.id_parametro_lote
 WHERE l.id_lote_entrada = CAST(:ID_LOTE_ENTRADA AS numeric))");

// The inner joins give a row only when the lot has both a traced origin and a reception item. For
// other lots TipoRecepcao returns an empty text, which Regras treats as not traced.
const QString Q_TipoRecepcao = QStringLiteral(R"(SELECT /*PRG #5303*/ rp.tipo_recepcao
  FROM terva_pcp.lote_entrada l
  JOIN terva_pcp.recepcao_item_rastreado t ON t.id_recepcao_item_rastreado = l.id_rastreio_origem
  JOIN terva_ven.item_recepcao_produto i ON i.id_item_recepcao_produto = l.id_item_recepcao_produto
  JOIN terva_ven.recepcao_produto rp ON rp.id_recepcao_produto = i.id_recepcao_produto
 WHERE l.id_lote_entrada = CAST(:ID_LOTE_ENTRADA AS numeric))");

// The slaughter record of the carcass, or of the box's quartering or traced
// reception, with the origin its checks use.
const QString Q_RegistroAbate = QStringLiteral(R"(SELECT /*Q_RegistroAbate*/ r.id_registro_abate, r.id_especie_gado,
       r.id_tipificacao_gado, r.id_qualidade_carcaca, r.data_abate, i.meses_inicio idade_minima, i.meses_fim idade_maxima,
       coalesce(l.procedencia,
                CASE WHEN CAST(:BANDA AS numeric) = 2 THEN r.procedencia_final_b ELSE r.procedencia_final END,
                la.id_destino_abate, rp.id_destino_abate) id_destino_procedencia
  FROM terva_pec.registro_abate r
  LEFT JOIN terva_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate
  LEFT JOIN terva_pec.idade i ON i.id_idade = r.id_idade
  LEFT JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = CAST(:ID_LOTE_ENTRADA AS numeric)
  LEFT JOIN terva_pcp.recepcao_item_rastreado t ON t.id_recepcao_item_rastreado = l.id_rastreio_origem
  LEFT JOIN terva_ven.recepcao_produto rp ON rp.id_recepcao_produto = t.id_recepcao_produto
 WHERE (CAST(:ID_CARCACA_PESAGEM AS numeric) <> 0 AND r.id_carcaca_pesagem = CAST(:ID_CARCACA_PESAGEM AS numeric))
    OR r.id_registro_abate = (SELECT q.id_registro_abate FROM terva_pcp.quarteio q
                               WHERE q.id_lote_entrada = CAST(:ID_LOTE_ENTRADA AS numeric) AND q.data_estorno IS NULL
                               LIMIT 1)
    OR r.id_registro_abate = t.id_registro_abate
 ORDER BY r.id_registro_abate
 LIMIT 1)");

const QString Q_ValidacaoProcedencia = QStringLiteral(R"(SELECT /*PRG #5304*/ coalesce(ativar_validacao_procedencia, 0)
  FROM terva_pcp.linha_producao WHERE id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric))");

const QString Q_ProcedenciaOrdem = QStringLiteral(R"(SELECT /*PRG #5305*/ 1
  FROM terva_pcp.ordem_producao_procedencia
 WHERE id_destino_abate = CAST(:ID_DESTINO_ABATE AS numeric) AND id_ordem_producao = CAST(:ID_ORDEM_PRODUCAO AS numeric))");

const QString Q_SiglaDestino = QStringLiteral(R"(SELECT /*PRG #5306*/ trim(sigla) FROM terva_pec.destino_abate
 WHERE id_destino_abate = CAST(:ID_DESTINO_ABATE AS numeric))");

// Q_VerificaDestino as the slaughter-date rule needs it: the destinations of
// the order's sales orders, and the home market's when it has none.
const QString Q_DataAbateDestino = QStringLiteral(R"(SELECT /*Q_VerificaDestino*/
       (SELECT count(*) FROM terva_pcp.ordem_producao op
          JOIN terva_ven.ordem_venda ov ON ov.id_ordem_venda = op.id_ordem_venda
          JOIN terva_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate
         WHERE op.id_ordem_producao = CAST(:ID_ORDEM_PRODUCAO AS numeric)) ordem_exportacao,
       (SELECT coalesce(max(d.data_abate), 0) FROM terva_pcp.ordem_producao op
          JOIN terva_ven.ordem_venda ov ON ov.id_ordem_venda = op.id_ordem_venda
          JOIN terva_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate
         WHERE op.id_ordem_producao = CAST(:ID_ORDEM_PRODUCAO AS numeric)) data_abate,
       (SELECT coalesce(d.data_abate, 0) FROM terva_pec.destino_abate d
         WHERE d.mercado_interno = 1 AND d.tipo_destino = 'D' ORDER BY d.id_destino_abate LIMIT 1) data_abate_interno)");

// The last condition depends on the company parameter. When UTILIZA_CONTROLE_PRODUCAO is not 1, a
// table in situation 'A' for the line and date is enough; when it is 1, the two package functions
// must also report the table as 'Iniciada' and its history as 'A' or 'E'.
const QString Q_MateriaPrimaEmOrdemAtiva = QStringLiteral(R"(SELECT /*PRG #5307*/ 1
  FROM terva_pcp.tabela_pcp t
  JOIN terva_pcp.familia_materia_prima fm ON fm.id_familia = t.id_familia
  JOIN terva_ven.produto p ON p.codigo_material = fm.codigo_material
 WHERE t.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)
   AND t.data_programacao::date = CAST(:DATA AS date)
   AND t.situacao = 'A'
   AND p.codigo_produto = CAST(:CODIGO_PRODUTO AS varchar)
   AND p.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric)
   AND (CAST(:UTILIZA_CONTROLE_PRODUCAO AS numeric) <> 1
        OR (terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
            AND terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(t.id_tabela_pcp) IN ('A', 'E')))
 LIMIT 1)");

// The order row of the table for the product typed.
const QString Q_OrdemDoProduto = QStringLiteral(R"(SELECT /*PRG #5308*/ coalesce(o.sobra, 0) sobra,
       coalesce(o.ignora_pesagem_conferencia, 0) ignora_pesagem_conferencia,
       coalesce(o.ignora_leitura_etiqueta, 0) ignora_leitura_etiqueta
  FROM terva_pcp.ordem_producao o
  JOIN terva_ven.produto p ON p.sequencial_produto = o.sequencial_produto
 WHERE o.id_tabela_pcp = CAST(:ID_TABELA_PCP AS numeric) AND p.codigo_produto = CAST(:CODIGO_PRODUTO AS varchar)
 ORDER BY o.id_ordem_producao
 LIMIT 1)");

// Finds the opposite of what the name says: a row exists when the box has a quartering with a
// slaughter record. etiquetaSemQuarteio negates the result, so a quartering whose
// id_registro_abate is null still counts as having none.
const QString Q_EtiquetaSemQuarteio = QStringLiteral(R"(SELECT /*PRG #5309*/ 1
  FROM terva_pcp.quarteio q
  JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada
 WHERE l.numero_caixa = CAST(:NUMERO_CAIXA AS varchar) AND q.id_registro_abate IS NOT NULL
 LIMIT 1)");

// An order counts as running while its history has an 'A' row with no end date. If several tables
// of origin 'T' run at once in the company, the highest table id wins.
const QString Q_OrdemTendal = QStringLiteral(R"(SELECT /*PRG #5310*/ h.id_tabela_pcp
  FROM terva_pcp.historico_horas_tabela_pcp h
  JOIN terva_pcp.tabela_pcp t ON t.id_tabela_pcp = h.id_tabela_pcp
  JOIN terva_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao
 WHERE h.situacao = 'A' AND h.data_fim IS NULL AND t.origem = 'T'
   AND lp.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric)
 ORDER BY h.id_tabela_pcp DESC
 LIMIT 1)");

// A quantity (three decimals at most) against a whole limit, exactly.
bool AcimaDe(double quantidade, int limite) { return qRound64(quantidade * 1000) > qint64(limite) * 1000; }

}  // namespace

// The result is meant for a message, not for parsing: with no permitted origin it returns a full
// sentence instead of an empty list. validarProcedenciaOrdem places either form between the
// parentheses of its refusal text.
QString ListaProcedenciasOrdem(double idOrdemProducao, QSqlDatabase db) {
  TQuery q(sql_pesagem_desossa_detalhe::ProcedenciasOrdem, db);
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
  q.Exec();
  QStringList siglas;
  while (q.Next()) siglas << q.Value(QStringLiteral("SIGLA")).toString();
  if (siglas.isEmpty())
    return QStringLiteral("Nenhuma Procêdencia permitida para essa Ordem de Produção! Por favor, verifique.");
  return siglas.join(QLatin1Char(','));
}

TVereditoEtiqueta TValidacaoEtiqueta::validarEtiquetaCaixa(const TEntradaValidacao& e) {
  return Valida(e, TValidador::Caixa);
}

// Runs the same chain as the box check but skips the gancheira, trace, expiry, block and physical
// reception rules. It also leaves acao and pecas unset on acceptance, so the caller decides what
// follows.
TVereditoEtiqueta TValidacaoEtiqueta::validarEtiqueta(const TEntradaValidacao& e) { return Valida(e, TValidador::Pallet); }

// Regras must run before the mode is read, because it may set v.ajuste, and an adjusted mode takes
// precedence over the one in the entry. For example, an entry in Leitor whose order asks for
// LeitorBalanca ends with AbrePesagem, not Confirma.
TVereditoEtiqueta TValidacaoEtiqueta::Valida(const TEntradaValidacao& e, TValidador validador) {
  TVereditoEtiqueta v;
  const bool aceito = Regras(e, validador, v);
  // On every way out: an accepted label in "Leitor e Balança" leaves the
  // weighing open and waiting for the scale.
  const TModoEntrada modo = v.ajuste ? v.ajuste->modo : e.modo;
  if (aceito && validador == TValidador::Caixa && !e.pesagemManual && modo == TModoEntrada::LeitorBalanca)
    v.acao = TAcaoAceite::AbrePesagem;
  return v;
}

// Always returns false, so a rule can refuse and leave Regras in a single return. It only raises
// the two error flags and never clears them, and it resets acao so that a refused label can't open
// or confirm a weighing. v.caixa and v.ajuste keep what was read before the refusal, so a caller
// must look at recusa before using them. The flags are set first because recusa is moved from
// afterwards.
bool TValidacaoEtiqueta::Recusa(const TEntradaValidacao& e, TVereditoEtiqueta& v, TRecusaEtiqueta recusa) {
  if (recusa.som && e.manualMarcado && ModoLeitor(e.modo) && e.tipoLeitor == QLatin1String("L")) v.erroUSB = true;
  if (recusa.som && e.lendoGancheira) v.erroEtqGancheira = true;
  v.recusa = std::move(recusa);
  v.acao = TAcaoAceite::Nenhuma;
  return false;
}

// Shared form of the refusals that restart the reading at the reception step: the returned-goods
// rule and the trace rule differ only in their text.
bool TValidacaoEtiqueta::RecusaRecepcao(const TEntradaValidacao& e, TVereditoEtiqueta& v, const QString& mensagem) {
  return Recusa(e, v, {mensagem, 20, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Recepcao});
}

// The order of the rules decides which message the operator sees when a label breaks several of
// them. Rules guarded by caixa apply to the box check alone. lida is a reference into the verdict,
// so each assignment is visible to the caller at once, even if a later rule refuses.
bool TValidacaoEtiqueta::Regras(const TEntradaValidacao& e, TValidador validador, TVereditoEtiqueta& v) {
  const bool caixa = validador == TValidador::Caixa;
  const QString& codigo = e.CodBarra;
  TCaixaLida& lida = v.caixa;
  lida.numeroCaixa = NumeroCaixaEtiqueta(codigo, e.codigoEmpresa, db_);
  // A short 'R' code has no position 16: no piece type rather than a read past its end.
  if (ModoLeitor(e.modo) && codigo.startsWith(QLatin1Char('R')) && codigo.size() >= 16)
    lida.tipoPeca = qMax(0, codigo.at(15).digitValue());

  // Skipped while a gancheira is being read, because its own boxes carry its id and would be
  // refused here one by one.
  if (caixa && !e.lendoGancheira) {
    TQuery q(Q_VerificaEtqGancheira, db_);
    if (q.Bind(QStringLiteral("NUMERO_CAIXA"), lida.numeroCaixa).Open())
      return Recusa(e, v, {QStringLiteral("Operação não permitida.\n A Etiqueta lida pertence à Gancheira ") +
                               TextoInteiro(q.Value(0).toDouble()) + QStringLiteral(" !"),
                           24, TFormaRecusa::PainelLinhas});
  }
  if (lida.numeroCaixa.isEmpty()) return Recusa(e, v, {MSG_CODIGO_INVALIDO, 24, TFormaRecusa::Painel});

  // The lot may be absent at this point. The rules down to the SIF check each test for it and are
  // skipped without it, so an unknown number falls through to "Etiqueta Inexistente!". Code that
  // dereferences lote without a test belongs after that refusal.
  const std::optional<TLoteEntrada> lote = LoteEntrada(lida.numeroCaixa, e.codigoEmpresa, db_);
  if (lote && lote->especie_movimento == QLatin1String("DEV") && lote->liberado == 0)
    return RecusaRecepcao(e, v, QStringLiteral(
        "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em aberto! "
        "É necessário concluir a Devolução para efetuar a saida desta etiqueta!"));
  // Needs the lot as well as the box check: an unknown number must get the message about a missing
  // label, not one about its trace.
  if (caixa && lote)
    if (const auto rastreio = Rastreio(e, *lote)) return RecusaRecepcao(e, v, *rastreio);
  // A quartering label is refused in plain reader mode only when stock control is version 1 and
  // the company uses utilizaQuebraFrioDesossa. In LeitorBalanca the same label goes on through the
  // chain.
  if (lote && e.modo == TModoEntrada::Leitor && lote->id_quarteio != 0 && e.versaoControleEstoque == 1 &&
      e.utilizaQuebraFrioDesossa == 1) {
    // The result of Recusa is dropped on purpose, because erroUSB is assigned again after it. Here
    // the flag depends on manualMarcado and reader type "L" alone, without the other conditions
    // Recusa applies.
    Recusa(e, v, {QStringLiteral("Essa etiqueta de quarteio só pode ser lida na opção Leitor/Balança!"), 18,
                  TFormaRecusa::Painel});
    v.erroUSB = e.manualMarcado && e.tipoLeitor == QLatin1String("L");
    return false;
  }
  if (lote)
    if (const auto sif = Sif(e, *lote)) {
      // Unlike the other refusals, a SIF conflict raises erroUSB whatever the reader type or the
      // manual mark, so the flag is set after Recusa has run.
      Recusa(e, v, {*sif, 25, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Nenhum});
      v.erroUSB = true;
      return false;
    }
  // From here on the lot is known to exist and is copied into the verdict, so even a label refused
  // further down reports which lot it was.
  if (!lote) return Recusa(e, v, {QStringLiteral("Etiqueta Inexistente!"), 24, TFormaRecusa::Painel});
  lida.lote = *lote;
  lida.apuracaoQuantidadeExpedida = lote->apuracao_quantidade_expedida;
  lida.tipoClassificacao = lote->tipo_classificacao;
  lida.produtoComposto = lote->produto_composto == 1;

  // Applies to boxes and pallets alike: one existing weighing of the lot is enough to refuse it,
  // which keeps a lot from being weighed twice through this check.
  if (PesagemDaCaixa(lote->id_lote_entrada))
    return Recusa(e, v, {QStringLiteral("Etiqueta já lida na Desossa!"), 24, TFormaRecusa::Painel});
  // These three run for a single box only. The first one that objects gives the message, so an
  // expired box that is also blocked is reported as expired.
  if (caixa) {
    if (const auto vencida = Validade(e, *lote)) return Recusa(e, v, {*vencida, 20});
    if (const auto bloqueio = Bloqueio(e, *lote)) return Recusa(e, v, {*bloqueio, 20});
    if (const auto recepcao = RecepcaoFisica(e, *lote)) return Recusa(e, v, {*recepcao, 12, TFormaRecusa::Painel});
  }

  // Any one of three cases takes the short path: operation "R", an order product moved by "S", or
  // a lot that has both a table item and a reception item. This path ends before the weight, raw
  // material, leftover, piece limit, product and slaughter date rules, and v.ajuste stays empty,
  // so the entry's own mode decides the action.
  const bool direta = e.operacao == QLatin1String("R") || e.formaMovimentacao == QLatin1String("S") ||
                      (lote->id_item_tabela_pcp != 0 && lote->id_item_recepcao_produto != 0);
  if (direta) {
    lida.id_lote_entrada = lote->id_lote_entrada;
    lida.id_endereco_almoxarifado = lote->id_endereco_almoxarifado;
    ProdutoDaCaixa(e, *lote, lida);
    // In LeitorBalanca the scale will supply the weight, so peso is left alone; in the other modes
    // the label's registered weight is used.
    if (e.modo != TModoEntrada::LeitorBalanca) lida.peso = lote->peso;
    if (!caixa) return true;
    lida.pecas = int(lote->quantidade);
    v.acao = e.modo == TModoEntrada::LeitorBalanca ? TAcaoAceite::AbrePesagem : TAcaoAceite::Confirma;
    return true;
  }

  // Reads the quartering only for labels on the long path. The carcass and side found here drive
  // the slaughter record lookup further down.
  TQuery quarteio(Q_QuarteioLote, db_);
  if (!quarteio.Bind(QStringLiteral("ID_LOTE_ENTRADA"), lote->id_lote_entrada).Open())
    return Recusa(e, v, {QStringLiteral("A Etiqueta lida não foi localizada no sistema!"), 24, TFormaRecusa::Painel});
  lida.id_lote_entrada = quarteio.Value(0).toDouble();
  lida.id_endereco_almoxarifado = lote->id_endereco_almoxarifado;
  lida.id_carcaca_pesagem = quarteio.Value(1).toDouble();
  lida.banda = quarteio.Value(2).toDouble();
  lida.sobraProducao = quarteio.Value(3).toInt();
  // Has to come before produto is worked out: it decides whether the box's product replaces the
  // one in the entry.
  ProdutoDaCaixa(e, *lote, lida);

  // The weight is compared in whole thousandths, which hides floating point residue: 0.0004 rounds
  // to 0 and is refused, while 0.001 becomes 1 and passes. This is checked even when the scale
  // will give the final weight.
  if (qRound64(lote->peso * 1000) <= 0)
    return Recusa(e, v, {QStringLiteral("Atenção, peso do produto não pode ser menor ou igual a zero! Verifique!"), 20,
                         TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Nenhum});
  if (e.modo != TModoEntrada::LeitorBalanca) lida.peso = lote->peso;

  // codigoProduto is empty only when ProdutoDaCaixa kept the typed product, so the fallback to the
  // entry's code happens exactly on lines that reclassify.
  const QString produto = lida.codigoProduto.value_or(e.codigoProduto);
  // Only stock control version 2 checks the raw material against the active orders and lets the
  // order choose the entry mode. With other versions v.ajuste stays empty and the entry's mode
  // holds to the end.
  if (e.versaoControleEstoque == 2) {
    if (!materiaPrimaEmOrdemAtiva(e, produto)) {
      TRecusaEtiqueta r{QStringLiteral("Este Produto não está cadastrado como Matéria-Prima em nenhuma das OP Ativas! Verifique!"), 20};
      r.focaProduto = true;
      return Recusa(e, v, r);
    }
    // The order row and the label must agree on leftovers in both directions: an order that asks
    // for them refuses normal production, and one that doesn't refuses a leftover label. Only
    // equal values on both sides pass.
    const bool exigeSobra = exigeSobraProducao(e.idTabelaPcp, produto);
    const QString materiaPrima = produto + lote->desc_produto;
    if (exigeSobra && lida.sobraProducao != 1)
      return Recusa(e, v, {QStringLiteral("Operação não permitida! Na OP ") + TextoInteiro(e.idTabelaPcp) +
                               QStringLiteral(" foi indicado que a Materia-Prima ") + materiaPrima +
                               QStringLiteral(" precisa ser do tipo sobra de produção!"),
                           20});
    if (!exigeSobra && lida.sobraProducao == 1)
      return Recusa(e, v, {QStringLiteral("Operação não permitida! A etiqueta lida é de sobra de produção e na OP ") +
                               TextoInteiro(e.idTabelaPcp) + QStringLiteral(" foi indicado que a Materia-Prima ") + materiaPrima +
                               QStringLiteral(" deve ser de produção normal!"),
                           20});
    // Set only once the raw material rules have passed, so their refusals carry no mode change. A
    // refusal after this point still does.
    v.ajuste = ajustarFormaEntrada(e, produto);
  }
  // The limit itself is allowed: with a maximum of 40, a quantity of 40 gives 40000 against 40000
  // and passes, while 40.001 gives 40001 and is refused. A maximum of 0 doesn't mean unlimited; it
  // refuses any positive quantity.
  if (AcimaDe(lote->quantidade, e.pecasMaximaGancheira))
    return Recusa(e, v, {QStringLiteral("Operação não Permitida! A Quantidade de Peças da Etiqueta é maior que a Quantidade "
                                        "Máxima Configurada nos Parâmetros da Produção."),
                         20});
  if (caixa) lida.pecas = int(lote->quantidade);
  // A blank product can only come from the lot here, since ProdutoDaCaixa keeps the typed code
  // only when it has text. focaProduto asks the screen to put the operator back on the product
  // field.
  if (produto.trimmed().isEmpty()) {
    TRecusaEtiqueta r{QStringLiteral("É necessário informar o produto!"), 20, TFormaRecusa::Dialogo, false,
                      TReinicioEtiqueta::Nenhum};
    r.focaProduto = true;
    return Recusa(e, v, r);
  }

  lida.tipoRecepcao = TipoRecepcao(lida.id_lote_entrada);
  const bool recepcaoRastreada = lida.tipoRecepcao == QLatin1String("R");
  // A slaughter record is looked up only for a carcass or a traced reception. The lot id is passed
  // only in the traced case; without it the query can match by carcass alone, because its
  // quartering and reception branches compare against null.
  if (lida.id_carcaca_pesagem != 0 || recepcaoRastreada) {
    lida.registro = RegistroAbate(lida.id_carcaca_pesagem,
                                  recepcaoRastreada ? std::optional<double>(lida.id_lote_entrada) : std::nullopt, lida.banda);
    // Both dates must be known for a refusal: a missing record, order date or slaughter date lets
    // the label pass. exigeDataAbateIgual comes after those tests because it may query the
    // database, so the query is spared when there is nothing to compare.
    if (lida.registro && e.dataAbateOrdem && lida.registro->dataAbate && exigeDataAbateIgual(e) &&
        *e.dataAbateOrdem != *lida.registro->dataAbate)
      return Recusa(e, v,
                    {QStringLiteral("Data de Abate lido(") + platform::DataParaTexto(*lida.registro->dataAbate) +
                         QStringLiteral(") diferente da Matéria-Prima Informada na OP!"),
                     15, TFormaRecusa::Painel});
  }
  // The entry mode the order asked for decides what comes next.
  const TModoEntrada modo = v.ajuste ? v.ajuste->modo : e.modo;
  if (caixa) v.acao = modo == TModoEntrada::LeitorBalanca ? TAcaoAceite::AbrePesagem : TAcaoAceite::Confirma;
  return true;
}

QString TValidacaoEtiqueta::TipoRecepcao(double idLoteEntrada) {
  TQuery q(Q_TipoRecepcao, db_);
  return q.Bind(QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada).Open() ? q.Value(0).toString() : QString();
}

// Applies only when an order is chosen and that order has a trace; 0 stands for no trace. With
// order trace 15, a lot with 15 passes, a lot with 0 gets the first message and a lot with 16 the
// second, which quotes the lot's trace.
std::optional<QString> TValidacaoEtiqueta::Rastreio(const TEntradaValidacao& e, const TLoteEntrada& lote) {
  if (!e.idOrdemProducao || e.idRecepcaoItemRastreado == 0) return std::nullopt;
  if (lote.id_rastreio_origem == 0)
    return QStringLiteral("Operação não permitida! Etiqueta lida não possui o Rastreio informado !");
  if (lote.id_rastreio_origem != e.idRecepcaoItemRastreado)
    return QStringLiteral("Operação não permitida! Rastreio da Ordem de Produção esta divergente do rastreio da etiqueta Lida ( ") +
           TextoInteiro(lote.id_rastreio_origem) + QStringLiteral(" ) !");
  return std::nullopt;
}

// Compares the order's SIF with the lot's, both trimmed so that padding makes no conflict. A blank
// on either side counts as nothing to compare and passes. The query uses the chosen order if there
// is one, otherwise the order of the production row.
std::optional<QString> TValidacaoEtiqueta::Sif(const TEntradaValidacao& e, const TLoteEntrada& lote) {
  TQuery q(Q_SifOrdem, db_);
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), e.idOrdemProducao.value_or(e.idOrdemProducaoLinha))
      .Bind(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
  const QString sifOrdem = q.Open() ? q.Value(0).toString() : QString();
  const QString sifCaixa = lote.codigo_sif.trimmed();
  if (sifOrdem.isEmpty() || sifCaixa.isEmpty() || sifOrdem == sifCaixa) return std::nullopt;
  return QStringLiteral("Não é permitido gravar o SIF ") + sifCaixa + QStringLiteral("!\nO lote de Matéria-Prima ") +
         TextoInteiro(e.idOrdemProducaoLinha) + QStringLiteral(", da Ordem de Produção ") + TextoInteiro(e.idTabelaPcp) +
         QStringLiteral(" pertence ao SIF ") + sifOrdem + QStringLiteral("!");
}

// Uses the database clock, not the station's, and compares from the start of the day. A product
// whose validity ends today at midnight is still accepted all day, because today 00:00 is not
// later than itself, and is refused from tomorrow. A lot without a validity date passes, as does
// every lot when the line doesn't block expired material.
std::optional<QString> TValidacaoEtiqueta::Validade(const TEntradaValidacao& e, const TLoteEntrada& lote) {
  if (e.bloqueiaMateriaPrimaVencida != 1 || lote.data_validade.isNull()) return std::nullopt;
  TQuery q(QStringLiteral("SELECT /*PRG #5311*/ date_trunc('day', localtimestamp) > CAST(:DATA_VALIDADE AS timestamp)"), db_);
  if (!q.Bind(QStringLiteral("DATA_VALIDADE"), lote.data_validade).Open() || !q.Value(0).toBool()) return std::nullopt;
  return QStringLiteral("Operação não permitida! Produto com data validade vencida (") +
         platform::DataParaTexto(lote.data_validade.date()) +
         (e.lendoPallet ? QStringLiteral(") dentro deste Pallet! Verifique!") : QStringLiteral(")! Verifique!"));
}

// The lot's bloqueado flag alone decides the refusal; the history query only supplies its wording.
// A blocked lot with no history row is therefore still refused, with the general text.
std::optional<QString> TValidacaoEtiqueta::Bloqueio(const TEntradaValidacao& e, const TLoteEntrada& lote) {
  if (lote.bloqueado != 1) return std::nullopt;
  return TextoBloqueio({lote.id_lote_entrada}, e.lendoPallet);
}

// Doesn't test whether anything is blocked: it returns a refusal text in every case. Call it only
// with lots already known to be blocked.
QString TValidacaoEtiqueta::BloqueioPallet(const QList<double>& idsLoteEntrada) {
  return TextoBloqueio(idsLoteEntrada, true);
}

// Joins the ids into one text, such as "101,102", which the query splits back into a numeric
// array, so one parameter serves any number of lots. The newest block among them gives the
// message: column 1 is the pallet wording, column 0 the single product's. When the view has no
// row, the fixed text is used for both.
QString TValidacaoEtiqueta::TextoBloqueio(const QList<double>& idsLoteEntrada, bool pallet) {
  QStringList ids;
  for (double id : idsLoteEntrada) ids << TextoInteiro(id);
  TQuery q(Q_HistoricoBloqueioLoteEntrada, db_);
  if (!q.Bind(QStringLiteral("IDS_LOTE_ENTRADA"), ids.join(QLatin1Char(','))).Open())
    return QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção dentro deste "
                          "Pallet! Verifique!");
  return q.Value(pallet ? 1 : 0).toString();
}

// A reception of 0 in the entry means that the order demands none. Otherwise the lot must carry
// the same one, and the two messages tell a lot from another reception apart from a lot without
// any.
std::optional<QString> TValidacaoEtiqueta::RecepcaoFisica(const TEntradaValidacao& e, const TLoteEntrada& lote) {
  if (e.idRecepcaoProduto == 0 || e.idRecepcaoProduto == lote.id_recepcao_produto) return std::nullopt;
  if (lote.id_recepcao_produto != 0)
    return QStringLiteral("Esta etiqueta possui entrada de Recepção Física (") + TextoInteiro(lote.id_recepcao_produto) +
           QStringLiteral(") e a matéria-prima Informada está com à ( ") + TextoInteiro(e.idRecepcaoProduto) + QStringLiteral(") ");
  return QStringLiteral("Esta etiqueta não possui entrada de Recepção Física e a matéria-prima está com a Recepção ( ") +
         TextoInteiro(e.idRecepcaoProduto) + QStringLiteral(") ");
}

bool TValidacaoEtiqueta::PesagemDaCaixa(double idLoteEntrada) {
  TQuery q(Q_VerificaPesagem, db_);
  return q.Bind(QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada).Open();
}

// Returning early leaves codigoProduto without a value, and callers read that as "keep the typed
// product". With reclassification on but nothing typed, the box's product is still taken.
void TValidacaoEtiqueta::ProdutoDaCaixa(const TEntradaValidacao& e, const TLoteEntrada& lote, TCaixaLida& caixa) {
  // A line that reclassifies raw material keeps the product the operator typed.
  if (e.reclasProdutosEntrDesossa != 0 && !e.codigoProduto.trimmed().isEmpty()) return;
  caixa.codigoProduto = lote.codigo_produto;
  caixa.descProduto = lote.desc_produto;
}

// Finds the record by carcass, by the lot's quartering or by its traced reception; a carcass id of
// 0 turns the first way off. banda matters only when it is 2, which selects the second side's
// origin. Null ids and ages become 0 here, so 0 has to be read as unknown.
std::optional<TRegistroAbateCaixa> TValidacaoEtiqueta::RegistroAbate(double idCarcacaPesagem,
                                                                     std::optional<double> idLoteEntrada, double banda) {
  TQuery q(Q_RegistroAbate, db_);
  q.Bind(QStringLiteral("ID_CARCACA_PESAGEM"), idCarcacaPesagem)
      .Bind(QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada ? QVariant(*idLoteEntrada) : NuloNumero())
      .Bind(QStringLiteral("BANDA"), banda);
  if (!q.Open()) return std::nullopt;
  TRegistroAbateCaixa r;
  r.idRegistroAbate = q.Value(QStringLiteral("id_registro_abate")).toDouble();
  r.idEspecie = q.Value(QStringLiteral("id_especie_gado")).toDouble();
  r.idTipificacao = q.Value(QStringLiteral("id_tipificacao_gado")).toDouble();
  r.idQualidade = q.Value(QStringLiteral("id_qualidade_carcaca")).toDouble();
  // Tested for null so that a missing date leaves dataAbate without a value, which is what the
  // comparison in Regras relies on to skip it.
  if (!q.Value(QStringLiteral("data_abate")).isNull()) r.dataAbate = q.Value(QStringLiteral("data_abate")).toDate();
  r.minimoMesesCronologia = q.Value(QStringLiteral("idade_minima")).toInt();
  r.maximoMesesCronologia = q.Value(QStringLiteral("idade_maxima")).toInt();
  r.idDestinoProcedencia = q.Value(QStringLiteral("id_destino_procedencia")).toDouble();
  return r;
}

// A line that isn't found counts as having the check turned off.
bool TValidacaoEtiqueta::validacaoProcedenciaAtiva(double idLinhaProducao) {
  TQuery q(Q_ValidacaoProcedencia, db_);
  return q.Bind(QStringLiteral("ID_LINHA_PRODUCAO"), idLinhaProducao).Open() && q.Value(0).toInt() == 1;
}

// The origin must be listed for the order: a match returns nothing, anything else a refusal. An
// order with no listed origins therefore accepts none. The abbreviation is looked up only for the
// message, and stays blank there if the destination has no row.
std::optional<TRecusaEtiqueta> TValidacaoEtiqueta::validarProcedenciaOrdem(double idOrdemProducao,
                                                                          double idDestinoProcedencia) {
  TQuery q(Q_ProcedenciaOrdem, db_);
  q.Bind(QStringLiteral("ID_DESTINO_ABATE"), idDestinoProcedencia).Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao);
  if (q.Open()) return std::nullopt;
  TQuery sigla(Q_SiglaDestino, db_);
  const QString texto =
      sigla.Bind(QStringLiteral("ID_DESTINO_ABATE"), idDestinoProcedencia).Open() ? sigla.Value(0).toString() : QString();
  TRecusaEtiqueta r{QStringLiteral("Não é possível fazer a Entrada dessa MP, a procedência da mesma é \"") + texto +
                        QStringLiteral("\" e não está permitida para esta Ordem de Produção! Procedências permitidas: (") +
                        ListaProcedenciasOrdem(idOrdemProducao, db_) + QStringLiteral(")!"),
                    20, TFormaRecusa::Dialogo, false, TReinicioEtiqueta::Nenhum};
  return r;
}

// Both conditions are needed: a lot moved by "S" is refused only if its movimentacao_producao is
// "M".
std::optional<TRecusaEtiqueta> TValidacaoEtiqueta::RecusaMovimentacao(const TLoteEntrada& lote) {
  if (lote.forma_movimentacao != QLatin1String("S") || lote.movimentacao_producao != QLatin1String("M")) return std::nullopt;
  return TRecusaEtiqueta{QStringLiteral("Operação não permitida! Produto não configurado para utilizar movimentação da "
                                        "produção com Etiqueta!"),
                         20, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Recepcao};
}

// Searches with the code exactly as it was read, without the conversion through
// NumeroCaixaEtiqueta that Regras does. An unknown lot gives no refusal, so the caller must test
// lote as well as recusa.
TValidacaoEtiqueta::TRecepcaoCaixa TValidacaoEtiqueta::RecepcaoCaixa(const TEntradaValidacao& e) {
  TRecepcaoCaixa r;
  r.lote = LoteEntrada(e.CodBarra, e.codigoEmpresa, db_);
  if (r.lote) r.recusa = RecusaMovimentacao(*r.lote);
  return r;
}

// Returns nothing when the line doesn't check origins. Otherwise a missing slaughter record
// becomes destination 0, which is refused like any origin not listed for the order. The side is
// passed as 0, so the origin is read from procedencia_final, not from the second side's column.
std::optional<TRecusaEtiqueta> TValidacaoEtiqueta::procedenciaNaoPermitida(const TEntradaValidacao& e, double idCarcacaPesagem,
                                                                          std::optional<double> idLoteEntrada) {
  if (!validacaoProcedenciaAtiva(e.idLinhaProducao)) return std::nullopt;
  const auto registro = RegistroAbate(idCarcacaPesagem, idLoteEntrada, 0);
  return validarProcedenciaOrdem(e.idOrdemProducao.value_or(e.idOrdemProducaoLinha),
                                 registro ? registro->idDestinoProcedencia : 0);
}

// Says whether the box's slaughter date has to equal the order's. Unless the company parameter is
// 1 the answer is yes, without a query. With it, sales order destinations decide first: flags 0
// and 1 give a maximum of 1, so a single destination that asks for equality is enough.
bool TValidacaoEtiqueta::exigeDataAbateIgual(const TEntradaValidacao& e) {
  if (e.dataAbateMercadoDestino != 1) return true;
  TQuery q(Q_DataAbateDestino, db_);
  if (!q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), e.idOrdemProducao.value_or(e.idOrdemProducaoLinha)).Open()) return true;
  if (q.Value(QStringLiteral("ordem_exportacao")).toInt() > 0) return q.Value(QStringLiteral("data_abate")).toInt() == 1;
  // Without a sales order the home market decides; without one, the dates are compared.
  const QVariant interno = q.Value(QStringLiteral("data_abate_interno"));
  return interno.isNull() || interno.toInt() == 1;
}

// The date is the order's own, not today's, so a label read after midnight is still checked
// against the tables programmed for the order's day.
bool TValidacaoEtiqueta::materiaPrimaEmOrdemAtiva(const TEntradaValidacao& e, const QString& codigoProduto) {
  TQuery q(Q_MateriaPrimaEmOrdemAtiva, db_);
  q.Bind(QStringLiteral("ID_LINHA_PRODUCAO"), e.idLinhaProducao)
      .Bind(QStringLiteral("DATA"), e.dataOrdem)
      .Bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed())
      .Bind(QStringLiteral("CODIGO_EMPRESA"), e.codigoEmpresa)
      .Bind(QStringLiteral("UTILIZA_CONTROLE_PRODUCAO"), e.utilizaControleProducao);
  return q.Open();
}

// A product without an order row in the table counts as not requiring leftovers, so Regras then
// refuses a leftover label for it. With several rows the one with the lowest order id decides.
bool TValidacaoEtiqueta::exigeSobraProducao(double idTabelaPcp, const QString& codigoProduto) {
  TQuery q(Q_OrdemDoProduto, db_);
  q.Bind(QStringLiteral("ID_TABELA_PCP"), idTabelaPcp).Bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed());
  return q.Open() && q.Value(QStringLiteral("sobra")).toInt() == 1;
}

// Turns two order flags into an entry mode. Ignoring the label, or a product moved by "S", gives
// Balanca. Otherwise the label is read, and the weighing flag chooses between Leitor (weighing
// ignored) and LeitorBalanca. A product without an order row counts as 0 for both, so it gets
// LeitorBalanca unless it moves by "S".
TAjusteFormaEntrada TValidacaoEtiqueta::ajustarFormaEntrada(const TEntradaValidacao& e, const QString& codigoProduto) {
  TQuery q(Q_OrdemDoProduto, db_);
  q.Bind(QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp).Bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed());
  const bool achou = q.Open();
  const int ignoraPesagem = achou ? q.Value(QStringLiteral("ignora_pesagem_conferencia")).toInt() : 0;
  const int ignoraLeitura = achou ? q.Value(QStringLiteral("ignora_leitura_etiqueta")).toInt() : 0;
  // The automatic option is ticked by this method only if the screen shows it and the scale
  // protocol isn't 1.
  const bool automaticaLivre = e.automaticaVisivel && e.protocoloBalancaPrix != 1;
  TAjusteFormaEntrada a;
  if (ignoraLeitura != 1 && e.formaMovimentacao != QLatin1String("S")) {
    a.mostraConfLeitor = true;
    if (ignoraPesagem != 1) {
      a.modo = TModoEntrada::LeitorBalanca;
      a.mensagem = QStringLiteral("Aguardando Pesagem");
      // Waiting for the scale only unlocks the automatic option and leaves its mark alone, and it
      // does so whatever the protocol.
      if (e.automaticaVisivel) a.automaticaHabilitada = true;
    } else {
      a.modo = TModoEntrada::Leitor;
      // Without a weighing the option is ticked and locked, so the operator can't turn it off; in
      // the Balanca case below it is ticked but stays changeable.
      if (automaticaLivre) {
        a.automaticaMarcada = true;
        a.automaticaHabilitada = false;
      }
    }
  } else {
    a.modo = TModoEntrada::Balanca;
    if (automaticaLivre) {
      a.automaticaMarcada = true;
      a.automaticaHabilitada = true;
    }
  }
  return a;
}

bool TValidacaoEtiqueta::etiquetaSemQuarteio(const QString& numeroCaixa) {
  TQuery q(Q_EtiquetaSemQuarteio, db_);
  return !q.Bind(QStringLiteral("NUMERO_CAIXA"), numeroCaixa).Open();
}

// Returns either a table id with no refusal or id 0 with one, so the caller should test the
// refusal before using the id.
TValidacaoEtiqueta::TOrdemTendal TValidacaoEtiqueta::localizarOrdemTendal(double codigoEmpresa) {
  TQuery q(Q_OrdemTendal, db_);
  if (q.Bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa).Open()) return {q.Value(0).toDouble(), std::nullopt};
  return {0, TRecusaEtiqueta{QStringLiteral("Não é possível iniciar/estornar a pesagem! \nNão existe Ordem de Produção Tendal "
                                            "ativa  para a empresa ") +
                                 TextoInteiro(codigoEmpresa) + QStringLiteral(" !"),
                             27, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Nenhum}};
}

// Needs codigoEmpresa filled in beforehand. A company without a parameter row leaves the entry's
// values as they were; a null column in an existing row becomes 0. The values are read by
// position, so a change to the column list has to be repeated in the reads.
void PreencheParametrosValidacao(TEntradaValidacao& e, QSqlDatabase db) {
  TQuery q(QStringLiteral("SELECT /*PRG #5312*/ coalesce(utiliza_quebra_frio_desossa, 0), coalesce(pecas_maxima_gancheira, 0),"
                          " coalesce(data_abate_mercado_destino, 0), coalesce(reclas_produtos_entr_desossa, 0),"
                          " coalesce(utiliza_controle_producao, 0)"
                          " FROM terva_pcp.parametros WHERE codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric)"),
           db);
  if (!q.Bind(QStringLiteral("CODIGO_EMPRESA"), e.codigoEmpresa).Open()) return;
  e.utilizaQuebraFrioDesossa = q.Value(0).toInt();
  e.pecasMaximaGancheira = q.Value(1).toInt();
  e.dataAbateMercadoDestino = q.Value(2).toInt();
  e.reclasProdutosEntrDesossa = q.Value(3).toInt();
  e.utilizaControleProducao = q.Value(4).toInt();
}

// The order id and its two reception ids change together or not at all: an order that isn't found
// leaves the previous choice in place. A 0 in either id turns off the matching rule, Rastreio or
// RecepcaoFisica.
void PreencheOrdemEscolhida(TEntradaValidacao& e, double idOrdemProducao, QSqlDatabase db) {
  TQuery q(QStringLiteral("SELECT /*Q_OrdemProducao*/ coalesce(id_recepcao_item_rastreado, 0), coalesce(id_recepcao_produto, 0)"
                          " FROM terva_pcp.ordem_producao WHERE id_ordem_producao = CAST(:ID_ORDEM_PRODUCAO AS numeric)"),
           db);
  if (!q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao).Open()) return;
  e.idOrdemProducao = idOrdemProducao;
  e.idRecepcaoItemRastreado = q.Value(0).toDouble();
  e.idRecepcaoProduto = q.Value(1).toDouble();
}

namespace {

// The order's rows as the list orders them, with the columns the rules read
// from the list's line and order rows.
const QString Q_LinhaOrdemValidacao = QStringLiteral(R"(SELECT /*Q_LinhaOrdemValidacao*/ l.id_linha_producao,
       coalesce(l.bloqueia_materia_prima_vencida, 0), o.id_ordem_producao, tp.operacao, o.data_abate, o.data,
       pr.codigo_produto, pr.forma_movimentacao
  FROM terva_pcp.ordem_producao o
  JOIN terva_pcp.tabela_pcp tp ON tp.id_tabela_pcp = o.id_tabela_pcp
  JOIN terva_pcp.linha_producao l ON l.id_linha_producao = tp.id_linha_producao
  LEFT JOIN terva_ven.produto pr ON pr.sequencial_produto = o.sequencial_produto
 WHERE o.id_tabela_pcp = CAST(:ID_TABELA_PCP AS numeric)
   AND tp.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric)
   AND (CAST(:ID_ORDEM_PRODUCAO AS numeric) = 0 OR o.id_ordem_producao = CAST(:ID_ORDEM_PRODUCAO AS numeric))
 ORDER BY CASE WHEN pr.codigo_produto ~ '^\s*[0-9]+\s*$' THEN CAST(trim(pr.codigo_produto) AS numeric) END,
          pr.codigo_produto, o.id_ordem_producao
 LIMIT 1)");

// The station name is matched without regard to case. The protocol comes from the scale's default
// item, where a null padrao counts as default and the lowest item id wins. A scale with no such
// item makes the subselect null, which is read as 0.
const QString Q_EstacaoValidacao = QStringLiteral(R"(SELECT /*Q_EstacaoValidacao*/ coalesce(p.tipo_leitor, ''),
       (SELECT coalesce(i.protocolo_captura_peso, 0) FROM terva_pcp.parametro_balanca_item i
         WHERE i.id_parametro_balanca = p.id_parametro_balanca AND coalesce(i.padrao, 1) = 1
         ORDER BY i.id_parametro_balanca_item LIMIT 1),
       (SELECT coalesce(c.versao_controle_estoque, 1) FROM terva.config_terva c LIMIT 1)
  FROM terva_pcp.parametro_balanca p
 WHERE upper(p.estacao) = upper(CAST(:ESTACAO AS varchar))
   AND p.codigo_empresa = CAST(:CODIGO_EMPRESA AS numeric)
 LIMIT 1)");

}  // namespace

// Builds an entry from the station and table alone, for callers without the screen's state. It
// gives up when either the station's scale row or the order row is missing, so a returned entry
// has both. The label code isn't set here, so the caller must fill CodBarra before validating.
std::optional<TEntradaValidacao> EntradaDaEstacao(const TEstacaoValidacao& estacao, QSqlDatabase db) {
  TEntradaValidacao e;
  e.modo = estacao.modo;
  e.codigoEmpresa = estacao.codigoEmpresa;
  TQuery parametros(Q_EstacaoValidacao, db);
  if (!parametros.Bind(QStringLiteral("ESTACAO"), estacao.terminal)
           .Bind(QStringLiteral("CODIGO_EMPRESA"), estacao.codigoEmpresa)
           .Open())
    return std::nullopt;
  e.tipoLeitor = parametros.Value(0).toString();
  e.protocoloBalancaPrix = parametros.Value(1).toInt();
  e.versaoControleEstoque = parametros.Value(2).toInt();

  // Without a chosen order the id is sent as 0, and the query takes the table's first row. Numeric
  // product codes sort by value, so "7" comes before "10", and codes that aren't plain digits
  // follow them.
  TQuery ordem(Q_LinhaOrdemValidacao, db);
  if (!ordem.Bind(QStringLiteral("ID_TABELA_PCP"), estacao.idTabelaPcp)
           .Bind(QStringLiteral("CODIGO_EMPRESA"), estacao.codigoEmpresa)
           .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), estacao.idOrdemProducao.value_or(0))
           .Open())
    return std::nullopt;
  e.idLinhaProducao = ordem.Value(0).toDouble();
  e.bloqueiaMateriaPrimaVencida = ordem.Value(1).toInt();
  e.idTabelaPcp = estacao.idTabelaPcp;
  e.idOrdemProducaoLinha = ordem.Value(2).toDouble();
  e.operacao = ordem.Value(3).toString();
  // A null date is left unset so that Regras skips the slaughter date comparison instead of
  // comparing with an invalid date.
  if (!ordem.Value(4).isNull()) e.dataAbateOrdem = ordem.Value(4).toDate();
  e.dataOrdem = ordem.Value(5).toDate();
  e.codigoProduto = ordem.Value(6).toString().trimmed();
  e.formaMovimentacao = ordem.Value(7).toString();
  // Runs after codigoEmpresa is set, as its query filters by it.
  PreencheParametrosValidacao(e, db);
  // Passes the id from the row just read, not the one requested, so the order's receptions are
  // loaded even when the station chose no order.
  PreencheOrdemEscolhida(e, e.idOrdemProducaoLinha, db);
  return e;
}

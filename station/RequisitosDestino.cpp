/*
 * Decides whether a scanned carcass, side or box may enter a production order, given what the
 * destinations of its sales orders demand. Demanda merges those destinations into one set of
 * requirements, and Valida tests the label against it step by step, returning at the first
 * refusal. The steps build on each other: the slaughter record is resolved first, from the label
 * or from the box's quartering, and the lot, origin, date, pH, maturation and anomaly checks then
 * read through it. Chronology is compared last, from the months the caller supplies. A refusal
 * carries its message, font size and sound flag along with the ids resolved so far.
 */
#include "station/RequisitosDestino.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtMath>

#include "platform/TDateTime.h"

namespace {

// The destinations of an order's sales orders, combined.
const QString Q_VerificaDestino = QStringLiteral(R"(SELECT /*PRG #4901*/
       coalesce(max(d.data_abate), 0) data_abate, coalesce(max(sign(coalesce(d.ph, 0))), 0) ph,
       coalesce(max(sign(coalesce(d.tempo_maturacao, 0))), 0) tempo_maturacao,
       coalesce(max(d.classificado_abate), 0) classificado_abate, coalesce(max(d.imprime_etiqueta), 0) imprime_etiqueta,
       coalesce(max(d.quantidade_tempo), 0) qtde_tempo_maturacao,
       coalesce(max(CASE upper(d.modelo_rastreabilidade) WHEN 'S' THEN 3 WHEN 'B' THEN 2 WHEN 'N' THEN 1 ELSE 0 END), 0)
         modelo_rastreabilidade,
       coalesce(max(d.exigencia_cronologia), 0) exigencia_cronologia,
       coalesce(max(CASE WHEN d.exigencia_cronologia = 1 THEN d.mes_minino_cronologia END), 0) mes_minino_cronologia,
       coalesce(min(CASE WHEN d.exigencia_cronologia = 1 THEN d.mes_maximo_cronologia ELSE 99 END), 99) mes_maximo_cronologia,
       max(d.minimo_ph) minimo_ph, min(d.maximo_ph) maximo_ph,
       max(d.minimo_ph_maturado) minimo_ph_maturado, min(d.maximo_ph_maturado) maximo_ph_maturado,
       count(d.id_destino_abate) ordem_exportacao
  FROM terva_pcp.ordem_producao op
  JOIN terva_pcp.item_tabela_pcp i ON i.id_tabela_pcp = op.id_tabela_pcp AND i.sequencial_produto = op.sequencial_produto
  JOIN terva_ven.ordem_venda ov ON ov.id_ordem_venda = i.id_ordem_venda
  JOIN terva_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate
 WHERE op.id_ordem_producao = :ID_ORDEM_PRODUCAO)");

// The label's box: where it came from, and the slaughter record of its quartering.
const QString Q_LoteEntrada = QStringLiteral(R"(SELECT /*PRG #4902*/ l.numero_caixa, l.procedencia,
       (l.id_item_tabela_pcp IS NOT NULL OR l.id_item_recepcao_produto IS NOT NULL) item,
       q.id_quarteio, q.id_registro_abate, r.id_carcaca_pesagem
  FROM terva_pcp.lote_entrada l
  LEFT JOIN terva_pcp.quarteio q ON q.id_lote_entrada = l.id_lote_entrada AND q.data_estorno IS NULL
  LEFT JOIN terva_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate
 WHERE l.id_lote_entrada = :ID_LOTE_ENTRADA)");

// Finds the slaughter record by its id, by the carcass weighing or through the box's quartering
// that is not reversed; the descending sort puts the match on the id first, so LIMIT 1 prefers it
// over the other two. The origin falls back in order: the box's own, then that of the side ('B'
// has its own column, other values use the common one), then the destination of the slaughter lot.
const QString Q_RegistroAbateDestino = QStringLiteral(R"(SELECT /*PRG #4903*/ r.id_registro_abate, r.id_carcaca_pesagem,
       r.id_lote_abate, r.data_abate, la.numero_lote, r.sequencia, i.meses_inicio idade_minima, i.meses_fim idade_maxima,
       r.classificacao_chile_a, r.classificacao_chile_b,
       coalesce(l.procedencia, CASE WHEN :BANDA = 'B' THEN r.procedencia_final_b ELSE r.procedencia_final END,
                la.id_destino_abate) id_destino_procedencia
  FROM terva_pec.registro_abate r
  LEFT JOIN terva_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate
  LEFT JOIN terva_pec.idade i ON i.id_idade = r.id_idade
  LEFT JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = :ID_LOTE_ENTRADA
 WHERE r.id_registro_abate = :ID_REGISTRO_ABATE OR r.id_carcaca_pesagem = :ID_CARCACA_PESAGEM
    OR r.id_registro_abate = (SELECT q.id_registro_abate FROM terva_pcp.quarteio q
                               WHERE q.id_lote_entrada = :ID_LOTE_ENTRADA AND q.data_estorno IS NULL LIMIT 1)
 ORDER BY (r.id_registro_abate = :ID_REGISTRO_ABATE) DESC LIMIT 1)");

// Origins of the carcass the order's destinations allow, with the
// classifications they accept.
const QString Q_DestinoProcedencia = QStringLiteral(R"(SELECT /*PRG #4904*/ dp.permitir, dp.exige_classificacao_chile,
       dp.classificacoes_permitidas, d.sigla, d.descricao, o.sigla sigla_procedencia, o.descricao descricao_procedencia
  FROM terva_pec.destino_abate_procedencia dp
  JOIN terva_pec.destino_abate d ON d.id_destino_abate = dp.id_destino_abate
  LEFT JOIN terva_pec.destino_abate o ON o.id_destino_abate = dp.id_destino_procedencia
 WHERE dp.id_destino_procedencia = :ID_DESTINO_PROCEDENCIA
   AND dp.id_destino_abate IN (SELECT ov.id_destino_abate FROM terva_pcp.ordem_producao op
                                 JOIN terva_pcp.item_tabela_pcp i ON i.id_tabela_pcp = op.id_tabela_pcp
                                                                 AND i.sequencial_produto = op.sequencial_produto
                                 JOIN terva_ven.ordem_venda ov ON ov.id_ordem_venda = i.id_ordem_venda
                                WHERE op.id_ordem_producao = :ID_ORDEM_PRODUCAO)
 ORDER BY dp.id_destino_abate)");

// Chamber history of the carcass side with its pH, or what a reception of
// traced carcasses brought.
const QString Q_VerificaPH = QStringLiteral(R"(SELECT /*PRG #4905*/ h.data_fechamento_camara, h.data_abertura_camara,
       coalesce(c.descricao, h.id_camara::text) camara, r.data_abate,
       coalesce(h.resultado_classificacao, r.resultado_classificacao) resultado_classificacao,
       extract(epoch FROM (h.data_abertura_camara - h.data_fechamento_camara)) / 3600 horas,
       coalesce(h.maturacao, 0) maturacao, hi.valor_ph
  FROM terva_pec.historico_abertura_camara_item hi
  JOIN terva_pec.historico_abertura_camara h ON h.id_historico_abertura_camara = hi.id_historico_abertura_camara
  JOIN terva_pec.registro_abate r ON r.id_registro_abate = hi.id_registro_abate
  LEFT JOIN terva_mat.camara c ON c.id_camara = h.id_camara
 WHERE hi.id_registro_abate = :ID_REGISTRO_ABATE
   AND (hi.banda IS NULL OR hi.banda = CASE :BANDA WHEN 'A' THEN 1 WHEN 'B' THEN 2 END)
UNION ALL
SELECT NULL, NULL, NULL, t.data_abate, t.resultado_classificacao, NULL, coalesce(t.maturacao_sanitaria, 0), t.valor_ph
  FROM terva_pcp.recepcao_item_rastreado t
 WHERE t.id_registro_abate = :ID_REGISTRO_ABATE
   AND NOT EXISTS (SELECT 1 FROM terva_pec.historico_abertura_camara_item x WHERE x.id_registro_abate = :ID_REGISTRO_ABATE)
 ORDER BY 1 DESC NULLS LAST)");

// Anomalies of the carcass (its side or both) that a destination of the order disqualifies.
const QString Q_VerificaDesclassificacao = QStringLiteral(R"(SELECT /*PRG #4906*/ a.motivo_desclassificacao,
       d.sigla sigla_mercado
  FROM terva_pec.historico_anomalia a
  JOIN terva_pec.destino_abate_motivo m ON m.motivo_desclassificacao = a.motivo_desclassificacao
                                       AND coalesce(m.desclassifica, 0) = 1
  JOIN terva_pec.destino_abate d ON d.id_destino_abate = m.id_destino_abate
 WHERE a.id_registro_abate = :ID_REGISTRO_ABATE
   AND (a.banda IS NULL OR a.banda = CASE :BANDA WHEN 'A' THEN 1 WHEN 'B' THEN 2 END)
   AND d.id_destino_abate IN (SELECT ov.id_destino_abate FROM terva_pcp.ordem_producao op
                                JOIN terva_pcp.item_tabela_pcp i ON i.id_tabela_pcp = op.id_tabela_pcp
                                                                AND i.sequencial_produto = op.sequencial_produto
                                JOIN terva_ven.ordem_venda ov ON ov.id_ordem_venda = i.id_ordem_venda
                               WHERE op.id_ordem_producao = :ID_ORDEM_PRODUCAO)
 ORDER BY d.sigla, a.motivo_desclassificacao)");

// Valida reads the result as text naming the market the lot is disqualified for; null or empty
// text means no objection.
const QString Q_DesclassificaLote =
    QStringLiteral("SELECT /*PRG #4907*/ terva_pec.desclassifica_destino_abate(:ID_LOTE_ABATE, :ID_ORDEM_PRODUCAO)");

const QChar kAspas = QLatin1Char('"');

// Keeps a missing limit apart from a limit of 0. The pH limits are plain max and min without
// coalesce, so they are null when no destination sets them, and the comparison must then skip that
// bound.
std::optional<double> Opcional(const QVariant& v) {
  return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}
// A missing limit prints as nothing, so a demand with only a maximum of 5.9 shows an empty left
// side in the refusal message.
QString Texto(std::optional<double> v) { return v ? QString::number(*v) : QString(); }

// Takes the verdict by value and returns the changed copy, so the record and weighing ids already
// stored in it travel with the refusal. The sound stays off unless the caller asks for it.
TVereditoDestino RecusaDestino(TVereditoDestino v, QString mensagem, int fonte, bool som = false) {
  v.aceito = false;
  v.mensagem = std::move(mensagem);
  v.tamanhoFonte = fonte;
  v.somErro = som;
  return v;
}

// The classifications a destination accepts from an origin: a list separated
// by ";" (lists typed with commas and quotes are read too).
QStringList ClassificacoesPermitidas(const QString& lista) {
  // Quotes are removed before trimming, and empty items are dropped: "A", "B";C gives A, B and C.
  // Because no empty item survives, a carcass without a classification never matches, and an empty
  // list matches nothing at all.
  QStringList itens;
  for (QString item : lista.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
    item = item.remove(kAspas).trimmed();
    if (!item.isEmpty()) itens << item;
  }
  return itens;
}

}  // namespace

// Callers may pass the side as a digit or as a letter. The queries compare with letters and turn A
// and B back into 1 and 2 where the table stores numbers; any other value passes through unchanged
// and there matches only the rows that have no side.
QString TRequisitosDestino::LetraBanda(const QString& banda) {
  if (banda == QLatin1String("1")) return QStringLiteral("A");
  if (banda == QLatin1String("2")) return QStringLiteral("B");
  return banda;
}

TDemandaDestino TRequisitosDestino::Demanda(double idOrdemProducao) {
  TDemandaDestino d;
  TQuery q(Q_VerificaDestino, db_);
  if (!q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao).Open()) return d;
  d.dataAbate = q.Value(QStringLiteral("data_abate")).toInt() == 1;
  d.ph = q.Value(QStringLiteral("ph")).toInt() == 1;
  d.tempoMaturacao = q.Value(QStringLiteral("tempo_maturacao")).toInt() == 1;
  d.classificadoAbate = q.Value(QStringLiteral("classificado_abate")).toInt() == 1;
  d.imprimeEtiqueta = q.Value(QStringLiteral("imprime_etiqueta")).toInt();
  d.qtdeTempoMaturacao = q.Value(QStringLiteral("qtde_tempo_maturacao")).toInt();
  // The query ranks the traceability models S, B, N and anything else as 3, 2, 1 and 0 and keeps
  // the highest, so Valida can compare with a threshold instead of looking at each destination.
  d.modeloRastreabilidade = q.Value(QStringLiteral("modelo_rastreabilidade")).toInt();
  d.exigenciaCronologia = q.Value(QStringLiteral("exigencia_cronologia")).toInt() == 1;
  d.mesMininoCronologia = q.Value(QStringLiteral("mes_minino_cronologia")).toInt();
  d.mesMaximoCronologia = q.Value(QStringLiteral("mes_maximo_cronologia")).toInt();
  d.minimoPh = Opcional(q.Value(QStringLiteral("minimo_ph")));
  d.maximoPh = Opcional(q.Value(QStringLiteral("maximo_ph")));
  d.minimoPhMaturado = Opcional(q.Value(QStringLiteral("minimo_ph_maturado")));
  d.maximoPhMaturado = Opcional(q.Value(QStringLiteral("maximo_ph_maturado")));
  d.ordemExportacao = q.Value(QStringLiteral("ordem_exportacao")).toInt();
  return d;
}

// The order of the checks decides which message the operator sees when several demands fail, since
// the first refusal ends the method. A verdict that reaches a plain return of v was never passed
// through RecusaDestino.
TVereditoDestino TRequisitosDestino::Valida(const TCarcacaLida& c) {
  TVereditoDestino v;
  v.idRegistroAbate = c.idRegistroAbate;
  v.idCarcacaPesagem = c.idCarcacaPesagem;
  const TDemandaDestino d = Demanda(c.idOrdemProducao);
  const QString banda = LetraBanda(c.banda);

  // These two kinds of movement skip every requirement, and the verdict keeps the ids exactly as
  // the caller gave them.
  if (c.operacao == QLatin1String("R") || c.formaMovimentacaoProduto == QLatin1String("S")) return v;

  TQuery caixa(Q_LoteEntrada, db_);
  // The id is tested first, so a label without a box runs no query. Every later read of caixa must
  // stay behind temCaixa.
  const bool temCaixa = c.idLoteEntrada != 0 && caixa.Bind(QStringLiteral("ID_LOTE_ENTRADA"), c.idLoteEntrada).Open();
  // A box that came from a production table item or a reception item, whose number does not start
  // with 'R' and which has no active quartering, leaves here accepted. It has no slaughter record
  // to follow through a quartering, so the checks below would refuse it for lack of data.
  if (temCaixa && caixa.Value(QStringLiteral("item")).toBool() &&
      !caixa.Value(QStringLiteral("numero_caixa")).toString().startsWith(QLatin1Char('R')) &&
      caixa.Value(QStringLiteral("id_quarteio")).isNull())
    return v;

  // Only these four demands make a missing record fatal. When the caller gave no record id, the
  // box's quartering supplies both the record and its carcass weighing; without that the label is
  // refused, with the error sound. With none of the four demanded, the method goes on even with an
  // id of 0.
  if ((d.dataAbate || d.ph || d.tempoMaturacao || d.exigenciaCronologia) && v.idRegistroAbate == 0) {
    if (temCaixa && !caixa.Value(QStringLiteral("id_registro_abate")).isNull()) {
      v.idRegistroAbate = caixa.Value(QStringLiteral("id_registro_abate")).toDouble();
      v.idCarcacaPesagem = caixa.Value(QStringLiteral("id_carcaca_pesagem")).toDouble();
    }
    if (v.idRegistroAbate == 0)
      return RecusaDestino(
          v,
          QStringLiteral("A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter dados "
                         "necessários para validação de exigências do destino informado nos Itens da Ordem de "
                         "Venda desta O.P. !\rEsta etiqueta não pode ser lida nesta O.P.!"),
          16, true);
  }

  TQuery registro(Q_RegistroAbateDestino, db_);
  // Binds the ids held in the verdict, not those of the input, because the step above may have
  // just filled them from the box.
  const bool temRegistro = registro.Bind(QStringLiteral("ID_REGISTRO_ABATE"), v.idRegistroAbate)
                               .Bind(QStringLiteral("ID_CARCACA_PESAGEM"), v.idCarcacaPesagem)
                               .Bind(QStringLiteral("ID_LOTE_ENTRADA"), c.idLoteEntrada)
                               .Bind(QStringLiteral("BANDA"), banda)
                               .Open();
  // Can differ from the id in the verdict: a record reached through the weighing or the box sets
  // idRegistro, while v keeps its value. The pH and anomaly queries use this one. With no record
  // it is 0, and the lot and origin checks are skipped altogether.
  const double idRegistro = temRegistro ? registro.Value(QStringLiteral("id_registro_abate")).toDouble() : 0;

  if (temRegistro) {
    TQuery lote(Q_DesclassificaLote, db_);
    lote.Bind(QStringLiteral("ID_LOTE_ABATE"), registro.Value(QStringLiteral("id_lote_abate")))
        .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), c.idOrdemProducao)
        .Open();
    const QString mercado = lote.Value(0).toString();
    if (!mercado.isEmpty())
      return RecusaDestino(
          v,
          QStringLiteral("Operação não permitida!\rEsta carcaça pertence a um lote desclassificado para o "
                         "Mercado de Destino ") +
              mercado + QLatin1Char('!'),
          18);

    // Each row is one destination of the order that has a rule for this carcass's origin. A null
    // origin equals nothing in SQL, so it yields no rows and ends in the check on algumaOrigem
    // after the loop.
    TQuery origens(Q_DestinoProcedencia, db_);
    origens.Bind(QStringLiteral("ID_DESTINO_PROCEDENCIA"), registro.Value(QStringLiteral("id_destino_procedencia")))
        .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), c.idOrdemProducao)
        .Exec();
    bool algumaOrigem = false;
    while (origens.Next()) {
      algumaOrigem = true;
      // An origin marked as not permitted blocks only carcasses handled as habilitadoUE; the
      // others go on to the classification test of the same row.
      if (origens.Value(QStringLiteral("permitir")).toInt() == 0 && c.habilitadoUE)
        return RecusaDestino(
            v,
            QStringLiteral("O Mercado Destino ") + kAspas + origens.Value(QStringLiteral("sigla")).toString() + kAspas +
                QStringLiteral(" - ") + origens.Value(QStringLiteral("descricao")).toString() +
                QStringLiteral(" da O.V. não permite carcaças habilitada para ") + kAspas +
                origens.Value(QStringLiteral("sigla_procedencia")).toString() + kAspas + QStringLiteral(" - ") +
                origens.Value(QStringLiteral("descricao_procedencia")).toString(),
            18);
      // Applies whether or not habilitadoUE is set. The classification belongs to a side, hence
      // the choice of column, and it must appear literally in the destination's list: with "A;B"
      // allowed, a side classified C is refused.
      if (origens.Value(QStringLiteral("exige_classificacao_chile")).toInt() == 1) {
        const QString classificacao =
            registro.Value(banda == QLatin1String("A") ? QStringLiteral("classificacao_chile_a")
                                                      : QStringLiteral("classificacao_chile_b"))
                .toString();
        if (!ClassificacoesPermitidas(origens.Value(QStringLiteral("classificacoes_permitidas")).toString())
                 .contains(classificacao))
          return RecusaDestino(v,
                               QStringLiteral("O Mercado Destino ") + kAspas +
                                   origens.Value(QStringLiteral("descricao")).toString() + kAspas +
                                   QStringLiteral(" da O.V. não permite a Classificação Chile ") + kAspas +
                                   classificacao + kAspas,
                               18);
      }
    }
    // No rule at all for the origin is treated as a refusal for habilitadoUE carcasses, with a
    // message that points to the missing setup; for the others the absence of a rule is no
    // obstacle.
    if (!algumaOrigem && c.habilitadoUE)
      return RecusaDestino(
          v,
          QStringLiteral("Não está parametrizado as procedências do Mercado Destino Informado nos Itens desta "
                         "Ordem de Produção.\rAcesse o cadastro de \"Destino Abate\" e informe as procedências "
                         "permitidas!!!"),
          18);
  }

  if (d.dataAbate) {
    // Must come before the comparison, which dereferences the optional date.
    if (!c.dataAbateOrdem)
      return RecusaDestino(
          v,
          QStringLiteral("Operação não Pemitida! É necessário informar a Data de Abate para a Ordem de Produção "
                         "na Aba \"Lote Matéria-Prima\"."),
          20);
    const QVariant dataCarcaca = temRegistro ? registro.Value(QStringLiteral("data_abate")) : QVariant();
    // A missing record or a null slaughter date counts as a mismatch, so a carcass of unknown date
    // cannot pass an order that demands equal dates.
    if (dataCarcaca.isNull() || dataCarcaca.toDate() != *c.dataAbateOrdem)
      return RecusaDestino(
          v,
          QStringLiteral("A data de abate da ordem de produção (") + platform::DataParaTexto(*c.dataAbateOrdem) +
              QStringLiteral(") ") + QStringLiteral("não é a mesma do abate da carcaça (") +
              platform::DataParaTexto(dataCarcaca.toDate()) + QStringLiteral("). ") + QLatin1Char('\r') +
              QStringLiteral("E o destino informado na Ordem de Venda exige que essas datas sejam iguais.!"),
          20);
  }

  if (d.ph || d.tempoMaturacao) {
    TQuery ph(Q_VerificaPH, db_);
    ph.Bind(QStringLiteral("ID_REGISTRO_ABATE"), idRegistro).Bind(QStringLiteral("BANDA"), banda).Exec();
    // The rows come newest chamber closing first, and reception data appears only when the carcass
    // has no chamber history. No row means nothing was measured, which refuses the label even when
    // only the maturation time is demanded.
    if (!ph.Next())
      return RecusaDestino(
          v,
          QStringLiteral("PH não informado para esta Carcaça!\rData Abate: ") +
              (temRegistro ? platform::DataParaTexto(registro.Value(QStringLiteral("data_abate")).toDate())
                           : QString()) +
              QLatin1Char('\r') + QStringLiteral("Sequência: ") +
              (temRegistro ? registro.Value(QStringLiteral("sequencia")).toString() : QString()),
          22);
    // These four values describe the first row, the most recent closing. They are copied now
    // because the pH loop below advances the same query, and the maturation checks after it still
    // need them.
    const bool maturado = ph.Value(QStringLiteral("maturacao")).toInt() == 1;
    const QString resultado = ph.Value(QStringLiteral("resultado_classificacao")).toString();
    const double horas = ph.Value(QStringLiteral("horas")).toDouble();
    const QString camara = ph.Value(QStringLiteral("camara")).toString();
    if (d.ph && c.habilitadoUE) {
      // The first row's maturation flag picks one pair of limits, which then applies to every row
      // the loop visits.
      const std::optional<double> minimo = maturado ? d.minimoPhMaturado : d.minimoPh;
      const std::optional<double> maximo = maturado ? d.maximoPhMaturado : d.maximoPh;
      // The row was already fetched by the Next above, so the body runs before advancing; a while
      // loop would skip the newest reading. Every reading must fit, so a single one out of range
      // refuses the carcass.
      do {
        const QVariant valor = ph.Value(QStringLiteral("valor_ph"));
        // Compared in hundredths: the pH is stored with two decimals.
        const qint64 centesimos = qRound64(valor.toDouble() * 100);
        // A null pH refuses, a missing limit does not constrain, and both ends are inclusive. With
        // a maximum of 5.9, a reading of 5.90 gives 590 against 590 and passes, while 5.91 gives
        // 591 and is refused. Rounding both sides keeps binary fractions from deciding a tie.
        if (valor.isNull() || (minimo && centesimos < qRound64(*minimo * 100)) ||
            (maximo && centesimos > qRound64(*maximo * 100)))
          return RecusaDestino(v,
                               QStringLiteral("Esta carcaça não está classificada por PH!\rPH Carcaça = ") +
                                   valor.toString() + QLatin1Char('\r') + QStringLiteral("PH Mercado Destino = ") +
                                   Texto(minimo) + QStringLiteral(" a ") + Texto(maximo),
                               22);
      } while (ph.Next());
    } else if (d.ph && d.modeloRastreabilidade >= 2 && resultado != QLatin1String("EX")) {
      // Without habilitadoUE the stored result is judged instead of the pH value. Models 2 and 3
      // accept nothing but "EX", so an empty result is refused too.
      return RecusaDestino(
          v,
          QStringLiteral("Esta carcaça não está classificada como \"EX\" - Exportável na Digitação de PH. \rE o "
                         "destino informado na Ordem de Venda exige que o PH seja verificado.!!"),
          20);
    } else if (d.ph && d.modeloRastreabilidade == 1 && resultado == QLatin1String("NE")) {
      // Model 1 is looser: only "NE" is refused, and an empty result passes. Model 0 matches
      // neither branch and leaves the result unchecked.
      return RecusaDestino(
          v,
          QStringLiteral("Esta carcaça não está classificada como \"EX\" ou \"NR\" - Exportável ou Não "
                         "Exportável na Digitação de PH. \rE o destino informado na Ordem de Venda exige que o "
                         "PH seja verificado.!!"),
          20);
    }
    if (d.tempoMaturacao) {
      // Tested before the hours, because the length of the chamber interval counts only when the
      // latest chamber was marked as matured.
      if (!maturado)
        return RecusaDestino(
            v,
            QStringLiteral("A Carcaça pertence a uma Câmara que NÃO está marcada como Maturada na Digitação de "
                           "PH!!"),
            22);
      // A null interval, as on reception rows or a chamber without an opening date, reads as 0
      // hours and fails any positive demand. The message rounds down: 23.9 hours against a demand
      // of 24 shows 23, where rounding to 24 would contradict the refusal.
      if (horas < d.qtdeTempoMaturacao)
        return RecusaDestino(
            v,
            QStringLiteral("A quantidade de tempo de maturação - ") + QString::number(d.qtdeTempoMaturacao) +
                QStringLiteral(" hora(s) -  é maior que o intervalo entre o fechamento e a abertura da câmara (") +
                camara + QStringLiteral(") - ") + QString::number(qFloor(horas)) + QStringLiteral(" hora(s) -. ") +
                QLatin1Char('\r') +
                QStringLiteral("E o destino informado na Ordem de Venda exige que seja maior ou igual.!!"),
            20);
    }
  }

  // Runs when a destination demands classification at slaughter or the carcass is habilitadoUE.
  // Anomalies recorded without a side count for both sides.
  if (d.classificadoAbate || c.habilitadoUE) {
    TQuery anomalias(Q_VerificaDesclassificacao, db_);
    anomalias.Bind(QStringLiteral("ID_REGISTRO_ABATE"), idRegistro)
        .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), c.idOrdemProducao)
        .Bind(QStringLiteral("BANDA"), banda)
        .Exec();
    QStringList motivos;
    QString mercado;
    // Reads all rows before refusing, so that the message lists every reason at once; the market
    // it names is that of the last row, in order of abbreviation.
    while (anomalias.Next()) {
      mercado = anomalias.Value(QStringLiteral("sigla_mercado")).toString();
      motivos << anomalias.Value(QStringLiteral("motivo_desclassificacao")).toString();
    }
    if (!motivos.isEmpty())
      return RecusaDestino(
          v,
          QStringLiteral("Operação não Permitida! Carcaça foi Desclassificada para o Mercado de Destino ") + mercado +
              QLatin1Char('\r') + QStringLiteral("Motivo(s) :") + motivos.join(QStringLiteral(" , ")),
          18);
  }

  // The carcass's month range must lie wholly inside the demanded one, ends included. For a demand
  // of 10 to 24, a carcass of 12 to 24 passes, while 12 to 30 is refused because 30 exceeds 24,
  // even though the ranges overlap.
  if (d.exigenciaCronologia &&
      (c.minimoMesesCronologia < d.mesMininoCronologia || c.maximoMesesCronologia > d.mesMaximoCronologia))
    return RecusaDestino(
        v,
        QStringLiteral("Esta carcaça possui uma cronologia(") + QString::number(c.minimoMesesCronologia) +
            QStringLiteral(" - ") + QString::number(c.maximoMesesCronologia) +
            QStringLiteral(") não válida para o Destino da Ordem de Venda ") +
            QStringLiteral("que prevê Cronologia de ") + kAspas + QString::number(d.mesMininoCronologia) +
            QStringLiteral(" à ") + QString::number(d.mesMaximoCronologia) + kAspas + QStringLiteral(". ") +
            QLatin1Char('\r') +
            QStringLiteral("O destino informado na Ordem de Venda exige que a Cronologia seja válida!!"),
        18);
  return v;
}

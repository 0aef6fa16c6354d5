/*
 * Reads the weighings of one production order with a single query and folds them into nested
 * species, product and quality groups. LeResumoPesagem depends on the query's ORDER BY: it opens a
 * new group whenever an id differs from the previous one, so the rows of a group must arrive
 * together. Weights come as text, and GramasDe turns them into whole grams that are summed without
 * floating point. FormataPeso and FormataPecas share Decimal to turn integers back into text.
 */
#include "reports/ResumoPesagem.h"

#include "host/Query.h"

namespace {

// Every weighing of the order, in the order the report prints them. The
// totals of every group come from these same rows.
const QString Q_Relatorio = QStringLiteral(
    R"(SELECT /*PRG# 5108*/ OP.ID_ORDEM_PRODUCAO, OP.QUANTIDADE::text QUANTIDADE, OP.PLACA, OP.NUMERO_CERTIFICADO,
       PR.DESCRICAO DESCRICAO_PROCEDENCIA,
       coalesce(PD.ID_ESPECIE_GADO, 0) ID_ESPECIE_GADO, EG.DESCRICAO DESCRICAO_ESPECIE_GADO,
       P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,
       CASE WHEN CAST(:QUEBRA_QUALIDADE AS integer) = 1 THEN coalesce(PD.ID_QUALIDADE_CARCACA, 0) ELSE 0 END
         ID_QUALIDADE_CARCACA,
       CASE WHEN CAST(:QUEBRA_QUALIDADE AS integer) = 1 THEN QC.DESCRICAO ELSE '' END DESCRICAO_QUALIDADE_CARCACA,
       coalesce(PD.PESO, 0)::text PESO,
       (coalesce(PD.TARA_GANCHEIRA, 0) + coalesce(PD.TARA_CARRETILHA, 0) + coalesce(PD.TARA_BALANCIM, 0))::text TARA,
       coalesce(extract(hour FROM PD.DATA_MOVIMENTO)::integer, 0) HORA
  FROM TERVA_PCP.ORDEM_PRODUCAO OP
  JOIN TERVA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
  JOIN TERVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
  LEFT JOIN TERVA_PCP.PROCEDENCIA PR ON PR.ID_PROCEDENCIA = OP.ID_PROCEDENCIA
  LEFT JOIN TERVA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = PD.ID_ESPECIE_GADO
  LEFT JOIN TERVA_PEC.QUALIDADE_CARCACA QC ON QC.ID_QUALIDADE_CARCACA = PD.ID_QUALIDADE_CARCACA
 WHERE OP.ID_ORDEM_PRODUCAO = CAST(:ORDEM_PRODUCAO AS numeric)
   AND OP.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
   AND date_trunc('day', OP.DATA) = CAST(:DATA_DESOSSA AS date)
 ORDER BY 6, P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, 11, PD.NUMERO, PD.ID_PESAGEM_DESOSSA)");

// Expects a non-negative number, which Decimal ensures by taking the sign off first. Commas go in
// from the right: 1234567 becomes 1,234,567 and 123 stays as it is.
QString Milhares(qint64 inteiro) {
  QString texto = QString::number(inteiro);
  for (qsizetype i = texto.size() - 3; i > 0; i -= 3) texto.insert(i, QLatin1Char(','));
  return texto;
}

// Rounds a count of thousandths to `decimais` places, half away from zero.
QString Decimal(qint64 milesimos, int decimais) {
  const bool negativo = milesimos < 0;
  qint64 valor = negativo ? -milesimos : milesimos;
  qint64 escala = 1;
  for (int i = decimais; i < 3; ++i) escala *= 10;
  // With 2 places the scale is 10, so 12345 becomes (12345 + 5) / 10 = 1235 and prints as 12.35.
  // With 3 places the scale is 1 and nothing changes. `decimais` must lie between 0 and 3.
  valor = (valor + escala / 2) / escala;
  qint64 divisor = 1;
  for (int i = 0; i < decimais; ++i) divisor *= 10;
  QString texto = Milhares(valor / divisor);
  // The padding restores leading zeros of the fraction: 12005 with 3 places leaves a remainder of
  // 5, which must print as 005.
  if (decimais > 0) texto += QLatin1Char('.') + QString::number(valor % divisor).rightJustified(decimais, QLatin1Char('0'));
  return negativo ? QLatin1Char('-') + texto : texto;
}

}  // namespace

// Rounds in integers by doubling both sides: tares of 10 grams over 4 pieces give (20 + 4) / 8 =
// 3. No pieces gives 0 instead of a division by zero.
qint64 TProdutoResumo::TaraMedia() const { return pecas == 0 ? 0 : (taras * 2 + pecas) / (2 * qint64(pecas)); }

qint64 GramasDe(const QVariant& quilos) {
  QString texto = quilos.toString().trimmed();
  if (texto.isEmpty()) return 0;
  // The sign is taken off first and put back on the sum, since the integer part of -0.5 is 0 and
  // could not carry it to the fraction.
  const bool negativo = texto.startsWith(QLatin1Char('-'));
  if (negativo) texto.remove(0, 1);
  const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
  const QString inteiro = ponto < 0 ? texto : texto.left(ponto);
  // The fraction is padded and cut to three digits, so 12.5 becomes 12 and 500, or 12500 grams;
  // digits past the third are dropped, not rounded.
  QString fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);
  // The column keeps three decimals; a sum of taxes may carry no more.
  fracao = (fracao + QStringLiteral("000")).left(3);
  const qint64 gramas = inteiro.toLongLong() * 1000 + fracao.toLongLong();
  return negativo ? -gramas : gramas;
}

QString FormataPeso(qint64 gramas, int decimais) { return Decimal(gramas, decimais); }

QString FormataPecas(int pecas, int decimais) { return Decimal(qint64(pecas) * 1000, decimais); }

TResumoPesagem LeResumoPesagem(QSqlDatabase db, const TFiltroResumo& filtro) {
  TQuery q(Q_Relatorio, db);
  q.ResultadoInteiro();
  q.Bind(QStringLiteral("ORDEM_PRODUCAO"), filtro.ordem)
      .Bind(QStringLiteral("CODIGO_EMPRESA"), filtro.empresa)
      .Bind(QStringLiteral("DATA_DESOSSA"), filtro.data)
      .Bind(QStringLiteral("QUEBRA_QUALIDADE"), filtro.quebraQualidade ? 1 : 0)
      .Exec();
  TResumoPesagem r;
  r.cabecalho.ordem = filtro.ordem;
  r.cabecalho.data = filtro.data;
  bool primeira = true;
  while (q.Next()) {
    // The joins repeat the order's own data on every row, so the first row is enough. With no rows
    // these fields stay empty and Vazio() is true.
    if (primeira) {
      primeira = false;
      r.cabecalho.procedencia = q.Value(QStringLiteral("DESCRICAO_PROCEDENCIA")).toString();
      r.cabecalho.placa = q.Value(QStringLiteral("PLACA")).toString();
      r.cabecalho.certificado = q.Value(QStringLiteral("NUMERO_CERTIFICADO")).toString();
      r.cabecalho.quantidade = q.Value(QStringLiteral("QUANTIDADE")).toString();
    }
    const double especie = q.Value(QStringLiteral("ID_ESPECIE_GADO")).toDouble();
    if (r.especies.isEmpty() || r.especies.last().id != especie)
      r.especies.append({especie, q.Value(QStringLiteral("DESCRICAO_ESPECIE_GADO")).toString(), {}, 0, 0});
    // The reference is taken after the append, which may move the list's elements; the same order
    // matters for `p` and `ql` below.
    TEspecieResumo& e = r.especies.last();
    const double produto = q.Value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
    if (e.produtos.isEmpty() || e.produtos.last().sequencial != produto)
      e.produtos.append({produto, q.Value(QStringLiteral("CODIGO_PRODUTO")).toString(),
                         q.Value(QStringLiteral("DESCRICAO_PRODUTO")).toString(), {}, 0, 0, 0});
    TProdutoResumo& p = e.produtos.last();
    const double qualidade = q.Value(QStringLiteral("ID_QUALIDADE_CARCACA")).toDouble();
    if (p.qualidades.isEmpty() || p.qualidades.last().id != qualidade)
      p.qualidades.append({qualidade, q.Value(QStringLiteral("DESCRICAO_QUALIDADE_CARCACA")).toString(), {}, 0});
    TQualidadeResumo& ql = p.qualidades.last();
    const qint64 peso = GramasDe(q.Value(QStringLiteral("PESO")));
    ql.pesos << peso;
    ql.peso += peso;
    p.peso += peso;
    ++p.pecas;
    p.taras += GramasDe(q.Value(QStringLiteral("TARA")));
    e.peso += peso;
    ++e.pecas;
    r.peso += peso;
    ++r.pecas;
    // An hour not seen before starts at 0. The query turns a null weighing time into hour 0, so
    // such weights count together with midnight's.
    r.pesoPorHora[q.Value(QStringLiteral("HORA")).toInt()] += peso;
  }
  return r;
}

/*
 * Turns a finished weighing summary into the bands of a printable report. MontaRelatorioPesagem
 * sets the page header and footer, then lets Analitico or Sintetico walk species, products and
 * qualities in the order the summary holds them, and can close with bar charts. Totals are read
 * from the summary and only formatted here, except the pieces per product of the chart. The header
 * and chart bands pair a function that gives the height with one that paints, so both must agree
 * on the measures.
 */
#include "reports/RelatorioPesagem.h"

#include <QPainter>

#include "platform/TDateTime.h"

namespace {

QFont Fonte(int pontos, bool negrito = false) {
  QFont f(QStringLiteral("Arial"), pontos);
  f.setBold(negrito);
  return f;
}

const TColunas kUmaColuna(QList<TColunas::TColuna>{{0}});
// Caption, pieces, "Peças", weight, "Kg", and room for the average tare.
const TColunas kTotais({{70}, {28, Qt::AlignRight}, {14}, {32, Qt::AlignRight}, {10}, {0}});

TBanda Texto(const QString& texto, const QFont& fonte) { return kUmaColuna.Banda({texto}, fonte); }

// Values are copied out first because the two returned functions run after this one has ended, and
// they capture by value.
TBanda Cabecalho(const TResumoPesagem& r, const TOpcoesRelatorio& o) {
  const TCabecalhoResumo c = r.cabecalho;
  const QImage logo = o.logotipo;
  const QString titulo = TituloRelatorio(o.tipo);
  const TColunas campos({{34}, {60}, {28}, {0}});
  // The order number is a double, so it is written with format 'f' and no decimals; the default
  // format would turn 1234567 into 1.23457e+06.
  const QList<QStringList> linhas = {
      {QStringLiteral("Ordem de Produção:"), QString::number(c.ordem, 'f', 0), QStringLiteral("Data:"),
       platform::DataParaTexto(c.data)},
      {QStringLiteral("Procedência:"), c.procedencia, QStringLiteral("Placa:"), c.placa},
      {QStringLiteral("Total Estimado:"), c.quantidade, QStringLiteral("N. Certificado:"), c.certificado}};
  return {[campos, linhas](TContextoBanda& ctx, qreal largura) {
            // 14 mm for logo and title, the rows at their measured height, then 2 mm. Three rows
            // of 5 mm make 31 mm: the rows end at 29 mm and the rule is drawn at 30 mm. The
            // painter repeats these measures, so change both together.
            qreal h = ctx.Mm(14);
            for (const QStringList& l : linhas) h += campos.Altura(ctx, largura, l, Fonte(9));
            return h + ctx.Mm(2);
          },
          [campos, linhas, logo, titulo](TContextoBanda& ctx, const QRectF& area) {
            if (!logo.isNull()) ctx.painter.drawImage(QRectF(area.left(), area.top(), ctx.Mm(30), ctx.Mm(12)), logo);
            ctx.painter.setFont(Fonte(13, true));
            ctx.painter.drawText(QRectF(area.left(), area.top(), area.width(), ctx.Mm(12)), Qt::AlignCenter, titulo);
            qreal y = area.top() + ctx.Mm(14);
            for (const QStringList& l : linhas) {
              const qreal h = campos.Altura(ctx, area.width(), l, Fonte(9));
              campos.Desenha(ctx, QRectF(area.left(), y, area.width(), h), l, Fonte(9));
              y += h;
            }
            DesenhaLinha(ctx, area.bottom() - ctx.Mm(1), area.left(), area.right());
          }};
}

// One bar chart: labels under the bars, values over them.
void DesenhaBarras(TContextoBanda& ctx, const QRectF& area, const QString& titulo, const QList<QPair<QString, qint64>>& barras,
                   int decimais) {
  ctx.painter.setFont(Fonte(9, true));
  ctx.painter.drawText(QRectF(area.left(), area.top(), area.width(), ctx.Mm(6)), Qt::AlignLeft | Qt::AlignVCenter, titulo);
  // Of the 12 mm left above the bars, the title uses the first 6 and the value over the tallest
  // bar the last 4. The labels end 7 mm under the base line, inside the 8 mm left below.
  const QRectF grafico = area.adjusted(ctx.Mm(2), ctx.Mm(12), -ctx.Mm(2), -ctx.Mm(8));
  DesenhaLinha(ctx, grafico.bottom(), grafico.left(), grafico.right());
  // Starting at 1 keeps the division by the maximum valid when every value is zero.
  qint64 maximo = 1;
  for (const auto& b : barras) maximo = qMax(maximo, b.second);
  const qreal passo = barras.isEmpty() ? 0 : grafico.width() / barras.size();
  ctx.painter.setFont(Fonte(6));
  for (int i = 0; i < barras.size(); ++i) {
    // Bars scale to the largest value: with a maximum of 200, a value of 50 gets a quarter of the
    // height.
    const qreal altura = grafico.height() * qreal(barras[i].second) / qreal(maximo);
    const QRectF barra(grafico.left() + i * passo + passo * 0.15, grafico.bottom() - altura, passo * 0.7, altura);
    ctx.painter.fillRect(barra, QColor(0x3A, 0x6E, 0xA5));
    // A negative `decimais` marks plain counts. Otherwise the value is in grams and prints in
    // kilograms, so 12500 with 0 decimals reads 13.
    const QString valor = decimais < 0 ? QString::number(barras[i].second) : FormataPeso(barras[i].second, decimais);
    ctx.painter.drawText(QRectF(barra.left() - passo * 0.15, barra.top() - ctx.Mm(4), passo, ctx.Mm(4)),
                         Qt::AlignHCenter | Qt::AlignBottom, valor);
    ctx.painter.drawText(QRectF(grafico.left() + i * passo, grafico.bottom() + ctx.Mm(1), passo, ctx.Mm(6)),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, barras[i].first);
  }
}

TBanda Graficos(const TResumoPesagem& r) {
  QList<QPair<QString, qint64>> porHora, porProduto;
  // Only hours that have weighings get a bar, in ascending order because the map is sorted by key;
  // hour 5 is labelled 05h.
  for (auto it = r.pesoPorHora.cbegin(); it != r.pesoPorHora.cend(); ++it)
    porHora.append({QStringLiteral("%1h").arg(it.key(), 2, 10, QLatin1Char('0')), it.value()});
  // Pieces are summed by product code, so a code found under two species becomes one bar, and the
  // bars come out sorted by code.
  QMap<QString, qint64> pecas;
  for (const TEspecieResumo& e : r.especies)
    for (const TProdutoResumo& p : e.produtos) pecas[p.codigo] += p.pecas;
  for (auto it = pecas.cbegin(); it != pecas.cend(); ++it) porProduto.append({it.key(), it.value()});
  return {[](TContextoBanda& ctx, qreal) { return ctx.Mm(140); },
          [porHora, porProduto](TContextoBanda& ctx, const QRectF& area) {
            const qreal metade = area.height() / 2;
            DesenhaBarras(ctx, QRectF(area.left(), area.top() + ctx.Mm(4), area.width(), metade - ctx.Mm(4)),
                          QStringLiteral("Peso por Hora (Kg)"), porHora, 0);
            DesenhaBarras(ctx, QRectF(area.left(), area.top() + metade, area.width(), metade),
                          QStringLiteral("Peças por Produto"), porProduto, -1);
          }};
}

// Weights of 12345 and 900 grams give " 12.345 - 0.900 -": each weight brings its own dash, the
// last one too.
QString ListaPesos(const QList<qint64>& pesos) {
  QString linha;
  for (qint64 p : pesos) linha += QLatin1Char(' ') + FormataPeso(p) + QStringLiteral(" -");
  return linha;
}

void Analitico(TRelatorioBandas& rel, const TResumoPesagem& r, bool quebra) {
  for (const TEspecieResumo& e : r.especies) {
    rel.Adiciona(Texto(QStringLiteral("Espécie: ") + e.descricao, Fonte(10, true)));
    for (const TProdutoResumo& p : e.produtos) {
      rel.Adiciona(Texto(QStringLiteral("Produto: ") + p.codigo + QLatin1Char(' ') + p.descricao, Fonte(9, true)));
      for (const TQualidadeResumo& q : p.qualidades) {
        // Without the breakdown the product has a single group, so this one band lists all its
        // weights and no subtotal follows.
        rel.Adiciona(TColunas(QList<TColunas::TColuna>{{0, Qt::AlignLeft, true}}).Banda({ListaPesos(q.pesos)}, Fonte(8)));
        if (quebra)
          rel.Adiciona(kTotais.Banda({QStringLiteral("Subtotal   Qualidade: ") + q.descricao, FormataPecas(q.pecas()),
                                      QStringLiteral("Peças"), FormataPeso(q.peso), QStringLiteral("Kg")},
                                     Fonte(8, true)));
      }
      // Product and species totals round the exact grams to two decimals, while subtotals and the
      // grand total keep three: 12345 grams prints as 12.35 here and as 12.345 there.
      rel.Adiciona(kTotais.Banda({QStringLiteral("Total do Produto: "), FormataPecas(p.pecas), QStringLiteral("Peças"),
                                  FormataPeso(p.peso, 2), QStringLiteral("Kg"),
                                  QStringLiteral("Tara Média ") + FormataPeso(p.TaraMedia()) + QStringLiteral(" Kg")},
                                 Fonte(8, true)));
    }
    rel.Adiciona(kTotais.Banda({QStringLiteral("Total da Espécie: "), FormataPecas(e.pecas), QStringLiteral("Peças"),
                                FormataPeso(e.peso, 2), QStringLiteral("Kg")},
                               Fonte(9, true)));
  }
  rel.Adiciona(Linha());
  rel.Adiciona(kTotais.Banda({QStringLiteral("Total Geral"), FormataPecas(r.pecas), QStringLiteral("Peças"),
                              FormataPeso(r.peso), QStringLiteral("Kg")},
                             Fonte(10, true)));
}

void Sintetico(TRelatorioBandas& rel, const TResumoPesagem& r, bool quebra) {
  // Shared by all levels so that they print alike: pieces without decimals, 7 rather than the 7.00
  // of the analytic layout, and weights with three.
  const auto totais = [](const QString& rotulo, int pecas, qint64 peso, const QFont& fonte) {
    return kTotais.Banda({rotulo, FormataPecas(pecas, 0), QStringLiteral("Peças"), FormataPeso(peso), QStringLiteral("Kg")},
                         fonte);
  };
  for (const TEspecieResumo& e : r.especies) {
    rel.Adiciona(Texto(QStringLiteral("Espécie: ") + e.descricao, Fonte(10, true)));
    for (const TProdutoResumo& p : e.produtos) {
      rel.Adiciona(Texto(QStringLiteral("Produto: ") + p.codigo + QLatin1Char(' ') + p.descricao, Fonte(9, true)));
      // Without the breakdown the only group would repeat the product total, so it is left out.
      if (quebra)
        for (const TQualidadeResumo& q : p.qualidades)
          rel.Adiciona(totais(QStringLiteral("Qualidade: ") + q.descricao, q.pecas(), q.peso, Fonte(8)));
      rel.Adiciona(totais(QStringLiteral("Total Produto:"), p.pecas, p.peso, Fonte(8, true)));
    }
    rel.Adiciona(totais(QStringLiteral("Total Espécie:"), e.pecas, e.peso, Fonte(9, true)));
  }
  rel.Adiciona(Linha());
  rel.Adiciona(totais(QStringLiteral("Total Geral:"), r.pecas, r.peso, Fonte(10, true)));
}

}  // namespace

QString TituloRelatorio(TTipoRelatorio tipo) {
  return tipo == TTipoRelatorio::Analitico ? QStringLiteral("Resumo de Pesagem para Desossa - Analítico")
                                           : QStringLiteral("Resumo de Pesagem para Desossa - Sintético");
}

// `resumo` must have been read with the same `quebraQualidade` as `opcoes`: the flag here only
// decides which lines are printed, while the grouping was already fixed by the query.
void MontaRelatorioPesagem(TRelatorioBandas& relatorio, const TResumoPesagem& resumo, const TOpcoesRelatorio& opcoes) {
  relatorio.CabecalhoPagina = Cabecalho(resumo, opcoes);
  relatorio.RodapePagina = RodapePadrao(true);
  if (opcoes.tipo == TTipoRelatorio::Analitico)
    Analitico(relatorio, resumo, opcoes.quebraQualidade);
  else
    Sintetico(relatorio, resumo, opcoes.quebraQualidade);
  if (opcoes.graficos) relatorio.Adiciona(Graficos(resumo));
}

/*
 * Lays out and prints a report in two passes over the same bands. The first measures each band and
 * cuts the body into page slices; the second draws header, slices and footer page by page. Bands
 * are pairs of functions sharing one context, whose painter must already be open on the printer
 * when heights are measured, since font metrics depend on the device. The page total in the
 * context stays 0 until the first pass ends, so no band's height may depend on it.
 */
#include "framework/RelatorioBandas.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "host/Erros.h"

namespace {

QString& ArquivoImpressora() {
  static QString arquivo;
  return arquivo;
}

// Measuring and drawing both take their flags from here; if they differed, text could outgrow the
// height reserved for it.
constexpr int FlagsTexto(Qt::Alignment alinhamento, bool quebra) {
  return int(alinhamento | Qt::AlignTop) | (quebra ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
}

// What of a body band goes on a page: the whole band, or one slice of a band
// taller than the room left, which then continues on the next page.
struct TFatia {
  int banda;
  qreal inicio;  // from the band's top
  qreal altura;
};

// Fills alturas with one full height per band, in body order. With 100 units available, a band of
// 60 leaves 40; a following band of 250 moves to a new page and is cut into 100, 100 and 50, and
// the next band starts below those 50. The list begins with one empty page, so a report without
// bands still prints header and footer.
QList<QList<TFatia>> Pagina(const QList<TBanda>& corpo, TContextoBanda& ctx, const QRectF& util, qreal alturaCabecalho,
                            qreal alturaRodape, QList<qreal>& alturas) {
  const qreal disponivel = util.height() - alturaCabecalho - alturaRodape;
  QList<QList<TFatia>> paginas{{}};
  qreal usado = 0;
  auto novaPagina = [&] {
    paginas.append(QList<TFatia>());
    usado = 0;
  };
  for (int i = 0; i < corpo.size(); ++i) {
    const qreal h = corpo[i].altura(ctx, util.width());
    alturas << h;
    // A band moves whole to the next page rather than being split at once; on an empty page moving
    // would gain nothing, so it is sliced there.
    if (usado + h > disponivel && !paginas.last().isEmpty()) novaPagina();
    for (qreal inicio = 0;;) {
      const qreal fatia = qMin(h - inicio, disponivel - usado);
      paginas.last() << TFatia{i, inicio, fatia};
      usado += fatia;
      inicio += fatia;
      // When header and footer leave no room, slices stop growing and the loop would never end
      // without the second test.
      if (inicio >= h || disponivel <= 0) break;
      novaPagina();
    }
  }
  return paginas;
}

}  // namespace

// Each cell gives up 1 mm on its right as a gap. On a 190 mm row, columns of 30 and 0 give cells
// 29 and 159 mm wide, the second starting at 30. A column of width 0 uses up the row, so it
// belongs last.
QList<QRectF> TColunas::Celulas(TContextoBanda& ctx, const QRectF& area) const {
  QList<QRectF> celulas;
  qreal x = area.left();
  const qreal folga = ctx.Mm(1);
  for (const TColuna& c : colunas_) {
    const qreal largura = c.larguraMm > 0 ? ctx.Mm(c.larguraMm) : area.right() - x;
    celulas << QRectF(x, area.top(), qMax<qreal>(0, largura - folga), area.height());
    x += largura;
  }
  return celulas;
}

qreal TColunas::Altura(TContextoBanda& ctx, qreal largura, const QStringList& textos, const QFont& fonte) const {
  ctx.painter.setFont(fonte);
  // The huge height leaves wrapped text free to grow; only the widths matter here.
  const QList<QRectF> celulas = Celulas(ctx, QRectF(0, 0, largura, 1e6));
  // Starting from one line of type keeps a row of empty texts from collapsing.
  qreal altura = ctx.painter.fontMetrics().height();
  for (int i = 0; i < celulas.size() && i < textos.size(); ++i) {
    const QRectF medida =
        ctx.painter.boundingRect(celulas[i], FlagsTexto(colunas_[i].alinhamento, colunas_[i].quebra), textos[i]);
    altura = qMax(altura, medida.height());
  }
  return altura + ctx.Mm(0.8);
}

void TColunas::Desenha(TContextoBanda& ctx, const QRectF& area, const QStringList& textos, const QFont& fonte) const {
  ctx.painter.setFont(fonte);
  const QList<QRectF> celulas = Celulas(ctx, area);
  for (int i = 0; i < celulas.size() && i < textos.size(); ++i)
    ctx.painter.drawText(celulas[i], FlagsTexto(colunas_[i].alinhamento, colunas_[i].quebra), textos[i]);
}

TBanda TColunas::Banda(QStringList textos, QFont fonte) const {
  // The band holds copies, so it may outlive the TColunas it came from.
  const TColunas colunas = *this;
  return {[colunas, textos, fonte](TContextoBanda& ctx, qreal largura) {
            return colunas.Altura(ctx, largura, textos, fonte);
          },
          [colunas, textos, fonte](TContextoBanda& ctx, const QRectF& area) {
            colunas.Desenha(ctx, area, textos, fonte);
          }};
}

TRelatorioBandas::TRelatorioBandas()
    : Layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 19.05),
             QPageLayout::Millimeter) {}

int TRelatorioBandas::Imprime(QPrinter& impressora) const {
  impressora.setPageLayout(Layout);
  // Puts the painter's origin at the corner of the printable area, which is why util starts at
  // 0,0.
  impressora.setFullPage(false);
  QPainter painter;
  if (!painter.begin(&impressora))
    throw ETerva(QStringLiteral("Não foi possível abrir a impressora \"%1\".").arg(impressora.printerName()));
  TContextoBanda ctx{painter, qreal(impressora.resolution()), 1, 0, QDateTime::currentDateTime()};
  const QRectF util(QPointF(0, 0), impressora.pageRect(QPrinter::DevicePixel).size());
  // Header and footer are optional, and calling an empty function would throw. Body bands get no
  // such test and must bring both functions.
  const qreal alturaCabecalho = CabecalhoPagina.altura ? CabecalhoPagina.altura(ctx, util.width()) : 0;
  const qreal alturaRodape = RodapePagina.altura ? RodapePagina.altura(ctx, util.width()) : 0;
  QList<qreal> alturas;
  const QList<QList<TFatia>> paginas = Pagina(corpo_, ctx, util, alturaCabecalho, alturaRodape, alturas);
  ctx.paginas = paginas.size();
  for (int p = 0; p < paginas.size(); ++p) {
    if (p > 0) impressora.newPage();
    ctx.pagina = p + 1;
    // Save and restore keep one band's font, pen and clip from leaking into the next.
    painter.save();
    if (CabecalhoPagina.desenha)
      CabecalhoPagina.desenha(ctx, QRectF(util.left(), util.top(), util.width(), alturaCabecalho));
    painter.restore();
    qreal y = util.top() + alturaCabecalho;
    for (const TFatia& f : paginas[p]) {
      painter.save();
      // A slice draws the whole band shifted up, cut to its own part of the page.
      painter.setClipRect(QRectF(util.left(), y, util.width(), f.altura), Qt::IntersectClip);
      // The area keeps the band's full height: a slice starting at 100 and placed at y 20 is drawn
      // from -80.
      corpo_[f.banda].desenha(ctx, QRectF(util.left(), y - f.inicio, util.width(), alturas[f.banda]));
      painter.restore();
      y += f.altura;
    }
    painter.save();
    // Anchored to the page bottom, not to the last band, so the footer sits at the same height on
    // a half-empty page.
    if (RodapePagina.desenha)
      RodapePagina.desenha(ctx, QRectF(util.left(), util.bottom() - alturaRodape, util.width(), alturaRodape));
    painter.restore();
  }
  painter.end();
  return paginas.size();
}

QString LegendaProduto() { return QStringLiteral("TERVA - Sistema de Gestão Empresarial"); }

void DesenhaLinha(TContextoBanda& ctx, qreal y, qreal x0, qreal x1) {
  QPen caneta(Qt::black);
  caneta.setWidthF(ctx.Mm(0.25));
  ctx.painter.setPen(caneta);
  ctx.painter.drawLine(QPointF(x0, y), QPointF(x1, y));
}

TBanda Linha() {
  return {[](TContextoBanda& ctx, qreal) { return ctx.Mm(1.5); },
          [](TContextoBanda& ctx, const QRectF& area) {
            DesenhaLinha(ctx, area.center().y(), area.left(), area.right());
          }};
}

TBanda RodapePadrao(bool comTotalPaginas) {
  return {[](TContextoBanda& ctx, qreal) {
            // Metrics follow the current font, so it must be the one used for drawing. The text
            // starts 1.5 mm down, leaving 0.5 mm below it.
            ctx.painter.setFont(QFont(QStringLiteral("Arial"), 7));
            return ctx.Mm(2) + ctx.painter.fontMetrics().height();
          },
          [comTotalPaginas](TContextoBanda& ctx, const QRectF& area) {
            DesenhaLinha(ctx, area.top() + ctx.Mm(0.5), area.left(), area.right());
            ctx.painter.setFont(QFont(QStringLiteral("Arial"), 7));
            const QRectF texto = area.adjusted(0, ctx.Mm(1.5), 0, 0);
            ctx.painter.drawText(texto, Qt::AlignLeft | Qt::AlignTop, LegendaProduto());
            ctx.painter.drawText(texto, Qt::AlignHCenter | Qt::AlignTop,
                                 QStringLiteral("Emissão: ") + ctx.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
            QString pagina = QStringLiteral("Pag.: %1").arg(ctx.pagina);
            if (comTotalPaginas) pagina += QStringLiteral(" de %1").arg(ctx.paginas);
            ctx.painter.drawText(texto, Qt::AlignRight | Qt::AlignTop, pagina);
          }};
}

// Affects printers created afterwards; an empty name goes back to the default queue.
void DefineImpressoraArquivo(const QString& arquivoPdf) { ArquivoImpressora() = arquivoPdf; }

std::unique_ptr<QPrinter> ImpressoraPdf(const QString& arquivoPdf) {
  auto impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
  impressora->setOutputFormat(QPrinter::PdfFormat);
  impressora->setOutputFileName(arquivoPdf);
  return impressora;
}

std::unique_ptr<QPrinter> ImpressoraPadrao() {
  if (!ArquivoImpressora().isEmpty()) return ImpressoraPdf(ArquivoImpressora());
  auto impressora = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  if (impressora->printerName().isEmpty()) throw ETerva(QStringLiteral("Nenhuma impressora padrão configurada."));
  return impressora;
}

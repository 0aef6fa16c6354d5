/*
 * Paints a strip that lines up with a grid's column header, either as captions spanning groups of
 * columns or as one text per column. Two factory functions build it, and whether a column-text
 * function was stored decides which painter runs. Nothing about the geometry is cached: header and
 * scroll signals only request a repaint, and each paint reads the section positions again.
 */
#include "station/GradeBandas.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include "framework/ErroNaoTratado.h"

TFaixaGrade::TFaixaGrade(QHeaderView* cabecalho, QWidget* parent) : QWidget(parent), cabecalho_(cabecalho) {
  QFont f = font();
  f.setBold(true);
  f.setPointSize(10);
  setFont(f);
  // Must follow setFont, since the height is measured from the bold font.
  setFixedHeight(fontMetrics().height() + 8);
  auto atualiza = [this] { update(); };
  ConectaProtegido(cabecalho_, &QHeaderView::sectionResized, this, atualiza);
  ConectaProtegido(cabecalho_, &QHeaderView::sectionMoved, this, atualiza);
  ConectaProtegido(cabecalho_, &QHeaderView::geometriesChanged, this, atualiza);
  // Scrolling moves the sections without resizing or reordering them, so the scroll bar is watched
  // too; this needs the header to be inside its view already.
  if (auto* vista = qobject_cast<QAbstractItemView*>(cabecalho_->parentWidget()))
    ConectaProtegido(vista->horizontalScrollBar(), &QScrollBar::valueChanged, this, atualiza);
}

TFaixaGrade* TFaixaGrade::Bandas(QHeaderView* cabecalho, QList<TBanda> bandas, QWidget* parent) {
  auto* faixa = new TFaixaGrade(cabecalho, parent);
  faixa->bandas_ = std::move(bandas);
  return faixa;
}

TFaixaGrade* TFaixaGrade::Rodape(QHeaderView* cabecalho, std::function<QString(int)> textoColuna, QWidget* parent) {
  auto* faixa = new TFaixaGrade(cabecalho, parent);
  faixa->textoColuna_ = std::move(textoColuna);
  return faixa;
}

// mapTo requires the strip's parent to be an ancestor of the header as well.
int TFaixaGrade::Deslocamento() const {
  // The header sits inside the view's frame; the strip lines up with it.
  return cabecalho_->mapTo(parentWidget(), QPoint(0, 0)).x() - mapTo(parentWidget(), QPoint(0, 0)).x();
}

void TFaixaGrade::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xD4, 0xD0, 0xC8));
  if (textoColuna_)
    PintaRodape(p);
  else
    PintaBandas(p);
}

void TFaixaGrade::PintaBandas(QPainter& p) {
  const int x0 = Deslocamento();
  // Columns at 100 (width 50) and 150 (width 80) give one band from 100 to 230.
  for (const TBanda& banda : bandas_) {
    int esquerda = -1, direita = -1;
    for (int coluna : banda.colunas) {
      if (cabecalho_->isSectionHidden(coluna)) continue;
      const int x = cabecalho_->sectionViewportPosition(coluna);
      const int fim = x + cabecalho_->sectionSize(coluna);
      esquerda = esquerda < 0 ? x : std::min(esquerda, x);
      direita = std::max(direita, fim);
    }
    if (esquerda < 0) continue;
    // drawRect's outline falls one pixel below the rectangle, hence height() - 1.
    const QRect area(x0 + esquerda, 0, direita - esquerda, height() - 1);
    p.fillRect(area, banda.fundo.isValid() ? banda.fundo : QColor(0xD4, 0xD0, 0xC8));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(area);
    p.setPen(banda.texto.isValid() ? banda.texto : palette().color(QPalette::WindowText));
    p.drawText(area, Qt::AlignCenter, banda.titulo);
  }
}

void TFaixaGrade::PintaRodape(QPainter& p) {
  const int x0 = Deslocamento();
  // These are logical indexes, so a moved column keeps its own text.
  for (int coluna = 0; coluna < cabecalho_->count(); ++coluna) {
    if (cabecalho_->isSectionHidden(coluna)) continue;
    const QString texto = textoColuna_(coluna);
    if (texto.isEmpty()) continue;
    // The 4 pixels taken off the width keep right-aligned text clear of the column's edge.
    const QRect area(x0 + cabecalho_->sectionViewportPosition(coluna), 0, cabecalho_->sectionSize(coluna) - 4,
                     height());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, texto);
  }
}

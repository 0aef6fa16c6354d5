/*
 * Arranges widgets left to right and starts a new row when the next one would not fit. Organiza
 * does the work for both callers: heightForWidth only measures, while setGeometry also places the
 * items. Items that report themselves empty, such as hidden widgets, take no space.
 */
#include "framework/TFluxoLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

TFluxoLayout::TFluxoLayout(QWidget* dono) : QLayout(dono) {}

// takeAt returns null once the list is empty, which ends the loop. Deleting a QWidgetItem leaves
// its widget alive; that belongs to its parent.
TFluxoLayout::~TFluxoLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFluxoLayout::InsereWidget(int posicao, QWidget* widget) {
  addChildWidget(widget);
  auto* item = new QWidgetItem(widget);
  if (posicao < 0 || posicao > itens_.size()) posicao = int(itens_.size());
  itens_.insert(posicao, item);
  invalidate();
}

void TFluxoLayout::addItem(QLayoutItem* item) { itens_.append(item); }

QLayoutItem* TFluxoLayout::takeAt(int indice) {
  return indice >= 0 && indice < itens_.size() ? itens_.takeAt(indice) : nullptr;
}

void TFluxoLayout::setGeometry(const QRect& area) {
  QLayout::setGeometry(area);
  Organiza(area, true);
}

QSize TFluxoLayout::sizeHint() const {
  // Wide enough for one row; narrower screens wrap.
  int largura = 0;
  int altura = 0;
  for (const QLayoutItem* item : itens_) {
    if (item->isEmpty()) continue;
    largura += item->sizeHint().width() + spacing();
    altura = std::max(altura, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return QSize(largura + m.left() + m.right(), altura + m.top() + m.bottom());
}

// The widest and the tallest single item set the minimum, so the window may shrink until each row
// holds one button.
QSize TFluxoLayout::minimumSize() const {
  QSize tamanho;
  for (const QLayoutItem* item : itens_)
    if (!item->isEmpty()) tamanho = tamanho.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return tamanho + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int TFluxoLayout::Organiza(const QRect& area, bool aplica) const {
  const QRect util = area.marginsRemoved(contentsMargins());
  int x = util.x();
  int y = util.y();
  int alturaLinha = 0;
  for (QLayoutItem* item : itens_) {
    if (item->isEmpty()) continue;
    const QSize tamanho = item->sizeHint();
    // With 200 pixels, spacing 6 and buttons 70 wide, x runs 0, 76, 152; 152 + 70 exceeds 200, so
    // the third wraps. The first test keeps an item wider than the row at the row's start instead
    // of leaving an empty row above it.
    if (x > util.x() && x + tamanho.width() > util.right() + 1) {
      x = util.x();
      y += alturaLinha + spacing();
      alturaLinha = 0;
    }
    if (aplica) item->setGeometry(QRect(QPoint(x, y), tamanho));
    x += tamanho.width() + spacing();
    alturaLinha = std::max(alturaLinha, tamanho.height());
  }
  // The top margin is already in y, so only the bottom one is added.
  return y + alturaLinha - area.y() + contentsMargins().bottom();
}

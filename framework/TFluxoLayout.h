#pragma once
// A toolbar row that wraps: a screen with many function keys still shows
// every button on a narrow station monitor, in a second row if need be,
// instead of growing wider than the screen.
#include <QLayout>
#include <QList>

class TFluxoLayout : public QLayout {
 public:
  explicit TFluxoLayout(QWidget* dono);
  ~TFluxoLayout() override;

  // Puts a widget at a position of the row (-1 or past the end: last).
  void InsereWidget(int posicao, QWidget* widget);

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(itens_.size()); }
  QLayoutItem* itemAt(int indice) const override { return itens_.value(indice); }
  QLayoutItem* takeAt(int indice) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override { return Organiza(QRect(0, 0, largura, 0), false); }
  void setGeometry(const QRect& area) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;

 private:
  // Lays the items out in rows inside `area`; returns the height used.
  int Organiza(const QRect& area, bool aplica) const;

  QList<QLayoutItem*> itens_;
};

#pragma once
// Bands over a grid's column header and a footer under it, both following
// the header's sections as they move, resize, hide and scroll.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QHeaderView;

struct TBanda {
  QString titulo;
  QList<int> colunas;
  QColor fundo;
  QColor texto;
};

class TFaixaGrade : public QWidget {
  Q_OBJECT
 public:
  // Band captions above the header.
  static TFaixaGrade* Bandas(QHeaderView* cabecalho, QList<TBanda> bandas, QWidget* parent);
  // The footer: the text of each column (sums), drawn under it.
  static TFaixaGrade* Rodape(QHeaderView* cabecalho, std::function<QString(int)> textoColuna, QWidget* parent);

  // The texts as drawn (tests and screenshots read them).
  QString TextoColuna(int coluna) const { return textoColuna_ ? textoColuna_(coluna) : QString(); }

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  TFaixaGrade(QHeaderView* cabecalho, QWidget* parent);
  void PintaBandas(class QPainter& p);
  void PintaRodape(QPainter& p);
  int Deslocamento() const;

  QHeaderView* cabecalho_;
  QList<TBanda> bandas_;
  std::function<QString(int)> textoColuna_;
};

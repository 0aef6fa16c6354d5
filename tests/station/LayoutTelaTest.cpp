// The weighing screen on the plant's monitors: at 1366x768 and 1280x1024
// everything lies inside the window, the weighing grid shows at least eight
// rows, no caption is cut, and nothing moves when a banner shows.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "tests/station/CapturaFixture.h"

namespace {

class TLayoutTela : public TCapturaBalanca {
 protected:
  // Widgets shown on the screen whose rectangle leaves the window.
  static QStringList ForaDaJanela(QWidget& janela) {
    QStringList fora;
    const QRect area = janela.rect();
    for (QWidget* w : janela.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&janela) || w->window() != &janela) continue;
      const QRect r(w->mapTo(&janela, QPoint(0, 0)), w->size());
      if (!area.contains(r)) fora << QStringLiteral("%1 %2,%3 %4x%5").arg(w->objectName(), QString::number(r.x()),
                                                                       QString::number(r.y()), QString::number(r.width()),
                                                                       QString::number(r.height()));
    }
    return fora;
  }
  // Labels and buttons whose text is wider than the room they have.
  static QStringList Cortados(QWidget& janela) {
    QStringList cortados;
    for (QLabel* l : janela.findChildren<QLabel*>())
      if (l->isVisibleTo(&janela) && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull() &&
          l->width() < l->minimumSizeHint().width())
        cortados << l->objectName() + QLatin1Char(':') + l->text();
    for (QAbstractButton* b : janela.findChildren<QAbstractButton*>())
      if (b->isVisibleTo(&janela) && !b->text().isEmpty() && b->width() < b->minimumSizeHint().width())
        cortados << b->objectName() + QLatin1Char(':') + b->text();
    return cortados;
  }
  static int LinhasVisiveis(QTableView& grade) {
    const int altura = grade.verticalHeader()->defaultSectionSize();
    return grade.viewport()->height() / altura;
  }
};

TEST_F(TLayoutTela, TheScreenFitsThePlantsMonitorsWithEightGridRowsAndNothingMoves) {
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("50")});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  for (const QSize tamanho : {QSize(1366, 768), QSize(1280, 1024)}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
    // The window maximized on that monitor.
    tela.showNormal();
    tela.setFixedSize(tamanho);
    QTest::qWait(200);
    ASSERT_EQ(tela.size(), tamanho);
    EXPECT_LE(tela.layout()->totalMinimumSize().height(), tamanho.height());
    EXPECT_EQ(ForaDaJanela(tela), QStringList());
    EXPECT_EQ(Cortados(tela), QStringList());
    EXPECT_GE(LinhasVisiveis(*tela.DBGrid1), 8)
        << "grid " << tela.DBGrid1->height() << " (at least " << tela.DBGrid1->minimumHeight() << "), viewport "
        << tela.DBGrid1->viewport()->height() << ", row " << tela.DBGrid1->verticalHeader()->defaultSectionSize();

    // "Peso Confirmado!" and the scale's banner come and go in place.
    const QRect grade = tela.DBGrid1->geometry();
    const QRect liquido = tela.Label22->geometry();
    tela.Label28->show();
    tela.lblEstadoBalanca->setVisible(!tela.lblEstadoBalanca->isVisible());
    QTest::qWait(50);
    EXPECT_EQ(tela.DBGrid1->geometry(), grade);
    EXPECT_EQ(tela.Label22->geometry(), liquido);
    tela.Label28->hide();
  }
  // What the operator sees, kept for a look.
  tela.setFixedSize(1366, 768);
  QTest::qWait(100);
  tela.grab().save(QDir::temp().filePath(QStringLiteral("pesagem-1366x768.png")));
}

}  // namespace

// The report preview on a three-page banded report: opening state, the
// page-number field's keys walking across pages, zoom and the menu keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "framework/RelatorioBandas.h"
#include "framework/TF_Preview.h"
#include "framework/TNumEdit.h"
#include "tests/support/DialogosRoteirizados.h"

namespace {

// Numbered rows until the report runs to three pages.
TRelatorioBandas RelatorioDeTresPaginas() {
  TRelatorioBandas relatorio;
  const TColunas colunas({{20, Qt::AlignRight}, {0, Qt::AlignLeft, true}});
  relatorio.CabecalhoPagina = colunas.Banda({QStringLiteral("Nº"), QStringLiteral("Texto")}, QFont(QStringLiteral("Arial"), 10, QFont::Bold));
  relatorio.RodapePagina = RodapePadrao(true);
  // The row count and the fonts together decide how many pages come out. The tests below rely on
  // exactly three, in the page count, the "1 de 3" status and the walk over pages 2 and 3, so a
  // change here has to keep that number.
  for (int i = 1; i <= 130; ++i)
    relatorio.Adiciona(colunas.Banda({QString::number(i), QStringLiteral("Linha de teste %1").arg(i)},
                                     QFont(QStringLiteral("Arial"), 10)));
  return relatorio;
}

// Each test registers a handler under "F_Preview" and then calls Execute; its checks run inside
// that handler while the preview is open. The scripted dialogs are declared ahead of the screen,
// so they are destroyed after it.
class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    TServicoDialogos::Instala(&dialogos);
    // The offscreen platform does not maximise: a screen-sized window.
    tela.resize(1024, 768);
  }
  // The service holds a pointer to the member dialogos, which dies with the fixture, so it is
  // withdrawn here.
  void TearDown() override { TServicoDialogos::Instala(nullptr); }
  TDialogosRoteirizados dialogos;
  TRelatorioBandas relatorio = RelatorioDeTresPaginas();
  TF_Preview tela;
};

TEST_F(Preview, OpensOnTheFirstPageAtPageWidthWithThePageFieldFocused) {
  dialogos.Responde(QStringLiteral("F_Preview"), [&](QDialog&) {
    EXPECT_TRUE(tela.Executed);
    EXPECT_EQ(tela.ppViewer1->pageCount(), 3);
    EXPECT_EQ(tela.ppViewer1->currentPage(), 1);
    EXPECT_EQ(tela.ppViewer1->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_EQ(tela.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    EXPECT_EQ(tela.focusWidget(), tela.NumEdit1);
    EXPECT_EQ(tela.NumEdit1->Value(), 1);
    EXPECT_EQ(tela.L_Status->text(), QStringLiteral("Página 1 de 3"));
    return int(QDialog::Accepted);
  });
  tela.Execute(relatorio);
}

TEST_F(Preview, PageDownAndUpWalkThroughPagesInStepsAndAcrossPageEdges) {
  dialogos.Responde(QStringLiteral("F_Preview"), [&](QDialog&) {
    QScrollBar* barra = tela.Rolagem()->verticalScrollBar();
    // One key press is expected to scroll ten single steps. Reading the step from the bar avoids
    // fixed pixel numbers.
    const int passo = 10 * barra->singleStep();
    EXPECT_GT(tela.FundoDaPagina() - tela.TopoDaPagina(), passo) << "the page must be taller than one step";

    // Down through page 1 in steps, then to the top of page 2, and on to the end.
    QList<int> paginas;
    int anterior = barra->value();
    // The walk ends at the bottom of page 3. The limit of 200 presses stops the loop if a key no
    // longer moves the view.
    for (int i = 0; i < 200 && !(tela.ppViewer1->currentPage() == 3 && barra->value() == tela.FundoDaPagina()); ++i) {
      const int pagina = tela.ppViewer1->currentPage();
      // Read before the key is sent, because it decides which outcome is right: at the bottom the
      // key turns the page, elsewhere it scrolls within it.
      const bool noFundo = barra->value() == tela.FundoDaPagina();
      QTest::keyClick(tela.NumEdit1, Qt::Key_PageDown);
      if (noFundo) {
        EXPECT_EQ(tela.ppViewer1->currentPage(), pagina + 1);
        EXPECT_EQ(barra->value(), tela.TopoDaPagina()) << "a new page starts at its top";
        paginas << tela.ppViewer1->currentPage();
      } else {
        EXPECT_EQ(tela.ppViewer1->currentPage(), pagina);
        // The last step on a page is cut at its bottom. With a step of 200 and a bottom of 500,
        // say, the view goes from 0 to 200, 400 and 500, and the next key turns the page.
        EXPECT_EQ(barra->value(), std::min(anterior + passo, tela.FundoDaPagina()));
      }
      EXPECT_EQ(tela.NumEdit1->Value(), tela.ppViewer1->currentPage());
      anterior = barra->value();
    }
    EXPECT_EQ(paginas, (QList<int>{2, 3}));

    // Page Up back to the top of page 3, then onto the bottom of page 2.
    while (barra->value() > tela.TopoDaPagina()) QTest::keyClick(tela.NumEdit1, Qt::Key_PageUp);
    EXPECT_EQ(tela.ppViewer1->currentPage(), 3);
    QTest::keyClick(tela.NumEdit1, Qt::Key_PageUp);
    EXPECT_EQ(tela.ppViewer1->currentPage(), 2);
    // Going back lands on the bottom of the earlier page, the mirror of Page Down landing on a
    // top.
    EXPECT_EQ(barra->value(), tela.FundoDaPagina());

    QTest::keyClick(tela.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(tela.ppViewer1->currentPage(), 1);
    QTest::keyClick(tela.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(tela.ppViewer1->currentPage(), 3);
    // Typing a page number and Enter goes there.
    tela.NumEdit1->SetValue(2);
    QTest::keyClick(tela.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(tela.ppViewer1->currentPage(), 2);
    return int(QDialog::Accepted);
  });
  tela.Execute(relatorio);
}

TEST_F(Preview, ZoomListAndMenuKeys) {
  QTemporaryDir pasta;
  const QString pdf = pasta.filePath(QStringLiteral("preview.pdf"));
  // Has to come before Execute, so that the print action inside the handler writes to this file.
  DefineImpressoraArquivo(pdf);
  dialogos.Responde(QStringLiteral("F_Preview"), [&](QDialog&) {
    tela.AdrockComboBox1->setCurrentText(QStringLiteral("Tamanho Normal"));
    // Taken as the reference, so "100%" is compared with "Tamanho Normal" and not with a fixed
    // factor. Passing through 50% first makes the return to it a real change.
    const qreal normal = tela.ppViewer1->zoomFactor();
    tela.AdrockComboBox1->setCurrentText(QStringLiteral("50%"));
    EXPECT_NE(tela.ppViewer1->zoomFactor(), normal);
    tela.AdrockComboBox1->setCurrentText(QStringLiteral("100%"));
    EXPECT_EQ(tela.ppViewer1->zoomFactor(), normal);
    EXPECT_EQ(tela.ppViewer1->zoomMode(), QPrintPreviewWidget::CustomZoom);
    tela.AdrockComboBox1->setCurrentText(QStringLiteral("Página Inteira"));
    EXPECT_EQ(tela.ppViewer1->zoomMode(), QPrintPreviewWidget::FitInView);

    // trigger() runs the action without going through its key, which is why two of the shortcuts
    // are compared separately after Execute.
    tela.Imprime1->trigger();  // Ctrl+P
    // A missing file has size 0, so this also proves that the file was written.
    EXPECT_GT(QFile(pdf).size(), 1000);
    tela.Zoom1->trigger();  // Ctrl+Z
    EXPECT_EQ(tela.focusWidget(), tela.AdrockComboBox1);
    tela.IrParaPagina1->trigger();  // Ctrl+G
    EXPECT_EQ(tela.focusWidget(), tela.NumEdit1);
    tela.Sair1->trigger();  // Esc
    EXPECT_FALSE(tela.isVisible());
    return tela.result();
  });
  tela.Execute(relatorio);
  // The file printer is set by a free function and not on the screen, so it is cleared here for
  // the tests that follow.
  DefineImpressoraArquivo({});
  EXPECT_EQ(tela.Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_EQ(tela.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

}  // namespace

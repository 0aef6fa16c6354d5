// Keyboard conventions and texts of the form templates.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/TF_Single_Form5.h"
#include "framework/TFilter5.h"
#include "tests/framework/Janela.h"

namespace {

// A single screen with two edits, a memo and a 3-column grid, in tab order.
template <typename Template>
struct TTela : Template {
  // The three text widgets and the grid are created and added from left to right, and that order
  // becomes the tab order the tests walk. The layout makes them children of the body, so nothing
  // here deletes them.
  TTela() {
    auto* layout = new QVBoxLayout(this->Corpo());
    for (QWidget* w : {static_cast<QWidget*>(edit1 = new QLineEdit), static_cast<QWidget*>(memo = new QPlainTextEdit),
                       static_cast<QWidget*>(edit2 = new QLineEdit), static_cast<QWidget*>(grade = new QTableView)})
      layout->addWidget(w);
    modelo.setColumnCount(3);
    modelo.setRowCount(2);
    // The view does not take ownership of the model, which lives as a member beside it.
    grade->setModel(&modelo);
  }
  QLineEdit* edit1;
  QPlainTextEdit* memo;
  QLineEdit* edit2;
  QTableView* grade;
  QStandardItemModel modelo;
};

TEST(Templates, EnterWalksFieldsKeepsLineBreaksAndWalksGridColumns) {
  TTela<TF_Single_Form5> tela;
  AtivaDeVerdade(tela);
  tela.edit1->setFocus();
  QTest::keyClick(tela.edit1, Qt::Key_Return);
  EXPECT_EQ(tela.focusWidget(), tela.memo) << "Enter moves to the next control";

  // The memo starts empty, so one Return that stays in it leaves exactly one line break.
  QTest::keyClick(tela.memo, Qt::Key_Return);
  EXPECT_EQ(tela.focusWidget(), tela.memo) << "a multi-line text keeps Enter";
  EXPECT_EQ(tela.memo->toPlainText(), QStringLiteral("\n"));

  tela.grade->setFocus();
  tela.grade->setCurrentIndex(tela.modelo.index(1, 0));
  QList<int> colunas;
  for (int i = 0; i < 3; ++i) {
    // This is the keypad's Enter, a different key code from the Return used above. Starting at row
    // 1, column 0, three presses give columns 1, 2 and 0, and the row stays 1.
    QTest::keyClick(tela.grade, Qt::Key_Enter, Qt::KeypadModifier);
    colunas << tela.grade->currentIndex().column();
  }
  EXPECT_EQ(colunas, (QList<int>{1, 2, 0})) << "the last column wraps to the first";
  EXPECT_EQ(tela.grade->currentIndex().row(), 1);
  EXPECT_EQ(tela.focusWidget(), tela.grade);
}

TEST(Templates, FilterWalksMultiLineTextsLikeOtherFieldsAndOkClosesAccepted) {
  TTela<TFilter5> tela;
  AtivaDeVerdade(tela);
  tela.memo->setFocus();
  QTest::keyClick(tela.memo, Qt::Key_Return);
  // The same key that broke the line in the single form moves on here and leaves the memo empty.
  EXPECT_EQ(tela.focusWidget(), tela.edit2);
  EXPECT_TRUE(tela.memo->toPlainText().isEmpty());
  tela.SpeedButton2->click();
  EXPECT_EQ(tela.result(), QDialog::Accepted);
  EXPECT_FALSE(tela.isVisible());
}

TEST(Templates, EscLeavesASingleScreenThroughSair) {
  TTela<TF_Single_Form5> tela;
  AtivaDeVerdade(tela);
  tela.edit1->setFocus();
  int saidas = 0;
  // Counting clicks shows that Esc goes through the button: a window that merely closed itself
  // would leave the count at 0.
  QObject::connect(tela.B_Sair, &QToolButton::clicked, [&] { ++saidas; });
  QTest::keyClick(tela.edit1, Qt::Key_Escape);
  EXPECT_EQ(saidas, 1);
  EXPECT_FALSE(tela.isVisible());
  EXPECT_EQ(tela.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

}  // namespace

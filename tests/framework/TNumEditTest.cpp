// The numeric edit: typing, sign, separators and range, in a point-decimal
// and a comma-decimal locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include "framework/TNumEdit.h"
#include "tests/framework/Janela.h"

namespace {

struct TCasoNumEdit {
  // Becomes part of the test name, where GoogleTest needs letters and digits and no duplicates.
  const char* nome;
  const char* local;
  int decimais;
  double valorInicial;
  // Keys after focusing (the whole text is then selected): "E" End, "H" Home.
  const char* teclas;
  // The text while editing has no thousands separators; the display without focus adds them and
  // fills up the decimals. For example, "1234,5" in pt_BR is shown as "1.234,50".
  const char* textoEsperado;
  const char* exibidoEsperado;
};

// A shown, active window with the edit and a second field to leave to.
struct TJanelaNumEdit {
  // The locale is set on the window first, so the edit takes its separators from it as soon as it
  // is created. The window owns both fields and is activated last, once they are in the layout.
  explicit TJanelaNumEdit(const char* local) {
    janela.setLocale(QLocale(QString::fromLatin1(local)));
    auto* layout = new QVBoxLayout(&janela);
    edit = new TNumEdit(&janela);
    outro = new QLineEdit(&janela);
    layout->addWidget(edit);
    layout->addWidget(outro);
    AtivaDeVerdade(janela);
  }
  QWidget janela;
  TNumEdit* edit = nullptr;
  QLineEdit* outro = nullptr;
};

class NumEdit : public ::testing::TestWithParam<TCasoNumEdit> {
 protected:
  // Capital E and H are taken as the End and Home keys, so a case cannot type those two letters.
  void Digita(const char* teclas) {
    for (const char* c = teclas; *c; ++c) {
      if (*c == 'E') QTest::keyClick(edit, Qt::Key_End);
      else if (*c == 'H') QTest::keyClick(edit, Qt::Key_Home);
      else QTest::keyClicks(edit, QString(QLatin1Char(*c)));
    }
  }
  // Must come before the two pointers below, which are copied from it during construction.
  TJanelaNumEdit j{GetParam().local};
  TNumEdit* edit = j.edit;
  QLineEdit* outro = j.outro;
};

TEST_P(NumEdit, TypingGivesTheTextAndTheUnfocusedDisplay) {
  const TCasoNumEdit& caso = GetParam();
  // The decimals are set before the value because they shape the text it produces: 0 becomes
  // "0,00" with two of them in pt_BR.
  edit->SetDecimals(caso.decimais);
  edit->SetValue(caso.valorInicial);
  edit->setFocus();
  // Focus can arrive a little later, so the check waits for it. Typing earlier would miss the
  // selection that the first key replaces.
  QTRY_VERIFY(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), edit->text()) << "focus selects the whole text";
  Digita(caso.teclas);
  EXPECT_EQ(edit->text(), QString::fromUtf8(caso.textoEsperado));
  outro->setFocus();
  QTRY_VERIFY(!edit->hasFocus());
  EXPECT_EQ(edit->TextoExibido(), QString::fromUtf8(caso.exibidoEsperado));
  EXPECT_EQ(edit->text(), QString::fromUtf8(caso.textoEsperado)) << "painting never touches the text";
}

// Two cases worth tracing with two decimals. In "H.9" on 12.34 the point moves the caret past the
// existing one, the 9 goes in before the 3 and the 4 falls off, giving 12.93. In "123456H." the
// point lands in front of all digits and the tail is cut to ".12", shown as 0.12.
const TCasoNumEdit casos[] = {
    {"CommaLocaleRefusesTheThirdDecimal", "pt_BR", 2, 0, "1234,567", "1234,56", "1.234,56"},
    {"CommaLocaleTurnsAPointIntoAComma", "pt_BR", 2, 0, "12.5", "12,5", "12,50"},
    {"PointLocaleRefusesTheThirdDecimal", "en_US", 2, 0, "1234.567", "1234.56", "1,234.56"},
    {"PointLocaleTurnsACommaIntoAPoint", "en_US", 2, 0, "12,5", "12.5", "12.50"},
    {"MinusOnZeroChangesNothing", "pt_BR", 2, 0, "E-", "0,00", "0,00"},
    {"MinusTogglesTheSign", "pt_BR", 2, 12.5, "E-", "-12,50", "-12,50"},
    {"MinusTwiceRestoresTheSign", "en_US", 2, 12.5, "E--", "12.50", "12.50"},
    {"MinusOnAWholeSelectionReplacesIt", "en_US", 2, 7, "-3", "-3", "-3.00"},
    {"NoSeparatorWithZeroDecimals", "pt_BR", 0, 0, "12,5", "125", "125"},
    {"SecondSeparatorJumpsAfterTheFirst", "en_US", 2, 12.34, "H.9", "12.93", "12.93"},
    {"SeparatorCutsTheTailToTheDecimals", "en_US", 2, 0, "123456H.", ".12", "0.12"},
    {"NothingInFrontOfTheSign", "en_US", 2, -5, "H7", "-5.00", "-5.00"},
    {"LettersAreRefused", "pt_BR", 2, 0, "1a2b", "12", "12,00"},
    {"ThreeDecimalsWithThousands", "en_US", 3, 0, "1234567.5", "1234567.5", "1,234,567.500"},
};
INSTANTIATE_TEST_SUITE_P(Casos, NumEdit, ::testing::ValuesIn(casos),
                         [](const auto& info) { return std::string(info.param.nome); });

class NumEditColagem : public ::testing::TestWithParam<const char*> {};

// Pasting can bring in letters that typing refuses, so Value has to skip them. In pt_BR the pasted
// text is "kg 1x2,3 a", which reads as 12.3.
TEST_P(NumEditColagem, PastedLettersAreKeptButIgnoredByValue) {
  TJanelaNumEdit j{GetParam()};
  TNumEdit* edit = j.edit;
  edit->setFocus();
  QTRY_VERIFY(edit->hasFocus());
  QApplication::clipboard()->setText(QStringLiteral("kg 1x2") + edit->locale().decimalPoint() + QStringLiteral("3 a"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  // Without the x in the text the value check below would prove nothing about skipped letters, so
  // the test stops here if it is gone.
  ASSERT_TRUE(edit->text().contains(QLatin1Char('x'))) << edit->text().toStdString();
  EXPECT_DOUBLE_EQ(edit->Value(), 12.3) << edit->text().toStdString();
}
INSTANTIATE_TEST_SUITE_P(Locais, NumEditColagem, ::testing::Values("pt_BR", "en_US"),
                         [](const auto& info) { return std::string(info.param); });

TEST(NumEditValor, ReadingParsesDigitsAndTheFirstSeparatorOnly) {
  // The edit has no parent and takes the default locale, so this must come before it is created.
  // The default applies to the whole process and is set back at the end.
  QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
  TNumEdit edit;
  // In "1.234,5" the point is skipped and the comma starts the decimals. In "1,2,3" the second
  // comma is skipped but the digit after it still counts, giving 1.23.
  const QList<QPair<QString, double>> casos{{"", 0},         {"abc", 0},          {"-", 0},
                                            {"1.234,5", 1234.5}, {"-1.234,56", -1234.56}, {"1,2,3", 1.23},
                                            {"-0,00", 0}};
  for (const auto& [texto, valor] : casos) {
    edit.setText(texto);
    EXPECT_DOUBLE_EQ(edit.Value(), valor) << texto.toStdString();
  }
  // Rounds to zero at two decimals, and the sign has to go with it.
  edit.SetValue(-0.0001);
  EXPECT_EQ(edit.text(), QStringLiteral("0,00")) << "no negative zero";
  edit.SetValue(1234.5);
  // Affects the thousands separator alone; the decimal comma stays.
  edit.SetShowSeparator(false);
  EXPECT_EQ(edit.TextoExibido(), QStringLiteral("1234,50"));
  QLocale::setDefault(QLocale::c());
}

TEST(NumEditLocal, AScreenWithItsOwnSeparatorsLeavesTheProcessLocaleAlone) {
  // A workstation in Portuguese; the screen asks for "." decimals on itself
  // after its fields exist, as the weighing screen does.
  QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
  QWidget tela;
  auto* edit = new TNumEdit(&tela);
  edit->SetDecimals(3);
  edit->SetValue(1.5);
  EXPECT_EQ(edit->text(), QStringLiteral("1,500"));
  // The locale passes from the window to the edit, which must rewrite its text. Left as "1,500" it
  // would read as 1500 under the new separators.
  tela.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(edit->text(), QStringLiteral("1.500")) << "the value survives the change of separator";
  EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
  edit->SetValue(1234.5);
  EXPECT_EQ(edit->TextoExibido(), QStringLiteral("1,234.500"));
  EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
  // A field without a parent still follows the process default, so the change stayed within the
  // screen.
  QLineEdit foraDaTela;
  EXPECT_EQ(foraDaTela.locale().decimalPoint(), QStringLiteral(","));
  QLocale::setDefault(QLocale::c());
}

// No value is set, and the one the field starts with lies outside 1 to 10, so the first Tab
// already triggers the handler.
TEST(NumEditFaixa, LeavingOutOfRangeCallsTheHandlerAndKeepsTheFocus) {
  TJanelaNumEdit j{"en_US"};
  TNumEdit* edit = j.edit;
  QLineEdit* outro = j.outro;
  edit->SetMinValue(1);
  edit->SetMaxValue(10);
  int chamadas = 0;
  edit->OnOutOfRange = [&] { ++chamadas; };
  edit->setFocus();
  QTRY_VERIFY(edit->hasFocus());
  QTest::keyClick(edit, Qt::Key_Tab);
  // Tab tries to move on and the focus has to come back, possibly after pending events, hence the
  // wait. The text is selected again, so the "5" typed next replaces it.
  QTRY_VERIFY(edit->hasFocus());
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(edit->selectedText(), edit->text());

  QTest::keyClicks(edit, QStringLiteral("5"));
  QTest::keyClick(edit, Qt::Key_Tab);
  QTRY_VERIFY(outro->hasFocus());
  EXPECT_EQ(chamadas, 1) << "a value in range leaves normally";
}

}  // namespace

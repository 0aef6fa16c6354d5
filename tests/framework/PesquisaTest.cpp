// The shared pick list against the real database: searching, replacing a
// search, sorting under a search, LIKE wildcards and values that look like
// SQL, date columns in "dd/mm/yyyy", cancelling.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QDate>
#include <QLocale>
#include <QTableView>
#include <QToolButton>

#include "framework/TDataSet.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "host/Erros.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

// Opens the pick list on real queries and acts as the operator from a script that runs while Open
// waits. Inside the script Procura types and searches, and the test reads row counts, SQL lines or
// grid texts; afterwards it checks the value Open returned. This statement is the base of most
// cases, and three rows added for the suite bring its table to eight. The form is a fixture
// member, so a test that loops over cases opens the same form again and again. The PesquisaSql
// tests build conditions directly, without a database.
const QString kSql = QStringLiteral(
    "select codigo_tipo_movimentacao, descricao, especie_relacionada from terva_mat.tipo_movimentacao");

class Pesquisa : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modulo = new TModuloNoBanco;
    QSqlDatabase admin = modulo->Banco().ConectaAdmin(QStringLiteral("admin_pesquisa"));
    // Each row serves a case: an apostrophe for quoting (doubled here for SQL), "50%" beside "500"
    // to show the percent sign acting as a wildcard, and the AJ codes for the caller's parameter.
    TTestDatabase::Executa(admin, QStringLiteral(
        "insert into terva_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada) values "
        "(601, 'Ajuste d''Água', 'AJ1'), (602, 'Perda 50% na desossa', 'AJ2'), (603, 'Perda 500 na desossa', 'AJ3')"));
    admin.close();
  }
  static void TearDownTestSuite() {
    // Possible only now: the handle that SetUpTestSuite held went out of scope there, and Qt wants
    // none left when a connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("admin_pesquisa"));
    delete modulo;
    modulo = nullptr;
  }
  void SetUp() override { TServicoDialogos::Instala(&dialogos); }
  void TearDown() override { TServicoDialogos::Instala(nullptr); }

  // Types the text and presses "&Localizar" as the operator does.
  static void Procura(TF_PesquisaGlobal5& tela, const QString& texto) {
    tela.Word_Search->setText(texto);
    // In a helper, ASSERT leaves only the helper; the calling script goes on.
    ASSERT_TRUE(tela.B_Localiza->isEnabled());
    tela.B_Localiza->click();
  }
  static int LinhasWhere(TF_PesquisaGlobal5& tela) {
    // Counts the lines of the statement that begin with an upper-case WHERE, the form a search
    // condition takes. A replaced condition keeps this at 1, a piled-up one would give 2, and a
    // lower-case "where" inside a caller's line is not counted.
    return int(tela.Query->SQL().filter(QRegularExpression(QStringLiteral("^WHERE "))).size());
  }

  static TModuloNoBanco* modulo;
  TDialogosRoteirizados dialogos;
  TF_PesquisaGlobal5 tela;
};
TModuloNoBanco* Pesquisa::modulo = nullptr;

TEST_F(Pesquisa, OneMatchConfirmsAtOnceAndReturnsTheChosenColumn) {
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& d) {
    EXPECT_EQ(tela.ComboBox1->currentText(), QStringLiteral("descricao"));
    EXPECT_EQ(tela.ComboBox2->currentText(), QStringLiteral("Contendo"));
    EXPECT_FALSE(tela.B_Localiza->isEnabled());  // nothing typed yet
    Procura(tela, QStringLiteral("quarteio"));   // upper case on both sides by default
    // Nobody pressed OK: with one match the search itself has already set the result.
    return d.result();
  });
  // The first number picks the returned column, so 3 gives especie_relacionada, here "ENQ"; the
  // second picks the field offered first, so 2 is descricao.
  const QVariant escolhido = tela.Open(kSql, 3, 2, 3, pgWordSearch);
  EXPECT_EQ(escolhido.toString(), QStringLiteral("ENQ"));
  EXPECT_FALSE(tela.Query->Ativo());
}

TEST_F(Pesquisa, SecondSearchReplacesTheFirstAndSortingKeepsTheCondition) {
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& d) {
    Procura(tela, QStringLiteral("desossa"));
    EXPECT_EQ(d.result(), QDialog::Rejected) << "several rows must wait for the operator";
    // Two of these four are the suite's own rows 602 and 603.
    EXPECT_EQ(tela.Query->Linhas(), 4);
    EXPECT_EQ(LinhasWhere(tela), 1);

    // Sort by code, then by description (descending input order to tell them apart).
    tela.DBGrid1TitleClick(0);
    EXPECT_EQ(tela.Query->Linhas(), 4) << "the sort lost the search condition";
    // Code 120 on top shows the order by code; after the next click the first description shows
    // the order by text.
    EXPECT_EQ(tela.Query->ValorNaLinha(0, 0).toInt(), 120);
    tela.DBGrid1TitleClick(1);
    EXPECT_EQ(tela.Query->Linhas(), 4);
    EXPECT_EQ(tela.Query->ValorNaLinha(0, 1).toString(), QStringLiteral("Consumo na Desossa"));
    EXPECT_EQ(tela.Query->SQL().filter(QStringLiteral("ORDER BY")).size(), 2) << tela.Query->SQL().join('\n').toStdString();

    // The second search replaces the first condition and keeps the order.
    tela.ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
    Procura(tela, QStringLiteral("consumo"));
    EXPECT_EQ(LinhasWhere(tela), 1);
    return d.result();
  });
  // "consumo" at the start fits a single row, so the search confirms by itself and its code, 200,
  // comes back.
  EXPECT_EQ(tela.Open(kSql, 1, 2, 3, pgWordSearch).toInt(), 200);
}

TEST_F(Pesquisa, TypedTextIsABoundValueWhereOnlyPercentAndUnderscoreAreWildcards) {
  struct Caso {
    const char* texto;
    const char* operador;
    // Object name of the radio button to check, found with findChild in the script.
    const char* caixa;
    int linhas;
  };
  // Worked example: with Iniciado and lower case, "perda _0" searches for perda _0%, where _
  // stands for the 5 of both "perda 50% na desossa" and "perda 500 na desossa", hence 2.
  const Caso casos[] = {
      {"d'Água", "Contendo", "RadioIdentico", 1},
      {"D'ÁGUA", "Contendo", "RadioMaiuscula", 1},
      {"50%", "Contendo", "RadioMaiuscula", 2},  // a wildcard: "50%" and "500" both match
      {"perda%desossa", "Iniciado", "RadioMinuscula", 2},
      {"perda _0", "Iniciado", "RadioMinuscula", 2},
      {"perda _0 ", "Iniciado", "RadioIdentico", 0},  // trimmed, then case-sensitive: "Perda"
      {"%", "Iniciado", "RadioMaiuscula", 8},
      {"d\\'", "Contendo", "RadioIdentico", 0},  // a backslash is a plain character
      {"x' or '1'='1", "Contendo", "RadioIdentico", 0},
      {"x' or '1'='1", "=", "RadioIdentico", 0},
      {"'; delete from terva_mat.tipo_movimentacao; --", "Contendo", "RadioMaiuscula", 0},
      {"601", "=", "RadioIdentico", 1},
  };
  for (const Caso& c : casos) {
    // Stays at -1 if the script does not run, a value no case expects.
    int linhas = -1;
    dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
      tela.findChild<QRadioButton*>(QLatin1String(c.caixa))->setChecked(true);
      // The numeric entry is searched in the code column, the others in the description.
      tela.ComboBox1->setCurrentText(QString::fromLatin1(c.texto) == QLatin1String("601")
                                         ? QStringLiteral("codigo_tipo_movimentacao")
                                         : QStringLiteral("descricao"));
      tela.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
      Procura(tela, QString::fromUtf8(c.texto));
      linhas = tela.Query->Linhas();
      // Rejecting keeps the cases alike, whether or not a single match would have confirmed.
      return QDialog::Rejected;
    });
    tela.Open(kSql, 1, 2, 3, pgWordSearch);
    EXPECT_EQ(linhas, c.linhas) << c.texto;
  }
  // Still eight rows: the typed delete was searched for as text and not executed.
  EXPECT_EQ(TTestDatabase::Valor(modulo->Host(), QStringLiteral("select count(*) from terva_mat.tipo_movimentacao")).toInt(),
            8);
}

// What the grid paints in a cell: its delegate's text for the shown value.
QString TextoNaGrade(QTableView* grade, int linha, int coluna) {
  auto* delegado = qobject_cast<QStyledItemDelegate*>(grade->itemDelegate());
  return delegado->displayText(grade->model()->index(linha, coluna).data(), grade->locale());
}

TEST_F(Pesquisa, DateColumnsReadAndSearchAsDayMonthYearWhateverTheLocale) {
  // A workstation whose own locale writes dates month first.
  const QLocale anterior;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // The first timestamp is at midnight and is shown as a date alone, the second with its time. The
  // two dia values mirror each other, 2 January and 1 February, so swapping day and month would
  // show in the displayed texts.
  const QString sql = QStringLiteral(
      "select * from (values (1, 'meia-noite', timestamp '2026-12-15 00:00:00', date '2026-01-02'), "
      "(2, 'tarde', timestamp '2026-12-16 13:45:10', date '2026-02-01')) t(id, nome, quando, dia)");
  struct Caso {
    const char* campo;
    const char* operador;
    const char* texto;
    int linhas;
  };
  // The text operators work on the day-first form: "1_/12/2026" fits both 15/12/2026 and
  // 16/12/2026.
  const Caso casos[] = {
      {"quando", "Iniciado", "15/12", 1},
      {"quando", "Iniciado", "1_/12/2026", 2},
      {"quando", "Contendo", "13:45", 1},
      {"quando", "=", "16/12/2026", 1},  // a date-time compared as a day
      {"quando", ">=", "15/12/2026", 2},
      {"quando", "<", "16/12/2026", 1},
      {"dia", "=", "01/02/2026", 1},
      {"dia", "Finalizado", "/01/2026", 1},
  };
  for (const Caso& c : casos) {
    int linhas = -1;
    QStringList exibidas;
    dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
      // Read before the search, while both rows are still in the grid; columns 2 and 3 are quando
      // and dia.
      for (int linha = 0; linha < 2; ++linha)
        exibidas << TextoNaGrade(tela.DBGrid1, linha, 2) + QLatin1Char('|') + TextoNaGrade(tela.DBGrid1, linha, 3);
      tela.ComboBox1->setCurrentText(QString::fromLatin1(c.campo));
      tela.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
      Procura(tela, QString::fromLatin1(c.texto));
      linhas = tela.Query->Linhas();
      return QDialog::Rejected;
    });
    tela.Open(sql, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(linhas, c.linhas) << c.campo << ' ' << c.operador << ' ' << c.texto;
    EXPECT_EQ(exibidas, (QStringList{QStringLiteral("15/12/2026|02/01/2026"), QStringLiteral("16/12/2026 13:45:10|01/02/2026")}));
  }
  EXPECT_EQ(QLocale().name(), QStringLiteral("en_US")) << "the module left the workstation's locale alone";
  QLocale::setDefault(anterior);
}

TEST(PesquisaSql, DateComparedWithSomethingThatIsNoDateIsRefusedBeforeAnyStatement) {
  for (const char* texto : {"2026-12-16", "31/02/2026", "ontem"}) {
    try {
      // Operator 3 is "=", and the final true asks for a date comparison. The three texts are a
      // year-first date, a day that does not exist and a plain word.
      pesquisa::MontaCondicao(QStringLiteral("quando"), 3, pesquisa::TCaixa::Maiusculas, QString::fromLatin1(texto), true);
      ADD_FAILURE() << texto << " was taken as a date";
    } catch (const ETerva& e) {
      EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("dd/mm/aaaa"))) << e.what();
    }
  }
  const pesquisa::TCondicao cond =
      pesquisa::MontaCondicao(QStringLiteral("quando"), 3, pesquisa::TCaixa::Maiusculas, QStringLiteral(" 16/12/2026 "), true);
  // The blanks are trimmed and the value is bound as a QDate. The upper-case option has no effect
  // here: no Upper appears around the field.
  EXPECT_EQ(cond.linha, QStringLiteral("WHERE \"quando\"::date = :pesquisa_valor::date"));
  EXPECT_EQ(cond.valor, QVariant(QDate(2026, 12, 16)));
}

TEST_F(Pesquisa, CancelReturnsNullAndRowIdStaysHidden) {
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
    // The rowid column is hidden and not offered for searching, yet it still counts in Open's
    // numbers: 2 means codigo_tipo_movimentacao.
    EXPECT_TRUE(tela.DBGrid1->isColumnHidden(0));
    EXPECT_EQ(tela.ComboBox1->findText(QStringLiteral("rowid")), -1);
    EXPECT_EQ(tela.ComboBox1->currentText(), QStringLiteral("codigo_tipo_movimentacao"));
    tela.B_Cancela->click();
    return tela.result();
  });
  const QVariant v = tela.Open(QStringLiteral("select ctid::text rowid, codigo_tipo_movimentacao, descricao "
                                              "from terva_mat.tipo_movimentacao"),
                               2, 2, 1, pgWordSearch);
  EXPECT_TRUE(v.isNull());
}

TEST_F(Pesquisa, WithoutSearchPanelTheGridConfirmsTheInitialOrder) {
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
    // isVisibleTo asks about the panel relative to the form, so the answer does not depend on the
    // form itself being on screen.
    EXPECT_FALSE(tela.Panel1->isVisibleTo(&tela));
    EXPECT_FALSE(tela.Localizar1->isEnabled());
    // Row 1 is the second one. The filter below 600 keeps out the suite's own rows, as "Ajuste
    // d'Água" would otherwise move the order.
    tela.DBGrid1->setCurrentIndex(tela.DBGrid1->model()->index(1, 0));
    tela.B_OK->click();
    return tela.result();
  });
  // By description: "Consumo na Desossa" (200) first, "Entrada de Produção" (100) second.
  EXPECT_EQ(tela.Open(kSql + QStringLiteral(" where codigo_tipo_movimentacao < 600"), 1, 2, 1, pgSingle,
                      QStringLiteral(" descricao "))
                .toInt(),
            100);
}

// A caller's value is bound with its statement: whatever it holds, the
// statement's text stays the caller's and it selects by the whole value. It
// stays bound through a search and a sort.
TEST_F(Pesquisa, CallerParametersAreBoundAndNoValueChangesTheStatement) {
  // The caller's condition carries its own placeholder, which has to keep its value each time the
  // form rebuilds the statement.
  const QString sql = kSql + QStringLiteral(" where especie_relacionada like :especie");
  struct Caso {
    const char* valor;
    int linhas;
  };
  const Caso casos[] = {
      {"AJ%", 3},
      {"AJ2", 1},
      {"AJ1' or '1'='1", 0},
      {"x'; delete from terva_mat.tipo_movimentacao; --", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    int linhas = -1, aposPesquisa = -1, aposOrdenar = -1;
    dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
      linhas = tela.Query->Linhas();
      // The value must not appear anywhere in the statement's text, only in its binding.
      EXPECT_FALSE(tela.Query->SQL().join(QLatin1Char(' ')).contains(QString::fromLatin1(c.valor)));
      tela.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
      Procura(tela, QStringLiteral("a"));
      aposPesquisa = tela.Query->Linhas();
      tela.DBGrid1TitleClick(1);
      aposOrdenar = tela.Query->Linhas();
      return QDialog::Rejected;
    });
    tela.Open(sql, 1, 2, 3, pgWordSearch, {}, {{QStringLiteral("especie"), QString::fromLatin1(c.valor)}});
    EXPECT_EQ(linhas, c.linhas);
    // Every row here has an "a" in its description: the search narrows nothing.
    EXPECT_EQ(aposPesquisa, c.linhas);
    // Sorting runs the statement again; the same count shows that both the caller's value and the
    // search value were still bound.
    EXPECT_EQ(aposOrdenar, c.linhas);
  }
  EXPECT_EQ(TTestDatabase::Valor(modulo->Host(), QStringLiteral("select count(*) from terva_mat.tipo_movimentacao")).toInt(),
            8);
}

TEST_F(Pesquisa, ACallerParameterCannotTakeTheSearchValuesName) {
  EXPECT_THROW(tela.Open(kSql, 1, 2, 3, pgWordSearch, {}, {{pesquisa::ParametroValor, QStringLiteral("x")}}), ETerva);
  // The clash of names is refused before the form is shown, so no script is needed.
  EXPECT_TRUE(dialogos.DialogosExibidos().isEmpty());
}

TEST(PesquisaSql, ConditionsQuoteTheFieldAndBindTheValue) {
  struct Caso {
    // Position in the operator list, from 0: here 0 is starts with, 1 ends with, 2 contains, 5
    // "<=" and 8 "<>".
    int operador;
    pesquisa::TCaixa caixa;
    const char* linha;
    const char* valor;
  };
  // The field a"b is quoted with its inner quote doubled. The typed "  x_ " is trimmed to x_, then
  // gets a % after it for 0, before it for 1 and on both sides for 2, and none for comparisons.
  // Changing case applies to both sides, so Upper on the field goes with X_ as the value. A
  // comparison without a case change leaves the field uncast.
  const Caso casos[] = {
      {0, pesquisa::TCaixa::Maiusculas, "WHERE Upper(\"a\"\"b\"::text) LIKE :pesquisa_valor ESCAPE ''", "X_%"},
      {1, pesquisa::TCaixa::Minusculas, "WHERE Lower(\"a\"\"b\"::text) LIKE :pesquisa_valor ESCAPE ''", "%x_"},
      {2, pesquisa::TCaixa::Identico, "WHERE \"a\"\"b\"::text LIKE :pesquisa_valor ESCAPE ''", "%x_%"},
      {5, pesquisa::TCaixa::Identico, "WHERE \"a\"\"b\" <= :pesquisa_valor", "x_"},
      {8, pesquisa::TCaixa::Maiusculas, "WHERE Upper(\"a\"\"b\"::text) <> :pesquisa_valor", "X_"},
  };
  for (const Caso& c : casos) {
    const pesquisa::TCondicao cond = pesquisa::MontaCondicao(QStringLiteral("a\"b"), c.operador, c.caixa, QStringLiteral("  x_ "));
    EXPECT_EQ(cond.linha, QString::fromLatin1(c.linha)) << c.operador;
    EXPECT_EQ(cond.valor.toString(), QString::fromLatin1(c.valor)) << c.operador;
  }
}

}  // namespace

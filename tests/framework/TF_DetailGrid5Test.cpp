// The record cycle of the record-editing template against the real database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ErroNaoTratado.h"
#include "framework/TDataSet.h"
#include "framework/TF_DetailGrid5.h"
#include "framework/TNumEdit.h"
#include "host/DataModule_Library.h"
#include "host/Query.h"
#include "framework/U_TERVA_Controles.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

// A record screen over terva.fw_cadastro: id, name and quantity fields and a grid.
class TF_CadastroTeste : public TF_DetailGrid5 {
 public:
  // The fixture builds this screen before it opens the dataset, so the bindings and the grid model
  // are set up on a closed one. The widgets get their parent when the layout of Corpo() takes them
  // in, and the pointers below own nothing.
  explicit TF_CadastroTeste(TDataSet* ds) {
    setObjectName(QStringLiteral("F_CadastroTeste"));
    setWindowTitle(QStringLiteral("Cadastro de teste"));
    auto* layout = new QVBoxLayout(Corpo());
    // The casts give the list a single element type. Its entries are evaluated before the loop
    // starts, so all four pointers are set by the time the first widget is added.
    for (QWidget* w : {static_cast<QWidget*>(edtId = new QLineEdit), static_cast<QWidget*>(edtNome = new QLineEdit),
                       static_cast<QWidget*>(edtQtd = new TNumEdit), static_cast<QWidget*>(grade = new QTableView)})
      layout->addWidget(w);
    LigaCampo(ds, QStringLiteral("id"), edtId);
    LigaCampo(ds, QStringLiteral("nome"), edtNome);
    LigaCampo(ds, QStringLiteral("qtd"), edtQtd);
    // The column order matters to the sorting test, which clicks titles by index: 1 is nome and 2
    // is qtd.
    grade->setModel(new TModeloGrade(ds, {{"id", "Código"}, {"nome", "Nome"}, {"qtd", "Quantidade"}}, this));
    OrdenaPorTitulos(grade);
  }
  QLineEdit* edtId;
  QLineEdit* edtNome;
  TNumEdit* edtQtd;
  QTableView* grade;
};

// One module and one table serve the whole suite, while the rows, the dataset and the screen are
// new for each test. A test that changes something on the module's side, such as the language or a
// session setting, has to put it back itself.
class DetailGrid : public ::testing::Test {
 protected:
  // Runs before the first fixture object exists, so the module is already there when the member ds
  // is built from DataBase(). The check on qtd is what makes the failing save fail, and foto
  // provides the large object for the RegistroAlterado test.
  static void SetUpTestSuite() {
    modulo = new TModuloNoBanco;
    TTestDatabase::CriaTabelaDaEstacao(modulo->Host(),
                                       QStringLiteral("terva.fw_cadastro (id numeric primary key, nome varchar(40) not null, "
                                                      "qtd numeric check (qtd >= 0), foto bytea)"));
  }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  // The rows are replaced before Open, so the dataset starts on the three known records whatever
  // the previous test left behind.
  void SetUp() override {
    TTestDatabase::Executa(modulo->Host(), "delete from terva.fw_cadastro");
    TTestDatabase::Executa(modulo->Host(),
                           "insert into terva.fw_cadastro values (1, 'Alcatra', 10, null), (2, 'Picanha', 5, null), "
                           "(3, 'Cupim', 7, null)");
    TServicoDialogos::Instala(&dialogos);
    // Errors end up as text in a list that the tests can count. The lambda captures this fixture,
    // so TearDown has to remove it.
    DefineManipuladorErros([this](QObject*, const std::exception& erro) { erros << TextoDoErro(erro); });
    ds.SQL() << QStringLiteral("SELECT id, nome, qtd, foto FROM terva.fw_cadastro");
    ds.DefineAtualizacao(QStringLiteral("terva.fw_cadastro"), {QStringLiteral("id")});
    ds.Open();
  }
  void TearDown() override {
    TServicoDialogos::Instala(nullptr);
    DefineManipuladorErros({});
  }
  // Asks the database with its own SQL instead of going through ds, so edits still held in the
  // dataset do not pass for saved ones.
  static QVariant Banco(const char* sql) { return TTestDatabase::Valor(modulo->Host(), sql); }

  static TModuloNoBanco* modulo;
  TDialogosRoteirizados dialogos;
  QStringList erros;
  // Must stay above tela, which receives its address: members are built in this order and
  // destroyed in reverse, so the dataset outlives the screen bound to it.
  TDataSet ds{DataBase()};
  TF_CadastroTeste tela{&ds};
};
TModuloNoBanco* DetailGrid::modulo = nullptr;

// The screen is closed in three situations: untouched, typed back to the old value, and really
// changed. Only the last one may ask, and it asks at each attempt to close.
TEST_F(DetailGrid, ClosingAsksOnlyWhenTheRecordChangedAndCancelKeepsTheInput) {
  // Unchanged, and typed back to the old value: nothing to ask.
  for (const bool digitaDeVolta : {false, true}) {
    dialogos.Responde(QStringLiteral("F_CadastroTeste"), [&](QDialog&) {
      if (digitaDeVolta) {
        QTest::keyClicks(tela.edtNome, QStringLiteral("x"));
        QTest::keyClick(tela.edtNome, Qt::Key_Backspace);
        // The dataset is in edit state here and closing still asks nothing, so the question
        // depends on the values and not on the state alone.
        EXPECT_EQ(ds.Estado(), TDataSet::TEstado::Edicao);
      }
      tela.B_Sair->click();
      return tela.result();
    });
    tela.AlteraRegistro(&ds);
    EXPECT_TRUE(dialogos.Mensagens().isEmpty());
  }

  // The answers are used in the order they are queued: Cancel for the first click on B_Sair, No
  // for the second.
  dialogos.RespondeMensagem(QMessageBox::Cancel);
  dialogos.RespondeMensagem(QMessageBox::No);
  dialogos.Responde(QStringLiteral("F_CadastroTeste"), [&](QDialog&) {
    QTest::keyClicks(tela.edtNome, QStringLiteral(" Maturada"));
    tela.B_Sair->click();
    EXPECT_TRUE(tela.isVisible()) << "Cancel keeps the screen open";
    EXPECT_EQ(tela.edtNome->text(), QStringLiteral("Alcatra Maturada"));
    EXPECT_EQ(ds.Valor(QStringLiteral("nome")), QStringLiteral("Alcatra Maturada"));
    tela.B_Sair->click();
    EXPECT_FALSE(tela.isVisible());
    return tela.result();
  });
  tela.AlteraRegistro(&ds);
  EXPECT_EQ(dialogos.Mensagens(), (QStringList{TF_DetailGrid5::IDS_1(), TF_DetailGrid5::IDS_1()}));
  EXPECT_EQ(ds.Estado(), TDataSet::TEstado::Navegacao);
  EXPECT_EQ(ds.Valor(QStringLiteral("nome")), QStringLiteral("Alcatra")) << "No drops the changes";
  EXPECT_EQ(Banco("select nome from terva.fw_cadastro where id = 1"), QStringLiteral("Alcatra"));
}

// The -3 breaks the table's check that qtd is at least 0, so the error comes from the database.
// The queued No answers the question on closing, which appears because the record is still changed
// after the failed save.
TEST_F(DetailGrid, AFailingSaveKeepsTheRecordInEditAndTheDatabaseUnchanged) {
  dialogos.RespondeMensagem(QMessageBox::No);
  dialogos.Responde(QStringLiteral("F_CadastroTeste"), [&](QDialog&) {
    // With the whole text selected, "-3" replaces the 10. Without the selection the minus would
    // toggle the sign of the number already there.
    tela.edtQtd->selectAll();
    QTest::keyClicks(tela.edtQtd, QStringLiteral("-3"));
    tela.B_Grava->click();
    // The error reaches the handler installed in SetUp instead of leaving click() as an exception.
    EXPECT_EQ(erros.size(), 1);
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(ds.Estado(), TDataSet::TEstado::Edicao);
    EXPECT_EQ(ds.Valor(QStringLiteral("qtd")).toDouble(), -3.0) << "the operator's input stays";
    // The failed save must not leave its transaction open.
    EXPECT_FALSE(TransacaoAtiva());
    tela.B_Sair->click();
    return tela.result();
  });
  tela.AlteraRegistro(&ds);
  EXPECT_EQ(Banco("select qtd from terva.fw_cadastro where id = 1").toInt(), 10);
}

TEST_F(DetailGrid, NewRecordIsSavedInsideTheTransactionWithOnCommit) {
  QList<QPair<int, bool>> commits;
  // Records the kind of commit and whether the transaction is still open at the moment of the
  // call. Saving the new record gives 0 and deleting gives 1, both with the transaction active.
  tela.OnCommit = [&](int tipo) { commits << qMakePair(tipo, TransacaoAtiva()); };
  dialogos.Responde(QStringLiteral("F_CadastroTeste"), [&](QDialog&) {
    QTest::keyClicks(tela.edtId, QStringLiteral("9"));
    QTest::keyClicks(tela.edtNome, QStringLiteral("Fraldinha"));
    tela.edtQtd->selectAll();
    QTest::keyClicks(tela.edtQtd, QStringLiteral("4.5"));
    tela.B_Grava->click();
    return tela.result();
  });
  EXPECT_EQ(tela.NovoRegistro(&ds), QDialog::Accepted);
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Banco("select nome || '/' || qtd from terva.fw_cadastro where id = 9"), QStringLiteral("Fraldinha/4.5"));
  EXPECT_EQ(commits, (QList<QPair<int, bool>>{{0, true}}));
  EXPECT_FALSE(ds.UpdatesPending());

  // Only one answer is queued, and it serves the first deletion. The second call passes false
  // together with No, and returns false without deleting.
  dialogos.RespondeMensagem(QMessageBox::Yes);
  ds.VaiPara(0);
  EXPECT_TRUE(tela.ExcluiRegistro(&ds, true, 0));
  EXPECT_EQ(commits.last(), qMakePair(1, true));
  EXPECT_FALSE(tela.ExcluiRegistro(&ds, false, QMessageBox::No));
  // Three rows from SetUp, plus the one inserted, minus the one deleted.
  EXPECT_EQ(Banco("select count(*) from terva.fw_cadastro").toInt(), 3);
}

TEST_F(DetailGrid, AUserWhoMayNotUpdateSeesTheRecordReadOnly) {
  // The last argument false makes the setting last for the session and not just for the
  // transaction. It therefore has to be set back to '0' further down, or it would reach the tests
  // that follow.
  TTestDatabase::Executa(modulo->Host(), "select set_config('terva.no_update', '1', false)");
  dialogos.Responde(QStringLiteral("F_CadastroTeste"), [&](QDialog&) {
    EXPECT_FALSE(tela.B_Novo->isEnabled());
    EXPECT_FALSE(tela.B_Grava->isEnabled());
    EXPECT_FALSE(tela.Grava1->isEnabled());
    EXPECT_FALSE(tela.Novo1->isEnabled());
    EXPECT_TRUE(tela.B_Sair->isEnabled());
    EXPECT_TRUE(tela.Sair1->isEnabled());
    EXPECT_EQ(tela.grade->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Typing into the read-only field must leave no change behind, otherwise closing would ask
    // about it.
    QTest::keyClicks(tela.edtNome, QStringLiteral("!!"));
    tela.B_Sair->click();
    EXPECT_FALSE(tela.isVisible()) << "closing asks nothing";
    return tela.result();
  });
  tela.AlteraRegistro(&ds);
  EXPECT_TRUE(tela.NO_Update);
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());
  EXPECT_EQ(Banco("select nome from terva.fw_cadastro where id = 1"), QStringLiteral("Alcatra"));

  TTestDatabase::Executa(modulo->Host(), "select set_config('terva.no_update', '0', false)");
  dialogos.Responde(QStringLiteral("F_CadastroTeste"), [&](QDialog&) {
    EXPECT_TRUE(tela.B_Grava->isEnabled()) << "the next NovoRegistro undoes the read-only display";
    EXPECT_TRUE(tela.Novo1->isEnabled());
    EXPECT_NE(tela.grade->editTriggers(), QAbstractItemView::NoEditTriggers);
    tela.B_Sair->click();
    return tela.result();
  });
  tela.NovoRegistro(&ds);
  // The control states kept for the read-only display are used up once they have been restored.
  EXPECT_EQ(tela.SavedObjectsCount(), 0);
}

// The second click has to replace the clause of the first, not add to it. The comment markers stay
// in the SQL, one of each, so that the next sort can be written too.
TEST_F(DetailGrid, SortingTwiceLeavesOneOrderByAtTheEnd) {
  tela.CliqueTitulo(tela.grade, 1);
  tela.CliqueTitulo(tela.grade, 2);
  const QStringList& sql = ds.SQL();
  EXPECT_EQ(sql.filter(QStringLiteral("/* Clausula ORDER BY */")).size(), 1);
  EXPECT_EQ(sql.filter(QStringLiteral("ORDER BY \"")).size(), 1);
  EXPECT_EQ(sql.last(), QStringLiteral("ORDER BY \"qtd\""));
  EXPECT_EQ(sql.filter(QStringLiteral("/* Clausula WHERE */")).size(), 1);
  QStringList nomes;
  for (int i = 0; i < ds.Linhas(); ++i) nomes << ds.ValorNaLinha(i, 1).toString();
  // Ordered by quantity: 5, 7, 10. Ordering by name would have put Alcatra first and Picanha last.
  EXPECT_EQ(nomes, (QStringList{"Picanha", "Cupim", "Alcatra"}));

  // A quote inside a column name is doubled within the quoted identifier, so a"b is written as
  // "a""b".
  QStringList comAspas{QStringLiteral("select 1 as \"a\"\"b\"")};
  ReescreveOrdenacao(comAspas, QStringLiteral("a\"b"));
  EXPECT_EQ(comAspas.last(), QStringLiteral("ORDER BY \"a\"\"b\""));
}

// The screen was built before the first change of language, so its texts have to be updated in
// place. The test ends on language 1 because the dispatcher belongs to the module that the suite
// shares.
TEST_F(DetailGrid, TemplateTextsFollowTheSessionLanguageLive) {
  TsiLangDispatcher* idioma = DataModule_Library->siLangDispatcher_Main;
  idioma->SetActiveLanguage(3);
  EXPECT_EQ(tela.B_Novo->text(), QStringLiteral("&New"));
  EXPECT_EQ(tela.Sair1->text(), QStringLiteral("E&xit"));
  EXPECT_EQ(TF_DetailGrid5::IDS_1(), QStringLiteral("Do you save record?"));
  idioma->SetActiveLanguage(2);
  EXPECT_EQ(tela.Exclui1->text(), QStringLiteral("&Borra"));
  EXPECT_EQ(TF_DetailGrid5::IDS_0(), QStringLiteral("Desea borrar el registro?"));
  idioma->SetActiveLanguage(1);
  EXPECT_EQ(tela.B_Novo->text(), QStringLiteral("&Novo"));
  EXPECT_EQ(tela.B_Grava->text(), QStringLiteral("&Grava"));
}

TEST_F(DetailGrid, RegistroAlteradoLooksAtStateValuesAndLargeObjects) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  TDataSet fechado(DataBase());
  EXPECT_FALSE(RegistroAlterado(&fechado));
  EXPECT_FALSE(RegistroAlterado(&ds)) << "browsing";

  ds.Edit();
  // The text "10" is given for a numeric field that holds 10, so the comparison has to go by value
  // and not by the type of the variant.
  ds.DefineValor(QStringLiteral("qtd"), QStringLiteral("10"));
  ds.DefineValor(QStringLiteral("nome"), QStringLiteral("Alcatra"));
  EXPECT_FALSE(RegistroAlterado(&ds)) << "typed back to the old values";
  ds.DefineValor(QStringLiteral("qtd"), 11);
  EXPECT_TRUE(RegistroAlterado(&ds));
  ds.DefineValor(QStringLiteral("qtd"), QVariant());
  EXPECT_TRUE(RegistroAlterado(&ds)) << "null against a value";
  // Back to browsing, so that each group of checks starts from a record without pending edits.
  ds.Cancel();

  ds.Insert();
  EXPECT_FALSE(RegistroAlterado(&ds)) << "an empty new record";
  ds.DefineValor(QStringLiteral("nome"), QStringLiteral("X"));
  EXPECT_TRUE(RegistroAlterado(&ds));
  ds.Cancel();

  ds.Edit();
  // The photo is null in the rows from SetUp and a null is assigned here, so comparing values
  // would find no difference. The assignment alone makes the record count as changed.
  ds.DefineValor(QStringLiteral("foto"), QVariant(QMetaType::fromType<QByteArray>()));
  EXPECT_TRUE(RegistroAlterado(&ds)) << "a large object counts by its modified flag";
  ds.Cancel();
  EXPECT_FALSE(RegistroAlterado(&ds));
}

// The controls inside the group box are there to show that the function goes down into containers.
// A plain QLineEdit stays enabled and turns read-only, while TNumEdit is disabled like the check
// box.
TEST(HabilitaControles, EditsTurnReadOnlyEntryControlsOffOthersStay) {
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* edit = new QLineEdit;
  auto* botao = new QPushButton;
  auto* grupo = new QGroupBox;
  auto* interno = new QVBoxLayout(grupo);
  auto* numero = new TNumEdit;
  auto* marca = new QCheckBox;
  auto* rotulo = new QLabel(QStringLiteral("Peso"));
  interno->addWidget(numero);
  interno->addWidget(marca);
  interno->addWidget(rotulo);
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(botao), static_cast<QWidget*>(grupo)})
    layout->addWidget(w);

  HabilitaControles(&janela, false);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_FALSE(botao->isEnabled());
  EXPECT_FALSE(numero->isEnabled());
  EXPECT_FALSE(marca->isEnabled());
  // In Qt a disabled parent disables its children as well, so turning the group off would also
  // have greyed the label inside it.
  EXPECT_TRUE(grupo->isEnabled());
  EXPECT_TRUE(rotulo->isEnabled());

  HabilitaControles(&janela, true);
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_TRUE(numero->isEnabled());
  EXPECT_TRUE(marca->isEnabled());
}

}  // namespace

// DBSync taking over the host's session rows, the language, the company the
// module sets when it connects by itself, the clock check and LibExit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "host/DataModule_Library.h"
#include "module/Modulo.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "station/TF_PesagemDesossa.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

// Plays the host: it opens a connection, leaves session rows on it and hands it to DBSync, then
// checks what the module took over. The database is shared by the suite, while each test gets its
// own host connection. Other tests let the module connect from its own parameters, or replace the
// clocks and the dialogs to see when the weighing list opens. Module state is global, so every
// teardown ends with LibExit before the host connection is closed.
class Sessao : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banco = new TTestDatabase; }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  void SetUp() override { host = banco->Conecta(QStringLiteral("host")); }
  // The module may still be bound to the host connection, so it is released first. The member
  // handle is then emptied, because Qt wants no handle in use when a connection is removed.
  void TearDown() override {
    modulo::LibExit();
    host.close();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("host"));
  }
  // The order goes into n_value. A failed assertion here returns only from this helper, and the
  // calling test runs on.
  void GravaLinha(const QString& nome, const QString& valor, int ordem) {
    QSqlQuery q(host);
    q.prepare(QStringLiteral("insert into terva.terva_session (name, c_value, n_value) values (?, ?, ?)"));
    q.addBindValue(nome);
    q.addBindValue(valor);
    q.addBindValue(ordem);
    ASSERT_TRUE(q.exec());
  }
  static TTestDatabase* banco;
  QSqlDatabase host;
};
TTestDatabase* Sessao::banco = nullptr;

TEST_F(Sessao, DBSyncTakesRowsInOrderStripsThePrefixAndDeletesThem) {
  // The rows are inserted in the order 3, 1, 2 so that only sorting by n_value puts LANGUAGE
  // before SERVER NAME. OTHER lacks the prefix and has to stay in the table.
  GravaLinha(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("plant-db"), 3);
  GravaLinha(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
  GravaLinha(QStringLiteral("OTHER"), QStringLiteral("kept"), 2);
  modulo::DBSync(&host);

  EXPECT_EQ(DataModule_Library->Database1.Params,
            QStringList({QStringLiteral("LANGUAGE=2"), QStringLiteral("SERVER NAME=plant-db")}));
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
  EXPECT_EQ(TTestDatabase::Valor(host, "select count(*) from terva.terva_session where name like '*BDE*%'").toInt(), 0);
  EXPECT_EQ(TTestDatabase::Valor(host, "select c_value from terva.terva_session where name = 'OTHER'").toString(),
            QStringLiteral("kept"));

  // A second DBSync with no new rows: empty list, Portuguese.
  modulo::DBSync(&host);
  EXPECT_TRUE(DataModule_Library->Database1.Params.isEmpty());
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
}

TEST_F(Sessao, LanguageOutsideOneToThreeFallsBackToPortuguese) {
  // A text, a number above the range, an empty value and one below it. DBSync deletes the row it
  // read, so each round sees just its own.
  for (const char* valor : {"x", "4", "", "0"}) {
    GravaLinha(QStringLiteral("*BDE*LANGUAGE"), QString::fromLatin1(valor), 1);
    modulo::DBSync(&host);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1) << valor;
  }
}

// Qt's own buttons speak the session's language: an undo question showed
// "Yes/No" to operators who read Portuguese.
TEST_F(Sessao, QtsOwnButtonsFollowTheSessionsLanguage) {
  const struct {
    const char* idioma;
    const char* sim;
    const char* nao;
  } casos[] = {{"1", "&Sim", "&Não"}, {"2", "&Sí", "&No"}, {"3", "&Yes", "&No"}, {"1", "&Sim", "&Não"}};
  for (const auto& c : casos) {
    GravaLinha(QStringLiteral("*BDE*LANGUAGE"), QString::fromLatin1(c.idioma), 1);
    modulo::DBSync(&host);
    QMessageBox pergunta(QMessageBox::Question, QStringLiteral("Atenção"), QStringLiteral("Desfazer?"),
                         QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(pergunta.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.sim)) << c.idioma;
    EXPECT_EQ(pergunta.button(QMessageBox::No)->text(), QString::fromUtf8(c.nao)) << c.idioma;
  }
}

TEST_F(Sessao, SessionRowsOfAnotherConnectionAreNeitherReadNorDeleted) {
  QSqlDatabase outra = banco->Conecta(QStringLiteral("outra"));
  {
    QSqlQuery q(outra);
    ASSERT_TRUE(q.exec("insert into terva.terva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)"));
  }
  modulo::DBSync(&host);
  EXPECT_TRUE(DataModule_Library->Database1.Params.isEmpty());
  // The count is taken on the other connection, where its row must still be present after the
  // host's DBSync.
  EXPECT_EQ(TTestDatabase::Valor(outra, "select count(*) from terva.terva_session").toInt(), 1);
  outra.close();
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("outra"));
}

TEST_F(Sessao, DBSyncOnAClosedConnectionRaisesAndLeavesTheModuleUsable) {
  QSqlDatabase fechada = host;
  // Copies of a QSqlDatabase share one connection, so this closes host too, and it has to be
  // opened again below.
  fechada.close();
  EXPECT_THROW(modulo::DBSync(&fechada), EBancoDados);
  ASSERT_TRUE(host.open());
  modulo::DBSync(&host);
  EXPECT_FALSE(RetornaUsuario().isEmpty());
}

TEST_F(Sessao, DBSyncWithANullHandleRaisesAClearErrorAndKeepsTheEarlierBinding) {
  modulo::DBSync(&host);
  try {
    modulo::DBSync(nullptr);
    // Unlike FAIL, this does not leave the test, so the checks on the earlier binding still run.
    ADD_FAILURE() << "a null handle was taken";
  } catch (const ETerva& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("conexão nula"))) << e.what();
  }
  EXPECT_TRUE(DataModule_Library->Database1.Adotada());
  EXPECT_EQ(RetornaUsuario(), QStringLiteral("TERVA"));
}

TEST_F(Sessao, OwnConnectionSetsRoleAndDefaultCompanyFallingBackToOne) {
  struct Caso {
    const char* empresa;
    double esperada;
  };
  for (const Caso& c : {Caso{"7", 7}, Caso{"abc", 1}, Caso{"", 1}}) {
    // No DBSync here, so there is no host connection to adopt and the module must connect from the
    // parameters. They have to be filled in before the first query.
    modulo::Inicia();
    TDatabase1& db = DataModule_Library->Database1;
    db.Params = {QStringLiteral("SERVER NAME=") + TTestDatabase::Socket(),
                 QStringLiteral("PORT=%1").arg(TTestDatabase::Porta()), QStringLiteral("DATABASE NAME=") + banco->Nome(),
                 QStringLiteral("USER NAME=terva"), QStringLiteral("DEFAULT COMPANY=") + QLatin1String(c.empresa)};
    EXPECT_EQ(RetornaEmpresa().toDouble(), c.esperada) << c.empresa;
    TQuery papel(QStringLiteral("select current_user"));
    papel.Open();
    // The login is terva but the session acts as terva_user, while the module still reports the
    // user as TERVA.
    EXPECT_EQ(papel.Value(0).toString(), QStringLiteral("terva_user"));
    EXPECT_EQ(RetornaUsuario(), QStringLiteral("TERVA"));
    modulo::LibExit();
  }
}

TEST_F(Sessao, LibExitWithoutDBSyncFreesEverything) {
  // The first call comes before this test has started the module and the last one after it is
  // already gone; both must do no harm, since TearDown calls LibExit once more.
  modulo::LibExit();
  modulo::Inicia();
  EXPECT_NE(DataModule_Library, nullptr);
  modulo::LibExit();
  EXPECT_EQ(DataModule_Library, nullptr);
  modulo::LibExit();
}

TEST(RelogiosConferem, ThreeHoursApartIsTheLimit) {
  // Times are counted in days, so 0.125 is 24 x 0.125 = 3 hours and still agrees. These values are
  // exact in binary, so the limit itself is not blurred by rounding; 1e-6 of a day, about 0.09
  // seconds, is already too far.
  const double servidor = 46000.5;
  struct Caso {
    double local;
    bool conferem;
  };
  for (const Caso& c : {Caso{servidor, true}, Caso{servidor + 0.125, true}, Caso{servidor - 0.125, true},
                        Caso{servidor + 0.125 + 1e-6, false}, Caso{servidor - 0.125 - 1e-6, false},
                        Caso{servidor + 1, false}})
    EXPECT_EQ(modulo::RelogiosConferem(servidor, c.local), c.conferem) << c.local - servidor;
}

class ClockCheck : public Sessao {
 protected:
  // DBSync binds the module to the host connection first, then the scripted dialogs take the place
  // of real ones so that no test waits for a person.
  void SetUp() override {
    Sessao::SetUp();
    modulo::DBSync(&host);
    TServicoDialogos::Instala(&dialogos);
  }
  // Undoes the setup in reverse. The dialog service must let go of the script before that member
  // is destroyed, and the replaced clocks must not reach later tests.
  void TearDown() override {
    TServicoDialogos::Instala(nullptr);
    modulo::RestauraRelogios();
    Sessao::TearDown();
  }
  void Relogios(double diferenca) {
    // The first clock stands still and the second is shifted by the difference, which is captured
    // by value because the function outlives this call.
    modulo::DefineRelogios({[] { return 46000.5; }, [diferenca] { return 46000.5 + diferenca; }});
  }
  TDialogosRoteirizados dialogos;
};

TEST_F(ClockCheck, ClocksWithinTheLimitShowTheListModally) {
  dialogos.Responde(QStringLiteral("F_PesagemDesossa"), [](QDialog&) {
    // This runs while the dialog is up, when the global pointer must be set; after the modal call
    // returns it must be null again.
    EXPECT_NE(F_PesagemDesossa, nullptr);
    return int(QDialog::Rejected);
  });
  Relogios(0.125);
  modulo::Ex_F_PesagemDesossa(true);
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());
  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_PesagemDesossa")});
  EXPECT_EQ(F_PesagemDesossa, nullptr);
}

TEST_F(ClockCheck, ClocksApartOnlyWarnInEitherDirection) {
  // 0.1251 of a day is 3 hours and about 9 seconds, just past the limit. Each direction gives one
  // warning, and the list does not open.
  for (double diferenca : {0.1251, -0.1251}) {
    dialogos.RespondeMensagem(QMessageBox::Ok);
    Relogios(diferenca);
    modulo::Ex_F_PesagemDesossa(true);
  }
  EXPECT_EQ(dialogos.Mensagens(),
            QStringList(2, QStringLiteral("Data/hora do servidor é muito diferente do computador local.")));
  EXPECT_TRUE(dialogos.DialogosExibidos().isEmpty());
}

TEST_F(ClockCheck, NonModalOpensEvenWithClocksADayApart) {
  // The same gap would stop a modal call, but the non-modal call neither warns nor refuses.
  Relogios(1.0);
  modulo::Ex_F_PesagemDesossa(false);
  ASSERT_NE(F_PesagemDesossa, nullptr);
  EXPECT_TRUE(F_PesagemDesossa->isVisible());
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());
}

TEST_F(ClockCheck, TheRealClocksOfThisMachineAgree) {
  // The test reads real time, so it also fails when the machine and the database server are more
  // than three hours apart.
  modulo::RestauraRelogios();
  dialogos.Responde(QStringLiteral("F_PesagemDesossa"), [](QDialog&) { return int(QDialog::Rejected); });
  modulo::Ex_F_PesagemDesossa(true);
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());
}

}  // namespace

namespace {

TEST(TraducaoGrade, TheSecondLanguageIsTheFilesSecondSection) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("traducaodevexpress.ini"));
  QFile ini(arquivo);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
  ini.write("; grid texts\n[Portuguese]\nscxGridNoDataInfoText=<Nenhum dado para exibir>\n\n"
            "[English]\nscxGridNoDataInfoText=<No data to display>\n"
            "[Espanol]\nscxGridNoDataInfoText=<No hay datos>\n");
  // Closing writes out the buffered text, which must be on disk before the localizer reads the
  // file.
  ini.close();
  TcxLocalizer localizador;
  localizador.LoadFromFile(arquivo);
  // Languages keep the order of the file; sorted by name, English would come first and index 1
  // would be Espanol.
  EXPECT_EQ(localizador.Languages(), (QStringList{"Portuguese", "English", "Espanol"}));
  // The index counts from 0, so 1 picks English.
  localizador.SetLanguageIndex(1);
  localizador.Activate();
  EXPECT_EQ(localizador.Texto(QStringLiteral("scxGridNoDataInfoText"), QStringLiteral("padrão")),
            QStringLiteral("<No data to display>"));
  // A key the section lacks gives back the caller's default text.
  EXPECT_EQ(localizador.Texto(QStringLiteral("outro"), QStringLiteral("padrão")), QStringLiteral("padrão"));
}

}  // namespace

// The error dialog against the real database: translation of a real
// constraint violation, the technical text on the clipboard, the accounting
// path with its clean-up, a failing translation, and errors escaping screen
// handlers of a real screen reaching the dialog instead of Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <functional>

#include "host/DataModule_Library.h"
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/RelatorioBandas.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "framework/TDataSet.h"
#include "host/Query.h"
#include "module/TF_Erro.h"
#include "module/TF_ProcessarContabilizacaoInconsistencia.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

// Feeds F_Erro->Translate with errors caught from real statements and with hand-made ETerva texts,
// then checks what the operator would see. The whole suite shares one TModuloNoBanco, while the
// scripted dialog service belongs to the fixture and is new for each test. A test scripts the
// dialog's answer first, with EsperaErro or Responde, then calls Translate, then compares the
// captured memo, the clipboard or the inconsistency rows. Tests that point Database1 at another
// session must hand it back to modulo->Host() before they end, because later tests work through
// the same module.
class Erro : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modulo = new TModuloNoBanco;
    TTestDatabase::CriaTabelaDaEstacao(modulo->Host(),
                                       QStringLiteral("terva.erro_teste (codigo numeric primary key, descricao varchar(40))"));
    // Code 100 is taken from here on, so a second insert of it breaks the primary key; the
    // open-transaction test updates this same row.
    TTestDatabase::Executa(modulo->Host(), QStringLiteral("insert into terva.erro_teste values (100, 'Consumo na Desossa')"));
  }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  void SetUp() override {
    TServicoDialogos::Instala(&dialogos);
    // The switch is a database row that outlives a test, so it is put back to off before each one;
    // tests that need inconsistencies turn it on themselves.
    ContabilizaOnline(false);
  }
  // The service was given the address of a fixture member, which dies with the fixture, so the
  // pointer must be taken out first.
  void TearDown() override { TServicoDialogos::Instala(nullptr); }

  // The error of a real statement, as an operation would let it pass.
  static EBancoDados ErroDe(const QString& sql) {
    try {
      TQuery(sql).Exec();
    } catch (const EBancoDados& e) {
      // Returned as a copy, because the caught object ends with the handler.
      return e;
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so an empty error is still
    // returned to the caller.
    ADD_FAILURE() << "no error from " << sql.toStdString();
    return EBancoDados({}, {}, {});
  }
  // What TF_Erro showed the next time it appears.
  void EsperaErro(QString* memo) {
    // The text is written through the pointer while the dialog is up, so the caller's string must
    // outlive the next Translate and holds nothing useful before it.
    dialogos.Responde(QStringLiteral("F_Erro"), [memo](QDialog& d) {
      *memo = d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
      return int(QDialog::Accepted);
    });
  }
  static void ContabilizaOnline(bool sim) {
    // Types 100 and 200 change together and lose their account whichever way the switch goes. With
    // it on, the accounting tests below count two inconsistency rows.
    TTestDatabase::Executa(modulo->Host(),
                           QStringLiteral("update terva_mat.tipo_movimentacao set contabiliza_online = %1, "
                                          "conta_contabil = null where codigo_tipo_movimentacao in (100, 200)")
                               .arg(sim ? 1 : 0));
  }
  static int Inconsistencias() {
    // Counts the whole table, so an expected zero means that no rows were left by this test or by
    // an earlier one.
    return TTestDatabase::Valor(modulo->Host(),
                                QStringLiteral("select count(*) from terva_fis.inconsistencia_contabilizacao"))
        .toInt();
  }

  static TModuloNoBanco* modulo;
  TDialogosRoteirizados dialogos;
};
TModuloNoBanco* Erro::modulo = nullptr;

TEST_F(Erro, ConstraintViolationShowsTheDatabasesTextAndKeepsTheTechnicalOne) {
  // The insert repeats code 100 from the suite's set-up. That value comes back in the translated
  // text as "(100)", while sMensagemTecnica keeps the server's own wording.
  const EBancoDados erro = ErroDe(QStringLiteral(
      "insert into terva.erro_teste (codigo, descricao) values (100, 'x')"));
  QString memo;
  EsperaErro(&memo);
  F_Erro->Translate(nullptr, erro);
  EXPECT_EQ(memo, QStringLiteral("Registro duplicado! Já existe um registro com o valor informado (100)."));
  EXPECT_TRUE(F_Erro->sMensagemTecnica.contains(QLatin1String("duplicate key value"))) << F_Erro->sMensagemTecnica.toStdString();

  F_Erro->Copiarinformaestcnicas1->trigger();
  // Compared for equality, so the order of the two blocks, the blank line between them and the
  // final line break are all part of the contract.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("****** Mensagem Exibida ******\n") + memo +
                QStringLiteral("\n\n****** Mensagem Técnica ******\n") + erro.Mensagem() + QLatin1Char('\n'));
}

TEST_F(Erro, TwoErrorsInARowShowAndCopyOnlyTheSecond) {
  QString primeiro, segundo;
  EsperaErro(&primeiro);
  F_Erro->Translate(nullptr, ETerva(QStringLiteral("Primeiro erro\ncom duas linhas")));
  // A script answers one appearance of the dialog, so the second Translate needs its own.
  EsperaErro(&segundo);
  F_Erro->Translate(nullptr, ETerva(QStringLiteral("Segundo erro")));
  EXPECT_EQ(primeiro, QStringLiteral("Primeiro erro"));  // the database keeps the first line of a plain text
  EXPECT_EQ(segundo, QStringLiteral("Segundo erro"));
  F_Erro->Copiarinformaestcnicas1->trigger();
  const QString copiado = QGuiApplication::clipboard()->text();
  // F_Erro lives on between the two calls. Ending in the second text and holding no "Primeiro"
  // shows that the stored technical text was replaced, not appended to.
  EXPECT_TRUE(copiado.endsWith(QStringLiteral("****** Mensagem Técnica ******\nSegundo erro\n"))) << copiado.toStdString();
  EXPECT_FALSE(copiado.contains(QLatin1String("Primeiro")));
}

TEST_F(Erro, FailingTranslationShowsTheRawTextWithANoteThatSaysWhy) {
  struct TCaso {
    const char* nome;
    std::function<void()> prepara;
    std::function<void()> desfaz;
    const char* nota;
  };
  // Declared outside the table because prepara and desfaz of the second case share it by
  // reference: the session must stay reachable from one call to the other.
  QSqlDatabase perdida;
  const TCaso casos[] = {
      {"transaction aborted by an earlier error",
       [] {
         // After the division by zero PostgreSQL refuses further statements in this transaction
         // until the rollback, so the translation cannot query. QSqlQuery::exec reports failure by
         // its return value, so nothing is thrown here.
         QSqlQuery(modulo->Host()).exec(QStringLiteral("begin"));
         QSqlQuery(modulo->Host()).exec(QStringLiteral("select 1/0"));
       },
       [] { QSqlQuery(modulo->Host()).exec(QStringLiteral("rollback")); },
       "a transação em andamento foi abortada por um erro anterior"},
      {"session ended by the server",
       [&] {
         // The order counts: the session tells its own backend number while alive, a second
         // connection ends that backend, and only then does Database1 take the dead session. The
         // 5000 makes the server wait up to five seconds for the backend to be gone.
         perdida = modulo->Banco().Conecta(QStringLiteral("erro_perdida"));
         const int backend = TTestDatabase::Valor(perdida, QStringLiteral("select pg_backend_pid()")).toInt();
         QSqlDatabase admin = modulo->Banco().ConectaAdmin(QStringLiteral("erro_admin"));
         TTestDatabase::Executa(admin, QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(backend));
         admin.close();
         DataModule_Library->Database1.Adota(perdida);
       },
       [&] {
         // Database1 goes back to the living session before the dead one is closed. The handle is
         // then emptied, because Qt wants no QSqlDatabase object left on a connection when
         // removeDatabase is called.
         DataModule_Library->Database1.Adota(modulo->Host());
         perdida.close();
         perdida = QSqlDatabase();
         QSqlDatabase::removeDatabase(QStringLiteral("erro_perdida"));
         QSqlDatabase::removeDatabase(QStringLiteral("erro_admin"));
       },
       "Não foi possível acessar o banco de dados"},
  };
  for (const TCaso& caso : casos) {
    caso.prepara();
    QString memo;
    EsperaErro(&memo);
    F_Erro->Translate(nullptr, ETerva(QStringLiteral("division by zero")));
    // The memo is already captured, so the session can be restored before the checks and the next
    // case starts from a working one.
    caso.desfaz();
    // The untranslated text must come first, then a blank line, then the note; the notes hold
    // accented letters, hence fromUtf8 below.
    EXPECT_TRUE(memo.startsWith(QStringLiteral("division by zero\n\n"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromUtf8(caso.nota))) << caso.nome << ": " << memo.toStdString();
  }
}

TEST_F(Erro, TranslationInsideAnOpenTransactionLeavesItUsable) {
  TTransacao transacao;
  // This uncommitted change is the probe: had Translate aborted or rolled back the transaction,
  // the final select would still read "Consumo na Desossa" instead of "Consumo".
  TQuery(QStringLiteral("update terva.erro_teste set descricao = 'Consumo' where codigo = 100")).Exec();
  QString memo;
  EsperaErro(&memo);
  F_Erro->Translate(nullptr, ETerva(QStringLiteral("qualquer coisa")));
  transacao.Commit();
  EXPECT_EQ(TTestDatabase::Valor(modulo->Host(), QStringLiteral("select descricao from terva.erro_teste where codigo = 100"))
                .toString(),
            QStringLiteral("Consumo"));
}

TEST_F(Erro, AccountingErrorListsPrintsAndClearsTheInconsistencies) {
  ContabilizaOnline(true);
  QTemporaryDir pasta;
  const QString pdf = pasta.filePath(QStringLiteral("inconsistencias.pdf"));
  // Set before Translate, because the print button is pressed while that call is still running.
  DefineImpressoraArquivo(pdf);
  int linhas = 0;
  QString total;
  dialogos.Responde(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), [&](QDialog& d) {
    auto& tela = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
    // Row count and total are copied out while the dialog is up, so the checks after Translate
    // need not touch the form.
    linhas = tela.cxGrid1->model()->rowCount();
    total = tela.cxGrid1Rodape->text();
    EXPECT_EQ(tela.cxGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Empresa"));
    // Printed before the dialog is answered, since the rows are gone once Translate returns.
    tela.B_Imprime->click();
    return int(QDialog::Accepted);
  });
  const EBancoDados erro = ErroDe(QStringLiteral(
      "insert into terva_ven.conta_corrente_produto (sequencial_conta_corrente, codigo_tipo_movimentacao) "
      "values (999999, 100)"));
  ASSERT_TRUE(erro.Mensagem().contains(QLatin1String("CTB_ONLINE"))) << erro.Mensagem().toStdString();
  // The word has to sit inside the message and not at its start, so that this case covers finding
  // it anywhere in the text. ASSERT stops here because an ordinary error would open a dialog with
  // no script.
  ASSERT_FALSE(erro.Mensagem().startsWith(QLatin1String("CTB_ONLINE")));
  F_Erro->Translate(nullptr, erro);
  // Later tests must not go on printing into the temporary folder, which is deleted with pasta.
  DefineImpressoraArquivo({});

  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
  EXPECT_EQ(linhas, 2);
  EXPECT_EQ(total, QStringLiteral("Total:2"));
  // QFile::size gives 0 for a file that does not exist, so this also catches a report that was
  // never written.
  EXPECT_GT(QFile(pdf).size(), 1000);
  EXPECT_EQ(Inconsistencias(), 0);
  // Keep a picture of the printed report for a look by eye.
  QFile::remove(QStringLiteral("/tmp/inconsistencias.pdf"));
  // QFile::copy refuses to overwrite, hence the remove before it; the copy must be made while
  // pasta still exists.
  QFile::copy(pdf, QStringLiteral("/tmp/inconsistencias.pdf"));
}

TEST_F(Erro, AccountingPathCleansUpWithoutRowsAndWhenTheListFails) {
  // No inconsistencies: nothing is shown at all (an unscripted dialog fails the test).
  F_Erro->Translate(nullptr, ETerva(QStringLiteral("ORA-20000: CTB_ONLINE falhou")));
  EXPECT_TRUE(dialogos.DialogosExibidos().isEmpty());
  EXPECT_EQ(Inconsistencias(), 0);

  // The list fails while shown: the rows are cleared all the same and the
  // failure goes on.
  ContabilizaOnline(true);
  // The return type is spelled out because the body only throws: without a return statement it
  // would be deduced as void.
  dialogos.Responde(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), [&](QDialog&) -> int {
    // Seeing two rows here gives the later zero its meaning: they were there and were cleared.
    EXPECT_EQ(Inconsistencias(), 2);
    throw ETerva(QStringLiteral("impressora sem papel"));
  });
  EXPECT_THROW(F_Erro->Translate(nullptr, ETerva(QStringLiteral("x CTB_ONLINE y"))), ETerva);
  EXPECT_EQ(Inconsistencias(), 0);
}

TEST_F(Erro, LowerCaseAccountingWordIsAnOrdinaryError) {
  ContabilizaOnline(true);
  QString memo;
  EsperaErro(&memo);
  F_Erro->Translate(nullptr, ETerva(QStringLiteral("falha ctb_online")));
  // The word is matched with its case, so the ordinary dialog appears although online accounting
  // is on.
  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_Erro")});
  EXPECT_EQ(Inconsistencias(), 0);
}

// A real screen's handler failing on a real database error: the release
// login's OK, by its button and by Enter in the password field, on a session
// the server ended. The error reaches the installed dialog instead of Qt and
// the login stays open for another try.
TEST_F(Erro, ErrorsEscapingAScreensHandlersReachTheInstalledDialog) {
  const struct {
    const char* nome;
    std::function<void(TF_LoginLiberacaoPesagemDesossa&)> confirma;
  } casos[] = {
      {"OK clicked", [](TF_LoginLiberacaoPesagemDesossa& l) { QTest::mouseClick(l.SpeedButton2, Qt::LeftButton); }},
      {"Enter in the password", [](TF_LoginLiberacaoPesagemDesossa& l) { QTest::keyClick(l.Edit2, Qt::Key_Return); }},
  };
  // Shown and filled in while the session is alive; the session ends before
  // the operator confirms (OK asks it for the station's login).
  std::vector<std::unique_ptr<TF_LoginLiberacaoPesagemDesossa>> logins;
  // Entry i of logins belongs to entry i of casos; the second loop relies on that pairing.
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    auto& login = *logins.emplace_back(std::make_unique<TF_LoginLiberacaoPesagemDesossa>());
    login.setAttribute(Qt::WA_DontShowOnScreen);
    login.show();
    login.Edit1->setText(QStringLiteral("supervisor"));
    login.Edit2->setFocus();
    QTest::keyClicks(login.Edit2, qEnvironmentVariable("DEBONING_SUPERVISOR_PASSWORD", QStringLiteral("supervisor")));
  }
  QSqlDatabase perdida = modulo->Banco().Conecta(QStringLiteral("erro_login_perdida"));
  // The connection is opened again after each failure: each OK meets a
  // session ended just before it.
  const auto encerra = [&] {
    // This must come first, as the backend number can be asked only of a living session.
    RestabeleceConexao(perdida);
    const int backend = TTestDatabase::Valor(perdida, QStringLiteral("select pg_backend_pid()")).toInt();
    {
      // The inner block destroys the admin handle before removeDatabase is called on its
      // connection.
      QSqlDatabase admin = modulo->Banco().ConectaAdmin(QStringLiteral("erro_login_admin"));
      TTestDatabase::Executa(admin, QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(backend));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("erro_login_admin"));
  };
  DataModule_Library->Database1.Adota(perdida);

  for (std::size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].nome);
    TF_LoginLiberacaoPesagemDesossa& login = *logins[i];
    // Empties the record of shown dialogs, so that the comparison below sees this case's alone.
    dialogos.Limpa();
    QString memo;
    EsperaErro(&memo);
    encerra();
    casos[i].confirma(login);
    EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_Erro")});
    EXPECT_FALSE(memo.trimmed().isEmpty());
    EXPECT_TRUE(login.isVisible()) << "a failed OK does not close the login";
    QTest::mouseClick(login.SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(login.isVisible()) << "Cancela still answers";
  }

  DataModule_Library->Database1.Adota(modulo->Host());
  perdida.close();
  perdida = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("erro_login_perdida"));
}

}  // namespace

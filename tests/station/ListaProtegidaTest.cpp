// The list's handlers on a session the server has ended: a real click, in a
// real event loop, reaches the module's error handler instead of Qt, and the
// screen goes on answering.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "host/Erros.h"
#include "host/Query.h"
#include "tests/station/EstacaoFixture.h"

namespace {

class ListaProtegida : public TEstacaoNoBanco {
 protected:
  void SetUp() override {
    TEstacaoNoBanco::SetUp();
    DefineManipuladorErros([this](QObject* sender, const std::exception& erro) {
      remetentes << sender;
      erros << TextoDoErro(erro);
    });
  }
  void TearDown() override {
    DefineManipuladorErros({});
    TEstacaoNoBanco::TearDown();
  }
  // Ends the module's database session from a second connection, as an
  // administrator or a restarted server does.
  void EncerraSessaoNoServidor() {
    const int pid = Valor(QStringLiteral("select pg_backend_pid()")).toInt();
    {
      QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("encerra"));
      EXPECT_TRUE(TTestDatabase::Valor(admin, QStringLiteral("select pg_terminate_backend(%1)").arg(pid)).toBool());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("encerra"));
  }
  QList<QObject*> remetentes;
  QStringList erros;
};

TEST_F(ListaProtegida, LocalizarOnASessionEndedByTheServerReachesTheHandlerAndTheListGoesOn) {
  TF_PesagemDesossa& lista = AbreLista();
  ASSERT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
  EncerraSessaoNoServidor();

  QTest::mouseClick(lista.B_Localiza, Qt::LeftButton);
  ASSERT_EQ(erros.size(), 1);
  EXPECT_EQ(remetentes.value(0), &lista);
  EXPECT_FALSE(erros[0].isEmpty());

  // Still alive: the next click finds the connection opened again.
  QTest::mouseClick(lista.B_Localiza, Qt::LeftButton);
  EXPECT_EQ(erros.size(), 1) << erros.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(lista.isVisible());
  QTest::mouseClick(lista.B_Sair, Qt::LeftButton);
  EXPECT_FALSE(lista.isVisible());
}

// The statement that meets the ended session fails with a text the operator
// can read, without the statement or the server's words; the next ones run
// on the connection opened again.
TEST_F(ListaProtegida, StatementsOnASessionEndedByTheServerCarryAText) {
  EncerraSessaoNoServidor();
  try {
    TQuery(QStringLiteral("select 1")).Open();
    ADD_FAILURE() << "a statement on an ended session succeeded";
  } catch (const EConexaoPerdida& erro) {
    EXPECT_TRUE(erro.Mensagem().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida")));
    EXPECT_FALSE(erro.Mensagem().contains(QStringLiteral("select")));
  }
  EXPECT_NO_THROW(TQuery(QStringLiteral("select 2")).Open());
}

// A failure inside a modal dialog's own event loop: the release login that
// "Encerrar Ordem" opens, run by the real dialog service, with the session
// ended before its OK. The login's handler fails, the error reaches the
// module's handler instead of Qt, and the dialog still answers "Cancela".
TEST_F(ListaProtegida, TheReleaseLoginsOkOnAnEndedSessionReachesTheHandlerInsideItsOwnLoop) {
  TF_PesagemDesossa& lista = AbreLista();
  ASSERT_TRUE(lista.B_Encerra->isVisible());
  SelecionaOrdem(2);
  EncerraSessaoNoServidor();
  TServicoDialogos::Instala(nullptr);

  bool loginVisto = false;
  bool fechouComCancela = false;
  bool liberadoAposCancela = true;
  QTimer operador;
  operador.setInterval(20);
  QObject::connect(&operador, &QTimer::timeout, [&] {
    auto* login = qobject_cast<TF_LoginLiberacaoPesagemDesossa*>(QApplication::activeModalWidget());
    if (!login || loginVisto) return;
    loginVisto = true;
    login->Edit1->setText(QStringLiteral("supervisor"));
    QTest::keyClicks(login->Edit2, qEnvironmentVariable("DEBONING_SUPERVISOR_PASSWORD", QStringLiteral("supervisor")));
    // Showing the login asks nothing of the server; OK asks the ended
    // session for the releaser's code.
    const qsizetype antes = erros.size();
    QTest::mouseClick(login->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(erros.size(), antes + 1);
    EXPECT_EQ(remetentes.value(antes), login);
    EXPECT_TRUE(login->isVisible()) << "the failed OK must leave the dialog open";
    QTest::mouseClick(login->SpeedButton1, Qt::LeftButton);
    fechouComCancela = !login->isVisible();
    liberadoAposCancela = login->Conected;
  });
  operador.start();
  QTest::mouseClick(lista.B_Encerra, Qt::LeftButton);
  operador.stop();
  TServicoDialogos::Instala(&dialogos);

  EXPECT_TRUE(loginVisto) << "the release login never opened";
  EXPECT_TRUE(fechouComCancela);
  EXPECT_FALSE(liberadoAposCancela) << "a cancelled login must release nothing, even after a failed OK";
  ASSERT_FALSE(erros.isEmpty());
  for (const QString& e : erros) EXPECT_FALSE(e.trimmed().isEmpty());
  EXPECT_TRUE(lista.isVisible());
}

}  // namespace

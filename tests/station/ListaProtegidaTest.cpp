// The list's handlers on a session the server has ended: a real click, in a
// real event loop, reaches the module's error handler instead of Qt, and the
// screen goes on answering.
#include <QTest>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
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

  // Still alive: a second click fails the same way, then "Sair" closes it.
  QTest::mouseClick(lista.B_Localiza, Qt::LeftButton);
  EXPECT_EQ(erros.size(), 2);
  ASSERT_TRUE(lista.isVisible());
  QTest::mouseClick(lista.B_Sair, Qt::LeftButton);
  EXPECT_FALSE(lista.isVisible());
}

}  // namespace

// Proving a user's password with a second connection to the real server.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "framework/TF_Mensagem.h"
#include "framework/TF_VerificaSenha.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

QString SenhaSupervisor() {
  const QString s = qEnvironmentVariable("DEBONING_SUPERVISOR_PASSWORD");
  return s.isEmpty() ? QStringLiteral("supervisor") : s;
}

// A loopback port nobody listens on.
int PortaFechada() {
  QTcpServer servidor;
  servidor.listen(QHostAddress::LocalHost);
  return servidor.serverPort();
}

class Credenciais : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { modulo = new TModuloNoBanco; }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  void SetUp() override { TServicoDialogos::Instala(&dialogos); }
  void TearDown() override { TServicoDialogos::Instala(nullptr); }

  // Every text the operator could see, to prove the password is never among them.
  QString TudoExibido() const {
    return (dialogos.TextosExibidos() + dialogos.Mensagens()).join(QLatin1Char('\n'));
  }

  static TModuloNoBanco* modulo;
  TDialogosRoteirizados dialogos;
};
TModuloNoBanco* Credenciais::modulo = nullptr;

struct TCasoSenha {
  const char* nome;
  const char* usuario;
  QString senha;
  bool servidorFechado;
  bool conecta;
  const char* mensagem;
};

TEST_F(Credenciais, VerificaSenhaAcceptsOnlyTheRightPairAndSaysWhyItRefuses) {
  const TCasoSenha casos[] = {
      // Typed in capitals: sent in lower case, as the host's passwords are.
      {"right", "supervisor", SenhaSupervisor().toUpper(), false, true, nullptr},
      {"wrong password", "SUPERVISOR", QStringLiteral("nao-e-esta"), false, false, "Senha e usuário não combinam !"},
      {"unknown user", "NINGUEM_AQUI", QStringLiteral("qualquer"), false, false,
       "Usuário não cadastrado no banco de dados !"},
      {"server down", "SUPERVISOR", SenhaSupervisor(), true, false,
       "Servidor do banco de dados inacessível. Tente novamente !"},
  };
  for (const TCasoSenha& caso : casos) {
    dialogos.Limpa();
    TF_VerificaSenha dialogo;
    if (caso.servidorFechado) dialogo.Database_Login.DefineServidor(QStringLiteral("127.0.0.1"), PortaFechada());
    if (caso.mensagem) dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog& d) {
      static_cast<TF_Mensagem&>(d).btnOkMsg->click();
      return d.result();
    });
    bool ficouAberto = false;
    dialogos.Responde(QStringLiteral("F_VerificaSenha"), [&](QDialog&) {
      EXPECT_EQ(dialogo.Usuario->text(), QStringLiteral("TERVA")) << "starts with the current user";
      dialogo.Usuario->clear();
      QTest::keyClicks(dialogo.Usuario, QString::fromLatin1(caso.usuario).toLower());
      EXPECT_EQ(dialogo.Usuario->text(), QString::fromLatin1(caso.usuario).toUpper());
      QTest::keyClicks(dialogo.Senha, caso.senha);
      dialogo.SpeedButton2->click();
      EXPECT_TRUE(dialogo.Senha->text().isEmpty()) << "the password leaves the field at once";
      ficouAberto = dialogo.isVisible();
      if (ficouAberto) dialogo.SpeedButton1->click();
      return dialogo.result();
    });
    ExecutaDialogo(dialogo);
    EXPECT_EQ(dialogo.Conectou, caso.conecta) << caso.nome;
    EXPECT_EQ(dialogo.Database_Login.Conectada(), caso.conecta) << caso.nome;
    EXPECT_EQ(ficouAberto, !caso.conecta) << caso.nome << ": a refusal keeps the dialog for another try";
    if (caso.mensagem) {
      ASSERT_EQ(dialogos.DialogosExibidos(), (QStringList{"F_VerificaSenha", "F_Mensagem"})) << caso.nome;
      EXPECT_TRUE(dialogos.TextosExibidos().last().contains(QString::fromUtf8(caso.mensagem))) << caso.nome;
    }
    EXPECT_FALSE(TudoExibido().contains(caso.senha, Qt::CaseInsensitive)) << caso.nome;
  }
}

TEST_F(Credenciais, ReleaseLoginClosesEitherWayAndTellsTheCallerWho) {
  struct TCaso {
    const char* nome;
    QString senha;
    bool conecta;
    TResultadoLogin recusa;
  };
  const TCaso casos[] = {
      {"right", SenhaSupervisor(), true, TResultadoLogin::Conectado},
      {"wrong", QStringLiteral("errada"), false, TResultadoLogin::SenhaIncorreta},
      {"empty", QString(), false, TResultadoLogin::SenhaIncorreta},
  };
  for (const TCaso& caso : casos) {
    dialogos.Limpa();
    TF_LoginLiberacaoPesagemDesossa dialogo;
    dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), [&](QDialog&) {
      dialogo.Edit1->setText(QStringLiteral("SUPERVISOR"));
      QTest::keyClicks(dialogo.Edit2, caso.senha);
      dialogo.Edit2->setFocus();
      QTest::keyClick(dialogo.Edit2, Qt::Key_Return);  // Enter anywhere is "&OK"
      EXPECT_FALSE(dialogo.isVisible()) << caso.nome;
      return dialogo.result();
    });
    ExecutaDialogo(dialogo);
    EXPECT_EQ(dialogo.Conected, caso.conecta) << caso.nome;
    EXPECT_EQ(dialogo.Database_Login.Conectada(), caso.conecta) << caso.nome;
    EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{"F_LoginLiberacaoPesagemDesossa"}) << "refusals are not shown";
    if (caso.conecta) {
      EXPECT_EQ(dialogo.Username, QStringLiteral("SUPERVISOR"));
      EXPECT_EQ(dialogo.UserCode,
                TTestDatabase::Valor(modulo->Host(), "select oid from pg_roles where rolname = 'supervisor'").toInt());
    } else {
      EXPECT_EQ(dialogo.Recusa, caso.recusa) << caso.nome;
      EXPECT_TRUE(dialogo.Username.isEmpty());
    }
  }
}

TEST(ApagaSegredo, OverwritesAndEmpties) {
  QString senha = QString::fromLatin1("segredo");  // a string of its own, as a field's text is
  const QChar* dados = senha.constData();
  ApagaSegredo(senha);
  EXPECT_TRUE(senha.isEmpty());
  EXPECT_EQ(dados[0], QChar(u'\0'));
}

}  // namespace

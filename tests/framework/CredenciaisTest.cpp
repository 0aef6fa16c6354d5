// Proving a user's password with a second connection to the real server.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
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

// What the module logged meanwhile.
class TLogCapturado {
 public:
  TLogCapturado() { anterior_ = qInstallMessageHandler(&TLogCapturado::Guarda); }
  ~TLogCapturado() { qInstallMessageHandler(anterior_); }
  static QString Texto() { return Linhas().join(QLatin1Char('\n')); }
  static void Limpa() { Linhas().clear(); }

 private:
  static QStringList& Linhas() {
    static QStringList linhas;
    return linhas;
  }
  static void Guarda(QtMsgType, const QMessageLogContext&, const QString& texto) { Linhas() << texto; }
  QtMessageHandler anterior_;
};

// A loopback port that takes connections and never answers: a hung server.
class TServidorMudo : public QThread {
 public:
  TServidorMudo() {
    servidor_.listen(QHostAddress::LocalHost);
    servidor_.moveToThread(this);
  }
  int Porta() const { return servidor_.serverPort(); }

 private:
  QTcpServer servidor_;
};

struct TCasoSenha {
  const char* nome;
  const char* usuario;
  QString senha;
  enum { Normal, Fechado, Mudo } servidor;
  bool conecta;
};

TEST_F(Credenciais, VerificaSenhaAcceptsOnlyTheRightPairAndRefusesAllElseAlike) {
  TServidorMudo mudo;
  const TCasoSenha casos[] = {
      // Typed in capitals: sent in lower case, as the host's passwords are.
      {"right", "supervisor", SenhaSupervisor().toUpper(), TCasoSenha::Normal, true},
      {"wrong password", "SUPERVISOR", QStringLiteral("nao-e-esta"), TCasoSenha::Normal, false},
      {"unknown user", "NINGUEM_AQUI", QStringLiteral("qualquer"), TCasoSenha::Normal, false},
      {"server down", "SUPERVISOR", QStringLiteral("senha-de-teste"), TCasoSenha::Fechado, false},
      {"server hung", "SUPERVISOR", QStringLiteral("senha-de-teste"), TCasoSenha::Mudo, false},
  };
  TLogCapturado log;
  for (const TCasoSenha& caso : casos) {
    dialogos.Limpa();
    TLogCapturado::Limpa();
    TF_VerificaSenha dialogo;
    if (caso.servidor == TCasoSenha::Fechado)
      dialogo.Database_Login.DefineServidor(QStringLiteral("127.0.0.1"), PortaFechada());
    if (caso.servidor == TCasoSenha::Mudo) dialogo.Database_Login.DefineServidor(QStringLiteral("127.0.0.1"), mudo.Porta());
    if (!caso.conecta) dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog& d) {
      static_cast<TF_Mensagem&>(d).btnOkMsg->click();
      return d.result();
    });
    bool ficouAberto = false;
    qint64 espera = 0;
    dialogos.Responde(QStringLiteral("F_VerificaSenha"), [&](QDialog&) {
      EXPECT_EQ(dialogo.Usuario->text(), QStringLiteral("TERVA")) << "starts with the current user";
      dialogo.Usuario->clear();
      QTest::keyClicks(dialogo.Usuario, QString::fromLatin1(caso.usuario).toLower());
      EXPECT_EQ(dialogo.Usuario->text(), QString::fromLatin1(caso.usuario).toUpper());
      QTest::keyClicks(dialogo.Senha, caso.senha);
      // The main session fails every statement from here on: a refusal must not need it.
      TTestDatabase::Executa(modulo->Host(), QStringLiteral("begin"));
      QSqlQuery(modulo->Host()).exec(QStringLiteral("select 1/0"));
      QElapsedTimer relogio;
      relogio.start();
      dialogo.SpeedButton2->click();
      espera = relogio.elapsed();
      TTestDatabase::Executa(modulo->Host(), QStringLiteral("rollback"));
      EXPECT_TRUE(dialogo.Senha->text().isEmpty()) << "the password leaves the field at once";
      ficouAberto = dialogo.isVisible();
      if (ficouAberto) dialogo.SpeedButton1->click();
      return dialogo.result();
    });
    ExecutaDialogo(dialogo);
    EXPECT_EQ(dialogo.Conectou, caso.conecta) << caso.nome;
    EXPECT_EQ(dialogo.Database_Login.Conectada(), caso.conecta) << caso.nome;
    EXPECT_EQ(ficouAberto, !caso.conecta) << caso.nome << ": a refusal keeps the dialog for another try";
    EXPECT_LE(espera, (TConexaoLogin::EsperaMaximaSegundos + 1) * 1000) << caso.nome << ": the screen froze";
    if (!caso.conecta) {
      ASSERT_EQ(dialogos.DialogosExibidos(), (QStringList{"F_VerificaSenha", "F_Mensagem"})) << caso.nome;
      EXPECT_EQ(dialogos.TextosExibidos().last(), QStringLiteral("Senha e usuário não combinam !")) << caso.nome;
      EXPECT_TRUE(TLogCapturado::Texto().contains(QString::fromLatin1(caso.usuario).toLower())) << caso.nome;
    }
    EXPECT_FALSE(TudoExibido().contains(caso.senha, Qt::CaseInsensitive)) << caso.nome;
    if (caso.senha.compare(QString::fromLatin1(caso.usuario), Qt::CaseInsensitive) != 0) {
      EXPECT_FALSE(TLogCapturado::Texto().contains(caso.senha, Qt::CaseInsensitive)) << caso.nome;
    }
  }
}

TEST_F(Credenciais, ReleaseLoginClosesEitherWayAndTellsTheCallerWho) {
  struct TCaso {
    const char* nome;
    const char* usuario;
    QString senha;
    bool conecta;
  };
  const TCaso casos[] = {
      {"right", "SUPERVISOR", SenhaSupervisor(), true},
      {"wrong", "SUPERVISOR", QStringLiteral("errada"), false},
      {"unknown user", "NINGUEM_AQUI", QStringLiteral("errada"), false},
      {"empty", "SUPERVISOR", QString(), false},
  };
  TLogCapturado log;
  for (const TCaso& caso : casos) {
    dialogos.Limpa();
    TLogCapturado::Limpa();
    TF_LoginLiberacaoPesagemDesossa dialogo;
    dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), [&](QDialog&) {
      dialogo.Edit1->setText(QString::fromLatin1(caso.usuario));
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
      EXPECT_TRUE(dialogo.Username.isEmpty());
      EXPECT_TRUE(TLogCapturado::Texto().contains(QString::fromLatin1(caso.usuario).toLower())) << caso.nome;
    }
    if (!caso.senha.isEmpty()) {
      EXPECT_FALSE(TLogCapturado::Texto().contains(caso.senha)) << caso.nome;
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

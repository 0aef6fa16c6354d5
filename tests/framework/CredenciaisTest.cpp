// Proving a user's password with a second connection to the real server.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QTest>
#include <QToolButton>

#include "framework/LimiteTentativas.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "framework/TF_Mensagem.h"
#include "framework/TF_VerificaSenha.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

QString SenhaSupervisor() { return TTestDatabase::SenhaSupervisor(); }

// A loopback port nobody listens on.
int PortaFechada() {
  // Listening without naming a port lets the system choose a free one. The local server closes
  // when it goes out of scope on return, so a connection to that port is then refused at once
  // instead of waiting.
  QTcpServer servidor;
  servidor.listen(QHostAddress::LocalHost);
  return servidor.serverPort();
}

class Credenciais : public ::testing::Test {
 protected:
  // One module and its database serve all tests of the suite, so a test must leave the shared
  // session usable for the next.
  static void SetUpTestSuite() { modulo = new TModuloNoBanco; }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  void SetUp() override {
    TServicoDialogos::Instala(&dialogos);
    // Tentativas() hands out a counter that outlives each dialog, so it is replaced before every
    // test; otherwise refusals in one test would make the next one wait. The lambda captures
    // nothing because agora is static, and agora keeps its value between tests, so tests may rely
    // on differences in time but not on its start value.
    TF_LoginLiberacaoPesagemDesossa::Tentativas() = TLimiteTentativas([] { return agora; });
  }
  // The service holds a pointer to dialogos, a member that dies with the fixture, so it is
  // withdrawn first.
  void TearDown() override { TServicoDialogos::Instala(nullptr); }

  // Every text the operator could see, to prove the password is never among them.
  QString TudoExibido() const {
    return (dialogos.TextosExibidos() + dialogos.Mensagens()).join(QLatin1Char('\n'));
  }

  static TModuloNoBanco* modulo;
  static inline qint64 agora = 0;  // the attempts' clock, in ms
  TDialogosRoteirizados dialogos;
};
TModuloNoBanco* Credenciais::modulo = nullptr;

// What the module logged meanwhile.
class TLogCapturado {
 public:
  // The Qt message handler is process-wide. The former one is kept and put back by the destructor,
  // and in between messages are stored here without being passed on.
  TLogCapturado() { anterior_ = qInstallMessageHandler(&TLogCapturado::Guarda); }
  ~TLogCapturado() { qInstallMessageHandler(anterior_); }
  static QString Texto() { return Linhas().join(QLatin1Char('\n')); }
  // The lines are static and outlive the object, and the constructor does not empty them, so the
  // tests clear them before each attempt.
  static void Limpa() { Linhas().clear(); }

 private:
  // Qt takes a plain function as handler, with no object behind it, so the store has to be
  // reachable without an instance.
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
    // The thread is never started, so no event loop handles the server's incoming connections, not
    // even while a dialog runs its own loop in the test thread. The system still completes the TCP
    // connection, and the client is left waiting for a reply.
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
  // Normal leaves the dialog's own server in place; the other two redirect it to the closed port
  // or to the mute one.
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
    // The refusal message opens while the login dialog's script is still inside its click, so its
    // answer must be registered beforehand. It is left out when success is expected.
    if (!caso.conecta) dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog& d) {
      static_cast<TF_Mensagem&>(d).btnOkMsg->click();
      return d.result();
    });
    bool ficouAberto = false;
    qint64 espera = 0;
    dialogos.Responde(QStringLiteral("F_VerificaSenha"), [&](QDialog&) {
      EXPECT_EQ(dialogo.Usuario->text(), QStringLiteral("TERVA")) << "starts with the current user";
      // keyClicks adds to what is there, so the current user has to go before another name is
      // typed.
      dialogo.Usuario->clear();
      QTest::keyClicks(dialogo.Usuario, QString::fromLatin1(caso.usuario).toLower());
      EXPECT_EQ(dialogo.Usuario->text(), QString::fromLatin1(caso.usuario).toUpper());
      QTest::keyClicks(dialogo.Senha, caso.senha);
      // The main session fails every statement from here on: a refusal must not need it.
      TTestDatabase::Executa(modulo->Host(), QStringLiteral("begin"));
      // The division by zero is meant to fail: PostgreSQL then rejects further statements in the
      // open transaction until it is rolled back.
      QSqlQuery(modulo->Host()).exec(QStringLiteral("select 1/0"));
      QElapsedTimer relogio;
      relogio.start();
      // click() returns after the handler has run, so the time measured covers the whole login
      // attempt.
      dialogo.SpeedButton2->click();
      espera = relogio.elapsed();
      // Ends the failed transaction before anything else uses the shared session, including the
      // next case.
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
    // One second above the connection's own limit is allowed for overhead, converted to
    // milliseconds.
    EXPECT_LE(espera, (TConexaoLogin::EsperaMaximaSegundos + 1) * 1000) << caso.nome << ": the screen froze";
    if (!caso.conecta) {
      // An ASSERT, because last() on the next line needs a list that is not empty.
      ASSERT_EQ(dialogos.DialogosExibidos(), (QStringList{"F_VerificaSenha", "F_Mensagem"})) << caso.nome;
      EXPECT_EQ(dialogos.TextosExibidos().last(), QStringLiteral("Senha e usuário não combinam !")) << caso.nome;
      // The operator sees the same text for all refusals, while the log must name the user, in
      // lower case.
      EXPECT_TRUE(TLogCapturado::Texto().contains(QString::fromLatin1(caso.usuario).toLower())) << caso.nome;
    }
    EXPECT_FALSE(TudoExibido().contains(caso.senha, Qt::CaseInsensitive)) << caso.nome;
    // The log is expected to hold the user name, so a password equal to it, ignoring case, would
    // be found there without having leaked.
    if (caso.senha.compare(QString::fromLatin1(caso.usuario), Qt::CaseInsensitive) != 0) {
      EXPECT_FALSE(TLogCapturado::Texto().contains(caso.senha, Qt::CaseInsensitive)) << caso.nome;
    }
  }
}

// A login of the station role only, for one test database.
class TLoginSemDireito {
 public:
  // Roles belong to the whole PostgreSQL server and not to one database, so the database name is
  // built into the role name to keep test databases from colliding.
  explicit TLoginSemDireito(TTestDatabase& banco)
      : admin_(banco.ConectaAdmin(QStringLiteral("sem_direito_") + banco.Nome())),
        nome_(QStringLiteral("op_") + banco.Nome()) {
    // The name is not quoted, so PostgreSQL folds it to lower case.
    TTestDatabase::Executa(admin_, QStringLiteral("create role %1 login password 'operador-1' in role terva_user").arg(nome_));
  }
  ~TLoginSemDireito() {
    // Dropping the database would not remove the role, so it is dropped here while the admin
    // connection is still open.
    TTestDatabase::Executa(admin_, QStringLiteral("drop role %1").arg(nome_));
    const QString conexao = admin_.connectionName();
    admin_.close();
    // removeDatabase() expects no handle to the connection to remain, so the member is emptied
    // first, with the name saved beforehand.
    admin_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(conexao);
  }
  const QString& Nome() const { return nome_; }

 private:
  QSqlDatabase admin_;
  QString nome_;
};

TEST_F(Credenciais, ReleaseLoginClosesEitherWayAndReleasesOnlyAnotherUserWithTheRight) {
  TLoginSemDireito semDireito(modulo->Banco());
  struct TCaso {
    const char* nome;
    QString usuario;
    QString senha;
    bool conecta;
  };
  const TCaso casos[] = {
      {"right user", QStringLiteral("SUPERVISOR"), SenhaSupervisor(), true},
      {"station's own login", QStringLiteral("TERVA"), TTestDatabase::Senha(), false},
      {"user without the right", semDireito.Nome().toUpper(), QStringLiteral("operador-1"), false},
      {"wrong", QStringLiteral("SUPERVISOR"), QStringLiteral("errada"), false},
      {"unknown user", QStringLiteral("NINGUEM_AQUI"), QStringLiteral("errada"), false},
      {"empty", QStringLiteral("SUPERVISOR"), QString(), false},
  };
  TLogCapturado log;
  for (const TCaso& caso : casos) {
    dialogos.Limpa();
    TLogCapturado::Limpa();
    // A fresh counter for each case keeps refusals from adding up to a pause that would decide a
    // later result.
    TF_LoginLiberacaoPesagemDesossa::Tentativas() = TLimiteTentativas([] { return agora; });
    TF_LoginLiberacaoPesagemDesossa dialogo;
    QString usuarioInicial;
    dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), [&](QDialog&) {
      usuarioInicial = dialogo.Edit1->text();
      QTest::keyClicks(dialogo.Edit1, caso.usuario);
      QTest::keyClicks(dialogo.Edit2, caso.senha);
      dialogo.Edit2->setFocus();
      QTest::keyClick(dialogo.Edit2, Qt::Key_Return);  // Enter anywhere is "&OK"
      // Unlike the other password dialog, this one closes on a refusal too, so the outcome is read
      // from Conected.
      EXPECT_FALSE(dialogo.isVisible()) << caso.nome;
      return dialogo.result();
    });
    ExecutaDialogo(dialogo);
    EXPECT_TRUE(usuarioInicial.isEmpty()) << caso.nome << ": the station's login is not offered";
    EXPECT_EQ(dialogo.Conected, caso.conecta) << caso.nome;
    EXPECT_EQ(dialogo.Database_Login.Conectada(), caso.conecta) << caso.nome;
    EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{"F_LoginLiberacaoPesagemDesossa"}) << "refusals are not shown";
    if (caso.conecta) {
      EXPECT_EQ(dialogo.Username, QStringLiteral("SUPERVISOR"));
      // The user code is the role's oid. The role is stored in lower case, although Username
      // reports it in capitals.
      EXPECT_EQ(dialogo.UserCode,
                TTestDatabase::Valor(modulo->Host(), "select oid from pg_roles where rolname = 'supervisor'").toInt());
    } else {
      EXPECT_TRUE(dialogo.Username.isEmpty());
      EXPECT_FALSE(TLogCapturado::Texto().isEmpty()) << caso.nome << ": the reason goes to the log";
    }
    // Any text contains the empty string, so the check would fail for the case without a password.
    if (!caso.senha.isEmpty()) {
      EXPECT_FALSE(TLogCapturado::Texto().contains(caso.senha)) << caso.nome;
    }
  }
}

// A run of wrong passwords: the first five are tried, then every attempt waits
// a pause the dialog shows, even with the right password; after the pause the
// right password releases again.
TEST_F(Credenciais, ReleaseLoginMakesARunOfWrongPasswordsWait) {
  // Makes one complete attempt with a new dialog, so the run of refusals can carry over only
  // through the shared counter. Returns whether it connected and the waiting text, empty if none
  // was shown.
  const auto tenta = [&](const QString& usuario, const QString& senha) {
    TF_LoginLiberacaoPesagemDesossa dialogo;
    QString espera;
    dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), [&](QDialog&) {
      // Read before typing, because the pause must be visible as soon as the dialog opens.
      if (dialogo.lblEspera->isVisible()) espera = dialogo.lblEspera->text();
      QTest::keyClicks(dialogo.Edit1, usuario);
      QTest::keyClicks(dialogo.Edit2, senha);
      QTest::mouseClick(dialogo.SpeedButton2, Qt::LeftButton);
      return dialogo.result();
    });
    ExecutaDialogo(dialogo);
    return std::make_pair(dialogo.Conected, espera);
  };
  TLogCapturado log;
  for (int i = 1; i <= TLimiteTentativas::TentativasLivres; ++i) {
    TLogCapturado::Limpa();
    const auto [conecta, espera] = tenta(QStringLiteral("SUPERVISOR"), QStringLiteral("chute-%1").arg(i));
    EXPECT_FALSE(conecta) << i;
    // Holds for the last free attempt as well: its refusal starts the pause, which the next dialog
    // is the first to show.
    EXPECT_TRUE(espera.isEmpty()) << i;
    // This text is the server's own reply, so finding it shows that the attempt was not stopped
    // beforehand.
    EXPECT_TRUE(TLogCapturado::Texto().contains(QStringLiteral("authentication failed"))) << i << ": asked the server";
  }
  TLogCapturado::Limpa();
  const auto [duranteAPausa, aviso] = tenta(QStringLiteral("SUPERVISOR"), SenhaSupervisor());
  EXPECT_FALSE(duranteAPausa) << "the right password waits too";
  EXPECT_EQ(aviso, QStringLiteral("Muitas tentativas sem sucesso. Aguarde 2 segundos para tentar novamente."));
  EXPECT_FALSE(TLogCapturado::Texto().contains(QStringLiteral("authentication failed"))) << "the server was not asked";
  // Moves the test clock exactly to the end of the pause, without really waiting.
  agora += TLimiteTentativas::PausaInicialMs;
  EXPECT_TRUE(tenta(QStringLiteral("SUPERVISOR"), SenhaSupervisor()).first);
  EXPECT_EQ(TF_LoginLiberacaoPesagemDesossa::Tentativas().Recusas(), 0);
}

TEST(LimiteTentativas, PauseStartsAfterTheFreeAttemptsAndDoublesUpToItsCeiling) {
  // Captured by reference, so the additions below reach the limiter's clock.
  qint64 agora = 1000;
  TLimiteTentativas limite([&] { return agora; });
  // Refusals one to four cost nothing and the fifth costs 2000 ms. Each further one doubles that,
  // up to 256000 at the twelfth; the thirteenth would give 512000 and is held at 300000. The clock
  // stands still in the loop, so each value is the full pause.
  const qint64 esperadas[] = {0, 0, 0, 0, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000};
  for (const qint64 esperada : esperadas) {
    limite.RegistraRecusa();
    EXPECT_EQ(limite.EsperaMs(), esperada) << "after " << limite.Recusas() << " refusals";
  }
  agora += 299999;
  // Of 300000 ms, 299999 have passed and 1 is left; the pause ends exactly when the last one
  // passes.
  EXPECT_EQ(limite.EsperaMs(), 1);
  agora += 1;
  EXPECT_EQ(limite.EsperaMs(), 0);
  // Sitting out a pause does not clear the count, so this refusal brings the full ceiling again
  // instead of a free attempt. Only the success below starts the count over.
  limite.RegistraRecusa();
  EXPECT_EQ(limite.EsperaMs(), 300000) << "a refusal after the pause waits again";
  limite.RegistraSucesso();
  EXPECT_EQ(limite.EsperaMs(), 0);
  EXPECT_EQ(limite.Recusas(), 0);
}

TEST(ApagaSegredo, OverwritesAndEmpties) {
  QString senha = QString::fromLatin1("segredo");  // a string of its own, as a field's text is
  // constData() does not detach, so the pointer refers to the same buffer that ApagaSegredo has to
  // overwrite.
  const QChar* dados = senha.constData();
  ApagaSegredo(senha);
  EXPECT_TRUE(senha.isEmpty());
  EXPECT_EQ(dados[0], QChar(u'\0'));
}

}  // namespace

// Labels to a real CUPS server: a private cupsd for this test program (own
// configuration, spool and socket under /tmp), whose raw queue "Etiquetas"
// is the default and prints to printer-sim through the socket backend.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <unistd.h>

#include "host/Erros.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "labels/CodificacaoAnsi.h"
#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"
#include "labels/TF_ImpressaoEtiquetaInternaGRF.h"
#include "tests/labels/SimuladorImpressora.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

// ASSERT_TRUE requires a void function and returns from this one alone, so the caller goes on
// after a failure. The file is closed on return, which puts the text on disk before cupsd is
// started to read it.
void Grava(const QString& caminho, const QByteArray& texto) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(texto);
}

// True needs all three: an end within 20 seconds, no crash and exit code 0. A program that cannot
// be started gives false as well. Error output is merged into saida, so a failing command's reason
// is kept.
bool Executa(const QString& programa, const QStringList& argumentos, QString* saida = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programa, argumentos);
  const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (saida) *saida = QString::fromLocal8Bit(p.readAll());
  return ok;
}

// Construction does the whole setup: write the configuration, start cupsd, wait for its socket,
// create the queue. It does not throw on failure; callers must ask Pronto() before printing and
// find the reason in Erro().
class TServidorCups {
 public:
  explicit TServidorCups(int portaImpressora) : pasta_(QStringLiteral("/tmp/deboning-cups-XXXXXX")) {
    const QString raiz = pasta_.path();
    for (const char* sub : {"spool", "tmp", "cache", "state", "log"}) QDir(raiz).mkpath(QString::fromLatin1(sub));
    // QTemporaryDir makes a folder that only its owner may enter. cupsd runs its helpers as user
    // lp, as set below, and they must pass through here to reach the socket and spool.
    QFile::setPermissions(raiz, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Helpers running as lp create their work files in TempDir, so that folder must belong to
    // them.
    Executa(QStringLiteral("chown"), {QStringLiteral("lp:lp"), raiz + QStringLiteral("/tmp")});
    socket_ = raiz + QStringLiteral("/cups.sock");
    // The server listens on the socket alone, with no network port, and asks for no login, so
    // lpadmin can run unattended.
    Grava(raiz + QStringLiteral("/cupsd.conf"),
          QStringLiteral("LogLevel warn\nListen %1\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
              .arg(socket_)
              .toUtf8());
    // One arg(raiz) fills all the %1 marks, which keeps spool, cache, state and logs in the
    // temporary folder. DataDir and ServerBin still point at the installed CUPS, whose backends
    // are needed.
    Grava(raiz + QStringLiteral("/cups-files.conf"),
          QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                         "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                         "DataDir /usr/share/cups\nServerBin /usr/lib/cups\nFileDevice No\nSandboxing Relaxed\n"
                         "User lp\nGroup lp\nSystemGroup root\n")
              .arg(raiz)
              .toUtf8());
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so the process held by cupsd_ is the server itself
    // and terminate() reaches it.
    cupsd_.start(QStringLiteral("/usr/sbin/cupsd"),
                 {QStringLiteral("-f"), QStringLiteral("-c"), raiz + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                  raiz + QStringLiteral("/cups-files.conf")});
    if (!cupsd_.waitForStarted(5000)) return;
    // Watching the process state too ends the wait early when cupsd quits over its configuration,
    // instead of spending the full 10 seconds.
    EsperaAte([&] { return QFile::exists(socket_) || cupsd_.state() != QProcess::Running; }, 10000);
    const QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(portaImpressora);
    // After -p, -E enables the queue and makes it accept jobs; ahead of -p it would ask for
    // encryption instead. The second command makes the queue the default and runs only if the
    // first succeeded.
    pronto_ = Executa(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socket_, QStringLiteral("-p"),
                                                  QStringLiteral("Etiquetas"), QStringLiteral("-E"), QStringLiteral("-v"), uri},
                      &erro_) &&
              Executa(QStringLiteral("lpadmin"),
                      {QStringLiteral("-h"), socket_, QStringLiteral("-d"), QStringLiteral("Etiquetas")}, &erro_);
    if (!pronto_) {
      QFile log(raiz + QStringLiteral("/log/error_log"));
      log.open(QIODevice::ReadOnly);
      erro_ += QString::fromLocal8Bit(cupsd_.readAll() + log.readAll());
    }
  }
  // cupsd must be gone before its folder is. This body runs before the members are destroyed, and
  // pasta_, declared first, is destroyed last.
  ~TServidorCups() {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(5000)) cupsd_.kill();
  }
  bool Pronto() const { return pronto_; }
  QString Erro() const { return erro_; }
  QString Socket() const { return socket_; }

 private:
  QTemporaryDir pasta_;
  QProcess cupsd_;
  QString socket_;
  QString erro_;
  bool pronto_ = false;
};

class FilaCups : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The simulator comes first because its port number goes into the queue's address; port 0 lets
    // the system pick a free one. Teardown runs the other way round.
    impressora_ = new TSimuladorImpressora({QStringLiteral("--tcp"), QStringLiteral("0")});
    servidor_ = new TServidorCups(impressora_->NumeroPorta());
    qputenv("CUPS_SERVER", servidor_->Socket().toLocal8Bit());
    // LPDEST and PRINTER would override the server's default queue, and DEBONING_PRN would send
    // PRN to a device instead of a queue.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    qunsetenv("DEBONING_PRN");
  }
  static void TearDownTestSuite() {
    delete servidor_;
    delete impressora_;
  }
  void SetUp() override {
    // A fatal check in SetUp makes gtest skip the test body, so a missing server is reported with
    // its reason and not as a label that failed to arrive.
    ASSERT_EQ(geteuid(), 0u) << "the private CUPS server needs root";
    ASSERT_TRUE(servidor_->Pronto()) << servidor_->Erro().toStdString();
    DefineLimiteImpressoraMs(5000);
  }
  void TearDown() override { DefineLimiteImpressoraMs(0); }

  // The job printer-sim stores after the first `antes` (CUPS prints in the
  // background, so the count is taken before sending).
  static QByteArray TrabalhoApos(int antes) {
    // The old count is also the new job's index: with antes = 3 this waits for 4 jobs and returns
    // trabalhos[3]. After 20 seconds without it the result is empty, which fails the caller's
    // comparison.
    const auto trabalhos = impressora_->EsperaTrabalhos(antes + 1, 20000);
    return trabalhos.size() > antes ? trabalhos[antes] : QByteArray();
  }
  static int Trabalhos() { return int(impressora_->Trabalhos().size()); }

  static TSimuladorImpressora* impressora_;
  static TServidorCups* servidor_;
};
TSimuladorImpressora* FilaCups::impressora_ = nullptr;
TServidorCups* FilaCups::servidor_ = nullptr;

}  // namespace

TEST_F(FilaCups, TsprnChegaInalteradoPelaFilaPadrao) {
  // EnviarImpressora sends UTF-8 and adds one CR LF. The line writer below sends Windows-1252,
  // where "ã" is the single byte E3, and ends each line itself; its three lines must arrive as one
  // job.
  const QString texto = QStringLiteral("^XA^CI28^FO20,20^A0N,30,30^FDPeça Acém 1.234,50 kg €^FS^XZ");
  int antes = Trabalhos();
  EnviarImpressora(texto, QStringLiteral("TSPRN"));
  EXPECT_EQ(TrabalhoApos(antes), texto.toUtf8() + "\r\n");

  TSaidaLinhas linhas(QStringLiteral("cups:Etiquetas"));
  linhas.EscreveLinha(QStringLiteral("^XA"));
  linhas.EscreveLinha(QStringLiteral("^FDCoxão Mole^FS"));
  linhas.EscreveLinha(QStringLiteral("^XZ"));
  antes = Trabalhos();
  linhas.Fecha();
  EXPECT_EQ(TrabalhoApos(antes), QByteArray("^XA\r\n^FDCox\xE3o Mole^FS\r\n^XZ\r\n"));
}

TEST_F(FilaCups, PrnDoArquivoDeEtiquetaVaiParaAFilaPadrao) {
  QTemporaryDir pasta;
  QFile arquivo(pasta.filePath(QStringLiteral("etiqueta_00012345")));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.write(ParaAnsi(QStringLiteral("^XA\r\n^FDMaminha^FS\r\n^XZ\r\n")));
  arquivo.close();
  QStringList mensagens;
  const int antes = Trabalhos();
  // False means printed: ImprimirArquivoEtiqueta returns true on failure. The file's line breaks
  // are dropped and one CR LF closes the job.
  EXPECT_FALSE(ImprimirArquivoEtiqueta(arquivo.fileName(), QStringLiteral("PRN"),
                                       [&](const QString& t, int, bool) { mensagens.append(t); }));
  EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(TrabalhoApos(antes), QByteArray("^XA^FDMaminha^FS^XZ\r\n"));
}

TEST_F(FilaCups, FilaInexistenteEFalhaComAMensagemDaPorta) {
  const int antes = Trabalhos();
  try {
    EnviarImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("cups:NaoExiste"));
    ADD_FAILURE() << "a missing queue printed";
  } catch (const ETerva& e) {
    EXPECT_EQ(e.Mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta cups:NaoExiste da impressora !"));
  }
  QTemporaryDir pasta;
  QFile arquivo(pasta.filePath(QStringLiteral("etiqueta_1")));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.write("^XA^XZ");
  arquivo.close();
  QStringList mensagens;
  // The same missing queue is reported in two ways: EnviarImpressora throws, while this call
  // returns true and hands a slightly different text to the callback.
  EXPECT_TRUE(ImprimirArquivoEtiqueta(arquivo.fileName(), QStringLiteral("cups:NaoExiste"),
                                      [&](const QString& t, int, bool) { mensagens.append(t); }));
  EXPECT_EQ(mensagens, QStringList{QStringLiteral("Problemas ao abrir a porta cups:NaoExiste da impressora !")});
  EXPECT_EQ(Trabalhos(), antes);
}

// The GRF screen with port PRN prints through the default queue and logs
// exactly the files that reached it.
TEST_F(FilaCups, GrfComPrnImprimeEDepoisRegistra) {
  TModuloNoBanco modulo;
  TDialogosRoteirizados dialogos;
  TServicoDialogos::Instala(&dialogos);
  QTemporaryDir pasta;
  const QString anterior = QDir::currentPath();
  // The switch comes before the port setting is written and the screen opened, so whatever they
  // create by relative name lands in the temporary folder.
  QDir::setCurrent(pasta.path());
  arquivos_porta::GravaPortaIni(QStringLiteral("PRN"));
  const int antes = Trabalhos();
  {
    // The inner block destroys the screen while the scripted dialogs are still installed.
    TF_ImpressaoEtiquetaInternaGRF tela;
    tela.show();
    tela.Envio.DesmarcaTodos();
    tela.Envio.Pacotes()[0].selecionado = true;  // the logo package: one file
    // Answers are queued in the order the questions come, and before the click, because click()
    // runs the connected handler before it returns.
    dialogos.RespondeMensagem(QMessageBox::Yes);
    dialogos.RespondeMensagem(QMessageBox::Ok);
    tela.btnConfirmar->click();
  }
  // Put back before the checks, as a failing ASSERT leaves the test at once. The dialog service
  // must also let go of dialogos, a local object.
  QDir::setCurrent(anterior);
  TServicoDialogos::Instala(nullptr);
  const QByteArray trabalho = TrabalhoApos(antes);
  EXPECT_TRUE(trabalho.startsWith("~DGR:LOGO.GRF")) << trabalho.left(40).toStdString();
  EXPECT_TRUE(trabalho.endsWith("\r\n"));
  EXPECT_EQ(Trabalhos(), antes + 1);
  EXPECT_EQ(dialogos.Mensagens().last(), QStringLiteral("Registros Enviados com Sucesso!"));
  TQuery log(QStringLiteral("select nome_arquivo, porta_impressao from terva_pcp.arquivos_grf_impressao"));
  log.Exec();
  ASSERT_TRUE(log.Next());
  // The log keeps the port as it was set, PRN, not the queue it led to. The second Next() shows
  // that one file gave one row.
  EXPECT_EQ(log.Value(1).toString(), QStringLiteral("PRN"));
  EXPECT_FALSE(log.Next());
}

// Label bytes to printer-sim over TCP and a pseudo-terminal, to files, and
// the refusing, dropping and stalling printer.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/Erros.h"
#include "labels/CodificacaoAnsi.h"
#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"
#include "tests/labels/SimuladorImpressora.h"

namespace {

// Records what the label printer would tell the operator. The function from Funcao() holds a
// pointer to this object, so the object must stay in place for as long as the function may be
// called.
struct TMensagens {
  QStringList textos;
  QList<int> fontes;
  int sons = 0;
  TMensagemOperador Funcao() {
    return [this](const QString& texto, int fonte, bool som) {
      textos.append(texto);
      fontes.append(fonte);
      sons += som ? 1 : 0;
    };
  }
};

// An existing file of that name is emptied first, so tests can reuse a name. The file is closed on
// return, and the caller's path already leads to the complete bytes.
QString GravaArquivo(const QTemporaryDir& pasta, const QString& nome, const QByteArray& dados) {
  QFile arquivo(pasta.filePath(nome));
  arquivo.open(QIODevice::WriteOnly);
  arquivo.write(dados);
  return arquivo.fileName();
}

// The dash and the euro sign exist in Windows-1252 but not in Latin-1, and all the accented
// characters take several bytes in UTF-8, so a wrong encoding on the way changes the bytes.
const QString kTextoAcentuado = QStringLiteral("^XA^FDPeça: Acém – 1,5 kg € ção^FS^XZ");

// The limit is set for the whole process, so each test sets it and TearDown sets it to 0 again.
// 1.5 seconds keeps the stalled-printer cases short.
class PortaImpressora : public ::testing::Test {
 protected:
  void SetUp() override { DefineLimiteImpressoraMs(1500); }
  void TearDown() override { DefineLimiteImpressoraMs(0); }
};

}  // namespace

TEST(NomesPortaImpressora, CadaNomeLevaAoSeuDestino) {
  // Port names can be redirected through the environment, so one variable is set and the other
  // cleared before the table is checked.
  qputenv("DEBONING_LPT2", "/tmp/lpt-teste");
  qunsetenv("DEBONING_PRN");
  // Spaces and case do not matter, "cups:" without a name means the default queue, and a network
  // printer without a port gets 9100. Device numbers drop by one, since Linux counts from zero:
  // LPT1 is lp0 and COM3 is ttyS2. A path is taken as it stands.
  const struct {
    const char* nome;
    TTipoPorta tipo;
    const char* alvo;
    quint16 porta;
  } casos[] = {
      {"TSPRN", TTipoPorta::FilaPadrao, "", 0},
      {" tsprn ", TTipoPorta::FilaPadrao, "", 0},
      {"PRN", TTipoPorta::FilaPadrao, "", 0},
      {"cups:Expedicao", TTipoPorta::FilaNomeada, "Expedicao", 0},
      {"cups:", TTipoPorta::FilaPadrao, "", 0},
      {"tcp://10.1.2.3:9100", TTipoPorta::Rede, "10.1.2.3", 9100},
      {"tcp://zebra-linha2", TTipoPorta::Rede, "zebra-linha2", 9100},
      {"LPT1", TTipoPorta::Dispositivo, "/dev/usb/lp0", 0},
      {"lpt2", TTipoPorta::Dispositivo, "/tmp/lpt-teste", 0},
      {"COM3", TTipoPorta::Dispositivo, "/dev/ttyS2", 0},
      {"/dev/usb/lp1", TTipoPorta::Dispositivo, "/dev/usb/lp1", 0},
  };
  for (const auto& c : casos) {
    const TDestinoPorta d = ResolvePorta(QString::fromUtf8(c.nome));
    EXPECT_EQ(d.tipo, c.tipo) << c.nome;
    EXPECT_EQ(d.alvo, QString::fromUtf8(c.alvo)) << c.nome;
    EXPECT_EQ(d.porta, c.porta) << c.nome;
  }
  // PRN led to the default queue a moment ago in this same test, so the environment must be read
  // at each call and not remembered.
  qputenv("DEBONING_PRN", "/tmp/prn-teste");
  EXPECT_EQ(ResolvePorta(QStringLiteral("PRN")).alvo, QStringLiteral("/tmp/prn-teste"));
  qunsetenv("DEBONING_PRN");
  qunsetenv("DEBONING_LPT2");
}

TEST(CodificacaoAnsi, Windows1252IdaEVolta) {
  // In Windows-1252 "ç" is E7, "ã" is E3, the euro sign 80 and the dash 96, one byte each.
  EXPECT_EQ(ParaAnsi(QStringLiteral("ção€–")), QByteArray("\xE7\xE3o\x80\x96"));
  // A character outside the code page becomes "?", so this direction can lose text and the way
  // back cannot restore it.
  EXPECT_EQ(ParaAnsi(QStringLiteral("日")), QByteArray("?"));
  EXPECT_EQ(DeAnsi(QByteArray("\xE7\xE3o\x80\x96")), QStringLiteral("ção€–"));
}

TEST_F(PortaImpressora, TextoChegaPorTcpEmUtf8ByteAByte) {
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  EnviarImpressora(kTextoAcentuado, impressora.PortaTcp());
  const auto trabalhos = impressora.EsperaTrabalhos(1);
  ASSERT_EQ(trabalhos.size(), 1);
  // The text goes out in UTF-8 as given, with one CR LF added at the end.
  EXPECT_EQ(trabalhos[0], kTextoAcentuado.toUtf8() + "\r\n");
}

// A printer-sim restarted on a folder of kept labels numbers on from the
// highest job there instead of writing over job-0001.
TEST_F(PortaImpressora, SimuladorReiniciadoNumeraAposOMaiorTrabalhoDaPasta) {
  QTemporaryDir pasta;
  // The gap between 2 and 41 tells numbering from the highest job apart from counting files or
  // filling the first free number: the next one must be 0042.
  GravaArquivo(pasta, QStringLiteral("job-0002.prn"), "guardada 2");
  GravaArquivo(pasta, QStringLiteral("job-0041.prn"), "guardada 41");
  GravaArquivo(pasta, QStringLiteral("job-0041.png"), "imagem");
  {
    TSimulador impressora(QStringLiteral("printer-sim"),
                          {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"), pasta.path()});
    EnviarImpressora(QStringLiteral("nova"), QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.Porta()));
    // The kept labels already lie in the folder, so the wait is for the new job's own file name
    // and not for a number of jobs.
    ASSERT_TRUE(EsperaAte([&] { return QFile::exists(pasta.filePath(QStringLiteral("job-0042.prn"))); }, 5000));
  }
  QFile guardada(pasta.filePath(QStringLiteral("job-0041.prn")));
  ASSERT_TRUE(guardada.open(QIODevice::ReadOnly));
  EXPECT_EQ(guardada.readAll(), QByteArray("guardada 41"));
  QFile nova(pasta.filePath(QStringLiteral("job-0042.prn")));
  ASSERT_TRUE(nova.open(QIODevice::ReadOnly));
  EXPECT_EQ(nova.readAll(), QByteArray("nova\r\n"));
}

// The technician's view of what was printed: the label drawn beside the job,
// and its box number's bar code readable by an independent decoder.
TEST_F(PortaImpressora, ComPngCadaEtiquetaRecebidaEDesenhadaAoLadoDoTrabalho) {
  QFile etiqueta(QStringLiteral(DEBONING_SOURCE_DIR "/tests/labels/etiquetas/caixa.zpl"));
  ASSERT_TRUE(etiqueta.open(QIODevice::ReadOnly));
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--png")});
  EnviarImpressora(QString::fromUtf8(etiqueta.readAll()), impressora.PortaTcp());
  const QString imagem = QDir(impressora.Pasta()).filePath(QStringLiteral("job-0001.png"));
  // The picture is a separate file from the job, so it is awaited by itself; the check below
  // decides whether it came within the 10 seconds.
  EsperaAte([&] { return QFile::exists(imagem); }, 10000);
  ASSERT_TRUE(QFile::exists(imagem));
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), imagem});
  ASSERT_TRUE(zbar.waitForFinished(60000));
  // zbarimg prints the kind of code and its content, so this checks both that the bars are
  // CODE-128 and that all the leading zeros survived.
  EXPECT_TRUE(zbar.readAllStandardOutput().contains("CODE-128:00123456"));
}

TEST_F(PortaImpressora, LinhasEArquivoChegamEmAnsiPorTcpEPty) {
  // One simulator listens on both channels and numbers their jobs together: the TCP job below is
  // the first, and the one through the pseudo-terminal the second.
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--pty"),
                                   QStringLiteral("--gap"), QStringLiteral("150")});
  ASSERT_FALSE(impressora.CaminhoPty().isEmpty());
  TSaidaLinhas linhas(impressora.PortaTcp());
  linhas.EscreveLinha(QStringLiteral("^XA"));
  linhas.EscreveLinha(QStringLiteral("^FDAcém ção^FS"));
  linhas.EscreveLinha(QStringLiteral("^XZ"));
  linhas.Fecha();
  // The line writer keeps the lines apart, each with its CR LF, and sends one byte per accented
  // letter: E9, E7 and E3 for "é", "ç" and "ã".
  const QByteArray esperadoLinhas = QByteArray("^XA\r\n^FDAc\xE9m \xE7\xE3o^FS\r\n^XZ\r\n");
  auto trabalhos = impressora.EsperaTrabalhos(1);
  ASSERT_EQ(trabalhos.size(), 1);
  EXPECT_EQ(trabalhos[0], esperadoLinhas);

  // A work file of three lines reaches the printer as one line.
  QTemporaryDir pasta;
  // The file mixes CR LF and a bare LF on purpose; both kinds of line break must vanish from the
  // job.
  const QString arquivo = GravaArquivo(pasta, QStringLiteral("etiqueta_1"), ParaAnsi(QStringLiteral("^XA\r\n^FDCoxão^FS\n^XZ\r\n")));
  TMensagens mensagens;
  EXPECT_FALSE(ImprimirArquivoEtiqueta(arquivo, impressora.CaminhoPty(), mensagens.Funcao()));
  EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(QLatin1Char('|')).toStdString();
  trabalhos = impressora.EsperaTrabalhos(2);
  ASSERT_EQ(trabalhos.size(), 2);
  EXPECT_EQ(trabalhos[1], QByteArray("^XA^FDCox\xE3o^FS^XZ\r\n"));
}

TEST_F(PortaImpressora, ArquivoComoPortaGuardaOsBytesETextoEmBrancoNaoEnviaNada) {
  QTemporaryDir pasta;
  const QString destino = QStringLiteral("file:") + pasta.filePath(QStringLiteral("lpt1.out"));
  EnviarImpressora(kTextoAcentuado, destino);
  QFile arquivo(pasta.filePath(QStringLiteral("lpt1.out")));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  EXPECT_EQ(arquivo.readAll(), kTextoAcentuado.toUtf8() + "\r\n");

  const QString branco = pasta.filePath(QStringLiteral("branco.out"));
  // Text made of blanks alone is dropped before the port is opened; otherwise an empty file would
  // be left here.
  EnviarImpressora(QStringLiteral(" \r\n\t "), QStringLiteral("file:") + branco);
  EXPECT_FALSE(QFile::exists(branco));

  TMensagens mensagens;
  // A missing work file is a failure (true) but gives the operator no message, unlike a port that
  // does not open.
  EXPECT_TRUE(ImprimirArquivoEtiqueta(pasta.filePath(QStringLiteral("nao-existe")), destino, mensagens.Funcao()));
  EXPECT_TRUE(mensagens.textos.isEmpty());

  // "file:" creates the file but not the folders above it, so a missing folder counts as a port
  // that cannot be opened.
  const QString semPasta = QStringLiteral("file:") + pasta.filePath(QStringLiteral("nada/porta"));
  try {
    EnviarImpressora(QStringLiteral("^XA^XZ"), semPasta);
    ADD_FAILURE() << "a port that cannot be opened printed";
  } catch (const ETerva& e) {
    EXPECT_EQ(e.Mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta ") + semPasta +
                                QStringLiteral(" da impressora !"));
  }
}

// A port file is never reached through a symbolic link someone planted at
// its name: the file it points at stays as it was. A link to a device (an
// alias of a serial line) still prints.
TEST_F(PortaImpressora, LigacaoSimbolicaSoLevaADispositivo) {
  QTemporaryDir pasta;
  const QString alheio = GravaArquivo(pasta, QStringLiteral("de-outro"), QByteArray("conteudo de outro"));
  const QString porta = pasta.filePath(QStringLiteral("porta.out"));
  ASSERT_TRUE(QFile::link(alheio, porta));
  // The port is a link to an ordinary file, so the call must throw before it writes; the content
  // read below shows whether it did.
  EXPECT_THROW(EnviarImpressora(QStringLiteral("^XA^XZ"), porta), ETerva);
  QFile arquivo(alheio);
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  EXPECT_EQ(arquivo.readAll(), QByteArray("conteudo de outro"));

  TSimuladorImpressora impressora({QStringLiteral("--pty")});
  ASSERT_FALSE(impressora.CaminhoPty().isEmpty());
  const QString alias = pasta.filePath(QStringLiteral("impressora-serial"));
  // This link leads to a pseudo-terminal, a character device, and that makes it acceptable where
  // the link above was not.
  ASSERT_TRUE(QFile::link(impressora.CaminhoPty(), alias));
  EnviarImpressora(QStringLiteral("^XA^XZ"), alias);
  const auto trabalhos = impressora.EsperaTrabalhos(1);
  ASSERT_EQ(trabalhos.size(), 1);
  EXPECT_EQ(trabalhos[0], QByteArray("^XA^XZ\r\n"));
}

// Each failing printer: the sending call raises its one message, the work
// file printer reports the failing step, and neither reports success.
TEST_F(PortaImpressora, RecusaQuedaETravaSaoFalhas) {
  const QByteArray pequena = ParaAnsi(QStringLiteral("^XA^FO20,20^A0N,30,30^FDCaixa 00012345 Acém^FS^XZ"));
  // ~DG announces 262144 bytes in rows of 64, and each byte is written as two hex digits, hence
  // 512 * 1024 letters F. That much cannot slip into a network buffer unnoticed as a small label
  // may.
  const QByteArray grande = "^XA~DGR:LOGO.GRF,262144,64," + QByteArray(512 * 1024, 'F') + "^XZ";
  // A refused connection fails on opening, so both calls give the connection message. The other
  // printers accept the connection and fail later, and the work file call then names the sending
  // step.
  const struct {
    const char* caso;
    QStringList opcoes;
    QByteArray dados;
    const char* mensagemArquivo;  // empty: the connection message
  } casos[] = {
      {"recusa", {QStringLiteral("--refuse")}, pequena, ""},
      {"queda no meio da etiqueta", {QStringLiteral("--drop-after"), QStringLiteral("20")}, pequena,
       "Problemas ao enviar dados para a impressora !"},
      {"queda no meio de uma imagem", {QStringLiteral("--drop-after"), QStringLiteral("4096")}, grande,
       "Problemas ao enviar dados para a impressora !"},
      {"trava", {QStringLiteral("--stall")}, pequena, "Problemas ao enviar dados para a impressora !"},
      {"trava com imagem", {QStringLiteral("--stall")}, grande, "Problemas ao enviar dados para a impressora !"},
  };
  QTemporaryDir pasta;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Each case gets a new simulator, so its jobs and its port owe nothing to the case before.
    TSimuladorImpressora impressora(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + c.opcoes);
    const QString porta = impressora.PortaTcp();
    const QString conexao = QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                            QStringLiteral(" da impressora !");
    try {
      // EnviarImpressora gives the connection message for all these failures, even when the
      // printer was reached and the sending broke off.
      EnviarImpressora(QString::fromLatin1(c.dados), porta);
      ADD_FAILURE() << "reported as printed";
    } catch (const ETerva& e) {
      EXPECT_EQ(e.Mensagem(), conexao);
    }
    TMensagens mensagens;
    // The same name is written again for each case, so the file always holds that case's bytes.
    const QString arquivo = GravaArquivo(pasta, QStringLiteral("etiqueta"), c.dados);
    EXPECT_TRUE(ImprimirArquivoEtiqueta(arquivo, porta, mensagens.Funcao()));
    ASSERT_EQ(mensagens.textos.size(), 1);
    // An empty entry starts with the terminating zero, which the condition takes as false, and so
    // selects the connection message built above.
    EXPECT_EQ(mensagens.textos[0], *c.mensagemArquivo ? QString::fromUtf8(c.mensagemArquivo) : conexao);
    // The operator is told exactly once per failure, in font size 20 and with the sound.
    EXPECT_EQ(mensagens.fontes[0], 20);
    EXPECT_EQ(mensagens.sons, 1);
    // Whatever the printer kept is a cut label, never the whole of it.
    for (const QByteArray& trabalho : impressora.Trabalhos()) EXPECT_LT(trabalho.size(), c.dados.size() + 2);
  }
}

TEST_F(PortaImpressora, PtyTravadaEFalha) {
  TSimuladorImpressora impressora({QStringLiteral("--pty"), QStringLiteral("--stall")});
  // 256 KiB is far more than a pseudo-terminal holds for a reader that does not read, so the
  // writing must really stall. A short label could sit in the kernel's buffer and look printed.
  const QByteArray grande(256 * 1024, 'F');
  TSaidaLinhas linhas(impressora.CaminhoPty());
  // Outside the try on purpose: queuing a line must not raise, and the failure has to come from
  // Fecha().
  linhas.EscreveLinha(QString::fromLatin1(grande));
  try {
    linhas.Fecha();
    ADD_FAILURE() << "a stalled line reported as printed";
  } catch (const ETerva& e) {
    EXPECT_EQ(e.Mensagem(), QStringLiteral("Problemas ao enviar dados para a impressora !"));
  }
}

// A device whose reader goes away mid-label (a FIFO here) is a failure, and
// the process lives on: no SIGPIPE reaches the host.
TEST_F(PortaImpressora, LeitorQueSomeNoMeioEFalhaSemDerrubarOProcesso) {
  QTemporaryDir pasta;
  const QString fifo = pasta.filePath(QStringLiteral("lp0"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QProcess leitor;
  // head takes ten bytes and exits, which closes the reading end. The 1 MiB sent below exceeds the
  // pipe's buffer, so the writer is still busy when that happens.
  leitor.start(QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("10"), fifo});
  ASSERT_TRUE(leitor.waitForStarted());
  // The condition is never true, so this is a plain pause of 300 ms. Without a reader the open
  // itself would fail with the same message, and the loss in mid-label would go untested.
  EsperaAte([] { return false; }, 300);  // head opens the FIFO
  try {
    EnviarImpressora(QString(1024 * 1024, QLatin1Char('F')), fifo);
    ADD_FAILURE() << "a vanished reader took the whole label";
  } catch (const ETerva& e) {
    EXPECT_EQ(e.Mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta ") + fifo +
                                QStringLiteral(" da impressora !"));
  }
  leitor.waitForFinished(3000);
}

// Only "file:" makes a file. A mistyped name, a USB printer unplugged (its
// node missing) or a plain file where a device should be is refused with the
// port message, and nothing is created or overwritten.
TEST_F(PortaImpressora, NomeQueNaoEhDispositivoEhRecusadoSemCriarArquivo) {
  QTemporaryDir pasta;
  const QString anterior = QDir::currentPath();
  // Names such as LTP1 are relative. From inside this folder, a file wrongly created under such a
  // name would show up in the listing below.
  ASSERT_TRUE(QDir::setCurrent(pasta.path()));
  const QString comum = pasta.filePath(QStringLiteral("lp0"));
  {
    QFile f(comum);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("etiqueta antiga");
  }
  const QString alvoLink = pasta.filePath(QStringLiteral("outro-lugar"));
  {
    QFile f(alvoLink);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("intocado");
  }
  const QString link = pasta.filePath(QStringLiteral("link.prn"));
  ASSERT_TRUE(QFile::link(alvoLink, link));
  // LPT7 now leads into a folder that does not exist, like a USB printer whose node is gone.
  qputenv("DEBONING_LPT7", QFile::encodeName(pasta.filePath(QStringLiteral("usb/lp6"))));
  // Two mistyped names, a port whose device is missing, a path to nothing, an ordinary file
  // without "file:", a "file:" name that is a link, and a "file:" name in a missing folder.
  const QString nomes[] = {QStringLiteral("LTP1"),       QStringLiteral("COM1:"),
                           QStringLiteral("LPT7"),       pasta.filePath(QStringLiteral("nao-existe")),
                           comum,                        QStringLiteral("file:") + link,
                           QStringLiteral("file:") + pasta.filePath(QStringLiteral("sem/pasta"))};
  for (const QString& porta : nomes) {
    SCOPED_TRACE(porta.toStdString());
    try {
      EnviarImpressora(QStringLiteral("^XA^FDCaixa^FS^XZ"), porta);
      ADD_FAILURE() << "reported as printed";
    } catch (const ETerva& e) {
      // The message names the port as it was asked for, so LPT7 appears as LPT7 and not as the
      // path it was mapped to.
      EXPECT_EQ(e.Mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                                  QStringLiteral(" da impressora !"));
    }
  }
  qunsetenv("DEBONING_LPT7");
  QDir::setCurrent(anterior);
  // QDir::System also lists entries that are neither files nor folders, such as FIFOs and broken
  // links. Just the three entries placed above may be there.
  QStringList criados = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  criados.sort();
  EXPECT_EQ(criados, QStringList({QStringLiteral("link.prn"), QStringLiteral("lp0"), QStringLiteral("outro-lugar")}));
  // An unchanged listing does not rule out overwriting, so the contents of the plain file and of
  // the link's target are compared too.
  for (const auto& [arquivo, conteudo] : {std::pair{comum, "etiqueta antiga"}, std::pair{alvoLink, "intocado"}}) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(conteudo));
  }
}

// A device that takes the label slowly, a little at a time: the write is
// reported done only once the reader has every byte, and no byte is lost.
TEST_F(PortaImpressora, DispositivoLentoSoTerminaQuandoTudoSaiu) {
  // The reader takes at most 8192 bytes and then rests 20 ms: 200 KiB is 25 full bursts, at least
  // half a second. The fixture's 1.5 seconds would leave little room on a busy machine.
  DefineLimiteImpressoraMs(20000);
  QTemporaryDir pasta;
  const QString fifo = pasta.filePath(QStringLiteral("lp-lento"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The device's reader is there before the job, as a printer is: the port
  // opens without blocking and would find no one on a bare FIFO.
  const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // Both threads use these two while the transfer runs, hence atomics. recebido is a plain buffer
  // and may be looked at only after join().
  std::atomic<qint64> lidos{0};
  std::atomic<bool> escritorTerminou{false};
  QByteArray recebido;
  std::thread leitor([&] {
    char rajada[8192];
    for (;;) {
      const ssize_t n = ::read(fd, rajada, sizeof rajada);
      // The bytes are stored before they are counted, so lidos may lag behind what was read but
      // does not run ahead of it.
      if (n > 0) {
        recebido.append(rajada, n);
        lidos += n;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else if (escritorTerminou) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    ::close(fd);
  });
  QByteArray etiqueta;
  // Each label carries its own number, so a lost, repeated or swapped piece shows in the final
  // comparison.
  for (int i = 0; etiqueta.size() < 200 * 1024; ++i) etiqueta += "^XA^FO20,20^FDCaixa " + QByteArray::number(i) + "^FS^XZ";
  EXPECT_NO_THROW(EnviarImpressora(QString::fromLatin1(etiqueta), fifo));
  // Taken as soon as the call returns. Later the reader would catch up and hide a writer that
  // reported success too early.
  const qint64 lidosAoTerminar = lidos.load();
  // This lets the reader leave its loop; without it join() would wait forever.
  escritorTerminou = true;
  leitor.join();
  // The reader may be between its read and its count for the last burst; a
  // writer that returns early leaves a whole pipe buffer (64 KiB) unread.
  EXPECT_GE(lidosAoTerminar, etiqueta.size() + 2 - 8192);
  EXPECT_EQ(recebido, etiqueta + "\r\n");
}

// The commissioning tool goes through the station's writer: the job arrives
// byte for byte, and a printer that drops the job or a port that is not
// there makes it fail with the operator's message.
TEST_F(PortaImpressora, LabelPrintSoSaiComZeroQuandoAImpressoraLevouTudo) {
  QFile modelo(QStringLiteral(DEBONING_SOURCE_DIR "/tests/labels/etiquetas/caixa.zpl"));
  ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
  const QByteArray etiqueta = modelo.readAll();
  // Returns the exit code with the error output, which the messages are read from. EXPECT is used
  // because an ASSERT cannot stand in a function that returns a value.
  const auto executa = [](const QStringList& argumentos) {
    QProcess ferramenta;
    ferramenta.start(QStringLiteral(DEBONING_TOOLS_DIR "/label-print"), argumentos);
    EXPECT_TRUE(ferramenta.waitForFinished(30000));
    return std::pair{ferramenta.exitCode(), QString::fromUtf8(ferramenta.readAllStandardError())};
  };
  const QString arquivo = QStringLiteral(DEBONING_SOURCE_DIR "/tests/labels/etiquetas/caixa.zpl");
  {
    TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
    const auto [codigo, erro] = executa({QStringLiteral("--port"), impressora.PortaTcp(), arquivo});
    EXPECT_EQ(codigo, 0) << erro.toStdString();
    const auto trabalhos = impressora.EsperaTrabalhos(1);
    ASSERT_EQ(trabalhos.size(), 1);
    // The tool sends the file's bytes as they are, with no CR LF added, unlike EnviarImpressora.
    EXPECT_EQ(trabalhos[0], etiqueta);
  }
  {
    // The printer hangs up after 50 bytes, in the middle of the label, so the tool must exit with
    // 1 although the connection was made.
    TSimuladorImpressora queda({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--drop-after"),
                                QStringLiteral("50")});
    const auto [codigo, erro] =
        executa({QStringLiteral("--port"), queda.PortaTcp(), QStringLiteral("--timeout-ms"), QStringLiteral("3000"), arquivo});
    EXPECT_EQ(codigo, 1);
    EXPECT_TRUE(erro.contains(QStringLiteral("Problemas ao enviar dados para a impressora !"))) << erro.toStdString();
  }
  QTemporaryDir pasta;
  // Neither the device nor its folder exists. The tool must fail on opening and must not create an
  // ordinary file in the device's place.
  const QString ausente = pasta.filePath(QStringLiteral("usb/lp0"));
  const auto [codigo, erro] = executa({QStringLiteral("--port"), ausente, arquivo});
  EXPECT_EQ(codigo, 1);
  EXPECT_TRUE(erro.contains(QStringLiteral("Problemas ao abrir conexão com a porta ") + ausente)) << erro.toStdString();
  EXPECT_FALSE(QFile::exists(ausente));
}

// The port routines on real pseudo-terminals and loopback sockets, fed by
// the device simulators, and the settings against the real database.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "tests/scale/BalancaGenerica.h"
#include "scale/NomesPortas.h"
#include "scale/TBalanca.h"
#include "scale/TPacoteDados.h"
#include "scale/U_RotinaBalanca.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

// Exercises the way from a configured port to a weight: opening serial and TCP ports, cutting the
// byte stream into packets, storing port settings, and searching for a scale that moved. The
// fixture swaps two process-wide services, the dialogs and the table from COM names to devices, so
// warnings become text to compare and probing stays off real hardware. Tests then point single COM
// names at a simulator's pseudo-terminal. The derived fixture adds a database whose station row is
// rebuilt before each test, since loading and detection read and write it.
class Portas : public ::testing::Test {
 protected:
  // A test that needs a device maps its COM name after this has run; a mapping made earlier would
  // be overwritten by the loop, which covers COM1 to COM20.
  void SetUp() override {
    TServicoDialogos::Instala(&dialogos);
    // Probing must stay on this test's devices, never the machine's.
    for (int n = 1; n <= 20; ++n)
      DefineDispositivoPorta(QStringLiteral("COM%1").arg(n), QStringLiteral("/nonexistent/ttyS%1").arg(n - 1));
  }
  // Both settings outlive the fixture object. Left in place, the dialog service would keep
  // pointing at a destroyed member and the next test would inherit this one's devices.
  void TearDown() override {
    TServicoDialogos::Instala(nullptr);
    LimpaDispositivosPortas();
  }
  // Answers are queued with RespondeMensagem before the call that shows the message; the texts are
  // read back afterwards through Mensagens.
  TDialogosRoteirizados dialogos;
};

TEST_F(Portas, ReaderPacketsAreSplitByStartAndStopStrings) {
  TSimulador leitor(QStringLiteral("reader-sim"), {QStringLiteral("--start"), QStringLiteral("<<"),
                                                   QStringLiteral("--stop"), QStringLiteral(">\\r")});
  ASSERT_FALSE(leitor.Endereco().isEmpty());
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.PortaComunicacaoLeitor = leitor.Endereco();
  p.StringInicioLeitor = QStringLiteral("<<");
  // A real carriage return here, while the simulator was given a backslash and an r as text and
  // decodes them itself.
  p.StringFimLeitor = QStringLiteral(">\r");
  p.BitsSegundosLeitor = 9600;
  p.BitsDadosLeitor = 8;
  p.BitsParadaLeitor = 1;
  QSerialPort porta;
  porta.setObjectName(QStringLiteral("ComPortLeitor"));
  TPacoteDados pacote;
  QStringList recebidos;
  QObject::connect(&pacote, &TPacoteDados::Pacote, [&](const QString& s) { recebidos << s; });
  ASSERT_TRUE(AbrePortaLeitor(porta, pacote, p)) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  // Each line on the simulator's standard input goes out as one packet between its delimiters: R77
  // arrives as <<R77>\r. The delimiters stay in the packet handed on.
  leitor.Processo().write("P0012345\nR77\n");
  ASSERT_TRUE(EsperaAte([&] { return recebidos.size() >= 2; }));
  EXPECT_EQ(recebidos, (QStringList{QStringLiteral("<<P0012345>\r"), QStringLiteral("<<R77>\r")}));
  EXPECT_EQ(porta.baudRate(), 9600);
  FechaPorta(&porta);
  EXPECT_FALSE(porta.isOpen());
}

// Four delimiter rules. With both strings, text before the start is dropped ("lixo") and an
// unfinished tail ("C") waits. With a stop only, the cut comes after it, even when \r and \n
// arrive apart. With a start only, a packet ends where the next one begins, so "<c" is held back.
// With neither, each received piece is a packet.
TEST(TPacoteDados, SplitsWhateverWayTheBytesArrive) {
  // Literals such as "\x02" "A1" are split on purpose: a hex escape takes in as many hex digits as
  // follow, so in one literal the A and the 1 would become part of the character code.
  const struct {
    const char* inicio;
    const char* fim;
    QStringList pedacos;
    QStringList pacotes;
  } casos[] = {
      {"\x02", "\r", {"lixo\x02" "A1\r\x02", "B", "2\r\x02" "C"}, {"\x02" "A1\r", "\x02" "B2\r"}},
      {"", "\r\n", {"A\r", "\nB\r\n"}, {"A\r\n", "B\r\n"}},
      {"<", "", {"<a<b", "<c"}, {"<a", "<b"}},
      {"", "", {"xy", "z"}, {"xy", "z"}},
  };
  for (const auto& c : casos) {
    TPacoteDados pacote;
    pacote.DefineDelimitadores(QLatin1String(c.inicio), QLatin1String(c.fim));
    QStringList recebidos;
    QObject::connect(&pacote, &TPacoteDados::Pacote, [&](const QString& s) { recebidos << s; });
    for (const QString& p : c.pedacos) pacote.Recebe(p);
    EXPECT_EQ(recebidos, c.pacotes) << c.inicio << "|" << c.fim;
  }
}

TEST_F(Portas, MissingSerialPortGivesTheWarning) {
  DefineDispositivoPorta(QStringLiteral("COM7"), QStringLiteral("/nonexistent/ttyX"));
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.PortaComunicacao = QStringLiteral("COM7");
  QSerialPort porta;
  dialogos.RespondeMensagem(QMessageBox::Ok);
  EXPECT_FALSE(AbrePortaBalanca(&porta, p));
  ASSERT_EQ(dialogos.Mensagens().size(), 1);
  // The text names the port as configured, COM7, not the device path it maps to.
  EXPECT_EQ(dialogos.Mensagens()[0],
            QStringLiteral("Porta de Comunicação parametrizada \"COM7\" não existe ou está indisponível."));
  EXPECT_EQ(dialogos.TitulosMensagens()[0], QStringLiteral(".:: Advertência ::."));
}

TEST_F(Portas, BusySerialPortIsNotThere) {
  TSimulador balanca(QStringLiteral("scale-sim"), {QStringLiteral("--pty")});
  QSerialPort dono;
  dono.setPortName(balanca.Endereco());
  ASSERT_TRUE(dono.open(QIODevice::ReadWrite));
  // QSerialPort opens with exclusive access, so a port held by someone else cannot be opened and
  // counts as absent. Closing it makes the same address exist again.
  EXPECT_FALSE(PortaSerialExiste(balanca.Endereco()));
  dono.close();
  EXPECT_TRUE(PortaSerialExiste(balanca.Endereco()));
}

// The port settings live in the user's own folder: a PORT.INI that someone
// else planted in the shared temporary folder (where the settings used to
// be) does not choose the station's port.
TEST_F(Portas, PortSettingsComeFromTheUsersFolderNotTheSharedOne) {
  QTemporaryDir casa;
  ASSERT_TRUE(casa.isValid());
  // Kept to restore the variable at the end. A null value means it was unset, which differs from
  // set but empty, hence the two ways back.
  const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
  const QString compartilhada = QDir::tempPath() + QStringLiteral("/VEDROSIM/");
  QDir().mkpath(compartilhada);
  {
    // The inner block closes the file, so its content is on disk before the settings are loaded.
    QFile plantado(compartilhada + QStringLiteral("PORT.INI"));
    ASSERT_TRUE(plantado.open(QIODevice::WriteOnly | QIODevice::Truncate));
    plantado.write("[ComPortBalanca]\nPort=/tmp/dispositivo-de-outro\nBaudRate=1200\n");
  }
  const QString pasta = PastaConfiguracao();
  EXPECT_EQ(pasta, casa.path() + QStringLiteral("/VEDROSIM/"));
  // Masks out the owner's bits and expects nothing left: neither group nor others may read or
  // write the folder.
  EXPECT_EQ(QFileInfo(pasta).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  QSerialPort porta;
  // The object name equals the section name in the planted file, so that section would be the one
  // to apply if the file were read.
  porta.setObjectName(QStringLiteral("ComPortBalanca"));
  porta.setBaudRate(9600);
  CarregaConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
  EXPECT_NE(porta.portName(), QStringLiteral("dispositivo-de-outro"));
  // The user's folder is new and holds no PORT.INI yet, so the 9600 set beforehand must survive
  // the load; the planted file would have made it 1200.
  EXPECT_EQ(porta.baudRate(), 9600);

  // What the station stores it reads back from its own folder.
  porta.setBaudRate(4800);
  GravaConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
  EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("PORT.INI")));
  // Moves the port away from the stored value. Without this, 4800 could simply be left over and
  // the reload would prove nothing.
  porta.setBaudRate(9600);
  CarregaConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
  EXPECT_EQ(porta.baudRate(), 4800);
  QFile::remove(compartilhada + QStringLiteral("PORT.INI"));
  if (antes.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", antes);
}

// A script with one huge line (100 MB) is refused with a message naming the
// line instead of being read whole.
TEST(ScaleSimScript, AHugeLineIsRefusedCleanly) {
  QTemporaryDir pasta;
  const QString enorme = pasta.filePath(QStringLiteral("enorme.txt"));
  {
    QFile f(enorme);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bloco(1 << 20, 'A');
    for (int i = 0; i < 100; ++i) ASSERT_EQ(f.write(bloco), bloco.size());
    f.write("\n\\x02E001000\\x03\n");
  }
  QProcess sim;
  sim.start(QStringLiteral(DEBONING_TOOLS_DIR "/scale-sim"),
            {QStringLiteral("--script"), enorme, QStringLiteral("--once"), QStringLiteral("--tcp"), QStringLiteral("0")});
  ASSERT_TRUE(sim.waitForFinished(30000));
  // Separates a deliberate non-zero exit from a crash, which QProcess reports as CrashExit.
  EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit) << "no crash";
  EXPECT_NE(sim.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(sim.readAllStandardError()).contains(QStringLiteral("line 1 of the script")))
      << "says which line";
}

TEST_F(Portas, UnknownConnectionKindIsRefused) {
  QObject outro;
  dialogos.RespondeMensagem(QMessageBox::Ok);
  // A plain QObject is neither a serial port nor a TCP socket. The routine chooses the kind of
  // connection from the object it is handed, and the parameters are left at their defaults.
  EXPECT_FALSE(AbrePortaBalanca(&outro, TParametrizacaoPeriferico{}));
  EXPECT_EQ(dialogos.Mensagens(),
            QStringList{QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!")});
}

TEST_F(Portas, TcpScaleThatDoesNotAnswerGivesItsWarning) {
  quint16 livre;
  {
    // Listening without a port number lets the system pick a free one. Leaving the block closes
    // the server, so a connection to that port is refused.
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    livre = servidor.serverPort();
  }
  TParametrizacaoPeriferico p;
  p.balancaIP = QStringLiteral("127.0.0.1");
  p.balancaIpPorta = livre;
  dialogos.RespondeMensagem(QMessageBox::Ok);
  QTcpSocket cliente;
  // True here means that the connection attempt was started. Its failure comes to light in
  // AguardaConexaoBalanca, which waits for the result and shows the warning.
  ASSERT_TRUE(AbrePortaBalanca(&cliente, p));
  EXPECT_FALSE(AguardaConexaoBalanca(cliente));
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("Porta de Comunicação parametrizada \"127.0.0.1:%1\" não "
                                                             "existe ou está indisponível.")
                                                  .arg(livre)});
}

TEST_F(Portas, TcpScaleWithoutAddressCannotBeOpened) {
  TParametrizacaoPeriferico p;
  p.balancaIpPorta = 4001;
  QTcpSocket cliente;
  dialogos.RespondeMensagem(QMessageBox::Ok);
  EXPECT_FALSE(AbrePortaBalanca(&cliente, p));
  ASSERT_EQ(dialogos.Mensagens().size(), 1);
  // The missing address leaves nothing before the colon. Unlike a refused connection, this already
  // fails on opening, with a different message.
  EXPECT_TRUE(dialogos.Mensagens()[0].startsWith(QStringLiteral("Não foi possível abrir a porta de comunicação \":4001\r")));
}

TEST_F(Portas, TcpScaleDeliversFramesThatParse) {
  TSimulador balanca(QStringLiteral("scale-sim"), {QStringLiteral("--tcp"), QStringLiteral("0"),
                                                   QStringLiteral("--interval"), QStringLiteral("20")});
  // The simulator gives its address as host:port, with a port the system chose because 0 was asked
  // for.
  const QStringList endereco = balanca.Endereco().split(QLatin1Char(':'));
  ASSERT_EQ(endereco.size(), 2);
  TParametrizacaoPeriferico p;
  p.balancaIP = endereco[0];
  p.balancaIpPorta = quint16(endereco[1].toInt());
  QTcpSocket cliente;
  ASSERT_TRUE(AbrePortaBalanca(&cliente, p));
  ASSERT_TRUE(AguardaConexaoBalanca(cliente));
  TBalanca parser = BalancaGenerica();
  TPacoteDados pacote;
  // The start byte stays in the packet, which is what makes the parser's positions fit: STX is 1,
  // the stability character 2, the weight digits 3 to 8. So 001250 with three decimals is 1.25.
  pacote.DefineDelimitadores(QStringLiteral("\x02"), QStringLiteral("\r"));
  pacote.Liga(&cliente);
  bool pesou = false;
  QObject::connect(&pacote, &TPacoteDados::Pacote, [&](const QString& q) {
    parser.processarString(q);
    // Latches the result: frames keep arriving while the loop turns, and a later one with another
    // weight must not undo the match.
    pesou = pesou || (parser.PesoEstavel && parser.Peso == 1.25);
  });
  EXPECT_TRUE(EsperaAte([&] { return pesou; }));
  FechaPorta(&cliente);
}

// One database module serves the whole suite, so rows written by a test are still there for the
// next one; SetUp removes and rebuilds those it relies on.
class DeteccaoNoBanco : public Portas {
 protected:
  static void SetUpTestSuite() { modulo = new TModuloNoBanco; }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  static void Executa(const QString& sql) { TTestDatabase::Executa(modulo->Host(), sql); }
  // Reads the row directly instead of loading the parameters, because loading turns the port name
  // to upper case and would hide whether the row was rewritten.
  static QString PortaGravada() {
    return TTestDatabase::Valor(modulo->Host(),
                                "select porta from terva_pcp.parametro_balanca_item where id_parametro_balanca_item = 9101")
        .toString();
  }
  // The base SetUp must be called here, or dialogs and COM names would not be replaced. Item rows
  // go before the station row they refer to. No item is inserted: tests that need one add 9101
  // themselves.
  void SetUp() override {
    Portas::SetUp();
    Executa("delete from terva_pcp.parametro_balanca_item where id_parametro_balanca = 9100");
    Executa("delete from terva_pcp.parametro_balanca where id_parametro_balanca = 9100");
    Executa("insert into terva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, porta, "
            "paridade, controle_fluxo, bits_parada, bits_segundos, posicoes_peso, numero_decimais) "
            "values (9100, 1, 'ESTACAO-TESTE', 'toledo', 'com2', null, null, null, 9600, 3, 3)");
  }
  static TModuloNoBanco* modulo;
};
TModuloNoBanco* DeteccaoNoBanco::modulo = nullptr;

TEST_F(DeteccaoNoBanco, StationWithoutItemsLoadsFromItsOwnRow) {
  // Item 0 asks for no particular item. The row's 'toledo' and 'com2' come back in upper case, and
  // its nulls become space parity, no flow control and 0 stop bits.
  const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-TESTE"), 0);
  EXPECT_TRUE(p.Parametrizado);
  EXPECT_EQ(p.Balanca, QStringLiteral("TOLEDO"));
  EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
  EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM2"));
  EXPECT_EQ(p.Paridade, ppEspaco);
  EXPECT_EQ(p.ControleFluxo, cfNenhum);
  EXPECT_EQ(p.BitsParada, 0);
  EXPECT_EQ(p.BitsSegundos, 9600);
  EXPECT_EQ(p.PosicoesInicioPeso, 3);
  EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0) << "the station row's null";
  EXPECT_EQ(p.id_parametro_balanca.toInt(), 9100);

  // For a station without a row the stabilisation flags are 1, whereas a null in an existing row
  // gives 0. Callers tell the two apart by Parametrizado.
  const TParametrizacaoPeriferico nenhum = CarregaParametrizacaoPeriferico(1, QStringLiteral("OUTRA-ESTACAO"), 0);
  EXPECT_FALSE(nenhum.Parametrizado);
  EXPECT_EQ(nenhum.UtilizaEstabilizacaoBalanca, 1);
  EXPECT_EQ(nenhum.UtilizaEstabilizacaoBalancao, 1);
  EXPECT_TRUE(nenhum.PortaComunicacao.isEmpty());
}

TEST_F(DeteccaoNoBanco, ItemOverridesTheStationAndTextsMapToEnums) {
  Executa("insert into terva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao, "
          "porta, paridade, controle_fluxo, bits_parada, comunicacao, detectar_porta_serial, tamanho_buffer) "
          "values (9101, 9100, 1, 'com4', 'Ímpar', 'Hardware', 1.5, 'S', 1, 20)");
  const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-TESTE"), 9101);
  EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM4"));
  EXPECT_EQ(p.Paridade, ppImpar);
  EXPECT_EQ(p.ControleFluxo, cfHardware);
  EXPECT_EQ(p.BitsParada, 1.5);
  EXPECT_EQ(p.TamanhoBuffer, 20);
  EXPECT_EQ(p.PosicoesInicioPeso, 3) << "the station's value where the item has none";
  EXPECT_EQ(p.detectar_porta_serial, 1);
  EXPECT_EQ(p.id_parametro_balanca_item.toInt(), 9101);
  // Asking for item 0 now gives 9101, the station's one item, marked with padrao 1.
  EXPECT_EQ(CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-TESTE"), 0).id_parametro_balanca_item.toInt(),
            9101);
}

TEST_F(DeteccaoNoBanco, AutoDetectionFindsTheScaleAndRecordsItsPort) {
  TSimulador balanca(QStringLiteral("scale-sim"), {QStringLiteral("--pty"), QStringLiteral("--interval"),
                                                   QStringLiteral("20")});
  ASSERT_FALSE(balanca.Endereco().isEmpty());
  // The scale answers on COM5 while the item row says com3, so the configured port fails and the
  // search has something to find.
  DefineDispositivoPorta(QStringLiteral("COM5"), balanca.Endereco());
  Executa("insert into terva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao, "
          "porta, comunicacao, detectar_porta_serial) values (9101, 9100, 1, 'com3', 'S', 1)");
  const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-TESTE"), 0);
  QSerialPort porta;
  porta.setObjectName(QStringLiteral("ComPortBalanca"));
  dialogos.RespondeMensagem(QMessageBox::Ok);
  EXPECT_FALSE(AbrePortaBalanca(&porta, p)) << "COM3 is not on this machine";
  // Discards the warning from the failed opening, so that the check after detection sees only what
  // detection itself shows.
  dialogos.Limpa();
  DetectaPortaSerialBalanca(p, porta);
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());
  // The new port goes to the database; p is const and still holds COM3, so parameters must be
  // loaded again to see the change. The port object is left open on the scale that was found.
  EXPECT_EQ(PortaGravada(), QStringLiteral("COM5"));
  EXPECT_TRUE(porta.isOpen());
  EXPECT_EQ(NomePortaSerial(porta), QStringLiteral("COM5"));
}

TEST_F(DeteccaoNoBanco, AutoDetectionOnTheConfiguredPortWritesNothing) {
  TSimulador balanca(QStringLiteral("scale-sim"), {QStringLiteral("--pty"), QStringLiteral("--interval"),
                                                   QStringLiteral("20")});
  DefineDispositivoPorta(QStringLiteral("COM5"), balanca.Endereco());
  // Lower case in the row: any write through the routine would upper-case it.
  Executa("insert into terva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao, "
          "porta, comunicacao, detectar_porta_serial) values (9101, 9100, 1, 'com5', 'S', 1)");
  const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-TESTE"), 0);
  QSerialPort porta;
  porta.setObjectName(QStringLiteral("ComPortBalanca"));
  // Detection starts here with the port already open on the right scale, and has to recognise that
  // without changing the row.
  ASSERT_TRUE(AbrePortaBalanca(&porta, p));
  DetectaPortaSerialBalanca(p, porta);
  EXPECT_EQ(PortaGravada(), QStringLiteral("com5"));
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());
}

TEST_F(DeteccaoNoBanco, ScaleFoundNowhereGivesTheWarningAndWritesNothing) {
  Executa("insert into terva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao, "
          "porta, comunicacao, detectar_porta_serial) values (9101, 9100, 1, 'com3', 'S', 1)");
  const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(1, QStringLiteral("ESTACAO-TESTE"), 0);
  QSerialPort porta;
  // Names the port without opening it. COM3 and the other mapped names lead to devices that do not
  // exist, so the search comes up empty.
  DefinePortaSerial(porta, p.PortaComunicacao);
  dialogos.RespondeMensagem(QMessageBox::Ok);
  DetectaPortaSerialBalanca(p, porta);
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança "
                                                             "está ligada e conectada na Estação de Trabalho!!")});
  EXPECT_EQ(PortaGravada(), QStringLiteral("com3"));
  // After a fruitless search the port object carries its configured name, not that of the last
  // port tried.
  EXPECT_EQ(NomePortaSerial(porta), QStringLiteral("COM3"));
}

}  // namespace

// scale-monitor: reads a scale the way a weighing station does and prints,
// per frame, what the module's own parsing makes of it. Settings come from
// the database (a terminal's scale item) or from the command line; frames
// from the configured serial port or TCP address, or from standard input.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTcpSocket>
#include <QTimer>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "host/Erros.h"
#include "module/Modulo.h"
#include "scale/InterpretacaoQuadro.h"
#include "scale/RotinasFixas.h"
#include "scale/TBalanca.h"
#include "scale/TPacoteDados.h"
#include "scale/U_RotinaBalanca.h"
#include "tools/ConsoleEstacao.h"
#include "tools/Pty.h"

namespace {

// Turns scale settings and a stream of bytes into one printed line per frame. The settings come
// from the database or from the options, and both give the same configuration type, so the rest
// does not care which was used. Input from a port, a socket or standard input goes into the
// monitor's packet object, whose signal hands each frame to the parser and the printer. Delimiters
// are set before any source is attached. The event loop then runs until a frame count, end of
// input, the time limit or a signal ends it.
[[noreturn]] void Falha(const QString& texto) {
  std::fprintf(stderr, "scale-monitor: %s\n", qPrintable(texto));
  std::exit(2);
}

// Reads the option's default when it was not given, and ends the program with status 2 on text
// that is not a whole number. Ranges are not checked here, so a negative value reaches the caller.
int Inteiro(const QCommandLineParser& p, const char* nome) {
  bool ok = false;
  const int v = p.value(QLatin1String(nome)).toInt(&ok);
  if (!ok) Falha(QStringLiteral("--%1 needs a whole number, got \"%2\"").arg(QLatin1String(nome), p.value(QLatin1String(nome))));
  return v;
}

// Company and item are parsed only after the database has opened, so a failed connection is
// reported before a bad number. An ETerva thrown while the settings are read is caught in main.
TConfiguracaoBalanca DoBanco(const QCommandLineParser& p) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("scale-monitor"));
  // Host, port, user, password and database come from the PG* variables.
  if (!db.open()) Falha(QStringLiteral("cannot connect to the database: %1").arg(db.lastError().text()));
  modulo::DBSync(&db);
  return ConfiguracaoBalancaDoTerminal(db, Inteiro(p, "company"), p.value(QStringLiteral("terminal")), Inteiro(p, "item"));
}

// Fills the generic parameters and the fixed routine's row from the same options, so changing
// --routine needs no other positions. With neither --port nor --tcp, the connection fields keep
// the values their type gives them, and main then depends on --stdin.
TConfiguracaoBalanca DaLinhaDeComando(const QCommandLineParser& p) {
  TConfiguracaoBalanca c;
  TParametrizacaoPeriferico& r = c.parametros;
  r.Parametrizado = true;
  // Upper case, because main compares with "G" exactly: "g" must also select the generic routine.
  r.TipoRotinaBalanca = p.value(QStringLiteral("routine")).toUpper();
  r.CaracterInicio = Inteiro(p, "start");
  r.CaracterFim = Inteiro(p, "end");
  r.PosicoesInicioPeso = Inteiro(p, "weight-pos");
  r.TamanhoString = Inteiro(p, "weight-len");
  r.PosicoesInicioEstab = Inteiro(p, "stab-pos");
  r.NumeroDecimais = Inteiro(p, "decimals");
  // Only the first character counts: "EST" becomes "E", and an empty value stays empty.
  r.CaracterEstab = p.value(QStringLiteral("stable-char")).left(1);
  r.UtilizaEstabilizacaoBalanca = Inteiro(p, "stab-mode");
  r.QuantidadeVerificacaoPeso = Inteiro(p, "checks");
  r.protocoloBalancaPrix = short(Inteiro(p, "protocol"));
  r.BitsSegundos = Inteiro(p, "baud");
  r.BitsDados = 8;
  r.BitsParada = 1;
  r.Paridade = ppNenhum;
  // A fixed routine reads the same positions from the station's row.
  c.rotinaFixa = {p.value(QStringLiteral("model")), r.CaracterInicio, r.CaracterFim, r.PosicoesInicioEstab,
                  r.PosicoesInicioPeso, r.TamanhoString, r.CaracterEstab, r.NumeroDecimais};
  // When both are given, --port wins and --tcp is not even parsed.
  if (p.isSet(QStringLiteral("port"))) {
    r.balancaComunicacao = QStringLiteral("S");
    r.PortaComunicacao = NormalizaNomePorta(p.value(QStringLiteral("port")));
  } else if (p.isSet(QStringLiteral("tcp"))) {
    const QString endereco = p.value(QStringLiteral("tcp"));
    // The last colon separates the port, so a host with colons of its own stays whole: "::1:4001"
    // gives host "::1" and port 4001. No colon gives -1 and a leading colon gives 0; the test
    // below refuses both, since neither leaves a host.
    const qsizetype doisPontos = endereco.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int porta = endereco.mid(doisPontos + 1).toInt(&ok);
    if (doisPontos <= 0 || !ok || porta <= 0 || porta > 65535) Falha(QStringLiteral("--tcp needs host:port (port 1..65535)"));
    // This letter makes main take the TCP branch instead of the serial one.
    r.balancaComunicacao = QStringLiteral("I");
    r.balancaIP = endereco.left(doisPontos);
    r.balancaIpPorta = uint16_t(porta);
  }
  return c;
}

// Joins the packet object, which cuts the input into frames, to the parsing and the output. It
// holds its own copies of both parameter sets, so each frame is read with the settings given at
// construction.
class TMonitor : public QObject {
 public:
  TMonitor(const TParametrizacaoPeriferico& p, const TParametrosRotinaFixa& fixa, int quadros)
      : p_(p), fixa_(fixa), quadros_(quadros) {
    ConfiguraObjetoBalanca(balanca_, p);
    // The delimiters depend on both parameter sets, since the generic and the fixed routine may
    // frame differently. They are set here, before main can reach the packet object and feed it.
    const auto [inicio, fim] = DelimitadoresQuadro(p, fixa);
    pacote_.DefineDelimitadores(inicio, fim);
    connect(&pacote_, &TPacoteDados::Pacote, this, [this](const QString& q) { Processa(q); });
  }

  // Main feeds bytes through this reference, either directly or by attaching a device, and also
  // listens to its signal for the time limit.
  TPacoteDados& Pacote() { return pacote_; }

 private:
  void Processa(const QString& quadro) {
    const TLeituraBalanca l = InterpretaQuadro(balanca_, p_, fixa_, quadro);
    // The parser fills a different part of the result for each kind of routine, so weight and
    // stability must both be taken from the part that the flag selects.
    const double peso = l.RotinaGenerica ? l.Peso : l.Fixa.Peso;
    const bool estavel = l.RotinaGenerica ? l.Estavel : l.Fixa.Estavel;
    std::printf("%-32s weight=%.3f stable=%s taken=%s\n",
                qPrintable(QLatin1Char('"') + EscapaControles(quadro.toLatin1()) + QLatin1Char('"')), peso,
                estavel ? "yes" : "no", l.Legivel() ? "yes" : "no");
    // Flushed per frame, so a program reading through a pipe sees each weight when it arrives.
    std::fflush(stdout);
    // With a limit of 3 the third frame ends the loop. A limit of 0 or less stops at the first
    // test and never ends it. Frames the parser did not take count as well.
    if (quadros_ > 0 && ++lidos_ >= quadros_) QCoreApplication::quit();
  }

  TParametrizacaoPeriferico p_;
  TParametrosRotinaFixa fixa_;
  TBalanca balanca_;
  TPacoteDados pacote_;
  int quadros_;
  int lidos_ = 0;
};

}  // namespace

// Settings from the database go through the module's start-up.
bool LeDoBanco(int argc, char** argv) {
  // Looks at the raw arguments because the kind of application must be chosen before the option
  // parser can run. The 11 characters compared include the equals sign, so "--terminal=X" matches
  // and "--terminals" does not.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--terminal") == 0 || std::strncmp(argv[i], "--terminal=", 11) == 0) return true;
  return false;
}

int main(int argc, char** argv) {
  // Created first and therefore destroyed last, after the monitor, the port, the socket and the
  // notifier below.
  const std::unique_ptr<QCoreApplication> aplicacao = CriaAplicacaoConsole(argc, argv, LeDoBanco(argc, argv));
  QCoreApplication& app = *aplicacao;
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Scale monitor. Takes a terminal's scale settings from the database (--terminal, --company, --item; the "
      "connection from the PG* environment variables) or from the options below, reads frames from the serial "
      "port, the TCP address or standard input (--stdin), and prints one line per frame: the frame with control "
      "characters escaped, the weight, whether it is stable and whether the parser took it.\n"
      "Exit status: 0 after --frames frames or end of input, 2 on bad settings or an unreachable device, 3 when "
      "no frame arrived within --timeout."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("terminal"), QStringLiteral("Terminal (station) name in the database."), QStringLiteral("name")},
      {QStringLiteral("company"), QStringLiteral("Company code (default 1)."), QStringLiteral("n"), QStringLiteral("1")},
      {QStringLiteral("item"), QStringLiteral("Scale item id, 0 = the default scale (default 0)."), QStringLiteral("n"),
       QStringLiteral("0")},
      {QStringLiteral("port"), QStringLiteral("Serial port: COMn or a device path."), QStringLiteral("name")},
      {QStringLiteral("tcp"), QStringLiteral("TCP scale address."), QStringLiteral("host:port")},
      {QStringLiteral("stdin"), QStringLiteral("Read frames from standard input.")},
      {QStringLiteral("routine"), QStringLiteral("G generic, F fixed (default G)."), QStringLiteral("G|F"), QStringLiteral("G")},
      {QStringLiteral("model"), QStringLiteral("Fixed routine model: TOLEDO, LIDER, DIGITRON."), QStringLiteral("name")},
      {QStringLiteral("start"), QStringLiteral("Frame start character code (default 2)."), QStringLiteral("code"), QStringLiteral("2")},
      {QStringLiteral("end"), QStringLiteral("Frame end character code (default 13)."), QStringLiteral("code"), QStringLiteral("13")},
      {QStringLiteral("weight-pos"), QStringLiteral("Weight field position (default 3)."), QStringLiteral("n"), QStringLiteral("3")},
      {QStringLiteral("weight-len"), QStringLiteral("Weight field length (default 6)."), QStringLiteral("n"), QStringLiteral("6")},
      {QStringLiteral("stab-pos"), QStringLiteral("Stability character position (default 2)."), QStringLiteral("n"), QStringLiteral("2")},
      {QStringLiteral("stable-char"), QStringLiteral("Stability character of a steady weight (default E)."), QStringLiteral("c"), QStringLiteral("E")},
      {QStringLiteral("decimals"), QStringLiteral("Implied decimals (default 3)."), QStringLiteral("n"), QStringLiteral("3")},
      {QStringLiteral("stab-mode"), QStringLiteral("1 stability character, 0 repeated readings (default 1)."), QStringLiteral("n"), QStringLiteral("1")},
      {QStringLiteral("checks"), QStringLiteral("Repeated readings for stability (default 3)."), QStringLiteral("n"), QStringLiteral("3")},
      {QStringLiteral("protocol"), QStringLiteral("0 conventional, 1 PRT1 (default 0)."), QStringLiteral("n"), QStringLiteral("0")},
      {QStringLiteral("baud"), QStringLiteral("Serial baud rate (default 9600)."), QStringLiteral("n"), QStringLiteral("9600")},
      {QStringLiteral("frames"), QStringLiteral("Exit after this many frames (0 = never)."), QStringLiteral("n"), QStringLiteral("0")},
      {QStringLiteral("timeout"), QStringLiteral("Exit with status 3 when no frame came in this many ms (0 = wait)."), QStringLiteral("ms"), QStringLiteral("0")},
  });
  p.process(app);
  TDialogosConsole dialogos(QStringLiteral("scale-monitor"));
  // Installed before the settings are read and the port is opened, because the serial branch below
  // looks at the notices collected here. The object stays on the stack of main until the loop has
  // ended.
  TServicoDialogos::Instala(&dialogos);

  TConfiguracaoBalanca configuracao;
  try {
    configuracao = p.isSet(QStringLiteral("terminal")) ? DoBanco(p) : DaLinhaDeComando(p);
  } catch (const ETerva& e) {
    Falha(e.Mensagem());
  }
  const TParametrizacaoPeriferico& parametros = configuracao.parametros;
  // Any routine other than "G" counts as fixed. The test applies to settings from the database
  // too, not just to the options.
  if (parametros.TipoRotinaBalanca != QLatin1String("G") && configuracao.rotinaFixa.Balanca.isEmpty())
    Falha(QStringLiteral("a fixed routine needs --model (TOLEDO, LIDER or DIGITRON)"));

  TMonitor monitor(parametros, configuracao.rotinaFixa, Inteiro(p, "frames"));
  QSerialPort serial;
  serial.setObjectName(QStringLiteral("ComPortBalanca"));
  QTcpSocket cliente;
  QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
  // A notifier starts enabled. Left on without a reader, waiting input would wake the event loop
  // again and again, so it is turned on only for --stdin.
  entrada.setEnabled(false);
  // Standard input comes before the configured device, so a terminal's settings can be tried on
  // typed frames without opening its port.
  if (p.isSet(QStringLiteral("stdin"))) {
    entrada.setEnabled(true);
    QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&] {
      char buffer[4096];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        entrada.setEnabled(false);
        // End of input leaves the loop with status 0, even if no frame was recognised.
        QCoreApplication::quit();
        return;
      }
      QByteArray dados(buffer, int(n));
      // Typed lines stand for frames when the layout has no delimiters.
      if (const auto [inicio, fim] = DelimitadoresQuadro(parametros, configuracao.rotinaFixa); inicio.isEmpty() && fim.isEmpty()) {
        // "A\nB\n" splits into A, B and an empty tail, which is skipped. Each remaining line is
        // handed over on its own, with its escapes decoded first.
        for (const QByteArray& linha : dados.split('\n'))
          if (!linha.isEmpty()) monitor.Pacote().Recebe(QString::fromLatin1(DecodificaEscapes(QString::fromLatin1(linha))));
      } else {
        // With delimiters the text goes in as read, newlines included, and the packet object finds
        // the frames. Decoding lets a typed \x02 stand for the real control character.
        monitor.Pacote().Recebe(QString::fromLatin1(DecodificaEscapes(QString::fromLatin1(dados))));
      }
    });
  } else if (parametros.balancaComunicacao == QLatin1String("I")) {
    if (!AbrePortaBalanca(&cliente, parametros) || !AguardaConexaoBalanca(cliente)) return 2;
    monitor.Pacote().Liga(&cliente);
  } else if (!parametros.PortaComunicacao.isEmpty()) {
    if (!AbrePortaBalanca(&serial, parametros)) {
      // A message is added only when the dialogs collected no notice; otherwise the program just
      // ends with the same status 2.
      if (dialogos.avisos.isEmpty()) Falha(QStringLiteral("cannot open the port %1").arg(parametros.PortaComunicacao));
      return 2;
    }
    monitor.Pacote().Liga(&serial);
  } else {
    Falha(QStringLiteral("no source of frames: give --port, --tcp or --stdin, or a terminal with a scale port"));
  }
  const int limite = Inteiro(p, "timeout");
  if (limite > 0) {
    // A second listener on the same signal as the monitor's. It leaves a mark on the application
    // object, which the timer below reads; an unset property reads as false.
    QObject::connect(&monitor.Pacote(), &TPacoteDados::Pacote, &app, [] { qApp->setProperty("recebeu", true); });
    // Checked once, not after every frame: with 5000, a single frame in the first five seconds is
    // enough, and later silence does not end the program.
    QTimer::singleShot(limite, &app, [] {
      if (!qApp->property("recebeu").toBool()) {
        std::fprintf(stderr, "scale-monitor: no frame arrived in time\n");
        QCoreApplication::exit(3);
      }
    });
  }
  EncerraComSinais();
  return app.exec();
}

// scale-sim: an industrial scale on a pseudo-terminal or a loopback TCP port.
// Plays a weighing session (or a script of frames) in one of the supported
// wire formats; in the prt1 format it answers each request character.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "tools/FormatosBalanca.h"
#include "tools/Pty.h"

namespace {

// Produces scale frames from a script or a simulated weighing session and writes them to a
// pseudo-terminal, to TCP clients, or to both. Main checks the options, opens the outputs and only
// then starts the simulator. In most formats a repeating timer asks for the next frame; in prt1
// the timer stays off and each request character received asks for one. Both paths meet in the
// same sending method, so all listeners share one sequence of frames and one frame counter.
struct TOpcoes {
  TLayoutQuadro layout;
  QList<double> pesos;
  QList<QByteArray> roteiro;
  bool umaVez = false;
  int intervalo = 100;
  int quadros = 0;
  int pedaco = 0;  // bytes per write, 0 = the whole frame
  char comando = 5;
};

[[noreturn]] void Falha(const QString& texto) {
  std::fprintf(stderr, "scale-sim: %s\n", qPrintable(texto));
  std::exit(2);
}

// Ends the program when the text is not a whole number. Ranges are left to main, which checks them
// where a value could do harm.
int Inteiro(const QCommandLineParser& p, const QString& nome) {
  bool ok = false;
  const int v = p.value(nome).toInt(&ok);
  if (!ok) Falha(QStringLiteral("--%1 needs a whole number, got \"%2\"").arg(nome, p.value(nome)));
  return v;
}

// Holds the outputs and the position in the script or session. The outputs are opened first and
// Inicia is called last, since no timed frame leaves before it.
class TSimulador : public QObject {
 public:
  // The session takes its weights from the stored options, not from the parameter, which has been
  // moved from by then. This relies on opcoes_ being declared before sessao_, as members are built
  // in that order.
  explicit TSimulador(TOpcoes opcoes) : opcoes_(std::move(opcoes)), sessao_(opcoes_.pesos) {
    connect(&relogio_, &QTimer::timeout, this, [this] { EnviaProximo(); });
  }

  void UsaPty(const QString& link) {
    pty_ = std::make_unique<TPseudoTerminal>(link);
    auto* notificador = new QSocketNotifier(pty_->Mestre(), QSocketNotifier::Read, this);
    connect(notificador, &QSocketNotifier::activated, this, [this] {
      char buffer[256];
      // Incoming bytes are read in every format, so they do not pile up on the line; Pedido then
      // ignores them unless the format is prt1.
      const ssize_t n = ::read(pty_->Mestre(), buffer, sizeof buffer);
      if (n > 0) Pedido(QByteArray(buffer, int(n)));
    });
    std::printf("pty %s\n", qPrintable(pty_->Caminho()));
    if (!link.isEmpty()) std::printf("link %s\n", qPrintable(link));
  }

  void UsaTcp(quint16 porta) {
    if (!servidor_.listen(QHostAddress::LocalHost, porta))
      Falha(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(porta).arg(servidor_.errorString()));
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket* cliente = servidor_.nextPendingConnection()) {
        // Turns off the joining of small writes, which would otherwise merge the pieces made by
        // --chunk.
        cliente->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        clientes_.append(cliente);
        connect(cliente, &QTcpSocket::readyRead, this, [this, cliente] { Pedido(cliente->readAll()); });
        connect(cliente, &QTcpSocket::disconnected, this, [this, cliente] {
          // Taken off the list first, so no later frame is written to a dead socket. The deletion
          // is deferred because the socket is still emitting this signal.
          clientes_.removeAll(cliente);
          cliente->deleteLater();
        });
      }
    });
    // Asks the server for the port, since with port 0 the system chose it.
    std::printf("tcp 127.0.0.1:%u\n", servidor_.serverPort());
  }

  void Inicia() {
    std::fflush(stdout);
    // A prt1 scale speaks only when asked, so its timer never starts.
    if (opcoes_.layout.formato != TFormato::Prt1) relogio_.start(opcoes_.intervalo);
  }

 private:
  // An empty result means there is nothing to send now. Each call moves the script or the session
  // forward, so it must be called once per frame to be sent.
  QByteArray ProximoQuadro() {
    if (!opcoes_.roteiro.isEmpty()) {
      // With three frames the index runs 0, 1, 2. At 3 it goes back to 0, or with --once the empty
      // result tells the caller to quit.
      if (indiceRoteiro_ >= opcoes_.roteiro.size()) {
        if (opcoes_.umaVez) return {};
        indiceRoteiro_ = 0;
      }
      return opcoes_.roteiro[indiceRoteiro_++];
    }
    // Skip readings the format keeps quiet about, but never loop forever.
    for (int tentativa = 0; tentativa < 64; ++tentativa) {
      const TLeituraSimulada leitura = sessao_.Proxima();
      // The number rises when a new piece appears, not per reading: pieces 0, 1, 1, 0, 2 give 0,
      // 1, 1, 1, 2. Readings that yield no frame still update the piece, so a change is not
      // missed.
      if (leitura.peca != pecaAtual_ && leitura.peca != 0) ++sequencia_;
      pecaAtual_ = leitura.peca;
      const QByteArray quadro = Quadro(opcoes_.layout, leitura.peso, leitura.estavel, sequencia_);
      if (!quadro.isEmpty()) return quadro;
    }
    return {};
  }

  void EnviaProximo() {
    const QByteArray quadro = ProximoQuadro();
    if (quadro.isEmpty()) {
      // Without --once an empty result is no end: the next tick or request simply tries again.
      if (opcoes_.umaVez) QCoreApplication::quit();
      return;
    }
    Envia(quadro);
  }

  void Envia(const QByteArray& quadro) {
    // A 10-byte frame with --chunk 4 leaves as 4, 4 and 2 bytes; with 0 it leaves in one write.
    const int passo = opcoes_.pedaco > 0 ? opcoes_.pedaco : int(quadro.size());
    for (qsizetype i = 0; i < quadro.size(); i += passo) {
      // A scale on a slow line: every piece leaves on its own.
      if (i > 0) QThread::msleep(2);
      const QByteArray parte = quadro.mid(i, passo);
      if (pty_) pty_->Escreve(parte);
      for (QTcpSocket* cliente : clientes_) {
        cliente->write(parte);
        // The event loop does not run while the pieces are sent, so each one must be pushed out
        // here or they would collect in the socket's buffer.
        cliente->flush();
      }
    }
    // Counts whole frames, not pieces, whether or not anybody is connected. The count moves only
    // when a limit was set.
    if (opcoes_.quadros > 0 && ++enviados_ >= opcoes_.quadros) QCoreApplication::quit();
  }

  void Pedido(const QByteArray& dados) {
    if (opcoes_.layout.formato != TFormato::Prt1) return;
    // Three request characters in one read give three frames, and other bytes are ignored. The
    // answer goes to all outputs, not just to the one that asked.
    for (const char c : dados)
      if (c == opcoes_.comando) EnviaProximo();
  }

  TOpcoes opcoes_;
  TSessaoPesagem sessao_;
  QTimer relogio_;
  QTcpServer servidor_;
  // The sockets belong to servidor_ as their parent; this list only says who receives frames.
  QList<QTcpSocket*> clientes_;
  std::unique_ptr<TPseudoTerminal> pty_;
  qsizetype indiceRoteiro_ = 0;
  int pecaAtual_ = 0;
  int sequencia_ = 0;
  int enviados_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Simulated industrial scale. Plays a weighing session (empty scale, a piece settling, steady, removed, "
      "next piece) or a script of frames, over a pseudo-terminal and/or a loopback TCP port.\n"
      "Prints \"pty <slave path>\" and/or \"tcp 127.0.0.1:<port>\" on standard output once ready.\n"
      "Formats: %1.\n"
      "  generic   [start] stability char and weight digits at the given positions [end]\n"
      "  toledo    STX, status A, B ('0' steady, '8' moving), C, 6-digit weight, 6-digit tare, CR\n"
      "  lider     STX, weight with a decimal comma, stability char, ETX\n"
      "  digitron  STX, stability char, blank, 6-digit weight, CR\n"
      "  sequence  settled weights only: 4-digit weighing number, blank, 6-digit weight, CR LF\n"
      "  bracketed [weight] when settled, [Uweight] while settling, CR LF\n"
      "  prt1      answers each request character with one generic frame")
                                       .arg(NomesFormatos()));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("format"), QStringLiteral("Wire format (default generic)."), QStringLiteral("name"),
       QStringLiteral("generic")},
      {QStringLiteral("pty"), QStringLiteral("Serve on a new pseudo-terminal.")},
      {QStringLiteral("link"), QStringLiteral("Also make a symlink to the pseudo-terminal at this path."),
       QStringLiteral("path")},
      {QStringLiteral("tcp"), QStringLiteral("Listen on 127.0.0.1 at this port (0 = any free port)."),
       QStringLiteral("port")},
      {QStringLiteral("weights"), QStringLiteral("Piece weights in kg, comma separated (default 1.25,2.5,0.875)."),
       QStringLiteral("list"), QStringLiteral("1.25,2.5,0.875")},
      {QStringLiteral("script"), QStringLiteral("File of frames, one a line, with escapes such as \\x02 \\r \\n "
                                                "(- for standard input); replaces the session."),
       QStringLiteral("file")},
      {QStringLiteral("once"), QStringLiteral("Play the script once, then exit.")},
      {QStringLiteral("chunk"), QStringLiteral("Write each frame in pieces of this many bytes, 2 ms apart (0 = whole)."),
       QStringLiteral("n"), QStringLiteral("0")},
      {QStringLiteral("interval"), QStringLiteral("Milliseconds between frames (default 100)."), QStringLiteral("ms"),
       QStringLiteral("100")},
      {QStringLiteral("frames"), QStringLiteral("Exit after sending this many frames (0 = never)."),
       QStringLiteral("n"), QStringLiteral("0")},
      {QStringLiteral("start"), QStringLiteral("Generic: start character code, 0 = none (default 2)."),
       QStringLiteral("code"), QStringLiteral("2")},
      {QStringLiteral("end"), QStringLiteral("Generic: end character code, 0 = none (default 13)."),
       QStringLiteral("code"), QStringLiteral("13")},
      {QStringLiteral("stab-pos"), QStringLiteral("Generic: position of the stability char (default 2)."),
       QStringLiteral("n"), QStringLiteral("2")},
      {QStringLiteral("weight-pos"), QStringLiteral("Generic: position of the weight field (default 3)."),
       QStringLiteral("n"), QStringLiteral("3")},
      {QStringLiteral("weight-len"), QStringLiteral("Generic: length of the weight field (default 6)."),
       QStringLiteral("n"), QStringLiteral("6")},
      {QStringLiteral("decimals"), QStringLiteral("Implied decimals of the weight (default 3)."), QStringLiteral("n"),
       QStringLiteral("3")},
      {QStringLiteral("stable-char"), QStringLiteral("Stability char when steady (default E)."),
       QStringLiteral("c"), QStringLiteral("E")},
      {QStringLiteral("unstable-char"), QStringLiteral("Stability char while moving (default I)."),
       QStringLiteral("c"), QStringLiteral("I")},
      {QStringLiteral("request"), QStringLiteral("prt1: request character code (default 5, ENQ)."),
       QStringLiteral("code"), QStringLiteral("5")},
  });
  p.process(app);

  TOpcoes o;
  if (!FormatoDoNome(p.value(QStringLiteral("format")), o.layout.formato))
    Falha(QStringLiteral("unknown format \"%1\"; formats: %2").arg(p.value(QStringLiteral("format")), NomesFormatos()));
  o.layout.inicio = Inteiro(p, QStringLiteral("start"));
  o.layout.fim = Inteiro(p, QStringLiteral("end"));
  o.layout.posicaoEstab = Inteiro(p, QStringLiteral("stab-pos"));
  o.layout.posicaoPeso = Inteiro(p, QStringLiteral("weight-pos"));
  o.layout.tamanhoPeso = Inteiro(p, QStringLiteral("weight-len"));
  o.layout.decimais = Inteiro(p, QStringLiteral("decimals"));
  // Checked before any frame is built from the layout, so the position, length and decimal values
  // used there are within these bounds.
  if (o.layout.posicaoEstab < 0 || o.layout.posicaoPeso < 0 || o.layout.tamanhoPeso < 1 ||
      o.layout.tamanhoPeso > 15 || o.layout.decimais < 0 || o.layout.decimais > 6)
    Falha(QStringLiteral("positions must be >= 0, the weight length 1..15 and the decimals 0..6"));
  // The appended letter is the fallback: "X" becomes "XE" and gives X, while an empty option
  // leaves just "E". It also keeps at(0) within the array.
  o.layout.estavel = p.value(QStringLiteral("stable-char")).toLatin1().append('E').at(0);
  o.layout.instavel = p.value(QStringLiteral("unstable-char")).toLatin1().append('I').at(0);
  o.comando = char(Inteiro(p, QStringLiteral("request")));
  o.intervalo = Inteiro(p, QStringLiteral("interval"));
  o.quadros = Inteiro(p, QStringLiteral("frames"));
  o.umaVez = p.isSet(QStringLiteral("once"));
  o.pedaco = Inteiro(p, QStringLiteral("chunk"));
  if (o.intervalo < 1) Falha(QStringLiteral("--interval must be at least 1"));
  // Empty entries are dropped, so "1.25,,2.5" gives two weights.
  for (const QString& texto : p.value(QStringLiteral("weights")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const double peso = texto.trimmed().toDouble(&ok);
    if (!ok || peso < 0 || peso > 99999) Falha(QStringLiteral("bad weight \"%1\" in --weights").arg(texto));
    o.pesos << peso;
  }
  if (p.isSet(QStringLiteral("script"))) {
    QFile arquivo;
    const QString nome = p.value(QStringLiteral("script"));
    const bool aberto = nome == QLatin1String("-") ? arquivo.open(stdin, QIODevice::ReadOnly)
                                                   : (arquivo.setFileName(nome), arquivo.open(QIODevice::ReadOnly));
    if (!aberto) Falha(QStringLiteral("cannot read the script %1").arg(nome));
    // A frame is a few dozen bytes: a line far beyond that is a wrong file,
    // refused before it is held in memory.
    constexpr qint64 kLinhaMaxima = 4096;
    for (int numero = 1;; ++numero) {
      // The two extra bytes leave room for CR LF after a line of the full 4096 bytes.
      QByteArray linha = arquivo.readLine(kLinhaMaxima + 2);
      // A blank line still holds its newline, so an empty result means the end of the script.
      if (linha.isEmpty()) break;
      const bool inteira = linha.endsWith('\n');
      if (inteira) linha.chop(1);
      if (linha.endsWith('\r')) linha.chop(1);
      // A missing newline is accepted only at the end of the file; anywhere else it means the read
      // stopped at the limit in the middle of a line.
      if (linha.size() > kLinhaMaxima || (!inteira && !arquivo.atEnd()))
        Falha(QStringLiteral("line %1 of the script %2 is longer than %3 bytes").arg(numero).arg(nome).arg(kLinhaMaxima));
      // Blank lines are skipped but still counted, so the number in an error message matches the
      // file.
      if (!linha.isEmpty()) o.roteiro << DecodificaEscapes(QString::fromUtf8(linha));
    }
    if (o.roteiro.isEmpty()) Falha(QStringLiteral("the script %1 has no frame").arg(nome));
  }
  if (!p.isSet(QStringLiteral("pty")) && !p.isSet(QStringLiteral("tcp")))
    Falha(QStringLiteral("say where to serve: --pty and/or --tcp PORT (see --help)"));

  TSimulador simulador(o);
  try {
    if (p.isSet(QStringLiteral("pty"))) simulador.UsaPty(p.value(QStringLiteral("link")));
  } catch (const std::exception& e) {
    Falha(QString::fromLocal8Bit(e.what()));
  }
  if (p.isSet(QStringLiteral("tcp"))) {
    const int porta = Inteiro(p, QStringLiteral("tcp"));
    if (porta < 0 || porta > 65535) Falha(QStringLiteral("--tcp needs a port 0..65535"));
    simulador.UsaTcp(quint16(porta));
  }
  EncerraComSinais();
  // Called after the outputs are open: it flushes the printed addresses before the first timed
  // frame leaves.
  simulador.Inicia();
  return app.exec();
}

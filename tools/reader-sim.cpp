// reader-sim: a serial barcode reader on a pseudo-terminal. Each code goes
// out wrapped in the start and stop strings, the codes given as arguments
// first, then one per line of standard input.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>

#include <cstdio>

#include "tools/Pty.h"

// Sends barcodes over a pseudo-terminal, with the Qt event loop doing the work once the setup is
// done. Bad numbers or a terminal that cannot be opened end the program with status 2 before
// anything is sent. Codes from the arguments are queued as timers, while standard input is read as
// it becomes ready and cut into lines. Both paths go through one lambda that adds the start and
// stop strings, so they share the same line.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Simulated serial barcode reader. Opens a pseudo-terminal, prints \"pty <slave path>\", then writes each "
      "code wrapped in the start and stop strings: the codes given as arguments (one every --interval ms), then "
      "one per line read from standard input. Escapes such as \\x02 \\r \\n work in codes and delimiters.\n"
      "Exits after standard input ends when --exit-at-eof is given; otherwise runs until interrupted."));
  p.addHelpOption();
  p.addPositionalArgument(QStringLiteral("codes"), QStringLiteral("Codes to send."), QStringLiteral("[code...]"));
  p.addOptions({
      {QStringLiteral("link"), QStringLiteral("Also make a symlink to the pseudo-terminal at this path."),
       QStringLiteral("path")},
      {QStringLiteral("start"), QStringLiteral("Start string (default \\x02)."), QStringLiteral("text"),
       QStringLiteral("\\x02")},
      {QStringLiteral("stop"), QStringLiteral("Stop string (default \\r\\n)."), QStringLiteral("text"),
       QStringLiteral("\\r\\n")},
      {QStringLiteral("interval"), QStringLiteral("Milliseconds between argument codes (default 200)."),
       QStringLiteral("ms"), QStringLiteral("200")},
      {QStringLiteral("delay"), QStringLiteral("Milliseconds before the first argument code (default 500)."),
       QStringLiteral("ms"), QStringLiteral("500")},
      {QStringLiteral("exit-at-eof"), QStringLiteral("Exit once standard input ends and every code is sent.")},
  });
  p.process(app);

  bool ok1 = false, ok2 = false;
  const int intervalo = p.value(QStringLiteral("interval")).toInt(&ok1);
  const int espera = p.value(QStringLiteral("delay")).toInt(&ok2);
  if (!ok1 || !ok2 || intervalo < 0 || espera < 0) {
    std::fprintf(stderr, "reader-sim: --interval and --delay need whole numbers >= 0\n");
    return 2;
  }
  const QByteArray inicio = DecodificaEscapes(p.value(QStringLiteral("start")));
  const QByteArray fim = DecodificaEscapes(p.value(QStringLiteral("stop")));

  std::unique_ptr<TPseudoTerminal> pty;
  try {
    pty = std::make_unique<TPseudoTerminal>(p.value(QStringLiteral("link")));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reader-sim: %s\n", e.what());
    return 2;
  }
  std::printf("pty %s\n", qPrintable(pty->Caminho()));
  // The path must leave the buffer now: when standard output is a pipe, a script waiting for it
  // would otherwise see nothing while the event loop runs.
  std::fflush(stdout);
  EncerraComSinais();

  auto envia = [&](const QString& codigo) { pty->Escreve(inicio + DecodificaEscapes(codigo) + fim); };
  const QStringList argumentos = p.positionalArguments();
  // With the defaults, three codes leave at 500, 700 and 900 ms. Each timer keeps its own copy of
  // the code, because it fires after the loop variable is gone.
  for (qsizetype i = 0; i < argumentos.size(); ++i)
    QTimer::singleShot(espera + int(i) * intervalo, &app, [&, codigo = argumentos[i]] { envia(codigo); });

  const bool sairNoFim = p.isSet(QStringLiteral("exit-at-eof"));
  // One interval past the last code: two codes with the defaults give 900, while the second leaves
  // at 700.
  const int ultimoArgumento = espera + int(argumentos.size()) * intervalo;
  QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pendente;
  QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      entrada.setEnabled(false);
      // Input may end without a newline, and the text left over still counts as a code.
      if (!pendente.isEmpty()) envia(QString::fromLatin1(pendente));
      // Let the line drain before the pseudo-terminal goes away.
      if (sairNoFim) QTimer::singleShot(std::max(ultimoArgumento, 0) + 300, &app, &QCoreApplication::quit);
      return;
    }
    pendente.append(buffer, int(n));
    // One read can hold several lines or part of one. "A\r\nB\nC" sends A and B and keeps C for
    // the next read; blank lines send nothing.
    for (qsizetype quebra; (quebra = pendente.indexOf('\n')) >= 0;) {
      const QByteArray linha = pendente.left(quebra).trimmed();
      pendente.remove(0, quebra + 1);
      if (!linha.isEmpty()) envia(QString::fromLatin1(linha));
    }
  });
  return app.exec();
}

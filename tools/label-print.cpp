// label-print: sends label files to a printer port through the same writer as
// the station, byte for byte, one job per file. For commissioning a printer
// and for reprinting a kept job: it exits 0 only when the printer took the
// last byte of every file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"

namespace {

// Returns the status instead of exiting, so main must return its result for the run to stop.
int Falha(const QString& texto, int codigo) {
  std::fprintf(stderr, "label-print: %s\n", qPrintable(texto));
  return codigo;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Sends each FILE to the printer PORT as one raw job, byte for byte, through the station's port writer.\n"
      "PORT is what a station's printer form takes: TSPRN, cups:QUEUE, tcp://host[:9100], PRN, LPTn, COMn, a "
      "device path, or file:PATH.\n"
      "Exit status: 0 when the printer took every byte of every file; 1 when a job failed (the operator's message "
      "and the cause are printed, and the files after it are not sent); 2 on a usage error."));
  p.addHelpOption();
  p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("label files (ZPL or any printer text)"),
                          QStringLiteral("FILE..."));
  p.addOption({QStringLiteral("port"), QStringLiteral("the printer port"), QStringLiteral("PORT")});
  p.addOption({QStringLiteral("timeout-ms"),
               QStringLiteral("bound of one job in ms (default DEBONING_PRINTER_TIMEOUT_MS, else 10000)"),
               QStringLiteral("MS")});
  p.process(app);
  // A port of blanks alone becomes empty and counts as missing.
  const QString porta = p.value(QStringLiteral("port")).trimmed();
  const QStringList arquivos = p.positionalArguments();
  if (porta.isEmpty() || arquivos.isEmpty()) {
    std::fprintf(stderr, "label-print: give --port PORT and at least one FILE (see --help)\n");
    return 2;
  }
  if (p.isSet(QStringLiteral("timeout-ms"))) {
    bool ok = false;
    const int ms = p.value(QStringLiteral("timeout-ms")).toInt(&ok);
    if (!ok || ms <= 0) return Falha(QStringLiteral("--timeout-ms needs a whole number > 0"), 2);
    // The limit is set before the first job and holds for all of them; without the option it is
    // left alone and the writer's default applies.
    DefineLimiteImpressoraMs(ms);
  }
  // Files go in the order given and the first failure ends the run. Those before it are already
  // printed, so a rerun should name only the failed file and the ones after it.
  for (const QString& caminho : arquivos) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
      return Falha(QStringLiteral("cannot read %1: %2").arg(caminho, arquivo.errorString()), 1);
    // The whole file is read before the port is used, and without text mode, so line endings reach
    // the printer unchanged.
    const QByteArray dados = arquivo.readAll();
    try {
      EscrevePorta(porta, dados);
    } catch (const EFalhaPorta& erro) {
      // The first line is the operator's message for the stage that failed, the second the file
      // and the cause.
      return Falha(QStringLiteral("%1\n%2: %3").arg(MensagemDaEtapa(erro.Etapa(), porta), caminho, erro.Mensagem()), 1);
    }
    // Reached only when the writer did not throw, so a printed line stands for a finished job.
    std::printf("%s %lld bytes\n", qPrintable(caminho), static_cast<long long>(dados.size()));
  }
  return 0;
}

// label-preview: draws the labels of a ZPL file as PNG images, the dots a
// 203, 300 or 600 dpi thermal printer would print. For checking a layout without
// a printer, and for the printer simulator's pictures of the jobs it took.
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>

#include "labels/PreviaZpl.h"

namespace {

[[noreturn]] void Falha(const QString& texto) {
  std::fprintf(stderr, "label-preview: %s\n", qPrintable(texto));
  std::exit(2);
}

// Both limits are allowed values. The caller gets a number only when the text was good; otherwise
// the program ends with status 2.
double Numero(const QCommandLineParser& p, const QString& nome, double minimo, double maximo) {
  bool ok = false;
  const double valor = p.value(nome).toDouble(&ok);
  if (!ok || valor < minimo || valor > maximo)
    Falha(QStringLiteral("--%1 must be a number from %2 to %3, got \"%4\"").arg(nome).arg(minimo).arg(maximo).arg(p.value(nome)));
  return valor;
}

QByteArray LeEntrada(const QString& caminho) {
  QFile arquivo;
  // For a path, the comma expression sets the name and then opens the file, so the error text
  // below covers both ways of opening.
  const bool aberto = caminho == QLatin1String("-") ? arquivo.open(stdin, QIODevice::ReadOnly)
                                                     : (arquivo.setFileName(caminho), arquivo.open(QIODevice::ReadOnly));
  if (!aberto) Falha(QStringLiteral("cannot read %1: %2").arg(caminho, arquivo.errorString()));
  return arquivo.readAll();
}

// label.png for one label; label-1.png, label-2.png... for several.
QString NomeSaida(const QString& saida, int indice, bool varias) {
  if (!varias) return saida;
  const QFileInfo info(saida);
  const QString sufixo = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
  // With output out/label.png, index 0 gives out/label-1.png. Only the last suffix is split off,
  // so a.b.png becomes ./a.b-1.png, and a name without a suffix gets png.
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-%1.").arg(indice + 1) + sufixo;
}

}  // namespace

int main(int argc, char** argv) {
  // This must come before the application object, which picks its platform when it is built.
  // Offscreen lets the tool run without a display; a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The notes are printed below, once each.
  QLoggingCategory::setFilterRules(QStringLiteral("deboning.print.info=false"));
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Draws the labels of a ZPL II file as PNG images, dot for dot as a thermal printer prints them.\n"
      "A file with several ^XA..^XZ labels gives OUTPUT-1.png, OUTPUT-2.png... unless --label picks one.\n"
      "Commands the preview does not draw are listed on standard error; they never stop it."));
  p.addHelpOption();
  p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("ZPL file, or - for standard input"));
  p.addOption({{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("PNG file to write (default label.png)"),
               QStringLiteral("OUTPUT"), QStringLiteral("label.png")});
  p.addOption({QStringLiteral("dpi"), QStringLiteral("printer resolution: 203 (8 dots/mm, default), 300 (12 dots/mm) or 600 (24 dots/mm)"),
               QStringLiteral("DPI"), QStringLiteral("203")});
  p.addOption({QStringLiteral("label"), QStringLiteral("draw only the Nth label of the file (1 is the first)"),
               QStringLiteral("N")});
  p.addOption({QStringLiteral("width-mm"), QStringLiteral("media width when the file sets no ^PW (default 101.6)"),
               QStringLiteral("MM"), QStringLiteral("101.6")});
  p.addOption({QStringLiteral("length-mm"), QStringLiteral("label length when the file sets no ^LL (default 152.4)"),
               QStringLiteral("MM"), QStringLiteral("152.4")});
  p.process(app);
  // showHelp ends the process with status 2, so below here there is exactly one file argument.
  if (p.positionalArguments().size() != 1) p.showHelp(2);

  TOpcoesPreviaZpl opcoes;
  // The limits here are only coarse; the conversion gives 0 for a resolution it does not know, and
  // the next line turns that into an error.
  opcoes.PontosPorMm = PontosPorMmDaResolucao(int(Numero(p, QStringLiteral("dpi"), 0, 1000)));
  if (opcoes.PontosPorMm == 0) Falha(QStringLiteral("--dpi must be 203, 300 or 600"));
  opcoes.LarguraPadraoMm = Numero(p, QStringLiteral("width-mm"), 1, 400);
  opcoes.ComprimentoPadraoMm = Numero(p, QStringLiteral("length-mm"), 1, 1000);
  // People count labels from 1 and the renderer from 0: --label 2 becomes 1, and -1 means that all
  // labels are drawn.
  const int escolhida = p.isSet(QStringLiteral("label")) ? int(Numero(p, QStringLiteral("label"), 1, 1e6)) - 1 : -1;

  // The content is kept in memory because it is rendered twice, and standard input could not be
  // read a second time.
  const QByteArray zpl = LeEntrada(p.positionalArguments().constFirst());
  const QString saida = p.value(QStringLiteral("output"));
  // Count first, so that a single label keeps the plain output name.
  int total = 0;
  // The count uses a renderer of its own, so the notes printed at the end come from the drawing
  // pass alone.
  TPreviaZpl(opcoes).Renderiza(zpl, [&](int, const QImage&) { ++total; });
  // A label picked with --label keeps the plain output name, even in a file with several.
  const bool varias = escolhida < 0 && total > 1;

  TPreviaZpl previa(opcoes);
  int gravadas = 0;
  previa.Renderiza(zpl, [&](int indice, const QImage& etiqueta) {
    if (escolhida >= 0 && indice != escolhida) return;
    const QString nome = NomeSaida(saida, indice, varias);
    // A failed save ends the program from inside the callback; images written before it stay on
    // disk.
    if (!etiqueta.save(nome, "PNG")) Falha(QStringLiteral("cannot write %1").arg(nome));
    std::printf("%s %dx%d dots\n", qPrintable(nome), etiqueta.width(), etiqueta.height());
    ++gravadas;
  });
  for (const QString& aviso : previa.Avisos()) std::fprintf(stderr, "label-preview: %s\n", qPrintable(aviso));
  // Nothing written means either a file without labels or a number past the last one: with 3
  // labels, --label 5 says "the file has 3 label(s), no label 5".
  if (gravadas == 0) {
    std::fprintf(stderr, "label-preview: %s\n",
                 escolhida >= 0 ? qPrintable(QStringLiteral("the file has %1 label(s), no label %2").arg(total).arg(escolhida + 1))
                                : "no ^XA..^XZ label in the file");
    return 1;
  }
  return 0;
}

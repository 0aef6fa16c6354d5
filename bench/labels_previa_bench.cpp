// The preview of one box label: what the weighing screen pays to show the
// last label printed.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include "labels/PreviaZpl.h"

namespace {

// Reads a stored label from the source tree. A file that cannot be opened aborts the whole run, so
// no case times the rendering of a label that was not found.
QByteArray Etiqueta(const char* nome) {
  QFile arquivo(QStringLiteral(DEBONING_SOURCE_DIR "/tests/labels/etiquetas/") + QLatin1String(nome));
  if (!arquivo.open(QIODevice::ReadOnly)) std::abort();
  return arquivo.readAll();
}

// The label is read once, before the loop, so the time is RenderizaEtiquetaZpl's alone.
void BM_PreviaEtiqueta(benchmark::State& estado, const char* nome) {
  const QByteArray zpl = Etiqueta(nome);
  for (auto _ : estado) benchmark::DoNotOptimize(RenderizaEtiquetaZpl(zpl));
}
BENCHMARK_CAPTURE(BM_PreviaEtiqueta, caixa, "caixa.zpl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviaEtiqueta, papelao, "papelao.zpl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviaEtiqueta, logotipo, "logotipo.zpl")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QGuiApplication, whose constructor picks the platform plugin. A value already
  // set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

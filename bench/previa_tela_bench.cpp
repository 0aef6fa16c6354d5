// The weighing screen's preview of the last label printed: what drawing a
// label costs on the worker, and how long the UI thread is held while a
// label goes from Mostra to the screen: the longest single stretch of CPU
// the UI thread spent in one turn of its event loop, so that the wait for
// the worker and other programs on the machine do not count. A label with a full-size graphic field is the worst case a
// plant prints.
#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <QFile>
#include <algorithm>
#include <ctime>
#include <vector>

#include "bench/BancoBench.h"
#include "labels/PreviaEtiqueta.h"

namespace {

double CpuDaLinhaMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QByteArray Etiqueta(const char* nome) {
  QFile arquivo(QStringLiteral(DEBONING_SOURCE_DIR "/tests/labels/etiquetas/") + QLatin1String(nome));
  if (!arquivo.open(QIODevice::ReadOnly)) std::abort();
  return arquivo.readAll();
}

// 4 x 6 in at 203 dpi covered by one ASCII-hex ^GF of a stripe pattern
// (about 250 KB of hex), and a line of text over it.
QByteArray EtiquetaGraficoGrande() {
  constexpr int bytesPorLinha = 812 / 8, linhas = 1218;
  QByteArray hex;
  hex.reserve(bytesPorLinha * linhas * 2);
  for (int y = 0; y < linhas; ++y)
    for (int x = 0; x < bytesPorLinha; ++x) hex += ((x + y / 8) % 3 == 0) ? "F0" : "0F";
  const QByteArray total = QByteArray::number(bytesPorLinha * linhas);
  return "^XA^PW812^LL1218^FO0,0^GFA," + total + "," + total + "," + QByteArray::number(bytesPorLinha) + "," + hex +
         "^FS^FO40,40^A0N,60,60^FDGRAFICO^FS^XZ";
}

void BM_PreparaNoTrabalhador(benchmark::State& estado, QByteArray (*dados)()) {
  const QByteArray zpl = dados();
  for (auto _ : estado) benchmark::DoNotOptimize(PreparaPrevia(zpl, QSize(330, 250)));
}

void BM_TelaOcupada(benchmark::State& estado, QByteArray (*dados)()) {
  const QByteArray zpl = dados();
  TPreviaEtiqueta previa;
  previa.resize(340, 260);
  previa.show();
  std::vector<double> maiorBloqueio;
  std::vector<double> mostra;
  for (auto _ : estado) {
    bool pronta = false;
    const auto conexao = QObject::connect(&previa, &TPreviaEtiqueta::Mostrada, [&] { pronta = true; });
    double inicio = CpuDaLinhaMs();
    previa.Mostra(zpl);
    mostra.push_back(CpuDaLinhaMs() - inicio);
    double maior = mostra.back();
    while (!pronta) {
      inicio = CpuDaLinhaMs();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      maior = std::max(maior, CpuDaLinhaMs() - inicio);
    }
    QObject::disconnect(conexao);
    maiorBloqueio.push_back(maior);
  }
  estado.counters["mostra_cpu_p99_ms"] = Percentil(mostra, 0.99);
  estado.counters["turno_cpu_p50_ms"] = Percentil(maiorBloqueio, 0.50);
  estado.counters["turno_cpu_max_ms"] = *std::max_element(maiorBloqueio.begin(), maiorBloqueio.end());
}

QByteArray Caixa() { return Etiqueta("caixa.zpl"); }

BENCHMARK_CAPTURE(BM_PreparaNoTrabalhador, caixa, Caixa)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreparaNoTrabalhador, grafico_grande, EtiquetaGraficoGrande)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TelaOcupada, caixa, Caixa)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK_CAPTURE(BM_TelaOcupada, grafico_grande, EtiquetaGraficoGrande)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

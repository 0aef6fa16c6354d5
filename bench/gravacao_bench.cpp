// One confirmation of a weighing as the station makes it: the recorder writes
// the pieces, the labels go to a printer port file, the transaction commits.
// On a private copy of the demo plant (the test template), against the
// checkout's cluster. Reports p50/p99 of a whole confirmation and the database
// round trips per piece (client messages that wait for the server, counted
// with libpq's protocol trace outside the timed runs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "module/Modulo.h"
#include "station/GravacaoPesagem.h"
#include "tests/support/TestDatabase.h"

#include "bench/BancoBench.h"
#include "tools/IdasVoltas.h"

namespace {

TModuloNoBanco* banco = nullptr;

TPesagemConfirmada Pesagem(double ordem, double produto, int pecas) {
  TPesagemConfirmada p;
  p.formaEntrada = QLatin1Char('B');
  p.idOrdemProducao = ordem;
  p.sequencialProduto = produto;
  p.pesoGravar = 3.5 * pecas + 0.001;
  p.quantidade = pecas;
  p.idLinhaProducao = 1;
  p.idParametroLote = 1;
  p.usuario = QStringLiteral("TERVA");
  p.nomeTerminal = QStringLiteral("BENCH");
  p.dataDesossa = QDate::currentDate();
  p.taraExibida = -1.2;
  return p;
}

// Arguments: order, product, pieces. Order 1 is Picanha (a plain weighing),
// order 15 a Traseiro quartered automatically (quartering, box, stock entry).
void BM_Confirmacao(benchmark::State& state) {
  QTemporaryDir pasta;
  TSaidaEtiquetaPorta saida(QStringLiteral("file:") + pasta.filePath(QStringLiteral("impressora.txt")));
  TGravacaoPesagem gravacao(saida);
  const TPesagemConfirmada p = Pesagem(double(state.range(0)), double(state.range(1)), int(state.range(2)));

  constexpr int kAmostrasIdas = 20;
  TContadorIdasVoltas contador(banco->Host(), pasta.filePath(QStringLiteral("trace.txt")));
  for (int i = 0; i < kAmostrasIdas; ++i)
    if (gravacao.Grava(p).pecas.size() != p.quantidade) state.SkipWithError("confirmation refused or failed");
  const double idasPorPeca = double(contador.Encerra()) / (kAmostrasIdas * p.quantidade);

  std::vector<double> ms;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    const TResultadoGravacao r = gravacao.Grava(p);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    if (r.Falhou()) {
      state.SkipWithError("confirmation failed");
      break;
    }
  }
  state.counters["p50_ms"] = Percentil(ms, 0.50);
  state.counters["p99_ms"] = Percentil(ms, 0.99);
  state.counters["round_trips_per_piece"] = idasPorPeca;
  state.counters["pieces"] = p.quantidade;
}

BENCHMARK(BM_Confirmacao)
    ->Args({1, 201, 1})
    ->Args({15, 101, 1})
    ->Args({1, 201, 3})
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The copy of the test template, as the tests get it (bash scripts/db.sh template).
  auto modulo = std::make_unique<TModuloNoBanco>();
  banco = modulo.get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  modulo.reset();
  return 0;
}

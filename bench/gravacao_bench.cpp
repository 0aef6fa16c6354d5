// One confirmation of a weighing as the station makes it, through the
// confirmation unit: the gate checks, the limits, the order's lock, the
// pieces, the line's layout label to a printer port file, the commit.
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
#include "station/ConfirmacaoPesagem.h"
#include "tests/support/PesagemDemo.h"
#include "tests/support/TestDatabase.h"

#include "bench/BancoBench.h"
#include "tools/IdasVoltas.h"

namespace {

TModuloNoBanco* banco = nullptr;

// What the screen holds for a piece (or a hook rack of `pecas`) of the order.
TInstantaneoConfirmacao Instantaneo(double ordem, double tabela, const QString& produto, int pecas, double peso,
                                    const QString& porta) {
  TInstantaneoConfirmacao e;
  e.idOrdemProducao = ordem;
  e.idTabelaPcp = tabela;
  e.codigoProduto = produto;
  e.portao.modo = TModoEntrada::Balanca;
  e.portao.codigoProduto = produto;
  e.portao.idTabelaPcp = tabela;
  e.familia = {produto, 2, 0, QVariant(), QString(), tabela};
  e.peso.modo = TModoEntrada::Balanca;
  e.peso.gancheira = pecas > 1;
  e.peso.spinGancheira = pecas;
  e.peso.pesoGravar = peso;
  e.novaPesagem = true;
  e.restantes.origem = QStringLiteral("P");
  e.restantes.versaoControleEstoque = 2;
  e.totais.ID_TABELA_PCP = tabela;
  e.totais.ID_ORDEM_PRODUCAO = ordem;
  e.totais.Edit3 = produto;
  e.totais.CODIGO_PRODUTO_PRINCIPAL = produto;
  e.totais.TIPO_LINHA = QStringLiteral("P");
  e.totais.DATA_PRODUCAO = QDate::currentDate();
  e.limitePesoMinimo = QStringLiteral("0.100");
  e.limitePesoMaximo = QStringLiteral("80.000");
  e.pesagem = PesagemDemo(QLatin1Char('B'), 0, 0, 0, QStringLiteral("BENCH"));
  e.pesagem.idEnderecoAlmoxarifado = 101;
  e.pesagem.taraExibida = -1.2;
  e.etiquetaLinha = TDadosEtiquetaLinha{7, 1, QStringLiteral("Caixa Desossa - Linha (registros)"), ordem};
  e.portaImpressora = porta;
  return e;
}

// Arguments: order, pieces. Order 1 is Picanha (a plain weighing), order 15
// a Traseiro quartered automatically (quartering, box, stock entry).
void BM_Confirmacao(benchmark::State& state) {
  QTemporaryDir pasta;
  const bool picanha = state.range(0) == 1;
  const int pecas = int(state.range(1));
  const TInstantaneoConfirmacao e =
      Instantaneo(double(state.range(0)), picanha ? 1 : 6, picanha ? QStringLiteral("2001") : QStringLiteral("1001"),
                  pecas, picanha ? 2.0 * pecas + 0.001 : 60.0, QStringLiteral("file:") + pasta.filePath(QStringLiteral("impressora.prn")));
  TConfirmacaoPesagem unidade(DataBase());

  constexpr int kAmostrasIdas = 20;
  TContadorIdasVoltas contador(banco->Host(), pasta.filePath(QStringLiteral("trace.txt")));
  for (int i = 0; i < kAmostrasIdas; ++i) {
    const TResultadoConfirmacao r = unidade.Confirma(e);
    if (!r.Confirmada() || r.pecas.size() != pecas) {
      state.SkipWithError(qPrintable(r.recusa ? r.recusa->mensagem : r.erro));
      return;
    }
  }
  const double idasPorConfirmacao = double(contador.Encerra()) / kAmostrasIdas;

  std::vector<double> ms;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    const TResultadoConfirmacao r = unidade.Confirma(e);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    if (!r.Confirmada()) {
      state.SkipWithError("confirmation refused or failed");
      break;
    }
  }
  state.counters["p50_ms"] = Percentil(ms, 0.50);
  state.counters["p99_ms"] = Percentil(ms, 0.99);
  state.counters["round_trips_per_confirmation"] = idasPorConfirmacao;
  state.counters["pieces"] = pecas;
}

BENCHMARK(BM_Confirmacao)
    ->Args({1, 1})
    ->Args({15, 1})
    ->Args({1, 3})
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
  // The line prints its box label, and both orders have pieces left for every run.
  TTestDatabase::Executa(banco->Host(), QStringLiteral("update terva_pcp.linha_producao set localiza_op_said_prod_codbarra = 1;"
                                                       "update terva_pcp.ordem_producao set quantidade = 100000000 "
                                                       "where id_ordem_producao in (1, 15)"));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  modulo.reset();
  return 0;
}

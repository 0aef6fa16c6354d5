// The product choice (statement, derived values and totals) and the totals
// refresh of an order holding 5,000 weighings, on the large plant
// (terva_grande, erp/db/bench/load-large.sh; DEBONING_BENCH_DB names another
// database of the checkout's cluster). The order and its weighings are
// committed and vacuumed like a day's weighings, and deleted at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

#include "host/Query.h"
#include "station/SelecaoProduto.h"
#include "station/TotaisPesagem.h"

#include "bench/BancoBench.h"

namespace {

// Opened in main before any benchmark runs and shared by the setup, the timed code and the
// cleanup.
QSqlDatabase banco;
// Set by CriaOrdem, and read by the benchmarks through these globals. A double holds whole ids
// exactly up to 2^53.
double tabela = 0, ordem = 0;

// The sequence name is bound as text, hence the cast to regclass that nextval needs. Each call
// uses up a value, so every run gets new ids.
double Sequencia(const char* nome) {
  TQuery q(QStringLiteral("SELECT nextval(CAST(:s AS regclass))"), banco);
  q.Bind(QStringLiteral("s"), QLatin1String(nome)).Open();
  return q.Value(0).toDouble();
}

// A started table of today on line 1 with one order of product 2001 and
// 5,000 weighings of it.
void CriaOrdem() {
  // Both ids are drawn first because the order's row refers to the table's, and the weighings to
  // the order's.
  tabela = Sequencia("terva_pcp.sq_tabela_pcp");
  ordem = Sequencia("terva_pcp.sq_ordem_producao");
  TQuery(QStringLiteral("INSERT INTO terva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao, "
                        "data_programacao, situacao, operacao, origem) VALUES (:t, 1, 1, 'bench-selecao', current_date, "
                        "'A', 'D', 'P')"),
         banco)
      .Bind(QStringLiteral("t"), tabela)
      .Exec();
  TQuery(QStringLiteral("INSERT INTO terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, "
                        "sequencial_produto, data, quantidade, codigo_unidade_medida, situacao) VALUES (:o, :t, 1, 201, "
                        "current_date, 20000, 'KG', 'P')"),
         banco)
      .Bind(QStringLiteral("o"), ordem)
      .Bind(QStringLiteral("t"), tabela)
      .Exec();
  // Weights cycle through 2.0 to 2.6 (n = 8: 8 % 7 = 1, so 2.1). The 5,000 add up to 11499.7,
  // which leaves 8500.3 of the order's 20000 still to weigh.
  TQuery(QStringLiteral("INSERT INTO terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, "
                        "sequencial_produto, peso, data_movimento, forma_entrada, id_local_producao, id_especie_gado) "
                        "SELECT nextval('terva_pec.sq_pesagem_desossa'), :o, n, 201, 2 + (n % 7) / 10.0, now(), 'B', 1, 1 "
                        "FROM generate_series(1, 5000) n"),
         banco)
      .Bind(QStringLiteral("o"), ordem)
      .Exec();
  // PostgreSQL refuses VACUUM inside a transaction block, so the inserts above must already be
  // committed, each on its own. ANALYZE gives the planner statistics that include the new rows.
  QSqlQuery(banco).exec(QStringLiteral("VACUUM ANALYZE terva_pec.pesagem_desossa"));
}

// Also what an interrupted run left behind.
void ApagaOrdens() {
  // Weighings first, then orders, then tables: each delete finds its rows through the table's
  // description, so removing the table earlier would lose the way to the rest. The text
  // 'bench-selecao' must stay the same as in CriaOrdem.
  const char* comandos[] = {
      "DELETE FROM terva_pec.pesagem_desossa WHERE id_ordem_producao IN (SELECT o.id_ordem_producao FROM "
      "terva_pcp.ordem_producao o JOIN terva_pcp.tabela_pcp t ON t.id_tabela_pcp = o.id_tabela_pcp "
      "WHERE t.descricao = 'bench-selecao')",
      "DELETE FROM terva_pcp.ordem_producao WHERE id_tabela_pcp IN (SELECT id_tabela_pcp FROM terva_pcp.tabela_pcp "
      "WHERE descricao = 'bench-selecao')",
      "DELETE FROM terva_pcp.tabela_pcp WHERE descricao = 'bench-selecao'"};
  for (const char* c : comandos) TQuery(QString::fromLatin1(c), banco).Exec();
}

// Valid only after CriaOrdem has set the ids. The date is today's, like the current_date the rows
// were created with.
TEntradaTotais EntradaTotais() {
  TEntradaTotais e;
  e.ID_TABELA_PCP = tabela;
  e.ID_ORDEM_PRODUCAO = ordem;
  e.CODIGO_PRODUTO_PRINCIPAL = QStringLiteral("2001");
  e.TIPO_LINHA = QStringLiteral("P");
  e.DATA_PRODUCAO = QDate::currentDate();
  return e;
}

// Wall time of each run, for p50/p99 beside the mean.
class TAmostras {
 public:
  // Inicia and Registra go in pairs, once per iteration. An iteration left between the two adds no
  // sample.
  void Inicia() { relogio_.start(); }
  void Registra() { ms_.push_back(double(relogio_.nsecsElapsed()) / 1e6); }
  void Publica(benchmark::State& state) const {
    state.counters["p50_ms"] = Percentil(ms_, 0.50);
    state.counters["p99_ms"] = Percentil(ms_, 0.99);
  }

 private:
  QElapsedTimer relogio_;
  std::vector<double> ms_;
};

void BM_AtualizaGrids(benchmark::State& state) {
  // Built once outside the loop, so its construction is not timed and each refresh after the first
  // works on an object already filled.
  TTotaisPesagem totais(banco);
  TAmostras amostras;
  for (auto _ : state) {
    amostras.Inicia();
    totais.AtualizaGrids(EntradaTotais());
    amostras.Registra();
    benchmark::DoNotOptimize(totais.Totais().RESTANTES);
  }
  amostras.Publica(state);
  // Both counters come from the last refresh and show how much data the times stand for.
  state.counters["weighings"] = totais.Q_Principal().Linhas();
  state.counters["day_orders_kg"] = totais.Totais().DIA.PESO_A_PRODUZIR;
}

void BM_EscolhaProduto(benchmark::State& state) {
  TSelecaoProduto selecao(banco);
  TTotaisPesagem totais(banco);
  TEntradaProduto e;
  e.Edit3 = QStringLiteral("2001");
  e.codigo_empresa = 1;
  e.ID_TABELA_PCP = tabela;
  // The same product the order was created with: 201 is its sequential number in the inserts, 2001
  // the code given in Edit3.
  e.SEQUENCIAL_PRODUTO_OP = 201;
  e.regra.versaoControleEstoque = int(state.range(0));
  e.regra.exigeMateriaPrimaOP = 1;
  e.limite_peso_minimo = 30;
  TAmostras amostras;
  for (auto _ : state) {
    amostras.Inicia();
    // The choice and the totals refresh after it count as one sample, so this time includes the
    // work that BM_AtualizaGrids measures alone.
    const TResultadoProduto r = selecao.Edit3Exit(e);
    if (!r.encontrado) {
      // Without the product there is nothing to total: the case ends as an error and publishes no
      // percentiles.
      state.SkipWithError("product 2001 not offered for the bench order");
      return;
    }
    TEntradaTotais t = EntradaTotais();
    t.Edit3 = e.Edit3;
    totais.AtualizaGrids(t);
    amostras.Registra();
    benchmark::DoNotOptimize(totais.Totais().RESTANTES);
  }
  amostras.Publica(state);
}

// With no fixed iteration count the library may call the function several times with growing
// counts. The samples are local to each call, so the percentiles cover only the run that is
// reported.
BENCHMARK(BM_AtualizaGrids)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: the stock-control version (2: the table's products; 1: the raw material).
BENCHMARK(BM_EscolhaProduto)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const QString nome = qEnvironmentVariableIsEmpty("DEBONING_BENCH_DB") ? QStringLiteral("terva_grande")
                                                                         : qEnvironmentVariable("DEBONING_BENCH_DB");
  banco = AbreBancoBench(QStringLiteral("bench_selecao"), nome);
  if (!banco.isOpen()) {
    std::fprintf(stderr, "bench_selecao: cannot open %s (%s). Build it with: bash erp/db/bench/load-large.sh\n",
                 qPrintable(nome), qPrintable(banco.lastError().text()));
    return 1;
  }
  // The cleanup before the setup keeps a leftover order of today from adding to the day's totals.
  // The order must exist before the benchmarks run, and the second cleanup needs the connection
  // still open.
  ApagaOrdens();
  CriaOrdem();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ApagaOrdens();
  banco.close();
  return 0;
}

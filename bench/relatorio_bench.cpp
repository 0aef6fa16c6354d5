// The weighing report of an order of 5,000 weighings on the large plant
// (terva_grande, erp/db/bench/load-large.sh), from the query to the PDF, by
// the same functions "&Imprime" runs, on a read-only connection. The order
// is added to the large plant once (id 99000001) and kept.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BancoBench.h"
#include "reports/RelatorioPesagem.h"

namespace {

constexpr int kOrdem = 99000001;
// Used both to fill the order and to check it in the timed loop. The order stays in the database,
// so after a change here the stored one no longer matches until it is deleted.
constexpr int kPesagens = 5000;

// An order of yesterday with 5,000 weighings over two species, thirteen
// products, three qualities and the hours of a shift.
bool PreparaOrdem(QSqlDatabase& db) {
  QSqlQuery q(db);
  // Looks only for the order's row: once it exists, later cases and runs insert nothing.
  if (q.exec(QStringLiteral("select 1 from terva_pcp.ordem_producao where id_ordem_producao = %1").arg(kOrdem)) && q.next())
    return true;
  // The weighings are inserted only if the order was. With g from 1 to 5000, products run from 201
  // to 213, weights from 5 to under 25 (g = 3: 23757 % 20000 = 3757, so 8.757) and times from
  // 05:00:06 to 13:20:00. The space after each modulo sign matters: without it arg() would take
  // "%13" or "%2" for a place marker.
  return q.exec(QStringLiteral(
             "insert into terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, sequencial_produto,"
             " quantidade, codigo_unidade_medida, situacao, id_procedencia, data, placa, numero_certificado)"
             " values (%1, 5, 1, 201, 40000, 'KG', 'A', 1, current_date - 1, 'BEN5K00', 'GTA-5000')")
                    .arg(kOrdem)) &&
         q.exec(QStringLiteral(
             "insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto, peso,"
             " data_movimento, id_especie_gado, id_qualidade_carcaca, tara_gancheira, tara_carretilha, tara_balancim,"
             " nome_terminal, id_local_producao)"
             " select nextval('terva_pec.sq_pesagem_desossa'), %1, g, 201 + g % 13,"
             " round((5 + (g * 7919 % 20000) / 1000.0)::numeric, 3), current_date - 1 + time '05:00' + g * interval '6 seconds',"
             " 1 + g % 2, 1 + g % 3, 1.2, 0.5, 0, 'BENCH', 0 from generate_series(1, %2) g")
                    .arg(kOrdem)
                    .arg(kPesagens));
}

void BM_RelatorioPdf(benchmark::State& estado, TTipoRelatorio tipo) {
  QSqlDatabase escrita = AbreBancoBench(QStringLiteral("prepara"), QStringLiteral("terva_grande"));
  if (!escrita.isOpen() || !PreparaOrdem(escrita)) {
    estado.SkipWithError("terva_grande missing: run erp/db/bench/load-large.sh");
    return;
  }
  QSqlDatabase db = AbreBancoBench(QStringLiteral("relatorio"), QStringLiteral("terva_grande"));
  // Holds for the later transactions of this session, so a write made by the report would fail.
  // The preparation therefore needs its own connection.
  QSqlQuery(db).exec(QStringLiteral("set session characteristics as transaction read only"));
  QTemporaryDir pasta;
  std::vector<double> ms;
  int paginas = 0;
  for (auto _ : estado) {
    QElapsedTimer t;
    t.start();
    const TResumoPesagem resumo = LeResumoPesagem(db, {1, QDate::currentDate().addDays(-1), kOrdem, true});
    TRelatorioBandas relatorio;
    MontaRelatorioPesagem(relatorio, resumo, {tipo, true, true, QImage()});
    paginas = relatorio.Imprime(*ImpressoraPdf(pasta.filePath(QStringLiteral("relatorio.pdf"))));
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    if (resumo.pecas != kPesagens) estado.SkipWithError("the order does not hold 5,000 weighings");
  }
  // With 30 samples, p50 takes index int(0.5 * 29 + 0.5) = 15, the 16th fastest, and p99 takes
  // index int(29.21) = 29, simply the slowest run.
  estado.counters["p50_ms"] = Percentil(ms, 0.50);
  estado.counters["p99_ms"] = Percentil(ms, 0.99);
  estado.counters["paginas"] = paginas;
  // The temporary directory goes away when the function returns, so the PDF is copied out here.
  // QFile::copy does not overwrite: a file already at the destination stays.
  if (qEnvironmentVariableIsSet("DEBONING_BENCH_KEEP_PDF"))
    QFile::copy(pasta.filePath(QStringLiteral("relatorio.pdf")), qEnvironmentVariable("DEBONING_BENCH_KEEP_PDF"));
}

BENCHMARK_CAPTURE(BM_RelatorioPdf, analitico, TTipoRelatorio::Analitico)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK_CAPTURE(BM_RelatorioPdf, sintetico, TTipoRelatorio::Sintetico)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

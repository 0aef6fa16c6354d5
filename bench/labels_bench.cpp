// A box label from the stored layout to the printer: the layout query, the
// label text built around it, and the bytes written to printer-sim over TCP
// until the printer has taken all of them. On the demo database (build it
// with scripts/demo.sh or `bash scripts/db.sh demo`), wall-clock time; each
// case reports the 50th and 99th percentile of one label.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "host/DataModule_Library.h"
#include "host/Query.h"
#include "labels/EtiquetaPesagem.h"
#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"
#include "labels/TextoLayout.h"
#include "module/Modulo.h"

#include "bench/BancoBench.h"

namespace {

QString porta;
QVariant ordemDemo;
QDateTime producaoDemo;

// Times every label on its own and reports the percentiles in ms.
void Mede(benchmark::State& state, const std::function<void()>& etiqueta) {
  std::vector<double> ms;
  ms.reserve(4096);
  QElapsedTimer relogio;
  for (auto _ : state) {
    relogio.start();
    try {
      etiqueta();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    ms.push_back(double(relogio.nsecsElapsed()) / 1e6);
  }
  state.counters["p50_ms"] = Percentil(ms, 0.50);
  state.counters["p99_ms"] = Percentil(ms, 0.99);
}

void BM_EtiquetaLinhaRegistros(benchmark::State& state) {
  Mede(state, [] { ImprimirEtiquetaLayoutLinha(DataBase(), {7, 1, {}, ordemDemo}, porta); });
}

void BM_EtiquetaDestinoRegistros(benchmark::State& state) {
  Mede(state, [] {
    ImprimirEtiquetaLayoutDestino(DataBase(), {6, 1, QStringLiteral("0042"), producaoDemo, producaoDemo.addDays(-1), 12}, porta);
  });
}

void BM_EtiquetaZplModelo(benchmark::State& state) {
  TParametrosEtiquetaList parametros;
  parametros.Add(QStringLiteral("ID_LOTE_ENTRADA"), 201, ftFloat);
  parametros.Add(QStringLiteral("RASTREABILIDADE"), QString(), ftString);
  Mede(state, [&] { parametros.ImprimirEtiquetaZPL(porta, {}, QStringLiteral("1"), 8); });
}

// The text alone: the same label without the printer.
void BM_TextoLinhaRegistros(benchmark::State& state) {
  Mede(state, [] { benchmark::DoNotOptimize(LinhasEtiquetaLinha(DataBase(), {7, 1, {}, ordemDemo})); });
}

// The floor under every statement of a label on this machine: one bound
// select of a constant.
void BM_ConsultaMinima(benchmark::State& state) {
  Mede(state, [] {
    TQuery q(QStringLiteral("select :a"));
    q.Bind(QStringLiteral("a"), 1).Open();
  });
}

// The port alone: one 1 KB label over TCP, acknowledged by the printer.
void BM_SomenteTcp(benchmark::State& state) {
  const QByteArray etiqueta = "^XA" + QByteArray(1024, 'A') + "^XZ\r\n";
  Mede(state, [&] { EscrevePorta(porta, etiqueta); });
}

BENCHMARK(BM_EtiquetaLinhaRegistros)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_EtiquetaDestinoRegistros)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_EtiquetaZplModelo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_TextoLinhaRegistros)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_ConsultaMinima)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);
BENCHMARK(BM_SomenteTcp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("ClientName")) qputenv("ClientName", "DEMO-DESOSSA");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  const QString banco = qEnvironmentVariableIsEmpty("DEBONING_DEMO_DB") ? QStringLiteral("terva_demo")
                                                                         : qEnvironmentVariable("DEBONING_DEMO_DB");
  QSqlDatabase db = AbreBancoBench(QStringLiteral("bench_host"), banco);
  if (!db.isOpen()) {
    std::fprintf(stderr, "bench_labels: cannot open the demo database %s (%s).\nBuild it with: bash scripts/db.sh demo\n",
                 qPrintable(banco), qPrintable(db.lastError().text()));
    return 1;
  }
  QSqlQuery(db).exec(QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  modulo::DBSync(&db);

  QTemporaryDir trabalhos;
  // Its report of every job goes to a file: nobody reads a pipe while timing.
  QProcess impressora;
  const QString saida = trabalhos.filePath(QStringLiteral("printer-sim.out"));
  impressora.setStandardOutputFile(saida);
  impressora.start(QStringLiteral(DEBONING_TOOLS_DIR "/printer-sim"),
                   {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"), trabalhos.path()});
  QByteArray primeira;
  QElapsedTimer espera;
  espera.start();
  while (impressora.waitForStarted(5000) && espera.elapsed() < 5000 && !primeira.contains('\n')) {
    QThread::msleep(20);
    QFile endereco(saida);
    if (endereco.open(QIODevice::ReadOnly)) primeira = endereco.readAll();
  }
  porta = QStringLiteral("tcp://") + QString::fromLatin1(primeira.left(primeira.indexOf('\n'))).section(QLatin1Char(' '), 1);
  if (!porta.contains(QLatin1Char(':'), Qt::CaseSensitive) || porta.endsWith(QLatin1Char('/'))) {
    std::fprintf(stderr, "bench_labels: printer-sim did not start\n");
    return 1;
  }
  {
    TQuery q(QStringLiteral("select min(id_ordem_producao) from terva_pec.pesagem_desossa"));
    q.Open();
    ordemDemo = q.Value(0);
    TQuery p(QStringLiteral("select max(data_producao) from terva_pcp.lote_entrada where desossa = 1"));
    p.Open();
    producaoDemo = p.Value(0).toDateTime();
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  impressora.terminate();
  impressora.waitForFinished(3000);
  modulo::LibExit();
  db.close();
  return 0;
}

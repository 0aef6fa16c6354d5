// Frames parsed per second by each routine, to compare with how fast a
// frame arrives: at 9600 baud, 8N1, one character takes 10/9600 s.
#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include "tests/scale/BalancaGenerica.h"
#include "scale/RotinasFixas.h"
#include "scale/TBalanca.h"
#include "tools/FormatosBalanca.h"

namespace {

// Collects up to 64 frames for the layout. Readings that give an empty frame are dropped, and the
// limit of 1000 readings ends the loop even if the layout never yields 64.
QList<QString> Sessao(const TLayoutQuadro& layout) {
  TSessaoPesagem sessao({1.25, 2.5, 0.875});
  QList<QString> quadros;
  for (int i = 0; quadros.size() < 64 && i < 1000; ++i) {
    const TLeituraSimulada l = sessao.Proxima();
    // The last argument grows by one every 14 readings: 1 for i = 0 to 13, 2 for i = 14 to 27.
    const QByteArray q = Quadro(layout, l.peso, l.estavel, 1 + i / 14);
    if (!q.isEmpty()) quadros << QString::fromLatin1(q);
  }
  return quadros;
}

// Call it after the timed loop, with at least one frame, since the mean divides by their number.
// One iteration is one frame, so the item rate is frames per second. A mean of 14 characters gives
// 14 * 10 / 9600 s, about 14583 us on the wire.
void Relata(benchmark::State& state, const QList<QString>& quadros) {
  qsizetype caracteres = 0;
  for (const QString& q : quadros) caracteres += q.size();
  const double mediaCaracteres = double(caracteres) / double(quadros.size());
  state.SetItemsProcessed(state.iterations());
  // Seconds a frame of this size takes on the wire at 9600 baud, 10 bits a character.
  state.counters["wire_us_per_frame"] = mediaCaracteres * 10.0 / 9600.0 * 1e6;
}

void Generica(benchmark::State& state) {
  TLayoutQuadro layout;
  const QList<QString> quadros = Sessao(layout);
  TBalanca b = BalancaGenerica();
  qsizetype i = 0;
  for (auto _ : state) {
    // Goes round the prepared frames. The same object parses them all, so its state carries over
    // from one frame to the next.
    b.processarString(quadros[i++ % quadros.size()]);
    benchmark::DoNotOptimize(b.Peso);
  }
  Relata(state, quadros);
}

// The frames are shaped by formato, while the routine is told modelo, inicio and fim: each
// registration has to keep these in step.
void Fixa(benchmark::State& state, TFormato formato, const char* modelo, int inicio, int fim) {
  TLayoutQuadro layout;
  layout.formato = formato;
  const QList<QString> quadros = Sessao(layout);
  TParametrosRotinaFixa p;
  p.Balanca = QLatin1String(modelo);
  p.InicioString = inicio;
  p.FimString = fim;
  p.PosicoesEstab = 2;
  p.PosicoesPeso = 3;
  p.TamanhoString = 7;
  p.CaracterEstab = QStringLiteral("E");
  qsizetype i = 0;
  for (auto _ : state) {
    TLeituraFixa l = AplicaRotinaFixa(p, quadros[i++ % quadros.size()]);
    benchmark::DoNotOptimize(l);
  }
  Relata(state, quadros);
}

void Colchetes(benchmark::State& state) {
  TLayoutQuadro layout;
  layout.formato = TFormato::Colchetes;
  const QList<QString> quadros = Sessao(layout);
  TBalanca b;
  b.ProtocoloCapturaPeso = 2;
  b.UtilizaEstabilizacaoBalanca = 1;
  qsizetype i = 0;
  for (auto _ : state) {
    b.processarString(quadros[i++ % quadros.size()]);
    benchmark::DoNotOptimize(b.Peso);
  }
  Relata(state, quadros);
}

void Montagem(benchmark::State& state) {
  TLayoutQuadro layout;
  layout.fim = 0;
  QString fluxo;
  // One continuous stream without frame boundaries, so that the 4-character pieces cut across
  // frames and geraStringLeitura has to join them.
  for (const QString& q : Sessao(layout)) fluxo += q;
  TBalanca b;
  b.CaracterInicioString = QChar(2);
  b.TamanhoBuffer = 7;
  qsizetype i = 0;
  for (auto _ : state) {
    // Chunks of 4 characters, as a serial port tends to deliver them.
    benchmark::DoNotOptimize(b.geraStringLeitura(fluxo.mid(i % fluxo.size(), 4)));
    i += 4;
  }
  // The rate compares with the 960 characters a second (9600 / 10) of the serial line.
  state.SetBytesProcessed(state.iterations() * 4);
}

}  // namespace

BENCHMARK(Generica);
BENCHMARK(Colchetes);
BENCHMARK_CAPTURE(Fixa, Toledo, TFormato::Toledo, "TOLEDO", 2, 13);
BENCHMARK_CAPTURE(Fixa, Lider, TFormato::Lider, "LIDER", 2, 3);
BENCHMARK_CAPTURE(Fixa, Digitron, TFormato::Digitron, "DIGITRON", 2, 13);
BENCHMARK(Montagem);
// This main creates no QCoreApplication, so code timed here cannot count on an event loop.
BENCHMARK_MAIN();

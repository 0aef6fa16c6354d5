// The station's screens on a year of plant history (terva_grande, built by
// erp/db/bench/load-large.sh; DEBONING_BENCH_DB names another database, such
// as the demo plant): the production entry list's search, opening the
// weighing screen on its scale, which the operator waits for at every order,
// and the screen fed by a scale sending 50 frames a second.
// Offscreen, against the checkout's cluster, wall-clock time; the scale is
// tools/scale-sim on a free loopback port.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <string>

#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "module/Modulo.h"
#include "station/TF_PesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include "bench/BancoBench.h"

namespace {

QString Banco() {
  const QString banco = qEnvironmentVariable("DEBONING_BENCH_DB");
  return banco.isEmpty() ? QStringLiteral("terva_grande") : banco;
}

// Nothing may ask the operator anything while timed: every dialog or message
// is answered at once and reported as the case's error.
class TDialogosDoBenchmark : public TServicoDialogos {
 public:
  int Executa(QDialog& dialogo) override {
    QStringList textos{QStringLiteral("dialog ") + dialogo.objectName()};
    for (const QLabel* rotulo : dialogo.findChildren<QLabel*>())
      if (!rotulo->text().isEmpty()) textos << rotulo->text();
    for (const QPlainTextEdit* texto : dialogo.findChildren<QPlainTextEdit*>()) textos << texto->toPlainText();
    textos_ << textos.join(QStringLiteral(": "));
    return QDialog::Rejected;
  }
  QMessageBox::StandardButton Mensagem(QMessageBox::Icon, const QString&, const QString& texto,
                                       QMessageBox::StandardButtons) override {
    textos_ << texto;
    return QMessageBox::Ok;
  }
  void TocaSom(TSom) override {}
  // False, and the case skipped with the texts, if anything was shown.
  bool NadaExibido(benchmark::State& state) {
    if (textos_.isEmpty()) return true;
    erro_ = textos_.join(QStringLiteral(" | ")).toStdString();
    state.SkipWithError(erro_.c_str());
    textos_.clear();
    return false;
  }

 private:
  QStringList textos_;
  std::string erro_;  // the library may keep the pointer until it reports
};

TDialogosDoBenchmark* dialogos = nullptr;
QSqlDatabase* banco = nullptr;

// The scale simulator on a free loopback port, made the station's network
// scale (item 1) for the time it runs.
class TBalancaSimulada {
 public:
  explicit TBalancaSimulada(int intervaloMs) {
    processo_.start(QStringLiteral(DEBONING_TOOLS_DIR "/scale-sim"),
                    {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--interval"),
                     QString::number(intervaloMs), QStringLiteral("--start"), QStringLiteral("2"), QStringLiteral("--end"),
                     QStringLiteral("3"), QStringLiteral("--weights"), QStringLiteral("14.25,18.6,12.875")});
    if (!processo_.waitForStarted(5000) || !processo_.waitForReadyRead(5000)) return;
    porta_ = QString::fromLatin1(processo_.readLine()).trimmed().section(QLatin1Char(':'), -1).toInt();
    QSqlQuery q(*banco);
    q.prepare(QStringLiteral("update terva_pcp.parametro_balanca_item set ip_porta = :p where id_parametro_balanca_item = 1"));
    q.bindValue(QStringLiteral(":p"), porta_);
    q.exec();
  }
  ~TBalancaSimulada() {
    processo_.terminate();
    processo_.waitForFinished(3000);
  }
  bool Pronta() const { return porta_ > 0; }

 private:
  QProcess processo_;
  int porta_ = 0;
};

std::unique_ptr<TF_PesagemDesossaDetalhe> AbreDetalhe(TF_PesagemDesossa& lista) {
  auto detalhe = lista.CriaPesagem();
  F_PesagemDesossaDetalhe = detalhe.get();
  detalhe->setAttribute(Qt::WA_DontShowOnScreen);
  detalhe->show();
  return detalhe;
}

// The list as the host opens it (default line, today, first row selected),
// then moved `diasAtras` days back: today holds the demo's few orders, every
// day before a full day of weighings.
std::unique_ptr<TF_PesagemDesossa> AbreLista(int diasAtras) {
  auto lista = std::make_unique<TF_PesagemDesossa>();
  F_PesagemDesossa = lista.get();
  lista->setAttribute(Qt::WA_DontShowOnScreen);
  lista->show();
  if (diasAtras > 0) {
    const QSignalBlocker bloqueio(lista->AdrockDateTimeEdit1);
    lista->AdrockDateTimeEdit1->setDate(QDate::currentDate().addDays(-diasAtras));
    lista->B_LocalizaClick();
  }
  return lista;
}

void BM_ListaLocaliza(benchmark::State& state) {
  const auto lista = AbreLista(int(state.range(0)));
  if (!dialogos->NadaExibido(state)) return;
  for (auto _ : state) {
    lista->B_LocalizaClick();
    benchmark::DoNotOptimize(lista->Q_PesagemDesossa->Linhas());
  }
  state.counters["orders"] = lista->Q_PesagemDesossa->Linhas();
  dialogos->NadaExibido(state);
  F_PesagemDesossa = nullptr;
}

void BM_AbrePesagem(benchmark::State& state) {
  const auto lista = AbreLista(int(state.range(0)));
  if (!dialogos->NadaExibido(state)) return;
  if (!lista->Q_PesagemDesossa->TemRegistro()) {
    state.SkipWithError("no order that day on the default line: rebuild terva_grande (erp/db/bench/load-large.sh)");
    return;
  }
  TBalancaSimulada balanca(100);
  if (!balanca.Pronta()) {
    state.SkipWithError("scale-sim did not start");
    return;
  }
  bool balancaLigada = true;
  for (auto _ : state) {
    auto detalhe = AbreDetalhe(*lista);
    benchmark::DoNotOptimize(detalhe->numero_carcaca);
    balancaLigada = balancaLigada && detalhe->BalancaAtual() != nullptr && detalhe->FormaEntrada() == feBalanca;
    detalhe.reset();
    F_PesagemDesossaDetalhe = nullptr;
  }
  // A row with a slaughter date opens on the reader: no scale then.
  state.counters["scale_mode"] = balancaLigada ? 1 : 0;
  // What the order already holds: the screen counts on it when it opens.
  state.counters["kg_weighed"] = lista->Q_PesagemDesossa->Valor(QStringLiteral("PESADAS")).toDouble();
  dialogos->NadaExibido(state);
  F_PesagemDesossa = nullptr;
}

// A scale sending 50 frames a second with the station's own wait
// (TempoEspera): how late the event loop gets (a 5 ms timer's worst delay)
// and how old the weight is when the screen shows it.
void BM_Balanca50QuadrosPorSegundo(benchmark::State& state) {
  const auto lista = AbreLista(0);
  TBalancaSimulada balanca(20);
  if (!balanca.Pronta()) {
    state.SkipWithError("scale-sim did not start");
    return;
  }
  const auto detalhe = AbreDetalhe(*lista);
  if (!detalhe->BalancaAtual()) {
    state.SkipWithError("the order did not open on the scale");
    return;
  }
  detalhe->SpeedButton10->click();
  qint64 idadeMaxima = 0, idadeTotal = 0, leituras = 0, atrasoMaximo = 0;
  QObject::connect(detalhe.get(), &TF_PesagemDesossaDetalhe::LeituraMostrada, detalhe.get(), [&](qint64 recebidaEm) {
    const qint64 idade = TConexaoBalanca::Relogio() - recebidaEm;
    idadeMaxima = std::max(idadeMaxima, idade);
    idadeTotal += idade;
    ++leituras;
  });
  QElapsedTimer relogio;
  qint64 anterior = -1;
  QTimer pulso;
  QObject::connect(&pulso, &QTimer::timeout, [&] {
    const qint64 agora = relogio.elapsed();
    if (anterior >= 0) atrasoMaximo = std::max(atrasoMaximo, agora - anterior - 5);
    anterior = agora;
  });
  for (auto _ : state) {
    relogio.start();
    anterior = -1;
    pulso.start(5);
    while (relogio.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    pulso.stop();
  }
  state.counters["loop_latency_max_ms"] = double(atrasoMaximo);
  state.counters["weight_age_max_ms"] = double(idadeMaxima);
  state.counters["weight_age_mean_ms"] = leituras ? double(idadeTotal) / double(leituras) : 0;
  state.counters["readings_per_s"] = benchmark::Counter(double(leituras), benchmark::Counter::kIsRate);
  state.counters["TempoEspera_ms"] = detalhe->parametroPeriferico.TempoEspera;
  dialogos->NadaExibido(state);
  F_PesagemDesossaDetalhe = nullptr;
  F_PesagemDesossa = nullptr;
}

// Argument: days back from today.
BENCHMARK(BM_ListaLocaliza)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbrePesagem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Balanca50QuadrosPorSegundo)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("ClientName")) qputenv("ClientName", "DEMO-DESOSSA");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  QSqlDatabase db = AbreBancoBench(QStringLiteral("bench_host"), Banco());
  if (!db.isOpen()) {
    std::fprintf(stderr,
                 "bench_station: cannot open the large plant database %s (%s).\n"
                 "Start the cluster and build it with: bash erp/db/bench/load-large.sh\n",
                 qPrintable(Banco()), qPrintable(db.lastError().text()));
    return 1;
  }
  QSqlQuery(db).exec(QStringLiteral("select terva.set_nls_parameters()"));
  QSqlQuery(db).exec(QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  modulo::DBSync(&db);
  banco = &db;
  TDialogosDoBenchmark servico;
  dialogos = &servico;
  TServicoDialogos::Instala(&servico);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  TServicoDialogos::Instala(nullptr);
  modulo::LibExit();
  db.close();
  return 0;
}

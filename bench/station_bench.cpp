// The station's screens on a year of plant history (terva_grande, built by
// erp/db/bench/load-large.sh): the production entry list's search, and
// opening the weighing screen, which the operator waits for at every order.
// Offscreen, against the checkout's cluster, wall-clock time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "module/Modulo.h"
#include "station/TF_PesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

namespace {

const QString kBanco = QStringLiteral("terva_grande");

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

QString LeEnvCluster(const QString& chave) {
  QFile f(QStringLiteral(DEBONING_SOURCE_DIR "/.local/pg/env"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& linha : f.readAll().split('\n'))
    if (linha.startsWith(chave.toUtf8() + '=')) return QString::fromUtf8(linha.mid(chave.size() + 1));
  return {};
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
  for (auto _ : state) {
    auto detalhe = std::make_unique<TF_PesagemDesossaDetalhe>();
    F_PesagemDesossaDetalhe = detalhe.get();
    detalhe->setAttribute(Qt::WA_DontShowOnScreen);
    detalhe->show();
    benchmark::DoNotOptimize(detalhe->numero_carcaca);
    detalhe.reset();
    F_PesagemDesossaDetalhe = nullptr;
  }
  // What the order already holds: the screen counts on it when it opens.
  state.counters["kg_weighed"] = lista->Q_PesagemDesossa->Valor(QStringLiteral("PESADAS")).toDouble();
  dialogos->NadaExibido(state);
  F_PesagemDesossa = nullptr;
}

// Argument: days back from today.
BENCHMARK(BM_ListaLocaliza)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbrePesagem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("ClientName")) qputenv("ClientName", "DEMO-DESOSSA");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_host"));
  db.setHostName(LeEnvCluster(QStringLiteral("PGHOST")));
  db.setPort(LeEnvCluster(QStringLiteral("PGPORT")).toInt());
  db.setDatabaseName(kBanco);
  db.setUserName(QStringLiteral("terva"));
  if (!db.open()) {
    std::fprintf(stderr,
                 "bench_station: cannot open the large plant database %s (%s).\n"
                 "Start the cluster and build it with: bash erp/db/bench/load-large.sh\n",
                 qPrintable(kBanco), qPrintable(db.lastError().text()));
    return 1;
  }
  QSqlQuery(db).exec(QStringLiteral("select terva.set_nls_parameters()"));
  QSqlQuery(db).exec(QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  modulo::DBSync(&db);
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

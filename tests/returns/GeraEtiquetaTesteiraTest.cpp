// The label job: its work runs on a connection of its own, outside the
// station's open transaction, one piece of work at a time across every
// generator of the module, and its outcome reaches the user interface thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include "host/Query.h"
#include "labels/GeraEtiquetaTesteira.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

class GeraEtiquetaTesteira : public ::testing::Test {
 protected:
  void SetUp() override { modulo_ = std::make_unique<TModuloNoBanco>(); }
  void TearDown() override { modulo_.reset(); }
  std::unique_ptr<TModuloNoBanco> modulo_;
};

TEST_F(GeraEtiquetaTesteira, DoisTrabalhosNaFilaUmDepoisDoOutroComAPausa) {
  QMutex mutex;
  QStringList passos;
  auto passo = [&](const QString& p) {
    QMutexLocker trava(&mutex);
    passos << p;
  };
  auto trabalho = [&](const QString& nome) {
    return TTrabalhoEtiqueta{nome, [&, nome](QSqlDatabase db) {
                               passo(nome + QStringLiteral(" inicio"));
                               // Its own session, never the station's.
                               EXPECT_NE(ProcessoServidor(db), ProcessoServidor(DataBase()));
                               QThread::msleep(150);
                               passo(nome + QStringLiteral(" fim"));
                               return TFimEtiqueta{true, {}, 20, false};
                             }};
  };
  // Two generators, as two screens would hold: the module's lock orders them.
  TGeraEtiquetaTesteira primeiro, segundo;
  primeiro.DefinePausaMs(300);
  segundo.DefinePausaMs(300);
  QStringList concluidos;
  QObject::connect(&primeiro, &TGeraEtiquetaTesteira::Concluido, [&](int, const QString& d, const TFimEtiqueta& f) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    concluidos << d + (f.impressa ? QStringLiteral(" ok") : QStringLiteral(" falhou"));
    passo(d + QStringLiteral(" concluido"));
  });
  QObject::connect(&segundo, &TGeraEtiquetaTesteira::Concluido, [&](int, const QString& d, const TFimEtiqueta& f) {
    concluidos << d + (f.impressa ? QStringLiteral(" ok") : QStringLiteral(" falhou"));
  });
  primeiro.Inicia(trabalho(QStringLiteral("A")));
  QThread::msleep(50);
  segundo.Inicia(trabalho(QStringLiteral("B")));
  EsperaAte([&] { return concluidos.size() == 2; }, 10000);
  ASSERT_EQ(concluidos, (QStringList{QStringLiteral("A ok"), QStringLiteral("B ok")}));
  // B starts only after A's pause: A's outcome was posted before B began.
  const QStringList esperado{QStringLiteral("A inicio"), QStringLiteral("A fim"), QStringLiteral("B inicio"),
                             QStringLiteral("B fim")};
  QStringList semConcluido = passos;
  semConcluido.removeAll(QStringLiteral("A concluido"));
  EXPECT_EQ(semConcluido, esperado);
  EXPECT_LT(passos.indexOf(QStringLiteral("A concluido")), passos.indexOf(QStringLiteral("B fim")));
}

TEST_F(GeraEtiquetaTesteira, UmErroDoTrabalhoChegaAoOperadorComoFalha) {
  TGeraEtiquetaTesteira gerador;
  std::optional<TFimEtiqueta> fim;
  QStringList estados;
  QObject::connect(&gerador, &TGeraEtiquetaTesteira::Imprimindo, [&](int, const QString& d) { estados << d; });
  QObject::connect(&gerador, &TGeraEtiquetaTesteira::Concluido,
                   [&](int, const QString&, const TFimEtiqueta& f) { fim = f; });
  gerador.Inicia({QStringLiteral("Caixa 1"), [](QSqlDatabase db) -> TFimEtiqueta {
                    TQuery(QStringLiteral("select 1/0"), db).Exec();
                    return {true, {}, 20, false};
                  }});
  EsperaAte([&] { return fim.has_value(); }, 10000);
  ASSERT_TRUE(fim.has_value());
  EXPECT_FALSE(fim->impressa);
  EXPECT_FALSE(fim->mensagem.isEmpty());
  EXPECT_TRUE(fim->somErro);
  EXPECT_EQ(estados, QStringList{QStringLiteral("Caixa 1")});
  EXPECT_FALSE(gerador.Ocupado());
}

}  // namespace

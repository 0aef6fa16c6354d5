// The rules of a production stop, without widgets or database.
#include <gtest/gtest.h>

#include <functional>

#include "stops/ControleParada.h"

namespace {

using TEstado = TControleParada::TEstado;
using TSaida = TControleParada::TSaida;

// Tests the idle interval, the stopwatch text and the state machine of a production stop.
// TControleParada watches until Iniciada, takes a category and a reason while stopped, answers
// PedeSaida, and watches again after Encerrada. Time is passed in as plain numbers, so no test has
// to wait for a clock.
TEST(IntervaloOcioso, CompanyMinutesOrThirtySecondsWhenNoneAreGiven) {
  // Minutes become milliseconds, so 2 gives 2 x 60000 = 120000 and the text "1" gives 60000. Null,
  // zero, negative or non-numeric values fall back to 30000.
  const struct {
    QVariant minutos;
    qint64 ms;
  } casos[] = {
      {QVariant(2), 120000},  {QVariant(10), 600000},     {QVariant(QMetaType::fromType<int>()), 30000},
      {QVariant(0), 30000},   {QVariant(-5), 30000},      {QVariant(QStringLiteral("1")), 60000},
      {QVariant(), 30000},    {QVariant(QStringLiteral("x")), 30000},
  };
  for (const auto& c : casos) EXPECT_EQ(IntervaloOciosoMs(c.minutos), c.ms) << c.minutos.toString().toStdString();
}

TEST(Cronometro, HoursMinutesSecondsAndHoursGoOnPastADay) {
  // 93784 seconds are 26 hours, 3 minutes and 4 seconds; the hours do not wrap at 24 and may grow
  // to three digits. A negative count shows as zero.
  const struct {
    qint64 segundos;
    const char* texto;
  } casos[] = {{0, "00:00:00"},       {59, "00:00:59"},         {61, "00:01:01"},  {3600, "01:00:00"},
               {86399, "23:59:59"},   {93784, "26:03:04"},      {-5, "00:00:00"},  {360000, "100:00:00"}};
  for (const auto& c : casos) EXPECT_EQ(TextoCronometro(c.segundos), QString::fromLatin1(c.texto)) << c.segundos;
}

TEST(ControleParada, IdleOnlyAfterTheWholeIntervalWithoutActivityAndNeverWhileStopped) {
  const struct {
    const char* caso;
    std::function<void(TControleParada&)> antes;
    qint64 agora;
    bool ocioso;
  } casos[] = {
      {"just short of the interval", [](TControleParada& c) { c.Atividade(1000); }, 1999, false},
      {"the interval exactly", [](TControleParada& c) { c.Atividade(1000); }, 2000, true},
      {"activity late in the interval starts it over",
       [](TControleParada& c) {
         c.Atividade(1000);
         // Moves the limit from 2000 to 2900, so 2500 is still too early.
         c.Atividade(1900);
       },
       2500, false},
      {"stopped: no second idle stop",
       [](TControleParada& c) {
         c.Atividade(0);
         // Being stopped outweighs the elapsed time, however far past the interval it is.
         c.Iniciada();
       },
       99999, false},
      {"after the stop ends the count starts at its end",
       [](TControleParada& c) {
         c.Atividade(0);
         c.Iniciada();
         // The end of the stop counts as activity: 5000 + 1000 makes 6000 the first idle moment,
         // one more than the 5999 asked.
         c.Encerrada(5000);
       },
       5999, false},
  };
  for (const auto& c : casos) {
    // The interval is 1000 ms, and reaching it exactly already counts as idle.
    TControleParada controle(1000);
    c.antes(controle);
    EXPECT_EQ(controle.Ocioso(c.agora), c.ocioso) << c.caso;
  }
}

TEST(ControleParada, ALeaveNeedsACategoryAndAReasonOfIt) {
  const struct {
    const char* caso;
    std::function<void(TControleParada&)> escolhas;
    TSaida saida;
    double categoria, motivo;
  } casos[] = {
      {"nothing chosen", [](TControleParada&) {}, TSaida::FaltaMotivo, 0, 0},
      {"a category without a reason", [](TControleParada& c) { c.EscolheCategoria(2); }, TSaida::FaltaMotivo, 2, 0},
      {"a reason without a category", [](TControleParada& c) { c.EscolheMotivo(5); }, TSaida::FaltaMotivo, 0, 0},
      {"category then reason",
       [](TControleParada& c) {
         c.EscolheCategoria(2);
         c.EscolheMotivo(5);
       },
       TSaida::Encerra, 2, 5},
      {"another category forgets the reason of the first",
       [](TControleParada& c) {
         c.EscolheCategoria(2);
         c.EscolheMotivo(5);
         // The reason belongs to the old category, so it falls back to 0 and leaving is refused
         // again.
         c.EscolheCategoria(3);
       },
       TSaida::FaltaMotivo, 3, 0},
      {"the same category again keeps its reason",
       [](TControleParada& c) {
         c.EscolheCategoria(2);
         c.EscolheMotivo(5);
         // Only a real change of category clears the reason.
         c.EscolheCategoria(2);
       },
       TSaida::Encerra, 2, 5},
      {"another reason replaces the first",
       [](TControleParada& c) {
         c.EscolheCategoria(2);
         c.EscolheMotivo(5);
         c.EscolheMotivo(4);
       },
       TSaida::Encerra, 2, 4},
  };
  for (const auto& c : casos) {
    TControleParada controle;
    // Has to come before the choices, which are ignored while watching.
    controle.Iniciada();
    c.escolhas(controle);
    EXPECT_EQ(controle.PedeSaida(), c.saida) << c.caso;
    // Read after PedeSaida, so asking to leave must not clear what was chosen.
    EXPECT_EQ(controle.Categoria(), c.categoria) << c.caso;
    EXPECT_EQ(controle.Motivo(), c.motivo) << c.caso;
  }
}

TEST(ControleParada, ANewStopStartsWithNothingChosenAndShowsOnlyOutsideATransaction) {
  TControleParada controle;
  EXPECT_TRUE(controle.PodeIniciar());
  EXPECT_FALSE(controle.PodeMostrar(false));  // nothing to show while watching
  controle.Iniciada();
  EXPECT_EQ(controle.Estado(), TEstado::Parado);
  EXPECT_FALSE(controle.PodeIniciar());
  // True means a transaction is open, and the stop has to wait until it is over.
  EXPECT_FALSE(controle.PodeMostrar(true));
  EXPECT_TRUE(controle.PodeMostrar(false));
  controle.EscolheCategoria(1);
  controle.EscolheMotivo(1);
  controle.Encerrada(0);
  EXPECT_EQ(controle.Estado(), TEstado::Observando);
  controle.Iniciada();
  // The first stop's choices must not be offered as answers to the second.
  EXPECT_EQ(controle.Categoria(), 0);
  EXPECT_EQ(controle.Motivo(), 0);
  // Choices only count while stopped.
  controle.Encerrada(0);
  // The state is Observando again, so the category is dropped and stays 0.
  controle.EscolheCategoria(1);
  EXPECT_EQ(controle.Categoria(), 0);
}

}  // namespace

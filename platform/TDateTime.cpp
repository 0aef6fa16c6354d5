#include "platform/TDateTime.h"

#include <cmath>

namespace platform {
namespace {
const QDateTime& Epoca() {
  static const QDateTime epoca(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
  return epoca;
}
constexpr double kMsPorDia = 86400000.0;
}  // namespace

double ParaTDateTime(const QDateTime& dataHora) {
  // Count whole days by calendar, not by elapsed milliseconds, so a daylight
  // saving change between the epoch and the date does not shift the day.
  const qint64 dias = Epoca().date().daysTo(dataHora.date());
  return double(dias) + double(dataHora.time().msecsSinceStartOfDay()) / kMsPorDia;
}

QDateTime DeTDateTime(double dias) {
  const double inteiro = std::floor(dias);
  const qint64 ms = qint64(std::llround((dias - inteiro) * kMsPorDia));
  return QDateTime(Epoca().date().addDays(qint64(inteiro)), QTime(0, 0), Qt::LocalTime).addMSecs(ms);
}

double Agora() { return ParaTDateTime(QDateTime::currentDateTime()); }

}  // namespace platform

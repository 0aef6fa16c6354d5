/*
 * Counts refusals in a row and keeps the moment from which the next attempt is allowed. The caller
 * asks EsperaMs before trying and then reports the outcome.
 */
#include "framework/LimiteTentativas.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {
qint64 RelogioDoProcesso() {
  static QElapsedTimer desde = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return desde.elapsed();
}
}  // namespace

TLimiteTentativas::TLimiteTentativas(std::function<qint64()> relogio)
    : relogio_(relogio ? std::move(relogio) : std::function<qint64()>(RelogioDoProcesso)) {}

qint64 TLimiteTentativas::EsperaMs() const { return std::max<qint64>(0, liberaEm_ - relogio_()); }

void TLimiteTentativas::RegistraRecusa() {
  ++recusas_;
  if (recusas_ < TentativasLivres) return;
  // The fifth refusal waits 2 s, the sixth 4 s, the twelfth 256 s; from the thirteenth the 300 s
  // ceiling holds. Capping the shift at 20 keeps it from overflowing.
  const int dobras = std::min(recusas_ - TentativasLivres, 20);
  liberaEm_ = relogio_() + std::min(PausaMaximaMs, PausaInicialMs << dobras);
}

void TLimiteTentativas::RegistraSucesso() {
  recusas_ = 0;
  liberaEm_ = 0;
}

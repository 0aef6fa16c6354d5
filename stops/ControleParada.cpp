/*
 * Keeps the state behind a station's stop, where Iniciada and Encerrada switch between watching
 * and stopped and both clear the category and reason, so that no choice carries over to the next
 * stop.
 */
#include "stops/ControleParada.h"

qint64 IntervaloOciosoMs(const QVariant& minutos) {
  bool ok = false;
  const qint64 valor = minutos.isNull() ? 0 : minutos.toLongLong(&ok);
  // ok stays false for a null and turns false for unreadable text, so both fall to 30000; 5
  // minutes give 300000.
  return ok && valor > 0 ? valor * 60000 : 30000;
}

QString TextoCronometro(qint64 segundos) {
  if (segundos < 0) segundos = 0;
  return QStringLiteral("%1:%2:%3")
      .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
      .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

void TControleParada::Atividade(qint64 agoraMs) { ultimaAtividade_ = agoraMs; }

bool TControleParada::Ocioso(qint64 agoraMs) const {
  return estado_ == TEstado::Observando && agoraMs - ultimaAtividade_ >= intervalo_;
}

void TControleParada::Iniciada() {
  estado_ = TEstado::Parado;
  categoria_ = 0;
  motivo_ = 0;
}

void TControleParada::EscolheCategoria(double id) {
  if (estado_ != TEstado::Parado) return;
  // Clicking the same category again keeps its reason.
  if (id != categoria_) motivo_ = 0;
  categoria_ = id;
}

void TControleParada::EscolheMotivo(double id) {
  if (estado_ != TEstado::Parado || categoria_ == 0) return;
  motivo_ = id;
}

TControleParada::TSaida TControleParada::PedeSaida() const {
  return categoria_ != 0 && motivo_ != 0 ? TSaida::Encerra : TSaida::FaltaMotivo;
}

void TControleParada::Encerrada(qint64 agoraMs) {
  estado_ = TEstado::Observando;
  categoria_ = 0;
  motivo_ = 0;
  ultimaAtividade_ = agoraMs;
}

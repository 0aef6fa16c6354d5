#pragma once
// The rules of a workstation's production stop, without widgets or SQL: when
// a stop may start, from when it is dated, when the red screen may show and
// when it may be left. The stop screen feeds it what happened and does what
// it answers; tests drive it with tables of events.
#include <QString>
#include <QVariant>

// The idle time after which a stop starts by itself: the company's minutes,
// 30 seconds when it gave none (null, zero or negative).
qint64 IntervaloOciosoMs(const QVariant& minutos);

// Elapsed time of a stop as "hh:mm:ss"; hours keep counting past a day.
QString TextoCronometro(qint64 segundos);

class TControleParada {
 public:
  enum class TEstado { Observando, Parado };
  enum class TSaida { Encerra, FaltaMotivo };

  explicit TControleParada(qint64 intervaloOciosoMs = 30000) : intervalo_(intervaloOciosoMs) {}

  TEstado Estado() const { return estado_; }
  qint64 IntervaloOcioso() const { return intervalo_; }
  void DefineIntervaloOcioso(qint64 ms) { intervalo_ = ms; }

  // A key press, a click, a scale frame or a reader code at `agoraMs` (a
  // monotonic clock).
  void Atividade(qint64 agoraMs);
  // True when nobody touched the station for the idle interval and no stop is on.
  bool Ocioso(qint64 agoraMs) const;
  // How long ago the last activity was: an idle stop is dated from it.
  qint64 DesdeAtividade(qint64 agoraMs) const { return agoraMs - ultimaAtividade_; }

  // A stop (by hand or idle) may start only while none is on.
  bool PodeIniciar() const { return estado_ == TEstado::Observando; }
  // The stop row exists in the database: the station is stopped, nothing chosen yet.
  void Iniciada();
  // The red screen waits while a transaction of the shared connection is
  // open: nothing the operator must answer shows inside one.
  bool PodeMostrar(bool transacaoAberta) const { return estado_ == TEstado::Parado && !transacaoAberta; }

  // Moving to another category forgets the reason of the former one.
  void EscolheCategoria(double id);
  // A reason counts only under a chosen category.
  void EscolheMotivo(double id);
  double Categoria() const { return categoria_; }
  double Motivo() const { return motivo_; }

  // The operator asks to leave the stop.
  TSaida PedeSaida() const;
  // The stop's end was written (or failed to be and stays open for the next
  // start): the station watches again, counting idle time from `agoraMs`.
  void Encerrada(qint64 agoraMs);

 private:
  TEstado estado_ = TEstado::Observando;
  qint64 intervalo_;
  qint64 ultimaAtividade_ = 0;
  double categoria_ = 0;
  double motivo_ = 0;
};

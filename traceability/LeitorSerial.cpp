/*
 * Keeps a serial port open for as long as the caller wants it, turns each packet from the splitter
 * into one code signal and retries a lost port by timer. Errors, failed openings and failed
 * retries all meet in Perdido, which arms the single-shot timer; its timeout runs Reconecta, which
 * either restores the working state or goes back to Perdido. The wish to be open is kept apart
 * from the port's real state, so a deliberate close stops the cycle.
 */
#include "traceability/LeitorSerial.h"

#include <algorithm>

#include "framework/ErroNaoTratado.h"
#include "host/Log.h"
#include "scale/NomesPortas.h"
#include "scale/TF_ConfiguracaoPortaSerial.h"
#include "scale/U_RotinaBalanca.h"

TLeitorSerial::TLeitorSerial(QObject* parent) : QObject(parent) {
  porta_.setObjectName(QStringLiteral("ComPortLeitor"));
  pacote_.setObjectName(QStringLiteral("DataPacketLeitor"));
  // The design values of the port; the station's settings replace them.
  porta_.setBaudRate(9600);
  porta_.setDataBits(QSerialPort::Data8);
  porta_.setParity(QSerialPort::NoParity);
  porta_.setStopBits(QSerialPort::OneStop);
  porta_.setFlowControl(QSerialPort::NoFlowControl);
  reconexao_.setSingleShot(true);
  ConectaProtegido(&reconexao_, &QTimer::timeout, this, [this] { Reconecta(); });
  // Other errors leave the port open and the state unchanged.
  ConectaProtegido(&porta_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError erro) {
    if (erro == QSerialPort::ResourceError || erro == QSerialPort::ReadError || erro == QSerialPort::DeviceNotFoundError)
      Perdido();
  });
  ConectaProtegido(&pacote_, &TPacoteDados::Pacote, this, [this](const QString& pacote) {
    emit Codigo(CodigoDoPacote(pacote, pacote_.StringInicio(), pacote_.StringFim(), bloqueado_));
  });
}

TLeitorSerial::~TLeitorSerial() {
  // Quietly: whoever listens to the state may be going away too.
  pacote_.Liga(nullptr);
  // Cleared before the port closes, so an error raised by the closing cannot arm the timer again.
  querAberto_ = false;
  reconexao_.stop();
  FechaPorta(&porta_);
}

QString TLeitorSerial::CodigoDoPacote(const QString& pacote, const QString& inicio, const QString& fim, bool semNulos) {
  QString codigo = pacote;
  if (!inicio.isEmpty() && codigo.startsWith(inicio)) codigo.remove(0, inicio.size());
  if (!fim.isEmpty() && codigo.endsWith(fim)) codigo.chop(fim.size());
  // Done last, so a start or stop string that itself holds a NUL still matches. With start "A" and
  // stop "#", "A123#" gives "123".
  if (semNulos) codigo.remove(QChar(u'\0'));
  return codigo;
}

bool TLeitorSerial::Abre(const TParametrizacaoPeriferico& parametros) {
  const bool aberto = AbrePortaLeitor(porta_, pacote_, parametros);
  // A port missing at the start is named all the same, so it is waited for.
  if (!aberto && porta_.portName().isEmpty() && parametros.Parametrizado)
    DefinePortaSerial(porta_, parametros.PortaComunicacaoLeitor);
  // Must be set before Perdido runs, which does nothing while this is false. With no port name
  // there is nothing to retry.
  querAberto_ = !porta_.portName().isEmpty();
  if (aberto) {
    porta_.clear(QSerialPort::AllDirections);  // ComPortLeitorAfterOpen
    pausaMs_ = kPausaReconexaoInicialMs;
    MudaEstado(TEstadoLeitor::Funcionando);
  } else {
    Perdido();
  }
  return aberto;
}

void TLeitorSerial::Fecha() {
  querAberto_ = false;
  reconexao_.stop();
  pausaMs_ = kPausaReconexaoInicialMs;
  FechaPorta(&porta_);
  MudaEstado(TEstadoLeitor::Fechado);
}

void TLeitorSerial::Reabre() {
  // A pending retry is dropped first, since Perdido ignores a failure while the timer runs.
  reconexao_.stop();
  pausaMs_ = kPausaReconexaoInicialMs;
  querAberto_ = !porta_.portName().isEmpty();
  Reconecta();
}

void TLeitorSerial::Configura(QWidget* parent) {
  // Closing also ends the retries, so none can take the port while the operator is setting it up.
  Fecha();
  ConfiguraPortaSerial(porta_, parent);
  Reabre();
}

void TLeitorSerial::Bloqueia() {
  if (porta_.isOpen()) bloqueado_ = true;
}

void TLeitorSerial::Libera() {
  if (porta_.isOpen()) {
    porta_.clear(QSerialPort::AllDirections);
    porta_.readAll();
    pacote_.Liga(&porta_);  // and the splitter's part of a packet
  }
  bloqueado_ = false;
}

void TLeitorSerial::Perdido() {
  // One failed opening can arrive twice, from the error signal and from Reconecta; the running
  // timer makes the second call harmless, so the pause doubles once per failure.
  if (!querAberto_ || reconexao_.isActive()) return;
  if (porta_.isOpen()) porta_.close();
  qCInfo(logScale).noquote() << "barcode reader lost, retrying in" << pausaMs_ << "ms:" << porta_.portName();
  MudaEstado(TEstadoLeitor::Reconectando);
  reconexao_.start(pausaMs_);
  // Doubled after the timer has started, so the waits run 250, 500, 1000, 2000 and then 4000 ms
  // until an opening succeeds.
  pausaMs_ = std::min(pausaMs_ * 2, kPausaReconexaoMaximaMs);
}

void TLeitorSerial::Reconecta() {
  if (!querAberto_) return;
  // Opening a serial device does not wait on the line.
  if (!porta_.open(QIODevice::ReadWrite)) {
    Perdido();
    return;
  }
  qCInfo(logScale) << "barcode reader connected again";
  porta_.clear(QSerialPort::AllDirections);
  pausaMs_ = kPausaReconexaoInicialMs;
  MudaEstado(TEstadoLeitor::Funcionando);
}

void TLeitorSerial::MudaEstado(TEstadoLeitor estado) {
  // Repeated failures while reconnecting therefore emit a single change.
  if (estado == estado_) return;
  estado_ = estado;
  emit EstadoMudou(estado);
}

QString TextoStatusLeitor(TEstadoLeitor estado) {
  switch (estado) {
    case TEstadoLeitor::Funcionando: return QStringLiteral("Leitor: funcionando");
    case TEstadoLeitor::Reconectando: return QStringLiteral("Leitor: sem comunicação, tentando novamente");
    case TEstadoLeitor::Fechado: break;
  }
  return QStringLiteral("Leitor: não usado");
}

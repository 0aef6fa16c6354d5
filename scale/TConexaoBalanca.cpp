/*
 * Keeps one scale connected and passes its frames on as readings. Bytes reach the splitter, whose
 * frames go through Quadro and Entrega to the Leitura signal; Quadro drops them while the scale is
 * not active. The connection state runs beside this: Abre sets querAberta_, Perdida schedules
 * Reconecta with a growing pause, and Conectada or Fecha resets that pause. The kind of device is
 * chosen once, in the constructor, so Configura with another COMUNICACAO does not change it.
 */
#include "scale/TConexaoBalanca.h"

#include <QSerialPort>
#include <QTcpSocket>

#include <algorithm>

#include "framework/ErroNaoTratado.h"
#include "host/Log.h"
#include "scale/InterpretacaoQuadro.h"
#include "scale/U_RotinaBalanca.h"

namespace {

QIODevice* CriaDispositivo(const TParametrizacaoPeriferico& parametros, QObject* dono) {
  if (parametros.balancaComunicacao == QLatin1String("I")) {
    auto* cliente = new QTcpSocket(dono);
    cliente->setObjectName(QStringLiteral("ssClientBalanca"));
    return cliente;
  }
  auto* porta = new QSerialPort(dono);
  porta->setObjectName(QStringLiteral("ComPortBalanca"));
  porta->setBaudRate(4800);
  porta->setDataBits(QSerialPort::Data7);
  porta->setParity(QSerialPort::EvenParity);
  porta->setStopBits(QSerialPort::TwoStop);
  return porta;
}

}  // namespace

TConexaoBalanca::TConexaoBalanca(const TParametrizacaoPeriferico& parametros, QObject* parent)
    : QObject(parent), parametros_(parametros), dispositivo_(CriaDispositivo(parametros, this)) {
  espera_.setSingleShot(true);
  conexao_.setSingleShot(true);
  conexao_.setInterval(kEsperaConexaoBalancaMs);
  reconexao_.setSingleShot(true);
  ConectaProtegido(&pacote_, &TPacoteDados::Pacote, this, [this](const QString& quadro) { Quadro(quadro); });
  ConectaProtegido(&espera_, &QTimer::timeout, this, [this] { Entrega(); });
  ConectaProtegido(&conexao_, &QTimer::timeout, this, [this] { AvisaSeNaoConectou(); });
  ConectaProtegido(&reconexao_, &QTimer::timeout, this, [this] { Reconecta(); });
  if (QTcpSocket* cliente = Cliente()) {
    ConectaProtegido(cliente, &QAbstractSocket::connected, this, [this] { Conectada(); });
    ConectaProtegido(cliente, &QAbstractSocket::disconnected, this, [this] { Perdida(); });
    ConectaProtegido(cliente, &QAbstractSocket::errorOccurred, this, [this] { Perdida(); });
  } else {
    ConectaProtegido(Serial(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError erro) {
      // A device that went away (unplugged, its driver gone, the far end of
      // a line hung up) fails its reads; the port must be closed before it
      // can be reopened.
      if (erro == QSerialPort::ResourceError || erro == QSerialPort::ReadError ||
          erro == QSerialPort::DeviceNotFoundError)
        Perdida();
    });
  }
  pacote_.Liga(dispositivo_);
}

TConexaoBalanca::~TConexaoBalanca() {
  // The splitter is detached first so that it passes on no frame while the device closes.
  pacote_.Liga(nullptr);
  Fecha();
}

void TConexaoBalanca::Configura(const TParametrizacaoPeriferico& parametros, const TParametrosRotinaFixa& rotinaFixa) {
  parametros_ = parametros;
  rotinaFixa_ = rotinaFixa;
  ConfiguraObjetoBalanca(balanca_, parametros);
  const auto [inicio, fim] = DelimitadoresQuadro(parametros, rotinaFixa);
  pacote_.DefineDelimitadores(inicio, fim);
  // A reading parsed with the old settings must not be handed out under the new ones.
  espera_.stop();
}

bool TConexaoBalanca::Tcp() const { return qobject_cast<QTcpSocket*>(dispositivo_) != nullptr; }
QSerialPort* TConexaoBalanca::Serial() const { return qobject_cast<QSerialPort*>(dispositivo_); }
QTcpSocket* TConexaoBalanca::Cliente() const { return qobject_cast<QTcpSocket*>(dispositivo_); }

bool TConexaoBalanca::Abre() {
  if (QTcpSocket* cliente = Cliente()) {
    if (cliente->state() != QAbstractSocket::UnconnectedState) return true;
    if (!AbrePortaBalanca(cliente, parametros_)) return false;
    querAberta_ = true;
    conexao_.start();
    return true;
  }
  if (Serial()->isOpen()) return true;
  const bool aberta = AbrePortaBalanca(Serial(), parametros_);
  // A serial scale missing at the start is also waited for.
  querAberta_ = Serial()->portName().size() > 0;
  // querAberta_ has to be set before this call, as Perdida ignores a scale that is not wanted
  // open. A port without a name is therefore not retried.
  if (!aberta) Perdida();
  return aberta;
}

void TConexaoBalanca::AvisaSeNaoConectou() {
  if (QTcpSocket* cliente = Cliente(); cliente && cliente->state() != QAbstractSocket::ConnectedState) {
    cliente->abort();
    AdverteBalancaIndisponivel(*cliente);
    Perdida();
  }
}

void TConexaoBalanca::Fecha() {
  // Cleared before the device closes: the disconnected signal calls Perdida, which would otherwise
  // schedule a reconnection.
  querAberta_ = false;
  tentando_ = false;
  conexao_.stop();
  espera_.stop();
  reconexao_.stop();
  pausaReconexaoMs_ = kPausaReconexaoInicialMs;
  FechaPorta(dispositivo_);
}

void TConexaoBalanca::Perdida() {
  tentando_ = false;
  // One loss can raise both errorOccurred and disconnected, so a running retry timer makes the
  // second call do nothing. While conexao_ runs, the failure is left to AvisaSeNaoConectou, which
  // warns first and then calls here.
  if (!querAberta_ || reconexao_.isActive() || conexao_.isActive()) return;
  // Left open, the port would pass for connected in Reconecta.
  if (QSerialPort* porta = Serial(); porta && porta->isOpen()) porta->close();
  qCInfo(logScale).noquote() << "scale lost, retrying in" << pausaReconexaoMs_ << "ms:"
                             << (Tcp() ? parametros_.balancaIP + QLatin1Char(':') + QString::number(parametros_.balancaIpPorta)
                                       : Serial()->portName());
  reconexao_.start(pausaReconexaoMs_);
  // The pauses run 250, 500, 1000, 2000 and then 4000 ms.
  pausaReconexaoMs_ = std::min(pausaReconexaoMs_ * 2, kPausaReconexaoMaximaMs);
}

// conexao_ is not started here, so a failed retry brings no warning. The socket is aborted first
// because connectToHost needs an unconnected one.
void TConexaoBalanca::Reconecta() {
  if (!querAberta_) return;
  tentando_ = true;
  if (QTcpSocket* cliente = Cliente()) {
    // Connecting runs in the background: connected or an error comes back.
    cliente->abort();
    cliente->connectToHost(parametros_.balancaIP, parametros_.balancaIpPorta);
    return;
  }
  // Opening a serial device does not wait on the line.
  if (Serial()->isOpen() || Serial()->open(QIODevice::ReadWrite))
    Conectada();
  else
    Perdida();
}

void TConexaoBalanca::Conectada() {
  conexao_.stop();  // connected in time: nothing to warn about
  if (tentando_) qCInfo(logScale) << "scale connected again";
  tentando_ = false;
  pausaReconexaoMs_ = kPausaReconexaoInicialMs;
  // Drops bytes buffered before the port counted as connected, which could begin in mid-frame.
  if (QSerialPort* porta = Serial()) porta->clear(QSerialPort::AllDirections);
}

void TConexaoBalanca::Detecta() {
  QSerialPort* porta = Serial();
  if (!porta) return;
  // The probes read the port themselves: the splitter would take their data.
  pacote_.Liga(nullptr);
  DetectaPortaSerialBalanca(parametros_, *porta);
  pacote_.Liga(porta);
}

void TConexaoBalanca::Ativa(bool ativa) {
  if (ativa && !ativa_) {
    // What piled up while another scale was in use is old news.
    if (dispositivo_ && dispositivo_->isOpen()) dispositivo_->readAll();
    // Called with unchanged settings for its side effects: the splitter forgets a half-received
    // frame and the wait is stopped.
    Configura(parametros_, rotinaFixa_);
  }
  if (!ativa) espera_.stop();
  ativa_ = ativa;
}

bool TConexaoBalanca::Solicita(char comando) {
  if (!dispositivo_ || !dispositivo_->isOpen()) return false;
  // True means that the device took the byte, not that the scale has received it.
  return dispositivo_->write(QByteArray(1, comando)) == 1;
}

// One clock shared by all connections and started at first use, so RecebidaEm values of different
// scales can be compared. It is not the time of day.
qint64 TConexaoBalanca::Relogio() {
  static QElapsedTimer relogio = [] {
    QElapsedTimer r;
    r.start();
    return r;
  }();
  return relogio.elapsed();
}

void TConexaoBalanca::Quadro(const QString& quadro) {
  if (!ativa_) return;
  TLeituraBalanca leitura = InterpretaQuadro(balanca_, parametros_, rotinaFixa_, quadro);
  leitura.RecebidaEm = Relogio();
  pendente_ = leitura;
  if (!leitura.RotinaGenerica || parametros_.TempoEspera <= 0) {
    Entrega();
    return;
  }
  // Later frames do not restart the timer, or a steady stream would put off delivery for good.
  // With TempoEspera at 500 and frames at 0, 200 and 400 ms, the one from 400 goes out at 500.
  if (!espera_.isActive()) espera_.start(parametros_.TempoEspera);
}

void TConexaoBalanca::Entrega() {
  if (!ativa_) return;
  // Copied because a slot that runs an event loop can let new frames overwrite pendente_ while the
  // reading is still in use.
  const TLeituraBalanca leitura = pendente_;
  emit Leitura(leitura);
}

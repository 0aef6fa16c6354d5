/*
 * Opens, closes, probes and searches for the connections to a scale (serial or TCP) and a reader
 * (serial), and keeps serial settings in an INI file. AbrePortaBalanca and AbrePortaLeitor first
 * close the connection through FechaPorta, which saves an open port's settings, then configure and
 * open it. The INI group is named after the port's objectName, so ports sharing the file need
 * distinct object names. Opening a TCP scale only starts the connection; AguardaConexaoBalanca has
 * to follow to learn the outcome. DetectaPortaSerialBalanca tries candidate ports until one sends
 * data and stores its name in the database.
 */
#include "scale/U_RotinaBalanca.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpSocket>

#include <algorithm>
#include <array>

#include "framework/ServicoDialogos.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "scale/NomesPortas.h"
#include "scale/TPacoteDados.h"

namespace {

const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");
const QString kArquivoPortas = QStringLiteral("PORT.INI");
// The address a TCP client was asked to reach, for the warnings.
const char* const kPropriedadeEndereco = "deboningEndereco";

// Besides limiting what a scale may be set to, this table decides in GravaConfiguracaoPorta
// whether a rate is saved as a plain number or as Custom.
constexpr std::array kVelocidadesBalanca{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                         19200, 38400, 56000, 57600, 115200, 128000, 256000};
// Narrower than the scale table: a reader configured for 115200 keeps the rate its port already
// had.
constexpr std::array kVelocidadesLeitor{2400, 4800, 9600, 14400, 19200, 38400};

void Adverte(const QString& texto) { MensagemSistema(QMessageBox::Warning, kTituloAdvertencia, texto); }

void AdvertePortaIndisponivel(const QString& nome) {
  Adverte(QStringLiteral("Porta de Comunicação parametrizada \"") + nome +
          QStringLiteral("\" não existe ou está indisponível."));
}

template <std::size_t N>
void AplicaVelocidade(QSerialPort& porta, int velocidade, const std::array<int, N>& aceitas) {
  // A rate outside the table keeps the port's previous one.
  if (std::find(aceitas.begin(), aceitas.end(), velocidade) != aceitas.end()) porta.setBaudRate(velocidade);
}

void AplicaQuadro(QSerialPort& porta, int bitsDados, double bitsParada, TParidadePeriferico paridade,
                  TControleFluxo fluxo) {
  // The enum values equal the bit counts, so the cast holds for 5 to 8; any other number leaves
  // the port's setting alone.
  if (bitsDados >= 5 && bitsDados <= 8) porta.setDataBits(QSerialPort::DataBits(bitsDados));
  // A line has no one-and-a-half stop bits here: the two-stop-bit setting
  // is what the UART turns into 1.5 with five data bits.
  porta.setStopBits(bitsParada == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop);
  switch (paridade) {
    case ppNenhum: porta.setParity(QSerialPort::NoParity); break;
    case ppPar: porta.setParity(QSerialPort::EvenParity); break;
    case ppImpar: porta.setParity(QSerialPort::OddParity); break;
    case ppMarca: porta.setParity(QSerialPort::MarkParity); break;
    case ppEspaco: porta.setParity(QSerialPort::SpaceParity); break;
  }
  switch (fluxo) {
    case cfNenhum: porta.setFlowControl(QSerialPort::NoFlowControl); break;
    case cfHardware: porta.setFlowControl(QSerialPort::HardwareControl); break;
    case cfSoftware: porta.setFlowControl(QSerialPort::SoftwareControl); break;
  }
}

// Clearing both directions keeps bytes buffered before the open from being read as the first
// frame. It has to come after open, because QSerialPort clears only an open port.
bool AbrePortaSerial(QSerialPort& porta) {
  if (!porta.open(QIODevice::ReadWrite)) return false;
  porta.clear(QSerialPort::AllDirections);
  return true;
}

bool AbreBalancaSerial(QSerialPort& porta, const TParametrizacaoPeriferico& p) {
  if (p.Parametrizado) {
    DefinePortaSerial(porta, p.PortaComunicacao);
    AplicaVelocidade(porta, p.BitsSegundos, kVelocidadesBalanca);
    AplicaQuadro(porta, p.BitsDados, p.BitsParada, p.Paridade, p.ControleFluxo);
  } else {
    CarregaConfiguracaoPorta(porta, QString(), kArquivoPortas);
  }
  if (p.PortaComunicacao.isEmpty()) return false;
  // The probe opens the same port through a second object, so this one must still be closed, which
  // AbrePortaBalanca has seen to.
  if (!PortaSerialExiste(p.PortaComunicacao)) {
    AdvertePortaIndisponivel(p.PortaComunicacao);
    return false;
  }
  return AbrePortaSerial(porta);
}

// True means only that the attempt was started, not that the scale answered.
bool AbreBalancaTcp(QTcpSocket& cliente, const TParametrizacaoPeriferico& p) {
  // connectToHost needs an unconnected socket, so any earlier connection or attempt is dropped
  // first.
  cliente.abort();
  const QString endereco = p.balancaIP + QLatin1Char(':') + QString::number(p.balancaIpPorta);
  QString erro;
  if (p.balancaIP.trimmed().isEmpty())
    erro = QStringLiteral("Endereço da balança não informado.");
  else if (p.balancaIpPorta == 0)
    erro = QStringLiteral("Porta da balança inválida.");
  if (!erro.isEmpty()) {
    Adverte(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + endereco + QLatin1Char('\r') + erro);
    return false;
  }
  // Kept on the socket itself so that AdverteBalancaIndisponivel can still name the address after
  // the connection has failed.
  cliente.setProperty(kPropriedadeEndereco, endereco);
  cliente.connectToHost(p.balancaIP, p.balancaIpPorta);
  return true;
}

// Plain concatenation: a given pasta has to end with a slash, as PastaConfiguracao's result does,
// or "dados" would give "dadosPORT.INI".
QString Caminho(const QString& pasta, const QString& arquivo) {
  return (pasta.isEmpty() ? PastaConfiguracao() : pasta) + arquivo;
}

// These words have to match, apart from case, the keys CarregaConfiguracaoPorta looks up, or a
// saved parity would be ignored on loading. The same goes for TextoFluxo.
QString TextoParidade(QSerialPort::Parity paridade) {
  switch (paridade) {
    case QSerialPort::EvenParity: return QStringLiteral("Even");
    case QSerialPort::OddParity: return QStringLiteral("Odd");
    case QSerialPort::MarkParity: return QStringLiteral("Mark");
    case QSerialPort::SpaceParity: return QStringLiteral("Space");
    default: return QStringLiteral("None");
  }
}

QString TextoFluxo(QSerialPort::FlowControl fluxo) {
  switch (fluxo) {
    case QSerialPort::HardwareControl: return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl: return QStringLiteral("Software");
    default: return QStringLiteral("None");
  }
}

}  // namespace

QString PastaConfiguracao() {
  // The user's own configuration folder (XDG), never the shared temporary
  // folder: anyone on the machine could create the file there first and
  // point the station at a device of their own.
  const QString pasta =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("VEDROSIM")) +
      QLatin1Char('/');
  QDir().mkpath(pasta);
  // Set on every call, so a folder that already existed with wider permissions is narrowed too.
  // The execute bit is what lets the owner enter it.
  QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return pasta;
}

void GravaConfiguracaoPorta(const QSerialPort& porta, const QString& pasta, const QString& arquivo) {
  QSettings ini(Caminho(pasta, arquivo), QSettings::IniFormat);
  ini.beginGroup(porta.objectName());
  ini.setValue(QStringLiteral("Port"), NomePortaSerial(porta));
  const int velocidade = porta.baudRate();
  // 9600 is in the table and is written as it is; 250000 is not, so BaudRate gets the word Custom
  // and the number goes to CustomBaudRate.
  if (std::find(kVelocidadesBalanca.begin(), kVelocidadesBalanca.end(), velocidade) != kVelocidadesBalanca.end()) {
    ini.setValue(QStringLiteral("BaudRate"), QString::number(velocidade));
    // Removes the number left by an earlier custom rate.
    ini.remove(QStringLiteral("CustomBaudRate"));
  } else {
    ini.setValue(QStringLiteral("BaudRate"), QStringLiteral("Custom"));
    ini.setValue(QStringLiteral("CustomBaudRate"), QString::number(velocidade));
  }
  ini.setValue(QStringLiteral("StopBits"), porta.stopBits() == QSerialPort::OneStop ? QStringLiteral("1")
                                                                                      : QStringLiteral("2"));
  ini.setValue(QStringLiteral("DataBits"), QString::number(porta.dataBits()));
  ini.setValue(QStringLiteral("Parity"), TextoParidade(porta.parity()));
  ini.setValue(QStringLiteral("FlowControl"), TextoFluxo(porta.flowControl()));
  ini.endGroup();
  ini.sync();
}

// A key that is missing or unreadable leaves the port's current setting in place, so a partial or
// absent file is no error.
void CarregaConfiguracaoPorta(QSerialPort& porta, const QString& pasta, const QString& arquivo) {
  QSettings ini(Caminho(pasta, arquivo), QSettings::IniFormat);
  ini.beginGroup(porta.objectName());
  auto texto = [&](const char* chave) { return ini.value(QLatin1String(chave)).toString().trimmed(); };
  if (ini.contains(QStringLiteral("Port"))) DefinePortaSerial(porta, texto("Port"));
  const QString velocidade = texto("BaudRate");
  const int valor = velocidade.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0
                        ? texto("CustomBaudRate").toInt()
                        : velocidade.toInt();
  // toInt gives 0 for empty or malformed text, which this test filters out.
  if (valor > 0) porta.setBaudRate(valor);
  const int bits = texto("DataBits").toInt();
  if (bits >= 5 && bits <= 8) porta.setDataBits(QSerialPort::DataBits(bits));
  const QString parada = texto("StopBits");
  if (!parada.isEmpty()) porta.setStopBits(parada == QLatin1String("1") ? QSerialPort::OneStop : QSerialPort::TwoStop);
  static const QHash<QString, QSerialPort::Parity> paridades{{QStringLiteral("NONE"), QSerialPort::NoParity},
                                                             {QStringLiteral("ODD"), QSerialPort::OddParity},
                                                             {QStringLiteral("EVEN"), QSerialPort::EvenParity},
                                                             {QStringLiteral("MARK"), QSerialPort::MarkParity},
                                                             {QStringLiteral("SPACE"), QSerialPort::SpaceParity}};
  if (const auto it = paridades.constFind(texto("Parity").toUpper()); it != paridades.constEnd())
    porta.setParity(*it);
  static const QHash<QString, QSerialPort::FlowControl> fluxos{
      {QStringLiteral("NONE"), QSerialPort::NoFlowControl},
      {QStringLiteral("HARDWARE"), QSerialPort::HardwareControl},
      {QStringLiteral("SOFTWARE"), QSerialPort::SoftwareControl}};
  if (const auto it = fluxos.constFind(texto("FlowControl").toUpper()); it != fluxos.constEnd())
    porta.setFlowControl(*it);
  ini.endGroup();
}

// The type of conexao picks the route. Null or any other type passes through FechaPorta without
// effect and ends in the warning.
bool AbrePortaBalanca(QObject* conexao, const TParametrizacaoPeriferico& parametros) {
  FechaPorta(conexao);
  if (auto* porta = qobject_cast<QSerialPort*>(conexao)) return AbreBalancaSerial(*porta, parametros);
  if (auto* cliente = qobject_cast<QTcpSocket*>(conexao)) return AbreBalancaTcp(*cliente, parametros);
  Adverte(QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
  return false;
}

bool AbrePortaLeitor(QSerialPort& porta, TPacoteDados& pacote, const TParametrizacaoPeriferico& parametros) {
  FechaPorta(&porta);
  QString nome = parametros.PortaComunicacaoLeitor;
  if (!parametros.Parametrizado) {
    CarregaConfiguracaoPorta(porta, QString(), kArquivoPortas);
    // The name comes from the INI file in this case, so it is read back from the port for the
    // check below.
    nome = NomePortaSerial(porta);
  }
  if (!PortaSerialExiste(nome)) {
    AdvertePortaIndisponivel(nome);
    return false;
  }
  if (parametros.Parametrizado) {
    DefinePortaSerial(porta, nome);
    AplicaVelocidade(porta, parametros.BitsSegundosLeitor, kVelocidadesLeitor);
    AplicaQuadro(porta, parametros.BitsDadosLeitor, parametros.BitsParadaLeitor, parametros.ParidadeLeitor,
                 parametros.ControleFluxoLeitor);
  }
  // The delimiters are set before the device is attached, and the device is attached before it
  // opens, so the splitter is ready for the first bytes. With both strings empty, every arrival is
  // a packet.
  pacote.DefineDelimitadores(parametros.StringInicioLeitor, parametros.StringFimLeitor);
  pacote.Liga(&porta);
  return AbrePortaSerial(porta);
}

void FechaPorta(QObject* conexao) {
  if (auto* porta = qobject_cast<QSerialPort*>(conexao)) {
    // A port that never opened writes nothing, so its untried settings do not replace the saved
    // ones.
    if (!porta->isOpen()) return;
    GravaConfiguracaoPorta(*porta, QString(), kArquivoPortas);
    porta->clear(QSerialPort::AllDirections);
    porta->close();
  } else if (auto* cliente = qobject_cast<QTcpSocket*>(conexao)) {
    // abort closes at once and discards unsent data, where a normal disconnect would wait for it.
    if (cliente->state() != QAbstractSocket::UnconnectedState) cliente->abort();
  }
}

// True means the port could be opened a moment ago; the real open can still fail and has to be
// checked. A port already open in this program counts as unavailable.
bool PortaSerialExiste(const QString& nome) {
  if (nome.trimmed().isEmpty()) return false;
  // QSerialPort opens exclusively (lock file and TIOCEXCL), so a port held
  // by anyone else fails here just as it would for real.
  QSerialPort sonda;
  DefinePortaSerial(sonda, nome);
  if (!sonda.open(QIODevice::ReadWrite)) return false;
  sonda.close();
  return true;
}

// Splits the wait in two halves with event processing after each, and stops early once connected.
// Handlers may run during processEvents, so the caller has to tolerate other code running before
// this returns.
bool AguardaConexaoBalanca(QTcpSocket& cliente) {
  for (int vez = 0; vez < 2 && cliente.state() != QAbstractSocket::ConnectedState; ++vez) {
    cliente.waitForConnected(kEsperaConexaoBalancaMs / 2);
    QCoreApplication::processEvents();
  }
  if (cliente.state() == QAbstractSocket::ConnectedState) return true;
  AdverteBalancaIndisponivel(cliente);
  return false;
}

void AdverteBalancaIndisponivel(const QTcpSocket& cliente) {
  AdvertePortaIndisponivel(cliente.property(kPropriedadeEndereco).toString());
}

// Any bytes count as an answer, whether or not they form a frame. Silence costs up to 31 waits of
// 4 ms, about 124 ms. Only the port name is changed, so the line settings in force are used, and
// after a successful open the port stays open, even when nothing arrived.
QString TestaPortaSerial(QSerialPort& porta, const QString& nome) {
  porta.close();
  DefinePortaSerial(porta, nome);
  if (!porta.open(QIODevice::ReadWrite)) return {};
  for (int leitura = 0; leitura < 31; ++leitura) {
    const QByteArray dados = porta.read(1024);
    if (!dados.isEmpty()) return QString::fromLatin1(dados);
    // A timeout is the normal result of a silent wait and does not end the test; any other error
    // does.
    if (porta.error() != QSerialPort::NoError && porta.error() != QSerialPort::TimeoutError) return {};
    porta.waitForReadyRead(4);
  }
  return {};
}

QStringList PortasCandidatas() {
  QStringList nomes;
  QStringList dispositivos;
  for (int n = 1; n <= 20; ++n) {
    nomes << QStringLiteral("COM%1").arg(n);
    // Remembers the device path behind each COM name, so the same port is not offered again by
    // path below.
    dispositivos << DispositivoDaPorta(nomes.last());
  }
  // Ports the COM table does not name (USB adapters and the like), by path.
  QStringList outras;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    if (!dispositivos.contains(info.systemLocation())) outras << info.systemLocation();
  outras.sort();
  outras.removeDuplicates();
  return nomes + outras;
}

void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, QSerialPort& porta) {
  if (parametros.detectar_porta_serial != 1) return;
  // Read before the first test, because TestaPortaSerial renames the port each time.
  const QString configurada = NomePortaSerial(porta);
  const bool estavaAberta = porta.isOpen();
  // The configured port goes first; if it sends data it stays open and nothing is saved.
  if (!TestaPortaSerial(porta, configurada).isEmpty()) return;
  for (const QString& nome : PortasCandidatas()) {
    if (TestaPortaSerial(porta, nome).isEmpty()) continue;
    // The port is left open on the one that answered, and the database is touched only when the
    // name differs from the configured one.
    if (nome != parametros.PortaComunicacao) GravaPortaSerialDetectada(parametros, nome);
    return;
  }
  // Not found: give the configured port back as it was instead of holding
  // the last probed one.
  porta.close();
  DefinePortaSerial(porta, configurada);
  // Reopened only if it was open on entry, so a caller with a closed port gets it back closed.
  if (estavaAberta) AbrePortaSerial(porta);
  MensagemSistema(QMessageBox::Warning, kTituloAdvertencia,
                  QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na "
                                 "Estação de Trabalho!!"));
}

// The name is handed to a database function called from a select, so no result is read back. An
// empty name returns before any query is made.
void GravaPortaSerialDetectada(const TParametrizacaoPeriferico& parametros, const QString& porta) {
  if (porta.isEmpty()) return;
  TQuery q(QStringLiteral("select /*PRG #3102*/ terva_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca("
                          ":p_id_parametro_balanca_item, :p_porta)"));
  q.Bind(QStringLiteral("p_id_parametro_balanca_item"), parametros.id_parametro_balanca_item)
      .Bind(QStringLiteral("p_porta"), porta)
      .Exec();
}

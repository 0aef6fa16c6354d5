/*
 * Lets the operator edit a serial port's name and line settings. The constructor fills the combo
 * boxes from the port's current values, and the dialog writes to the port only in
 * SpeedButton2Click, so cancelling leaves those values as they were. ConfiguraPortaSerial wraps
 * this: it closes the port, shows the dialog and stores the settings. The dialog holds the port by
 * reference, so the port must outlive it.
 */
#include "scale/TF_ConfiguracaoPortaSerial.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSerialPort>
#include <QSerialPortInfo>

#include "framework/ServicoDialogos.h"
#include "scale/NomesPortas.h"
#include "scale/U_RotinaBalanca.h"

namespace {

// Values are kept as int item data, which lets findData match the port's value here and
// SpeedButton2Click cast the choice back to the enum. A value not in the list gives -1, raised to
// 0, so the first option is shown.
template <typename T>
void Opcoes(QComboBox* combo, std::initializer_list<std::pair<const char*, T>> opcoes, T atual) {
  for (const auto& [texto, valor] : opcoes) combo->addItem(QString::fromUtf8(texto), QVariant::fromValue(int(valor)));
  combo->setCurrentIndex(std::max(0, combo->findData(int(atual))));
}

}  // namespace

TF_ConfiguracaoPortaSerial::TF_ConfiguracaoPortaSerial(QSerialPort& porta, QWidget* parent)
    : TFilter5(parent), porta_(porta) {
  setObjectName(QStringLiteral("F_ConfiguracaoPortaSerial"));
  setWindowTitle(QStringLiteral("Configuração da Porta Serial"));
  auto* form = new QFormLayout(Corpo());
  const auto combo = [this](const char* nome) {
    auto* c = new QComboBox(Corpo());
    c->setObjectName(QString::fromLatin1(nome));
    return c;
  };
  cmbPorta = combo("cmbPorta");
  // A box that is not editable would ignore the configured name set below when availablePorts does
  // not list it, as can happen with "COM3".
  cmbPorta->setEditable(true);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) cmbPorta->addItem(info.portName());
  cmbPorta->setCurrentText(NomePortaSerial(porta));
  cmbVelocidade = combo("cmbVelocidade");
  for (int v : {2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200}) cmbVelocidade->addItem(QString::number(v), v);
  cmbVelocidade->setCurrentIndex(std::max(0, cmbVelocidade->findData(int(porta.baudRate()))));
  cmbBitsDados = combo("cmbBitsDados");
  Opcoes(cmbBitsDados, {{"5", QSerialPort::Data5}, {"6", QSerialPort::Data6}, {"7", QSerialPort::Data7}, {"8", QSerialPort::Data8}},
         porta.dataBits());
  cmbParidade = combo("cmbParidade");
  Opcoes(cmbParidade,
         {{"Nenhuma", QSerialPort::NoParity}, {"Ímpar", QSerialPort::OddParity}, {"Par", QSerialPort::EvenParity},
          {"Marca", QSerialPort::MarkParity}, {"Espaço", QSerialPort::SpaceParity}},
         porta.parity());
  cmbBitsParada = combo("cmbBitsParada");
  Opcoes(cmbBitsParada, {{"1", QSerialPort::OneStop}, {"2", QSerialPort::TwoStop}}, porta.stopBits());
  cmbFluxo = combo("cmbFluxo");
  Opcoes(cmbFluxo,
         {{"Nenhum", QSerialPort::NoFlowControl}, {"Hardware", QSerialPort::HardwareControl},
          {"Software", QSerialPort::SoftwareControl}},
         porta.flowControl());
  form->addRow(QStringLiteral("Porta"), cmbPorta);
  form->addRow(QStringLiteral("Velocidade"), cmbVelocidade);
  form->addRow(QStringLiteral("Bits de dados"), cmbBitsDados);
  form->addRow(QStringLiteral("Paridade"), cmbParidade);
  form->addRow(QStringLiteral("Bits de parada"), cmbBitsParada);
  form->addRow(QStringLiteral("Controle de fluxo"), cmbFluxo);
}

void TF_ConfiguracaoPortaSerial::SpeedButton2Click() {
  LiberaFoco();
  // DefinePortaSerial rather than setPortName, so that NomePortaSerial still returns the name as
  // typed and not the device path behind it.
  DefinePortaSerial(porta_, cmbPorta->currentText().trimmed());
  porta_.setBaudRate(cmbVelocidade->currentData().toInt());
  porta_.setDataBits(QSerialPort::DataBits(cmbBitsDados->currentData().toInt()));
  porta_.setParity(QSerialPort::Parity(cmbParidade->currentData().toInt()));
  porta_.setStopBits(QSerialPort::StopBits(cmbBitsParada->currentData().toInt()));
  porta_.setFlowControl(QSerialPort::FlowControl(cmbFluxo->currentData().toInt()));
  accept();
}

bool ConfiguraPortaSerial(QSerialPort& porta, QWidget* parent) {
  // Closed before the dialog because a new port name takes effect only at the next open.
  if (porta.isOpen()) porta.close();
  TF_ConfiguracaoPortaSerial dialogo(porta, parent);
  const bool aceito = TServicoDialogos::Atual().Executa(dialogo) == QDialog::Accepted;
  // Runs after a cancel too, and then stores the settings the port already had.
  GravaConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
  return aceito;
}

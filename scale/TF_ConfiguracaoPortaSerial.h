#pragma once
// The serial port's own set-up dialog: the port name and its line settings,
// shown by the reader's "&Leitor" and "<F8> Configurar". OK writes them into
// the port (closed meanwhile); the caller stores them in PORT.INI.
#include "framework/TFilter5.h"

class QComboBox;
class QSerialPort;

class TF_ConfiguracaoPortaSerial : public TFilter5 {
  Q_OBJECT
 public:
  TF_ConfiguracaoPortaSerial(QSerialPort& porta, QWidget* parent = nullptr);

  QComboBox *cmbPorta, *cmbVelocidade, *cmbBitsDados, *cmbParidade, *cmbBitsParada, *cmbFluxo;

 protected:
  void SpeedButton2Click() override;

 private:
  QSerialPort& porta_;
};

// B_ConfLeitorClick and "<F8> Configurar": the port closed, set up by the
// operator and its settings stored in PORT.INI of the configuration folder;
// the caller opens it again. False when the operator cancelled.
bool ConfiguraPortaSerial(QSerialPort& porta, QWidget* parent);

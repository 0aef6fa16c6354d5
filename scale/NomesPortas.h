#pragma once
// Serial port names as the configuration stores them ("COM1".."COMn") and
// the device each stands for on this machine. COMn maps to the path set for
// it (DefineDispositivoPorta, or the environment variable DEBONING_COMn),
// by default /dev/ttyS{n-1}; any other name already is a device path.
#include <QString>

class QSerialPort;

QString DispositivoDaPorta(const QString& nome);
void DefineDispositivoPorta(const QString& nome, const QString& dispositivo);
// Drops every mapping set by DefineDispositivoPorta.
void LimpaDispositivosPortas();

// Points the port at the device of nome and remembers nome itself, which is
// what settings files, messages and the database speak of.
void DefinePortaSerial(QSerialPort& porta, const QString& nome);
QString NomePortaSerial(const QSerialPort& porta);

#pragma once
// Opening, closing, probing and auto-detecting the scale and reader ports:
// a serial port (QSerialPort) or a TCP client (QTcpSocket). Failures are
// told to the operator here, so callers only look at the result.
#include <QString>

#include "scale/TParametrizacaoPeriferico.h"

class QObject;
class QSerialPort;
class QTcpSocket;
class TPacoteDados;

// The workstation's configuration folder ("VEDROSIM/" in the user's XDG
// configuration folder, readable by that user only), created on every call.
QString PastaConfiguracao();

// conexao is the scale's QSerialPort or QTcpSocket.
bool AbrePortaBalanca(QObject* conexao, const TParametrizacaoPeriferico& parametros);
bool AbrePortaLeitor(QSerialPort& porta, TPacoteDados& pacote, const TParametrizacaoPeriferico& parametros);
void FechaPorta(QObject* conexao);

// PORT.INI: one section per port, named after the port's objectName. An
// empty pasta means the configuration folder.
void GravaConfiguracaoPorta(const QSerialPort& porta, const QString& pasta, const QString& arquivo);
void CarregaConfiguracaoPorta(QSerialPort& porta, const QString& pasta, const QString& arquivo);

bool PortaSerialExiste(const QString& nome);
bool AguardaConexaoBalanca(QTcpSocket& cliente);
// The warning of a TCP scale that did not answer.
void AdverteBalancaIndisponivel(const QTcpSocket& cliente);
// How long a TCP scale has to answer before it is reported.
constexpr int kEsperaConexaoBalancaMs = 600;
// The first data received on the named port, or empty.
QString TestaPortaSerial(QSerialPort& porta, const QString& nome);
void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, QSerialPort& porta);
void GravaPortaSerialDetectada(const TParametrizacaoPeriferico& parametros, const QString& porta);

// The port names auto-detection tries after the configured one, in order.
QStringList PortasCandidatas();

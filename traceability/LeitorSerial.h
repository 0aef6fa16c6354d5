#pragma once
// The station's serial barcode reader (ComPortLeitor with its packet
// splitter DataPacketLeitor): codes come out one per packet, without the
// start and stop strings the station's settings name. A reader that goes
// away (unplugged, its driver gone) is taken up again by a timer with a
// growing pause, never by a wait on the user interface thread, and its
// state is told in words.
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

class QWidget;

#include "scale/TPacoteDados.h"
#include "scale/TParametrizacaoPeriferico.h"

enum class TEstadoLeitor { Fechado, Funcionando, Reconectando };

class TLeitorSerial : public QObject {
  Q_OBJECT
 public:
  explicit TLeitorSerial(QObject* parent = nullptr);
  ~TLeitorSerial() override;

  // Opens the port the station names (AbrePortaLeitor). A port missing now
  // is waited for in the background.
  bool Abre(const TParametrizacaoPeriferico& parametros);
  void Fecha();
  // Opens the port as it is set now (after the operator set it up), waited
  // for in the background when it is missing.
  void Reabre();
  // "&Leitor" and "<F8> Configurar": the port closed while the operator sets
  // it up (the settings kept in PORT.INI), then taken up again as set.
  void Configura(QWidget* parent);
  bool Aberto() const { return porta_.isOpen(); }
  TEstadoLeitor Estado() const { return estado_; }
  QSerialPort& Porta() { return porta_; }
  TPacoteDados& Pacote() { return pacote_; }

  // bloquearLeitor: while a code is processed, NUL characters are dropped.
  void Bloqueia();
  // liberarLeitor: what arrived during the processing is dropped, NULs pass again.
  void Libera();

  // The code of one packet: the start and stop strings taken off.
  static QString CodigoDoPacote(const QString& pacote, const QString& inicio, const QString& fim, bool semNulos);

  static constexpr int kPausaReconexaoInicialMs = 250;
  static constexpr int kPausaReconexaoMaximaMs = 4000;

 signals:
  void Codigo(const QString& codigo);
  void EstadoMudou(TEstadoLeitor estado);

 private:
  void Perdido();
  void Reconecta();
  void MudaEstado(TEstadoLeitor estado);

  QSerialPort porta_;
  TPacoteDados pacote_;
  QTimer reconexao_;
  int pausaMs_ = kPausaReconexaoInicialMs;
  bool querAberto_ = false;
  bool bloqueado_ = false;
  TEstadoLeitor estado_ = TEstadoLeitor::Fechado;
};

// The reader on the status strip.
QString TextoStatusLeitor(TEstadoLeitor estado);

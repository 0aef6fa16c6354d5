#pragma once
// One scale as the station talks to it: the device (serial port or TCP
// client), the packet splitter every byte goes through, and the parser with
// the settings of the scale item, loaded once. It hands out one reading per
// frame, never a backlog: while another scale is in use its frames are read
// and dropped, and what it held when it is taken up again is discarded.
// With a wait (TempoEspera) the frames are parsed as they come and only the
// newest reading is handed out when the wait ends, so the user interface
// never sleeps and never shows a stale weight.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "scale/RotinasFixas.h"
#include "scale/TBalanca.h"
#include "scale/TLeituraBalanca.h"
#include "scale/TPacoteDados.h"
#include "scale/TParametrizacaoPeriferico.h"

class QIODevice;
class QSerialPort;
class QTcpSocket;

class TConexaoBalanca : public QObject {
  Q_OBJECT
 public:
  // The device follows the item's COMUNICACAO: 'I' a TCP client, else a
  // serial port with the screen's design defaults.
  TConexaoBalanca(const TParametrizacaoPeriferico& parametros, QObject* parent = nullptr);
  ~TConexaoBalanca() override;

  // Parser and splitter settings of the selected item; the fixed routine's
  // come from the station's scale row.
  void Configura(const TParametrizacaoPeriferico& parametros, const TParametrosRotinaFixa& rotinaFixa);
  const TParametrizacaoPeriferico& Parametros() const { return parametros_; }

  bool Tcp() const;
  QSerialPort* Serial() const;
  QTcpSocket* Cliente() const;
  QIODevice* Dispositivo() const { return dispositivo_; }

  // Opens the device when it is not open yet. A TCP scale connects in the
  // background; a scale that does not answer in time gets the warning.
  // From then on a lost scale is taken up again by itself: a timer retries
  // with a growing pause, without a word to the operator and without ever
  // waiting on the user interface thread, until Fecha.
  bool Abre();
  void Fecha();
  // A lost scale is being tried again.
  bool Reconectando() const { return reconexao_.isActive() || tentando_; }
  // Serial auto-detection, with the splitter kept off the probes.
  void Detecta();
  // Taken up (true) or left for another scale (false).
  void Ativa(bool ativa);
  bool Ativa() const { return ativa_; }
  // Sends a request character (PRT1) to the scale.
  bool Solicita(char comando);
  // Text that came by another way (a file-fed scale, standard input).
  void Recebe(const QString& texto) { pacote_.Recebe(texto); }

  TPacoteDados& Pacote() { return pacote_; }
  static qint64 Relogio();

 signals:
  void Leitura(const TLeituraBalanca& leitura);

 private:
  void Quadro(const QString& quadro);
  void Entrega();
  void AvisaSeNaoConectou();
  void Perdida();
  void Reconecta();
  void Conectada();

  TParametrizacaoPeriferico parametros_;
  TParametrosRotinaFixa rotinaFixa_;
  QPointer<QIODevice> dispositivo_;
  TPacoteDados pacote_;
  TBalanca balanca_;
  TLeituraBalanca pendente_;
  QTimer espera_;
  QTimer conexao_;
  QTimer reconexao_;
  int pausaReconexaoMs_ = kPausaReconexaoInicialMs;
  bool querAberta_ = false;  // Abre was asked and Fecha was not
  bool tentando_ = false;    // a reconnection is under way
  bool ativa_ = false;

 public:
  static constexpr int kPausaReconexaoInicialMs = 250;
  static constexpr int kPausaReconexaoMaximaMs = 4000;
};

#pragma once
// The one writer behind every printer port of the station. A port is what
// the operator picks or types:
//   "TSPRN"            the default print queue of the system (CUPS)
//   "cups:NOME"        a named CUPS queue ("cups:" alone is the default one)
//   "tcp://host:porta" a network printer's raw port (9100 when left out)
//   "PRN"              the device set in DEBONING_PRN, else the default queue
//   "LPTn"             DEBONING_LPTn, else /dev/usb/lp{n-1}
//   "COMn"             the serial device of the port-name table
//   "file:CAMINHO"     a plain file, created or overwritten (tests, captures)
//   anything else      a device path, which must exist and be a device: a
//                      name that matches nothing is refused, never created
// Labels are printer language already, so queues receive them raw. A write
// succeeds only when every byte was taken by the printer side within the
// time limit; a refusal, a dropped connection or a printer that stops taking
// data is a failure, never a quiet success.
#include <QByteArray>
#include <QString>
#include <optional>

#include "host/Erros.h"

enum class TTipoPorta { FilaPadrao, FilaNomeada, Rede, Dispositivo, Arquivo };

struct TDestinoPorta {
  TTipoPorta tipo = TTipoPorta::Dispositivo;
  QString alvo;       // queue name, host or device path
  quint16 porta = 0;  // TCP port of a network printer
};

TDestinoPorta ResolvePorta(const QString& nome);

// Where a write failed, so callers that tell the operator each step apart can.
enum class TEtapaPorta { Abrir, Criar, Escrever, Fechar };

class EFalhaPorta : public ETerva {
 public:
  // `algoChegou`: part of the job may have reached the printer (it took
  // bytes before the failure); by default so for a write or a close.
  EFalhaPorta(TEtapaPorta etapa, QString detalhe, std::optional<bool> algoChegou = std::nullopt)
      : ETerva(std::move(detalhe)),
        etapa_(etapa),
        algoChegou_(algoChegou.value_or(etapa == TEtapaPorta::Escrever || etapa == TEtapaPorta::Fechar)) {}
  TEtapaPorta Etapa() const { return etapa_; }
  // Whether the label may have printed in spite of the failure.
  bool AlgoChegou() const { return algoChegou_; }

 private:
  TEtapaPorta etapa_;
  bool algoChegou_;
};

// A label whose write failed after the printer had taken part of it: whether
// it printed is unknown. Raised with the operator's text by the label writers.
class EEtiquetaIncerta : public ETerva {
 public:
  using ETerva::ETerva;
};

// The bound of one whole write (connect, send, acknowledgement), in ms:
// DEBONING_PRINTER_TIMEOUT_MS, else 10 s. Tests shorten it.
int LimiteImpressoraMs();
void DefineLimiteImpressoraMs(int ms);

// Sends the bytes as one job; raises EFalhaPorta on any failure.
void EscrevePorta(const QString& nomePorta, const QByteArray& dados);
// The last label write of this process failed (any port): the printer is
// to be looked at until a write goes through.
bool UltimaEscritaFalhou();

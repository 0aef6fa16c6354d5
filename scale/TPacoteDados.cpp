#include "scale/TPacoteDados.h"

#include "framework/AtividadeEstacao.h"
#include "framework/ErroNaoTratado.h"
#include <QIODevice>

namespace {
// A device that never sends a stop string must not grow memory without end.
constexpr qsizetype kPendenteMaximo = 64 * 1024;
}  // namespace

TPacoteDados::TPacoteDados(QObject* parent) : QObject(parent) {
  // A frame or a code is the station at work: it keeps an idle stop away.
  ConectaProtegido(this, &TPacoteDados::Pacote, this, [] { SinalizaAtividadeEstacao(); });
}

void TPacoteDados::DefineDelimitadores(const QString& inicio, const QString& fim) {
  inicio_ = inicio;
  fim_ = fim;
  pendente_.clear();
}

void TPacoteDados::Liga(QIODevice* dispositivo) {
  if (dispositivo_) disconnect(dispositivo_, nullptr, this, nullptr);
  dispositivo_ = dispositivo;
  pendente_.clear();
  if (dispositivo_) ConectaProtegido(dispositivo_.data(), &QIODevice::readyRead, this, &TPacoteDados::LeDispositivo);
}

void TPacoteDados::LeDispositivo() {
  if (dispositivo_) Recebe(QString::fromLatin1(dispositivo_->readAll()));
}

void TPacoteDados::Recebe(const QString& texto) {
  if (inicio_.isEmpty() && fim_.isEmpty()) {
    if (!texto.isEmpty()) emit Pacote(texto);
    return;
  }
  pendente_ += texto;
  while (ExtraiPacote()) {
  }
  if (pendente_.size() > kPendenteMaximo) pendente_.remove(0, pendente_.size() - kPendenteMaximo);
}

bool TPacoteDados::ExtraiPacote() {
  qsizetype comeco = 0;
  if (!inicio_.isEmpty()) {
    comeco = pendente_.indexOf(inicio_);
    if (comeco < 0) {
      // Keep a tail that may be the beginning of a start string.
      pendente_ = pendente_.right(inicio_.size() - 1);
      return false;
    }
    pendente_.remove(0, comeco);
  }
  qsizetype fimPacote;
  if (!fim_.isEmpty()) {
    const qsizetype achado = pendente_.indexOf(fim_, inicio_.size());
    if (achado < 0) return false;
    fimPacote = achado + fim_.size();
  } else {
    const qsizetype proximo = pendente_.indexOf(inicio_, inicio_.size());
    if (proximo < 0) return false;
    fimPacote = proximo;
  }
  const QString pacote = pendente_.left(fimPacote);
  pendente_.remove(0, fimPacote);
  emit Pacote(pacote);
  return true;
}

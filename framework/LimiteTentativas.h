#pragma once
// How often a password may be tried: the first few refusals cost nothing,
// after that every further attempt must wait a pause that doubles with each
// refusal, up to a ceiling. Nothing sleeps: an attempt made during the pause
// is refused without asking the server.
#include <QtGlobal>
#include <functional>

class TLimiteTentativas {
 public:
  static constexpr int TentativasLivres = 5;
  static constexpr qint64 PausaInicialMs = 2000;
  static constexpr qint64 PausaMaximaMs = 300000;

  // `relogio` gives monotonic milliseconds (the process's steady clock when empty).
  explicit TLimiteTentativas(std::function<qint64()> relogio = {});

  // Milliseconds left before the next attempt may go to the server; 0: now.
  qint64 EsperaMs() const;
  void RegistraRecusa();
  void RegistraSucesso();
  int Recusas() const { return recusas_; }

 private:
  std::function<qint64()> relogio_;
  int recusas_ = 0;
  qint64 liberaEm_ = 0;
};

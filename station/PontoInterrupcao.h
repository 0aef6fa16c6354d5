#pragma once
// Named moments of a recording or a reversal where a fault-injection run may
// end the process abruptly, to prove that a station killed at any of them
// leaves either the whole weighing (or reversal) or nothing. DEBONING_KILL_AT=name:n kills the
// process with SIGKILL the n-th time the moment `name` is reached. Unset (as
// on every workstation) the check is one comparison.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

inline void PontoInterrupcao(const char* nome) {
  struct TAlvo {
    std::string nome;
    long vez = 0;
  };
  static TAlvo alvo = [] {
    TAlvo a;
    if (const char* valor = std::getenv("DEBONING_KILL_AT")) {
      const char* dois = std::strchr(valor, ':');
      a.nome = dois ? std::string(valor, dois) : std::string(valor);
      a.vez = dois ? std::strtol(dois + 1, nullptr, 10) : 1;
    }
    return a;
  }();
  if (alvo.nome.empty() || alvo.nome != nome) return;
  if (--alvo.vez <= 0) std::raise(SIGKILL);
}

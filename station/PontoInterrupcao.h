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
#include <vector>

inline void PontoInterrupcao(const char* nome) {
  struct TAlvo {
    std::string nome;
    long vez = 0;
  };
  // "name:n", or several of them separated by commas (a recording killed at
  // one moment and the recovery after it at another).
  static std::vector<TAlvo> alvos = [] {
    std::vector<TAlvo> lista;
    const char* valor = std::getenv("DEBONING_KILL_AT");
    for (std::string resto = valor ? valor : ""; !resto.empty();) {
      const size_t virgula = resto.find(',');
      const std::string item = resto.substr(0, virgula);
      resto = virgula == std::string::npos ? std::string() : resto.substr(virgula + 1);
      const size_t dois = item.find(':');
      TAlvo a;
      a.nome = item.substr(0, dois);
      a.vez = dois == std::string::npos ? 1 : std::strtol(item.c_str() + dois + 1, nullptr, 10);
      if (!a.nome.empty()) lista.push_back(a);
    }
    return lista;
  }();
  for (TAlvo& alvo : alvos)
    if (alvo.nome == nome && --alvo.vez <= 0) std::raise(SIGKILL);
}

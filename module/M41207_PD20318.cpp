// The three entry points the host resolves by name. Nothing else of the
// module is visible outside the shared object. Host and module are both C++,
// so an error leaves an export as an exception for the host to handle; each
// call and each failure is also written to the host's error stream.
#include <QSqlDatabase>
#include <cstdio>

#include "host/Erros.h"
#include "module/Modulo.h"

#define M41207_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
template <typename F>
void NaFronteira(const char* exportacao, F&& f) {
  std::fprintf(stderr, "M41207_PD20318: %s\n", exportacao);
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "M41207_PD20318: %s falhou: %s\n", exportacao, e.what());
    throw;
  }
}
}  // namespace

M41207_EXPORT void DBSync(void*, void* handle, void*) {
  NaFronteira("DBSync", [&] { modulo::DBSync(static_cast<QSqlDatabase*>(handle)); });
}

M41207_EXPORT void Ex_F_PesagemDesossa(void*, bool modal) {
  NaFronteira("Ex_F_PesagemDesossa", [&] { modulo::Ex_F_PesagemDesossa(modal); });
}

M41207_EXPORT void LibExit() {
  NaFronteira("LibExit", [] { modulo::LibExit(); });
}

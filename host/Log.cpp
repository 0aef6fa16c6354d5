/*
 * Defines the logging categories, each built on first use with a minimum level read from the
 * environment, so changing the variable later does not affect a category already built.
 */
#include "host/Log.h"

bool LogDebugLigado() {
  // Case and outer spaces are ignored: " TRUE " counts, "on" does not.
  const QByteArray valor = qgetenv("DEBONING_LOG_DEBUG").trimmed().toLower();
  return valor == "1" || valor == "true" || valor == "yes";
}

namespace {
QtMsgType Minimo() { return LogDebugLigado() ? QtDebugMsg : QtInfoMsg; }
}  // namespace

#define DEBONING_CATEGORIA(funcao, nome)                     \
  const QLoggingCategory& funcao() {                         \
    static const QLoggingCategory categoria(nome, Minimo()); \
    return categoria;                                        \
  }

DEBONING_CATEGORIA(logDb, "deboning.db")
DEBONING_CATEGORIA(logScale, "deboning.scale")
DEBONING_CATEGORIA(logPrint, "deboning.print")
DEBONING_CATEGORIA(logUi, "deboning.ui")

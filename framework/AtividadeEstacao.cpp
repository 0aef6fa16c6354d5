/*
 * Creates the single activity object on first use and emits its signal for callers.
 */
#include "framework/AtividadeEstacao.h"

TAtividadeEstacao& TAtividadeEstacao::Instancia() {
  static TAtividadeEstacao instancia;
  return instancia;
}

void SinalizaAtividadeEstacao() { emit TAtividadeEstacao::Instancia().Atividade(); }

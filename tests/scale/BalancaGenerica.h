#pragma once
// The generic parser set for the simulator's default frame: STX, stability
// character at 2, six weight digits from 3 with 3 implied decimals.
#include "scale/TBalanca.h"

inline TBalanca BalancaGenerica() {
  TBalanca b;
  b.PosicaoCaracterEstabilizacao = 2;
  b.CaracterPesoEstavel = QStringLiteral("E");
  b.PosicaoInicioPeso = 3;
  b.TamanhoPeso = 6;
  b.CasasDecimaisPeso = 3;
  b.UtilizaEstabilizacaoBalanca = 1;
  return b;
}

#pragma once
// One frame of a scale as the station receives it: what the parser made of
// it and when it arrived.
#include <QString>

#include "scale/RotinasFixas.h"

struct TLeituraBalanca {
  QString Quadro;
  bool RotinaGenerica = true;
  double Peso = 0;  // generic routine
  bool Estavel = false;
  bool PesoLido = false;  // generic routine: the frame carried a weight of its own
  TLeituraFixa Fixa;      // fixed routines
  qint64 RecebidaEm = 0;  // ms on TConexaoBalanca::Relogio() when the frame arrived

  // A frame without a weight of its own (an indicator's error display, a
  // frame the routine refuses) is no reading: the scale said nothing usable.
  bool Legivel() const { return RotinaGenerica ? PesoLido : Fixa.QuadroAceito && Fixa.PesoValido; }
};

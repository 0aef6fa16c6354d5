#pragma once
// What the weighing screen tells the operator, in words, about the scale,
// the label printer and the database: the banner under the weights and the
// status strip. Colour only repeats what the words say.
#include <QString>

#include "station/TCicloPesagem.h"

// The banner under the net weight.
struct TAvisoBalanca {
  QString texto;  // empty: no banner
  TCorPeso fundo = TCorPeso::Branco;
  int pontos = 18;
  bool semPeso = false;  // the weights shown mean nothing: blank them
};
TAvisoBalanca AvisoBalanca(bool pesoDaBalanca, bool pesando, TEstadoBalanca estado, bool estavel);

// Why F5 refused the weight on the display.
QString MotivoPesoVelho(TEstadoBalanca estado);

enum class TEstadoConexao { Conectado, Perdido, Reconectando };

// The status strip.
QString TextoStatusBalanca(bool pesoDaBalanca, TEstadoBalanca estado, bool reconectando);
QString TextoStatusImpressora(bool falhou);
QString TextoStatusBanco(TEstadoConexao estado);

#pragma once
// One scale frame read the way the station reads it. The technician's scale
// monitor goes through the same functions, so a frame the monitor calls
// taken is one the station takes, and the other way round.
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

#include "scale/RotinasFixas.h"
#include "scale/TBalanca.h"
#include "scale/TLeituraBalanca.h"
#include "scale/TParametrizacaoPeriferico.h"

// The item's settings the station gives its generic parser; the parser's
// other properties keep their initial values.
void ConfiguraObjetoBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& parametros);

// The fixed routines' settings from the station's own scale row (a column by
// name; no row gives the defaults, a null NUMERO_DECIMAIS gives 2).
TParametrosRotinaFixa RotinaFixaDaLinha(const std::function<QVariant(const char*)>& campo, bool temLinha);

// Start and end of a frame: the item's for the generic routine, the station
// row's for a fixed one.
QPair<QString, QString> DelimitadoresQuadro(const TParametrizacaoPeriferico& parametros,
                                            const TParametrosRotinaFixa& rotinaFixa);

// One frame through the generic parser or the fixed routine.
TLeituraBalanca InterpretaQuadro(TBalanca& balanca, const TParametrizacaoPeriferico& parametros,
                                 const TParametrosRotinaFixa& rotinaFixa, const QString& quadro);

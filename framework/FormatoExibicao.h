#pragma once
// How a value read from the database reads on a screen or a report. Dates
// always read "dd/mm/yyyy", whatever the workstation's locale, with the time
// after them only when it is not midnight; everything else as the value
// converts itself.
#include <QString>
#include <QVariant>

// A date or date-time as display text; any other value unchanged.
QVariant ValorExibido(const QVariant& valor);
QString TextoExibido(const QVariant& valor);
bool EhTipoData(const QMetaType& tipo);
// A whole number (an id, a count) as text, without decimals.
QString TextoInteiro(double valor);

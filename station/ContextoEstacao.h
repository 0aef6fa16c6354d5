#pragma once
#include <QDate>
#include <QString>

// What the weighing screen takes from the list when it opens: values, so it
// never reads the list's widgets.
struct TContextoEstacao {
  QDate dataDesossa;          // the production date chosen on the list
  double localProducao = 0;   // the list's production place, 0 when it uses none
  double processo = 0;        // the process chosen, 0 when the line has no production steps
  QString terminal;           // NomeTerminal
  QString aliasTerminal;
  double idOrdemProducao = 0;  // the order opened from the list
  bool controlaTerminal = false;  // only the orders tied to this terminal
};

#pragma once
// Opens the weighing report of an order modally (the list's "&Imprime").
#include "reports/ResumoPesagem.h"

class QWidget;

void ExecutaImpressaoPesagem(const TFiltroResumo& ordem, QWidget* pai);

#pragma once
// The bands of the weighing summary report, analytic or synthetic, built
// from a TResumoPesagem for the report framework (preview, printer, PDF).
#include <QImage>

#include "framework/RelatorioBandas.h"
#include "reports/ResumoPesagem.h"

enum class TTipoRelatorio { Analitico, Sintetico };

struct TOpcoesRelatorio {
  TTipoRelatorio tipo = TTipoRelatorio::Analitico;
  bool quebraQualidade = true;
  // Charts of weight per hour and pieces per product after the totals.
  bool graficos = false;
  QImage logotipo;
};

QString TituloRelatorio(TTipoRelatorio tipo);
void MontaRelatorioPesagem(TRelatorioBandas& relatorio, const TResumoPesagem& resumo, const TOpcoesRelatorio& opcoes);

#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include "scale/RotinasFixas.h"

// The production line the station works on, as the list's line row holds it.
struct TLinhaEstacao {
  QVariant idLinhaProducao;
  QVariant codigoEmpresa;
  QVariant codigoAlmoxarifadoProducao;
  QVariant idEnderecoAlmoxarifado;  // the line's own storage address
  QString formaEntradaPadrao;       // 'B', 'M', 'L' or 'A'
  int utilizaRetornoMateriaPrima = 0;
  int localizaOpSaidProdCodbarra = 0;  // the line prints its own box label
  QVariant idLayoutEtqEntradaDesossa;  // that label's layout
  QVariant etiquetaAtiva;              // the layout's ATIVO, null without one
  QString descricaoEtiqueta;
  int permitirSubstMpEntProd = 0;
  int bloqueiaMateriaPrimaVencida = 0;
};

// What the weighing screen takes from the list when it opens: values, so it
// never reads the list's datasets or widgets, and a test builds one without
// a list.
struct TContextoEstacao {
  QDate dataDesossa;          // the production date chosen on the list
  double localProducao = 0;   // the list's production place, 0 when it uses none
  double processo = 0;        // the process chosen, 0 when the line has no production steps
  QString terminal;           // NomeTerminal
  QString aliasTerminal;
  double idOrdemProducao = 0;  // the order opened from the list
  TLinhaEstacao linha;
  // The company parameters the list read.
  int controlaProducaoTerminal = 0;  // 1: only the orders tied to this terminal
  int reclasProdutosEntrDesossa = 0;
  int localizaMateriaPrimaDesossa = 0;
  bool utilizaControleParadas = false;
  // The fixed scale routines' settings, from this station's scale row.
  TParametrosRotinaFixa rotinaFixa;
};

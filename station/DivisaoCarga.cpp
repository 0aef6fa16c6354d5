/*
 * Works in whole grams and stops at the first reason to refuse. DividePesoCarga checks the load
 * and every box before it rounds any share, while CortaAgrupado looks for an exact box before it
 * starts adding boxes up.
 */
#include "station/DivisaoCarga.h"

namespace {

// numerador / denominador rounded to the nearest integer, halves to even;
// both positive.
qint64 DivideArredondando(qint64 numerador, qint64 denominador) {
  const qint64 q = numerador / denominador;
  const qint64 r = numerador % denominador;
  // Doubling the remainder avoids fractions: 5/2 stays at the even 2, while 7/2 goes from the odd
  // 3 to 4.
  if (2 * r > denominador || (2 * r == denominador && q % 2 != 0)) return q + 1;
  return q;
}

}  // namespace

TDivisaoCarga DividePesoCarga(const QList<qint64>& pesosCaixas, qint64 pesoCarga) {
  TDivisaoCarga d;
  if (pesoCarga <= 0) {
    d.cargaSemPeso = true;
    return d;
  }
  qint64 total = 0;
  for (int i = 0; i < pesosCaixas.size(); ++i) {
    if (pesosCaixas[i] <= 0) {
      d.caixaSemPeso = i;
      return d;
    }
    total += pesosCaixas[i];
  }
  if (pesosCaixas.isEmpty()) return d;
  QList<qint64> partes;
  qint64 acumulado = 0;
  for (int i = 0; i + 1 < pesosCaixas.size(); ++i) {
    partes << DivideArredondando(pesosCaixas[i] * pesoCarga, total);
    acumulado += partes.last();
  }
  partes << pesoCarga - acumulado;
  // Positive label weights can still give an empty share: boxes of 1 and 1000 g with a 100 g load
  // give the first box 0.
  for (int i = 0; i < partes.size(); ++i)
    if (partes[i] <= 0) {
      d.caixaSemPeso = i;
      return d;
    }
  d.partes = partes;
  return d;
}

TCorteAgrupado CortaAgrupado(const QList<qint64>& pesosCaixas, qint64 quantidade) {
  TCorteAgrupado c;
  const int exata = int(pesosCaixas.indexOf(quantidade));
  if (exata >= 0) {
    c.caixas << exata;
    c.inteira = true;
    return c;
  }
  qint64 acumulado = 0;
  for (int i = 0; i < pesosCaixas.size(); ++i) {
    acumulado += pesosCaixas[i];
    c.caixas << i;
    // Boxes of 300 and 500 g cut at 600 use both and leave 200.
    if (acumulado >= quantidade) {
      c.sobra = acumulado - quantidade;
      return c;
    }
  }
  c.caixas.clear();
  c.insuficiente = true;
  return c;
}

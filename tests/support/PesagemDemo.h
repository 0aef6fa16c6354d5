#pragma once
// A confirmed weighing of the demo plant as the station hands it to the
// recorder: line 1, the default lot parameter, user TERVA, weighed today.
#include <QDate>
#include <QList>
#include <QString>

#include "station/GravacaoPesagem.h"

inline TPesagemConfirmada PesagemDemo(QChar formaEntrada, double idOrdem, double sequencialProduto, double peso,
                                      const QString& terminal = QStringLiteral("DEMO-DESOSSA")) {
  TPesagemConfirmada p;
  p.formaEntrada = formaEntrada;
  p.idOrdemProducao = idOrdem;
  p.sequencialProduto = sequencialProduto;
  p.pesoGravar = peso;
  p.idLinhaProducao = 1;
  p.idParametroLote = 1;
  p.usuario = QStringLiteral("TERVA");
  p.nomeTerminal = terminal;
  p.dataDesossa = QDate::currentDate();
  return p;
}

// The demo's hook rack of three hind quarters of order 1: slaughter records
// 511 (both sides) and 512 (side 1), each read from its quarter label.
inline QList<TPecaGancheira> GancheiraTresTraseirosDemo() {
  QList<TPecaGancheira> rack;
  const int pecas[][2] = {{511, 1}, {511, 2}, {512, 1}};
  for (const auto& [registro, banda] : pecas) {
    TPecaGancheira g;
    g.sequencialProduto = 201;
    g.idOrdemProducao = 1;
    g.codbarEtiqueta = QStringLiteral("R%1%2%3").arg(registro, 13, 10, QLatin1Char('0')).arg(banda).arg(1);
    g.idCarcacaPesagem = 9000 + registro;
    g.idRegistroAbate = registro;
    g.banda = banda;
    g.tipoPeca = 1;
    rack << g;
  }
  return rack;
}

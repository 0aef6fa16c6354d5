#pragma once
// A confirmed weighing of the demo plant as the station hands it to the
// recorder: line 1, the default lot parameter, user TERVA, weighed today.
#include <QDate>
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

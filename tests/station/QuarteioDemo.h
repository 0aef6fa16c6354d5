#pragma once
// A quarter label read at a station of the demo plant in "Leitor e Balança"
// (line 1, slaughter of yesterday, the quartering's own labels), and the
// weighing the station confirms of an accepted quarter.
#include <QDate>

#include "station/ProcessamentoQuarteio.h"
#include "tests/support/PesagemDemo.h"

inline TEntradaQuarteio LeituraDemoQuarteio(const QString& codigo, double idOrdem, double idTabela, const QString& produto,
                                            QSqlDatabase db = DataBase()) {
  TEntradaQuarteio q;
  TEntradaValidacao& e = q.etiqueta;
  e.CodBarra = codigo;
  e.modo = TModoEntrada::LeitorBalanca;
  e.codigoEmpresa = 1;
  e.idLinhaProducao = 1;
  e.idTabelaPcp = idTabela;
  e.idOrdemProducaoLinha = idOrdem;
  e.idOrdemProducao = idOrdem;
  e.operacao = QStringLiteral("D");
  e.dataAbateOrdem = QDate::currentDate().addDays(-1);
  e.dataOrdem = QDate::currentDate();
  e.versaoControleEstoque = 2;
  e.tipoLeitor = QStringLiteral("S");
  e.codigoProduto = produto;
  PreencheParametrosValidacao(e, db);
  q.processoEtiqueta = true;
  q.produtoOrdem = produto;
  q.dataDesossa = QDate::currentDate();
  q.terminal = QStringLiteral("DEMO-DESOSSA");
  return q;
}

inline TPesagemConfirmada PesagemDoQuarto(const TQuartoLido& quarto, double idOrdem, double sequencialProduto, double peso) {
  TPesagemConfirmada p = PesagemDemo(QLatin1Char('A'), idOrdem, sequencialProduto, peso);
  p.etiquetaRastreabilidade = quarto.codBarra;
  p.idRegistroAbate = quarto.idRegistroAbate;
  p.idCarcacaPesagem = quarto.idCarcacaPesagem;
  p.banda = quarto.banda;
  p.tipoPeca = quarto.tipoPeca;
  return p;
}

// A station of the rail table that reads one quarter label in "Leitor e
// Balança" and records its weighing, for the test of two stations deboning
// the same quarter at once. Arguments: the label and the printer file; the
// database copy comes in DEBONING_TEST_DB, the server in PGHOST and PGPORT.
// Prints "gravado" or "recusado:" with the operator's text.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdio>

#include "host/Erros.h"
#include "station/GravacaoPesagem.h"
#include "station/ProcessamentoQuarteio.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: quarteio-driver LABEL PRINTER-FILE\n");
    return 2;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("estacao"));
  db.setHostName(qEnvironmentVariable("PGHOST"));
  db.setPort(qEnvironmentVariable("PGPORT").toInt());
  db.setDatabaseName(qEnvironmentVariable("DEBONING_TEST_DB"));
  db.setUserName(QStringLiteral("terva"));
  if (!db.open()) {
    std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
    return 3;
  }
  try {
    TQuery(QStringLiteral("select terva.pkg_terva__set_empresa(1)"), db).Exec();
    TEntradaQuarteio q;
    TEntradaValidacao& e = q.etiqueta;
    e.CodBarra = args[1];
    e.modo = TModoEntrada::LeitorBalanca;
    e.codigoEmpresa = 1;
    e.idLinhaProducao = 1;
    e.idTabelaPcp = 6;
    e.idOrdemProducaoLinha = e.idOrdemProducao.emplace(15);
    e.operacao = QStringLiteral("R");
    e.dataAbateOrdem = QDate::currentDate().addDays(-1);
    e.dataOrdem = QDate::currentDate();
    e.versaoControleEstoque = 2;
    e.codigoProduto = QStringLiteral("1001");
    PreencheParametrosValidacao(e, db);
    q.processoEtiqueta = true;
    const TVereditoQuarteio v = TProcessamentoQuarteio(db).processarEtiquetaQuarteio(q);
    if (!v.Aceito()) {
      std::printf("recusado:%s\n", qPrintable(v.etiqueta.recusa->mensagem));
      return 0;
    }
    TPesagemConfirmada p;
    p.formaEntrada = QLatin1Char('A');
    p.idOrdemProducao = 15;
    p.sequencialProduto = 101;
    p.pesoGravar = 61.5;
    p.idLinhaProducao = 1;
    p.idParametroLote = 1;
    p.usuario = QStringLiteral("TERVA");
    p.nomeTerminal = QStringLiteral("DEMO-DESOSSA");
    p.dataDesossa = QDate::currentDate();
    p.etiquetaRastreabilidade = v.quarto->codBarra;
    p.idRegistroAbate = v.quarto->idRegistroAbate;
    p.idCarcacaPesagem = v.quarto->idCarcacaPesagem;
    p.banda = v.quarto->banda;
    p.tipoPeca = v.quarto->tipoPeca;
    TSaidaEtiquetaPorta saida(QStringLiteral("file:") + args[2]);
    TGravacaoPesagem gravacao(saida, db);
    gravacao.DefineEsperaBloqueioMs(20000);
    const TResultadoGravacao r = gravacao.Grava(p);
    if (r.Falhou()) {
      std::fprintf(stderr, "%s\n", qPrintable(r.erro));
      return 1;
    }
    if (r.recusa) std::printf("recusado:%s\n", qPrintable(r.recusa->mensagem));
    else std::puts("gravado");
    return 0;
  } catch (const ETerva& erro) {
    std::fprintf(stderr, "%s\n", erro.what());
    return 1;
  }
}

// A station of the rail table that reads one quarter label in "Leitor e
// Balança" and records its weighing, for the test of two stations deboning
// the same quarter at once. Arguments: the label and the printer file; the
// database copy comes in DEBONING_TEST_DB, the server in PGHOST and PGPORT.
// Prints "gravado" or "recusado:" with the operator's text.
#include <QCoreApplication>
#include <cstdio>

#include "host/Erros.h"
#include "station/GravacaoPesagem.h"
#include "tests/station/OutraEstacao.h"
#include "tests/station/QuarteioDemo.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: quarteio-driver LABEL PRINTER-FILE\n");
    return 2;
  }
  const std::optional<QSqlDatabase> conexao = ConectaOutraEstacao();
  if (!conexao) return 3;
  QSqlDatabase db = *conexao;
  try {
    TEntradaQuarteio q = LeituraDemoQuarteio(args[1], 15, 6, QStringLiteral("1001"), db);
    const TVereditoQuarteio v = TProcessamentoQuarteio(db).processarEtiquetaQuarteio(q);
    if (!v.Aceito()) {
      std::printf("recusado:%s\n", qPrintable(v.etiqueta.recusa->mensagem));
      return 0;
    }
    const TPesagemConfirmada p = PesagemDoQuarto(*v.quarto, 15, 101, 61.5);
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

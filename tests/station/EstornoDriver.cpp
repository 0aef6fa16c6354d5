// A station that reverses one label and exits, for the tests that need a
// second process: two of them racing for the same box, or one killed at a
// step of the block (DEBONING_KILL_AT=estorno-STEP). Arguments: the label's kind,
// the label and the order; the database copy comes in DEBONING_TEST_DB, the
// server in PGHOST and PGPORT. Prints "estornado", "ja-estornado" or
// "nao-encontrada".
#include <QCoreApplication>
#include <cstdio>

#include "host/Erros.h"
#include "station/EstornoPesagem.h"
#include "tests/station/OutraEstacao.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: estorno-driver KIND LABEL ORDER\n");
    return 2;
  }
  const std::optional<QSqlDatabase> conexao = ConectaOutraEstacao();
  if (!conexao) return 3;
  QSqlDatabase db = *conexao;
  try {
    TEstornoPesagem estorno(db);
    std::optional<TEtiqueta> etiqueta = estorno.Etiqueta(args[1].at(0), args[2], args[3].toDouble());
    if (!etiqueta) {
      std::puts("nao-encontrada");
      return 0;
    }
    etiqueta->ConfimadoEstorno = true;
    const TResultadoEstorno r = estorno.Estorna(*etiqueta, {});
    std::puts(r.situacao == TSituacaoEstorno::Estornado ? "estornado" : "ja-estornado");
    return 0;
  } catch (const ETerva& erro) {
    std::fprintf(stderr, "%s\n", erro.what());
    return 1;
  }
}

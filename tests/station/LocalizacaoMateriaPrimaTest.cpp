// localizarMateriaPrima on the demo plant: line 1 today, the Traseiro (101)
// of the rail table 6, which is started. A second order for it in table 1
// (started) makes the reading ambiguous; one in table 2 (only programmed)
// does not count.
#include <gtest/gtest.h>

#include <functional>

#include "station/LocalizacaoMateriaPrima.h"
#include "tests/station/SuiteEmTransacao.h"

namespace {

// Cases share one database transaction: SAVEPOINT needs one already open, so the base class must
// have begun it before the test body runs.
class LocalizacaoMateriaPrima : public TSuiteEmTransacao {
 protected:
  static TEntradaMateriaPrima Traseiro() {
    TEntradaMateriaPrima e;
    e.localizaMateriaPrimaDesossa = 1;
    e.idLinhaProducao = 1;
    // Taken from the test machine's clock, while OrdemDoTraseiro dates its rows with the server's
    // current_date; both must give the same day for an inserted order to belong to this input.
    e.dataDesossa = QDate::currentDate();
    e.sequencialProduto = 101;
    return e;
  }
  // Only the table varies between calls, so it alone decides whether the new order competes with
  // the one already there. The id must not be in use.
  static void OrdemDoTraseiro(int id, int tabela) {
    Sql(QStringLiteral("insert into terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa,"
                       " sequencial_produto, data, situacao) values (%1, %2, 1, 101, current_date, 'P')")
            .arg(id)
            .arg(tabela));
  }
};

TEST_F(LocalizacaoMateriaPrima, OneStartedOrderIsChosenSeveralAreRefused) {
  // Each case starts from Traseiro(): fixture changes the database, ajuste the input. An empty
  // optional is an expectation too: the result must hold no value there.
  const struct {
    const char* nome;
    std::function<void()> fixture;
    std::function<void(TEntradaMateriaPrima&)> ajuste;
    std::optional<double> ordem;
    std::optional<QString> produto;
    // Compared whole, so the wording, the line break and the listing of O.P: 6 before O.P: 1 all
    // count.
    std::optional<QString> recusa;
  } casos[] = {
      {"the parameter off", [] {}, [](TEntradaMateriaPrima& e) { e.localizaMateriaPrimaDesossa = 0; }, {}, {}, {}},
      {"one started order", [] {}, [](TEntradaMateriaPrima&) {}, 15.0, QStringLiteral("1001"), {}},
      {"another order in a table only programmed", [] { OrdemDoTraseiro(901, 2); }, [](TEntradaMateriaPrima&) {}, 15.0,
       QStringLiteral("1001"), {}},
      {"while a pallet is examined the order stays", [] {},
       [](TEntradaMateriaPrima& e) { e.validandoPallet = true; }, {}, QStringLiteral("1001"), {}},
      {"a line that reclassifies keeps the product typed", [] {},
       [](TEntradaMateriaPrima& e) {
         // Order 15 is still found, but codigoProduto comes back empty rather than as 1001 or the
         // typed 2001.
         e.reclasProdutosEntrDesossa = 1;
         e.codigoProduto = QStringLiteral("2001");
       },
       15.0, {}, {}},
      {"no order for the product", [] {}, [](TEntradaMateriaPrima& e) { e.sequencialProduto = 103; }, {}, {}, {}},
      {"two started orders", [] { OrdemDoTraseiro(902, 1); }, [](TEntradaMateriaPrima&) {}, {}, {},
       QStringLiteral("Operação não Permitida! Existem mais de uma OP Ativa para a Matéria-Prima O.P: 6 - Quarteio em "
                      "Tendal, Matéria-Prima: Traseiro Bovino,\nO.P: 1 - Desossa de Traseiro - Lote 0001, Matéria-Prima: "
                      "Traseiro Bovino")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Undoes the fixture's insert before the next case; otherwise order 901 would still be there
    // when 902 is added. The rollback can precede the checks because r already holds the result.
    Sql("SAVEPOINT caso");
    c.fixture();
    TEntradaMateriaPrima e = Traseiro();
    c.ajuste(e);
    const TMateriaPrimaLocalizada r = TLocalizacaoMateriaPrima(DataBase()).localizarMateriaPrima(e);
    Sql("ROLLBACK TO SAVEPOINT caso");
    EXPECT_EQ(r.idOrdemProducao, c.ordem);
    EXPECT_EQ(r.codigoProduto, c.produto);
    EXPECT_EQ(r.recusa, c.recusa);
  }
}

}  // namespace

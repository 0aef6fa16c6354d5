// The totals and the weighing grid on a database copy, with weighings
// inserted as the recording leaves them.
#include <gtest/gtest.h>

#include <memory>

#include "station/TotaisPesagem.h"
#include "tests/station/SuiteEmTransacao.h"
#include "tests/support/TestDatabase.h"

namespace {

// Checks how TTotaisPesagem adds up what is planned, weighed and left to weigh, and how it fills
// the grid of recorded weighings. Ordem and Pesagens write rows straight into the database,
// Entrada names the table, order and product to look at, and AtualizaGrids turns that input into
// the OP, PRODUTO and DIA blocks, the grid and the panel flags. The last test goes through
// TestaNumeracaoPecas instead, which can also change an order's situation. Orders are inserted
// before their weighings, because a weighing refers to its order.
class TotaisPesagem : public TSuiteEmTransacao {
 protected:
  // A table of today on line 1 with one order of a new product.
  static void Ordem(int tabela, const char* origem, int ordem, int produto, double pesoBruto, const char* unidade,
                    double quantidade) {
    // Table and product rows that already exist are skipped, so a second order can share them. The
    // first call wins: a different origem or pesoBruto given later for the same id has no effect.
    Sql(QStringLiteral("INSERT INTO terva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao, "
                       "data_programacao, situacao, operacao, origem) VALUES (%1, 1, 1, 'T%1', current_date, 'A', 'D', "
                       "'%2') ON CONFLICT DO NOTHING")
            .arg(tabela)
            .arg(QLatin1String(origem)));
    Sql(QStringLiteral("INSERT INTO terva_ven.produto (sequencial_produto, codigo_empresa, codigo_produto, descricao, "
                       "peso_bruto, ativo) VALUES (%1, 1, '%1', 'P%1', %2, 1) ON CONFLICT DO NOTHING")
            .arg(produto)
            .arg(pesoBruto));
    // There is no conflict clause here, so use a new order id in each call within a test. A null
    // unidade becomes a bare NULL, while a given one is wrapped in quotes.
    Sql(QStringLiteral("INSERT INTO terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, "
                       "sequencial_produto, data, quantidade, codigo_unidade_medida, situacao) VALUES (%1, %2, 1, %3, "
                       "current_date, %4, %5, 'A')")
            .arg(ordem)
            .arg(tabela)
            .arg(produto)
            .arg(quantidade)
            .arg(unidade ? QStringLiteral("'%1'").arg(QLatin1String(unidade)) : QStringLiteral("NULL")));
  }
  static void Pesagens(int ordem, int produto, int quantas, double peso) {
    // The series yields numero 1 to quantas, one row per weighing. PostgreSQL keeps now() fixed
    // within a transaction, so these rows share one data_movimento and only numero and the
    // sequence id tell them apart.
    Sql(QStringLiteral("INSERT INTO terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, "
                       "sequencial_produto, peso, data_movimento, forma_entrada, id_local_producao) "
                       "SELECT nextval('terva_pec.sq_pesagem_desossa'), %1, n, %2, %3, now(), 'M', 1 "
                       "FROM generate_series(1, %4) n")
            .arg(ordem)
            .arg(produto)
            .arg(peso)
            .arg(quantas));
  }
  static TEntradaTotais Entrada(int tabela, int ordem, const char* produto, const char* origemLinha) {
    TEntradaTotais e;
    e.ID_TABELA_PCP = tabela;
    e.ID_ORDEM_PRODUCAO = ordem;
    e.CODIGO_PRODUTO_PRINCIPAL = QString::fromLatin1(produto);
    e.TIPO_LINHA = QString::fromLatin1(origemLinha);
    // Must be the same day as the current_date that Ordem stores in the table and the order.
    e.DATA_PRODUCAO = QDate::currentDate();
    return e;
  }

};

TEST_F(TotaisPesagem, UnitOrderOfFiftyPiecesAfterThreeWeighings) {
  Ordem(900, "P", 901, 9001, 2, "UN", 50);
  Pesagens(901, 9001, 3, 2.1);
  TTotaisPesagem t(modulo_->Host());
  t.AtualizaGrids(Entrada(900, 901, "9001", "P"));
  const TTotais& r = t.Totais();
  // With a single order the three blocks agree: 50 pieces of 2 kg make 100.00, three weighings of
  // 2.1 make 6.30, which leaves 47 pieces and 93.70.
  for (const TBlocoTotais* b : {&r.OP, &r.PRODUTO, &r.DIA}) {
    EXPECT_EQ(FormataQuantidade(b->QTDE_A_PRODUZIR), "0050");
    EXPECT_EQ(FormataPesoTotal(b->PESO_A_PRODUZIR), "100.00");
    EXPECT_EQ(FormataQuantidade(b->QTDE_REGISTRADA), "0003");
    EXPECT_EQ(FormataPesoTotal(b->PESO_REGISTRADO), "6.30");
    EXPECT_EQ(FormataQuantidade(b->QTDE_RESTANTE), "0047");
    EXPECT_EQ(FormataPesoTotal(b->PESO_RESTANTE), "93.70");
  }
  // The counts are equal but the units are not: PRODUTO keeps the order's own unit, while OP
  // reports pieces.
  EXPECT_EQ(r.OP.UNIDADE_REGISTRADA, "PC");
  EXPECT_EQ(r.PRODUTO.UNIDADE_REGISTRADA, "UN");
  // The unformatted weight still open, 100 - 3 x 2.1.
  EXPECT_DOUBLE_EQ(r.RESTANTES, 93.7);
  // The grid: newest number first, formats and entry mode text.
  TDataSet& g = t.Q_Principal();
  ASSERT_EQ(g.Linhas(), 3);
  EXPECT_EQ(g.ValorNaLinha(0, g.IndiceCampo("NUMERO")).toInt(), 3);
  EXPECT_EQ(g.ValorNaLinha(2, g.IndiceCampo("NUMERO")).toInt(), 1);
  EXPECT_EQ(g.ValorNaLinha(0, g.IndiceCampo("FORMA_ENTRADA")).toString(), "Manual");
  // Grid weights carry three decimals, the totals above only two.
  EXPECT_EQ(FormataPesoGrade(g.ValorNaLinha(0, g.IndiceCampo("Peso")).toDouble()), "2.100");
  EXPECT_TRUE(t.F10Habilitado());
  const TPaineisTotais p = t.Paineis();
  EXPECT_TRUE(p.pnlTotalOP && p.pnlTotalProduto && p.pnlTotalDIA && p.quantidadeProduto);
  EXPECT_EQ(p.lblUnidadeProduto, "KG");
}

TEST_F(TotaisPesagem, KiloOrderCountsPiecesByGrossWeightAndThousandsAreGrouped) {
  // 100 kg at 4 kg gross per piece makes the 25 pieces expected for PRODUTO.
  Ordem(900, "D", 901, 9001, 4, "KG", 100);
  Ordem(900, "D", 902, 9002, 0, "KG", 1234.5);  // a zero gross weight counts as one
  // The weighing belongs to order 902, so the grid of order 901 stays empty. The OP block spans
  // both orders of the table and still drops by it: 1334.50 - 2.50 = 1332.00.
  Pesagens(902, 9002, 1, 2.5);
  TTotaisPesagem t(modulo_->Host());
  t.AtualizaGrids(Entrada(900, 901, "9001", "D"));
  EXPECT_EQ(FormataQuantidade(t.Totais().PRODUTO.QTDE_A_PRODUZIR), "0025");
  EXPECT_EQ(FormataPesoTotal(t.Totais().PRODUTO.PESO_A_PRODUZIR), "100.00");
  EXPECT_EQ(FormataPesoTotal(t.Totais().OP.PESO_A_PRODUZIR), "1,334.50");
  EXPECT_EQ(FormataQuantidade(t.Totais().OP.QTDE_A_PRODUZIR), "1260");  // 25 + 1234.5 rounded
  EXPECT_EQ(FormataPesoTotal(t.Totais().OP.PESO_RESTANTE), "1,332.00");
  // No weighing for the order: empty grid, F10 off. Not a 'P' row: no day panel.
  EXPECT_EQ(t.Q_Principal().Linhas(), 0);
  EXPECT_FALSE(t.F10Habilitado());
  EXPECT_FALSE(t.Paineis().pnlTotalDIA);
  EXPECT_TRUE(t.Paineis().pnlTotalOP);
}

TEST_F(TotaisPesagem, OriginIShowsOnlyTheProductInTheOrdersUnit) {
  Ordem(900, "I", 901, 9001, 2, "CX", 40);
  Pesagens(901, 9001, 2, 5);
  TTotaisPesagem t(modulo_->Host());
  t.AtualizaGrids(Entrada(900, 901, "9001", "I"));
  const TTotais& r = t.Totais();
  EXPECT_EQ(r.OP.PESO_A_PRODUZIR, 0);
  EXPECT_EQ(r.OP.QTDE_REGISTRADA, 0);
  EXPECT_EQ(r.DIA.PESO_A_PRODUZIR, 0);
  // A gross weight of 2 is set on the product, yet the result is 40 and not 80: for this origin
  // the ordered quantity is not multiplied.
  EXPECT_DOUBLE_EQ(r.PRODUTO.PESO_A_PRODUZIR, 40);  // the quantity itself
  EXPECT_EQ(r.PRODUTO.QTDE_A_PRODUZIR, 0);
  // Two weighings of 5 are taken from the 40.
  EXPECT_DOUBLE_EQ(r.RESTANTES, 30);
  const TPaineisTotais p = t.Paineis();
  EXPECT_FALSE(p.pnlTotalOP);
  EXPECT_FALSE(p.pnlTotalDIA);
  EXPECT_FALSE(p.quantidadeProduto);
  EXPECT_TRUE(p.pnlTotalProduto);
  EXPECT_EQ(p.lblUnidadeProduto, "CX");
}

TEST_F(TotaisPesagem, ProductBlockFollowsTheTypedProductOrTheLinesSubstitution) {
  Ordem(900, "D", 901, 9001, 1, "KG", 10);
  Ordem(900, "D", 902, 9002, 1, "KG", 20);
  TTotaisPesagem t(modulo_->Host());
  TEntradaTotais e = Entrada(900, 901, "9001", "D");
  // The blanks around the code must not stop it from matching product 9002, whose order asks for
  // 20.
  e.Edit3 = QStringLiteral(" 9002 ");
  t.AtualizaGrids(e);
  EXPECT_DOUBLE_EQ(t.Totais().PRODUTO.PESO_A_PRODUZIR, 20);
  // The same object and input are used again below, so the changed result shows that the line's
  // setting is read at refresh time.
  Sql("UPDATE terva_pcp.linha_producao SET permitir_subst_mp_ent_prod = 1 WHERE id_linha_producao = 1");
  t.AtualizaGrids(e);  // substitution allowed: the order's own product counts
  EXPECT_DOUBLE_EQ(t.Totais().PRODUTO.PESO_A_PRODUZIR, 10);
  // Edit3 still holds 9002 but does not narrow the sum: 10 + 20 = 30.
  e.CODIGO_PRODUTO_PRINCIPAL = QStringLiteral("0");
  t.AtualizaGrids(e);  // no main product: every product of the table
  EXPECT_DOUBLE_EQ(t.Totais().PRODUTO.PESO_A_PRODUZIR, 30);
}

TEST_F(TotaisPesagem, SituationMarkedOnceAndNotWhenNothingRemains) {
  Ordem(900, "D", 901, 9001, 1, "KG", 6.3);
  Ordem(900, "D", 902, 9002, 1, "KG", 50);
  // Three weighings of 2.1 use up the 6.3 of order 901, while the single one of 2 leaves 48 of the
  // 50 of order 902.
  Pesagens(901, 9001, 3, 2.1);
  Pesagens(902, 9002, 1, 2);
  TTotaisPesagem t(modulo_->Host());
  // Nothing remains of product 9001: the order's situation stays.
  EXPECT_FALSE(t.TestaNumeracaoPecas(Entrada(900, 901, "9001", "D")));
  EXPECT_EQ(Valor("SELECT situacao FROM terva_pcp.ordem_producao WHERE id_ordem_producao = 901").toString(), "A");
  EXPECT_FALSE(t.AtualizouOrdem);
  // Something remains: the newest weighing's order becomes 'P', once.
  EXPECT_TRUE(t.TestaNumeracaoPecas(Entrada(900, 902, "9002", "D")));
  EXPECT_EQ(Valor("SELECT situacao FROM terva_pcp.ordem_producao WHERE id_ordem_producao = 902").toString(), "P");
  // Putting the situation back to 'A' by hand shows whether the second call writes again. It still
  // returns true but leaves 'A', so the object itself remembers that the order was marked.
  Sql("UPDATE terva_pcp.ordem_producao SET situacao = 'A' WHERE id_ordem_producao = 902");
  EXPECT_TRUE(t.TestaNumeracaoPecas(Entrada(900, 902, "9002", "D")));
  EXPECT_EQ(Valor("SELECT situacao FROM terva_pcp.ordem_producao WHERE id_ordem_producao = 902").toString(), "A");
}

}  // namespace

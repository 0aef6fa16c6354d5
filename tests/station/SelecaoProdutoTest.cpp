// Product, lot and order choice on a copy of the demo plant: table 1 makes
// products 2001..2004, 2009 and 3001 (order 1's raw material is 2001);
// family 1 holds material 1001 (product 1001).
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>

#include "host/Query.h"
#include "station/SelecaoProduto.h"
#include "tests/station/SuiteEmTransacao.h"
#include "tests/support/TestDatabase.h"

namespace {

// Two ways into the same rules: Entrada builds the input for the choice made by TSelecaoProduto,
// while Oferecidos runs the SQL from sqlBuscaProduto directly to see which products a rule lets
// through.
class SelecaoProduto : public TSuiteEmTransacao {
 protected:
  // A valid starting point for product choice under stock control version 2, with the other rule
  // fields left at their defaults. Tests change only the fields their case is about.
  static TEntradaProduto Entrada(const char* codigo) {
    TEntradaProduto e;
    e.Edit3 = QString::fromLatin1(codigo);
    e.codigo_empresa = 1;
    e.ID_TABELA_PCP = 1;
    e.SEQUENCIAL_PRODUTO_OP = 201;
    e.ID_FAMILIA = 1;
    e.DESC_FAMILIA = QStringLiteral("Cortes do Traseiro");
    e.regra.versaoControleEstoque = 2;
    return e;
  }

  // The codes the statement offers, out of a few probes.
  static QSet<QString> Oferecidos(const TRegraProduto& regra) {
    // Passing true puts the product code in column 0, which is read by position below. With false
    // the list begins with forma_movimentacao instead.
    TQuery q(sqlBuscaProduto(regra, true), modulo_->Host());
    // The family is bound as null when the rule says the row has none, so the statement is tried
    // with and without a family.
    q.Bind(QStringLiteral("ID_TABELA_PCP"), 1)
        .Bind(QStringLiteral("SEQUENCIAL_PRODUTO_OP"), 201)
        .Bind(QStringLiteral("ID_FAMILIA"), regra.temFamilia ? QVariant(1) : NuloNumero())
        .Bind(QStringLiteral("CODIGO_EMPRESA"), 1)
        .Exec();
    // Only the probe codes are kept, so other demo products that a rule offers do not disturb the
    // expected sets. Being a set, it checks neither the order nor repeated rows.
    QSet<QString> codigos;
    while (q.Next()) {
      const QString c = q.Value(0).toString();
      if (QSet<QString>{"1001", "1002", "2001", "2002", "9001", "9002"}.contains(c)) codigos << c;
    }
    return codigos;
  }

};

TEST_F(SelecaoProduto, StatementRulesPickTheSubSelects) {
  // 9001: a composite of 2001 alone; 9002: a substitute of 2001's material
  // in the technical sheet of a product of table 1.
  Sql("INSERT INTO terva_ven.produto (sequencial_produto, codigo_empresa, codigo_produto, codigo_material, descricao, "
      "romaneio_composicao, ativo, id_ficha_tecnica) VALUES (9001, 1, '9001', 9001, 'Composto', 0, 1, NULL), "
      "(9002, 1, '9002', 9002, 'Substituto', 0, 1, NULL)");
  // The child is given by sequential number, not by code: 201 is the product whose code is 2001.
  Sql("INSERT INTO terva_ven.composicao (sequencial_produto, sequencial_produto_filho) VALUES (9001, 201)");
  // The substitute is reached in three steps: product 202 of table 1 points at sheet 77, the
  // sheet's item uses material 2001, and that item accepts 9002 in its place. If one link is
  // missing, 9002 is no longer offered as a substitute.
  Sql("UPDATE terva_ven.produto SET id_ficha_tecnica = 77 WHERE sequencial_produto = 202");
  Sql("INSERT INTO terva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, alteracao_producao, codigo_material, "
      "id_ficha_tecnica) VALUES (77, 1, 2001, 77)");
  Sql("INSERT INTO terva_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item_sub, codigo_material, "
      "id_ficha_tecnica_item) VALUES (77, 9002, 77)");
  // The rules are filled by position, so reordering the fields of TRegraProduto would change these
  // cases without a compile error. Narrowing the family to the raw material leaves nothing,
  // because family 1 holds 1001 while the raw material is 2001. Substitutes of the raw material
  // add 9002 only when the row has no family.
  struct {
    const char* caso;
    TRegraProduto regra;
    QSet<QString> codigos;
  } casos[] = {
      {"version 2: the table's products", {2, 0, 0, 0, 0, true}, {"2001", "2002"}},
      {"version 2 with reclassification: and composites", {2, 0, 0, 1, 0, true}, {"2001", "2002", "9001"}},
      {"family", {1, 1, 0, 0, 0, true}, {"1001"}},
      {"family narrowed to the raw material", {1, 1, 1, 0, 0, true}, {}},
      {"family, raw material and substitutes", {1, 1, 1, 0, 1, true}, {"9002"}},
      {"raw material", {1, 0, 1, 0, 0, false}, {"2001"}},
      {"raw material and composites", {1, 0, 1, 1, 0, false}, {"2001", "9001"}},
      {"raw material and substitutes, no family on the row", {1, 0, 1, 0, 1, false}, {"2001", "9002"}},
      {"raw material and substitutes in the family", {1, 0, 1, 0, 1, true}, {"2001"}},
      {"no rule: any active product of the company", {1, 0, 0, 0, 0, false},
       {"1001", "1002", "2001", "2002", "9001", "9002"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(Oferecidos(c.regra), c.codigos);
  }
  EXPECT_TRUE(sqlBuscaProduto({}, false).startsWith("SELECT DISTINCT  forma_movimentacao, sequencial_produto"));
}

TEST_F(SelecaoProduto, ProductChoiceDerivesWeightsTaresAndTheLotOnlyOnce) {
  Sql("UPDATE terva_ven.produto SET peso_bruto = 20, tara_carretilha = 2.5, tara_gancheira = 1.1, "
      "tara_balancim = 0.8, forma_movimentacao = 'E' WHERE sequencial_produto = 201");
  TSelecaoProduto s(modulo_->Host());
  // The blanks around the code are deliberate: the product must still be found, and the code
  // handed back must be "2001" without them.
  TEntradaProduto e = Entrada(" 2001 ");
  // The limit is a percentage of the product's weight: 30 % of 20 gives the minimum of 6 expected
  // below, both for the weighing and for the scale.
  e.limite_peso_minimo = 30;
  e.NUMERO_LOTE = QStringLiteral("001");
  e.DESCRICAO_LOTE = QStringLiteral("Lote 1");
  e.id_parametro_lote = 1;
  e.modo = TModoEntrada::Manual;
  e.pesagemFechada = true;
  TResultadoProduto r = s.Edit3Exit(e);
  ASSERT_TRUE(r.encontrado);
  EXPECT_FALSE(r.v_erro);
  EXPECT_EQ(r.Label13, "Picanha");
  EXPECT_DOUBLE_EQ(r.PesoMedioProduto, 20);
  EXPECT_DOUBLE_EQ(r.PesoMinimo, 6);
  EXPECT_DOUBLE_EQ(r.PesoMinimoBalanca, 6);
  EXPECT_DOUBLE_EQ(r.taras.tara_carretilha, 2.5);
  EXPECT_DOUBLE_EQ(r.taras.tara_gancheira, 1.1);
  EXPECT_DOUBLE_EQ(r.taras.tara_balancim, 0.8);
  EXPECT_EQ(r.vFormaMovimentacao, "E");
  EXPECT_EQ(r.btnOpVisivel, false);
  EXPECT_EQ(r.F1Habilitado, true);
  EXPECT_TRUE(r.executaF1);
  EXPECT_TRUE(r.ajustarFormaEntrada);
  EXPECT_EQ(r.ordemVersao2.toInt(), 1);
  EXPECT_TRUE(r.AtualizaGrids);
  ASSERT_TRUE(r.recarregaLote);
  EXPECT_EQ(r.Edit4, "001");
  // The caller has to pass this code back in the next input. That is how the second call
  // recognises the same product and leaves the lot alone.
  EXPECT_EQ(r.codigoProdutoOld, "2001");
  // The same product again: the operator's lot stays.
  e.codigoProdutoOld = r.codigoProdutoOld;
  r = s.Edit3Exit(e);
  EXPECT_TRUE(r.encontrado);
  EXPECT_FALSE(r.recarregaLote);
  // "0" or nothing: ignored, the totals still refreshed.
  for (const char* vazio : {"0", "", "  "}) {
    // An empty or zero code is neither a find nor an error, so the operator can leave the field
    // without being stopped.
    const TResultadoProduto v = s.Edit3Exit(Entrada(vazio));
    EXPECT_TRUE(v.ignorado);
    EXPECT_TRUE(v.AtualizaGrids);
    EXPECT_FALSE(v.v_erro);
  }
}

TEST_F(SelecaoProduto, ProductOutsideTheStatementIsRefused) {
  TSelecaoProduto s(modulo_->Host());
  // The first two cases differ in the table. Table 1 has rows but not 1001, so the message names
  // the code; table 999 has no rows, so it names only the table. Version 1 speaks of the family
  // instead and, unlike version 2, leaves the label and the product field filled.
  struct {
    const char* caso;
    const char* codigo;
    int versao;
    QVariant tabela;
    const char* mensagem;
    bool limpaEtiqueta;
  } casos[] = {
      {"not among the rows", "1001", 2, 1, "O Produto 1001 não está cadastrado como Matéria-Prima na OP 1! Verifique!", true},
      {"version 2, no rows", "1001", 2, 999, "Este Produto não está cadastrado como Matéria-Prima na OP 999! Verifique!",
       true},
      {"version 1, no rows", "1001", 1, 999,
       "Este Produto não pertence à Família Cortes do Traseiro ou não é o produto selecionado na Ordem de Produção!",
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TEntradaProduto e = Entrada(c.codigo);
    e.regra.versaoControleEstoque = c.versao;
    e.regra.exigeMateriaPrimaOP = 1;
    e.ID_TABELA_PCP = c.tabela;
    e.Edit3SomenteLeitura = true;
    const TResultadoProduto r = s.Edit3Exit(e);
    EXPECT_TRUE(r.v_erro);
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(r.recusa.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.recusa.fonte, 20);
    EXPECT_EQ(r.limpaEtiqueta, c.limpaEtiqueta);
    EXPECT_EQ(r.limpaEdit3, c.limpaEtiqueta);
    // A refusal leaves the totals alone, whereas an ignored code still refreshes them.
    EXPECT_FALSE(r.AtualizaGrids);
  }
}

TEST_F(SelecaoProduto, LotChoiceByFamilyOrCompany) {
  TSelecaoProduto s(modulo_->Host());
  const QString familia = QStringLiteral("Cortes do Traseiro");
  // No value means there was no lot to look up, because of stock control version 2 here and a
  // blank number in the next call. That differs from a lot that was looked up and not found, which
  // returns a result with id 0.
  EXPECT_FALSE(s.Edit4Exit("001", 2, 1, 1, 1, familia, TModoEntrada::Balanca).has_value());
  EXPECT_FALSE(s.Edit4Exit(" ", 1, 1, 1, 1, familia, TModoEntrada::Balanca).has_value());
  auto r = s.Edit4Exit("002", 1, 1, 1, 1, familia, TModoEntrada::Balanca);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id_parametro_lote, 2);
  EXPECT_EQ(r->F1Habilitado, true);
  // Lot 002 was accepted for family 1 just above. With yield control on, asking for it under
  // family 3 returns id 0, disables F1 and explains why.
  r = s.Edit4Exit("002", 1, 1, 1, 3, QStringLiteral("Cortes do Dianteiro"), TModoEntrada::Balanca);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id_parametro_lote, 0);
  EXPECT_EQ(r->F1Habilitado, false);
  EXPECT_EQ(r->erro, "Este Lote não pertence à Família Cortes do Dianteiro!");
  // Without yield control any lot of the company; an unknown number leaves none.
  r = s.Edit4Exit("900", 1, 0, 1, 3, familia, TModoEntrada::Balanca);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id_parametro_lote, 3);
  EXPECT_FALSE(r->F1Habilitado.has_value());
  // Without yield control an unknown number gives no error text, so a caller can notice it only by
  // the id of 0.
  r = s.Edit4Exit("XYZ", 1, 0, 1, 3, familia, TModoEntrada::Balanca);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id_parametro_lote, 0);
  EXPECT_TRUE(r->Label16.isEmpty());
  EXPECT_TRUE(r->erro.isEmpty());
}

TEST_F(SelecaoProduto, OrderListHoldsTheStartedTablesOfTheLine) {
  TQuery q(sql_selecao::Q_OrdemProducao, modulo_->Host());
  q.Bind("ID_LINHA_PRODUCAO", 1)
      .Bind("DATA_DESOSSA", QDate::currentDate())
      .Bind("ID_PROCESSO", 0)
      .Bind("CONTROLA_PRODUCAO_TERMINAL", 0)
      .Bind("TERMINAL", "DEMO-DESOSSA")
      .Bind("ID_ORDEM_ABERTA", 0)
      .Exec();
  // A list keeps the order of the rows, so the comparison below checks the sorting of the
  // statement as well as its contents.
  QList<int> ordens;
  QString primeira;
  while (q.Next()) {
    ordens << q.Value("ID_ORDEM_PRODUCAO").toInt();
    if (primeira.isEmpty()) primeira = q.Value("DESCRICAO_OP").toString();
  }
  EXPECT_EQ(ordens, (QList<int>{1, 2, 3, 4, 5, 6, 15}));  // table 2 only programmed, table 5 of yesterday
  EXPECT_EQ(primeira, "OP: 1 -  Produto: 2001 - Picanha");
}

// The product is locked only when version 2, a deboning row, movement E and no reclassification
// all meet; each of the next three cases changes one of these and unlocks it. No database is
// needed, as the answer comes from the arguments alone.
TEST(OrdemEscolhida, Version2LocksTheProductUnlessReclassificationOrLabelMovement) {
  struct {
    const char* caso;
    int versao;
    const char* operacao;
    const char* forma;
    int reclas;
    // Three outcomes are possible: locked, editable, or empty when version 1 makes no decision
    // about the field.
    std::optional<bool> somenteLeitura;
  } casos[] = {
      {"deboning order", 2, "D", "E", 0, true},
      {"reclassification row", 2, "R", "E", 0, false},
      {"moved by box", 2, "D", "S", 0, false},
      {"reclassification allowed", 2, "D", "E", 1, false},
      {"version 1", 1, "D", "E", 0, std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const TResultadoOrdem r = cmbOrdemProducaoClick(c.versao, QString::fromLatin1(c.operacao),
                                                    QString::fromLatin1(c.forma), c.reclas);
    EXPECT_EQ(r.Edit3SomenteLeitura, c.somenteLeitura);
    // A locked field is cleared and an editable one keeps its text. Version 1 decides nothing
    // about the lock but still clears the field, hence the default of true.
    EXPECT_EQ(r.limpaEdit3, c.somenteLeitura.value_or(true));
    if (c.somenteLeitura) {
      // The product search is available exactly when the field can be edited, and it is checked
      // only where a decision exists.
      EXPECT_EQ(r.buscaProdutoHabilitada, !*c.somenteLeitura);
    }
    EXPECT_EQ(r.vFormaMovimentacao, QString::fromLatin1(c.forma));
  }
  EXPECT_TRUE(cmbOrdemProducaoClick(2, "D", "", 0).vFormaMovimentacao.isEmpty());
}

}  // namespace

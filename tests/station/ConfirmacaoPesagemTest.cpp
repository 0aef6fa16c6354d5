// The confirmation's rules on the demo plant, without the screen: the gate
// checks, the piece count, the weight limits (ends accepted) with the logged
// refusal, and the reception, family and slaughter-date checks.
#include <gtest/gtest.h>

#include <functional>

#include "station/ConfirmacaoPesagem.h"
#include "tests/station/SuiteEmTransacao.h"

namespace {

using M = TModoEntrada;

// Fixture for rules that need rows in the database as well as for the static ones that work on
// values alone. The tests set up their rows with Sql and read them back with Valor.
class ConfirmacaoPesagem : public TSuiteEmTransacao {
 protected:
  // An empty optional means accepted. Turning it into a fixed text lets a table row hold one
  // expected string for both outcomes, and a mismatch prints the refusal itself. Only the message
  // is compared here, so font size and flags need their own checks.
  static QString Texto(const std::optional<TRecusaConfirmacao>& r) { return r ? r->mensagem : QStringLiteral("<aceita>"); }
};

TEST_F(ConfirmacaoPesagem, LimitsComeFromTheStandardWeightAndTheirEndsAreAccepted) {
  // Must come before Limites, which takes the standard weight from the database. A standard of 10
  // makes the percentages easy to follow.
  Sql("update terva_ven.produto set peso_bruto = 10 where codigo_produto = '2003'");
  TConfirmacaoPesagem regras(DataBase());
  // The two percentages work differently: the minimum is a share of the standard, the maximum an
  // addition to it. With 10 and 20 on a standard of 10, the minimum is 10 * 10 % = 1, not 9, and
  // the maximum is 10 + 2 = 12.
  const TLimitesPeso limites = regras.Limites(QStringLiteral("2003"), 10, 20);
  EXPECT_DOUBLE_EQ(limites.padrao, 10);
  EXPECT_DOUBLE_EQ(limites.minimo, 1);
  EXPECT_DOUBLE_EQ(limites.maximo, 12);

  // The message rounds the weight to two decimals, so 12.001 reads "12.00" though it is refused
  // for being above 12. It also groups thousands, as in "1,234.50", while the limit drops trailing
  // zeros. The last three rows lie outside the limits and still pass: several pieces, typed
  // weights and label readings are not held to them.
  struct {
    M modo;
    int pecas;
    double peso;
    const char* esperado;
  } casos[] = {
      {M::Balanca, 1, 1.0, "<aceita>"},
      {M::Balanca, 1, 12.0, "<aceita>"},
      {M::Balanca, 1, 0.99, "Peso Inválido !!! 0.99 abaixo do peso mínimo 1"},
      {M::Balanca, 1, 12.001, "Peso Inválido !!! 12.00 acima do peso máximo 12"},
      {M::LeitorBalanca, 1, 1234.5, "Peso Inválido !!! 1,234.50 acima do peso máximo 12"},
      {M::Balanca, 2, 0.5, "<aceita>"},  // a hook rack of several pieces
      {M::Manual, 1, 0.5, "<aceita>"},
      {M::Leitor, 1, 50, "<aceita>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.peso);
    const auto r = TConfirmacaoPesagem::AvaliaPeso(c.modo, c.pecas, c.peso, limites);
    EXPECT_EQ(Texto(r), QString::fromUtf8(c.esperado));
    if (r) {
      EXPECT_EQ(r->tamanhoFonte, 16);
      EXPECT_TRUE(r->formulario);
    }
  }
}

// Every whole-gram limit of a table of standard weights and percentages is
// accepted exactly, and the gram beyond it refused: in binary fractions
// 0.60 kg + 10 % is just above 0.66 kg, and 0.660 kg was refused.
TEST_F(ConfirmacaoPesagem, WholeGramLimitsAreAcceptedExactly) {
  const double padroes[] = {0.6, 0.35, 1.15, 2.3, 4.85, 7.7, 12.45, 18.9};
  // Each percentage serves as both minimum and maximum. They go in as text here, and as plain
  // integers in the picanha check below.
  const char* percentuais[] = {"5", "10", "15", "20", "30", "12.5"};
  int limites = 0;
  for (const double padrao : padroes)
    for (const char* texto : percentuais) {
      const QString percentual = QString::fromLatin1(texto);
      // Three decimals keep the standard exact to the gram when it becomes text.
      const TLimitesPeso l = TConfirmacaoPesagem::LimitesDoPadrao(QString::number(padrao, 'f', 3), percentual, percentual);
      // The expected limits are worked out in integers, apart from the floating-point code under
      // test, so both cannot share the same rounding error.
      const qint64 padraoG = qRound64(padrao * 1000);
      const qint64 pct = qRound64(percentual.toDouble() * 1000);  // per cent x 1000
      // Only the limits that fall on a whole gram.
      if (padraoG * pct % 100000 != 0) continue;
      // Grams times thousandths of a per cent, divided by 100000, gives grams: 600 * 10000 /
      // 100000 = 60, so the maximum is 660. A standard of 350 g at 5 % would give 17.5 g and was
      // skipped above, since this division would cut it to 17.
      const qint64 minimoG = padraoG * pct / 100000;
      const qint64 maximoG = padraoG + minimoG;
      // Each limit is tried with its neighbour on the wrong side. For 600 g at 10 %, 60 and 660
      // pass while 59 and 661 are refused.
      for (const auto& [gramas, aceito] : {std::pair{minimoG, true}, std::pair{minimoG - 1, false},
                                           std::pair{maximoG, true}, std::pair{maximoG + 1, false}}) {
        SCOPED_TRACE(QStringLiteral("%1 kg +-%2 %: %3 g").arg(padrao).arg(percentual).arg(gramas).toStdString());
        EXPECT_EQ(!TConfirmacaoPesagem::AvaliaPeso(M::Balanca, 1, double(gramas) / 1000.0, l), aceito);
      }
      ++limites;
    }
  // Guards against the whole-gram filter quietly emptying the test. With these tables 33 of the 48
  // combinations get through.
  EXPECT_GT(limites, 20);
  // Different percentages: 30 % of 0.600 is a minimum of 0.18, and 10 % on top is a maximum of
  // 0.66. The gram too many is refused, but its message shows 0.66 on both sides because the
  // weight is rounded for display only.
  const TLimitesPeso picanha = TConfirmacaoPesagem::LimitesDoPadrao(QStringLiteral("0.600"), 30, 10);
  EXPECT_EQ(Texto(TConfirmacaoPesagem::AvaliaPeso(M::Balanca, 1, 0.66, picanha)), QStringLiteral("<aceita>"));
  EXPECT_EQ(Texto(TConfirmacaoPesagem::AvaliaPeso(M::Balanca, 1, 0.661, picanha)),
            QStringLiteral("Peso Inválido !!! 0.66 acima do peso máximo 0.66"));
}

TEST_F(ConfirmacaoPesagem, PiecesAndTheWeightPerPiece) {
  struct {
    // Filled by position: mode, hook rack, pieces on the rack, manual quantity panel shown, manual
    // quantity, weighed by hand, scale weight, typed weight. A new field in the middle would shift
    // the rows below.
    TEntradaPeso e;
    int pecas;
    double pesoGravar;
  } casos[] = {
      {{M::Balanca, true, 3, false, 1, false, 10.001, 9}, 3, 10.001},  // hook rack
      {{M::Manual, false, 1, true, 2.7, false, 0, 4.5}, 2, 4.5},       // the manual quantity, truncated
      {{M::Manual, false, 1, true, 0, false, 0, 4.5}, 1, 4.5},
      {{M::Manual, false, 1, false, 5, false, 0, 4.5}, 1, 4.5},        // its panel hidden
      {{M::Balanca, false, 1, false, 1, true, 7, 6.5}, 1, 6.5},        // weighed by hand
      {{M::Balanca, false, 1, false, 1, false, 7, 6.5}, 1, 7},
      {{M::Leitor, false, 1, false, 1, false, 7, 6.5}, 1, 6.5},
  };
  for (const auto& c : casos) {
    // A rack gives its own count. Otherwise the manual quantity counts only while its panel is
    // shown, truncated (2.7 becomes 2) and never below one in these rows (0 becomes 1).
    EXPECT_EQ(TConfirmacaoPesagem::Quantidade(c.e), c.pecas);
    // Scale mode records the scale's reading unless the piece is weighed by hand; manual and
    // reader modes record the typed weight.
    EXPECT_DOUBLE_EQ(TConfirmacaoPesagem::PesoAGravar(c.e), c.pesoGravar);
  }
  // 10.001 / 3 = 3.33366..., rounded to the gram. Three such pieces add up to 10.002, so the
  // shares need not sum to the rack's weight.
  EXPECT_DOUBLE_EQ(TConfirmacaoPesagem::PesoPorPeca(10.001, 3), 3.334);
}

TEST_F(ConfirmacaoPesagem, AWeightRefusalIsLoggedWithItsText) {
  // The last argument selects the "PESO INVÁLIDO -" prefix; without it the text keeps its leading
  // space. Unlike the refusal shown to the user, the log keeps the third decimal, as 3.334 shows.
  const QString mensagem = TConfirmacaoPesagem::Mensagem(5001, 17, 0.99, true);
  EXPECT_EQ(mensagem, QStringLiteral("PESO INVÁLIDO - ID_PESAGEM: 5001 NÚMERO: 17 PESO: 0.99 "));
  EXPECT_EQ(TConfirmacaoPesagem::Mensagem(5001, 17, 3.334, false),
            QStringLiteral(" ID_PESAGEM: 5001 NÚMERO: 17 PESO: 3.334 "));
  // Emptied first so that the count of one and the query without a where clause can only refer to
  // the row written next.
  Sql("delete from terva_pec.pesagem_desossa_log");
  TConfirmacaoPesagem(DataBase()).GravaLog({QVariant(), QStringLiteral("TERVA"), mensagem, 3});
  EXPECT_EQ(Valor("select count(*) from terva_pec.pesagem_desossa_log").toInt(), 1);
  // concat_ws leaves out nulls, so the missing weighing id is turned into 0 to keep its place in
  // the text. The date is compared inside the database, which yields "t".
  EXPECT_EQ(Valor("select concat_ws('|', descricao, username, liberacao, id_ordem_producao, "
                  "coalesce(id_pesagem_desossa, 0), data = current_date) from terva_pec.pesagem_desossa_log")
                .toString(),
            mensagem + QStringLiteral("|TERVA|1|3|0|t"));
}

TEST_F(ConfirmacaoPesagem, GateChecksInTheirOrder) {
  Sql("update terva_pcp.tabela_pcp set situacao = 'C' where id_tabela_pcp = 2");
  // A snapshot that passes all the gate checks. Each case spoils a fresh copy, so a refusal comes
  // from that case's change alone.
  const auto pronta = [] {
    TEntradaPortao e;
    e.modo = M::Balanca;
    e.codigoProduto = QStringLiteral("2003");
    e.idTabelaPcp = 1;
    return e;
  };
  // The concluded table case also clears the product, yet expects the table's message, which pins
  // that check ahead of the product check. A product code of blanks counts as none. The font size
  // is read only for refusals, so accepted rows carry 0.
  struct {
    const char* caso;
    std::function<void(TEntradaPortao&)> muda;
    const char* esperado;
    int fonte;
  } casos[] = {
      {"ready", [](TEntradaPortao&) {}, "<aceita>", 0},
      {"concluded table", [](TEntradaPortao& e) { e.idTabelaPcp = 2; e.codigoProduto.clear(); },
       "Operação não Permitida! Ordem de Produção já conclúida! ", 27},
      {"label not read", [](TEntradaPortao& e) { e.painelEtiquetaVisivel = true; e.etiquetaAceitaFoco = true; },
       "Operação não Permitida! Realize a leitura da etiqueta antes de realizar a pesagem! ", 27},
      {"label panel with a busy keyboard reader",
       [](TEntradaPortao& e) { e.painelEtiquetaVisivel = true; e.leitorTecladoAtivo = true; }, "<aceita>", 0},
      {"reader and scale without a label", [](TEntradaPortao& e) { e.modo = M::LeitorBalanca; },
       "É necessário informar o codigo de barras de rastreabilidade para a forma entrada Leitor/Balança!", 27},
      {"... unless the plant uses cold shrink", [](TEntradaPortao& e) { e.modo = M::LeitorBalanca; e.utilizaQuebraFrioDesossa = 1; },
       "<aceita>", 0},
      {"composite label outside reader and scale", [](TEntradaPortao& e) { e.etiquetaProdutoComposto = true; },
       "É necessário informar a forma entrada Leitor/Balança para ler uma etiqueta de terceiro com produto composto!", 27},
      {"no product", [](TEntradaPortao& e) { e.codigoProduto = QStringLiteral("  "); }, "É necessário informar o produto!", 27},
      {"no mode", [](TEntradaPortao& e) { e.modo.reset(); }, "Informe a \"Forma de Entrada\" para continuar !", 20},
  };
  TConfirmacaoPesagem regras(DataBase());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TEntradaPortao e = pronta();
    c.muda(e);
    const auto r = regras.Portao(e);
    EXPECT_EQ(Texto(r), QString::fromUtf8(c.esperado));
    if (r) {
      EXPECT_EQ(r->tamanhoFonte, c.fonte);
    }
  }
  // Everything else is ready, so the disabled confirmation alone causes this refusal, which is
  // marked silent.
  TEntradaPortao desabilitado = pronta();
  desabilitado.confirmaHabilitado = false;
  const auto r = regras.Portao(desabilitado);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->silenciosa);
}

TEST_F(ConfirmacaoPesagem, RemainingPiecesRunOutOnlyWhereTheCompanyCounts) {
  // For origin "P" the first number decides, and less than one whole piece is exhausted: 0.5 is
  // refused, 1 accepted. For "I" the second number decides. The fourth row differs from the third
  // only in its last value, and 2 there counts the pieces even though the company setting is off.
  struct {
    TEntradaRestantes e;
    bool recusa;
  } casos[] = {
      {{0.5, 10, "P", 1, 1, 1}, true},
      {{1, 10, "P", 1, 1, 1}, false},
      {{0, 10, "P", 1, 0, 1}, false},  // the company does not count
      {{0, 10, "P", 1, 0, 2}, true},
      {{0, 0, "I", 1, 1, 1}, true},
      {{0, 1, "I", 1, 1, 1}, false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TConfirmacaoPesagem::Restantes(c.e).has_value(), c.recusa) << c.e.origem.toStdString() << c.e.restantes;
  EXPECT_EQ(Texto(TConfirmacaoPesagem::Restantes(casos[0].e)),
            QStringLiteral("Operação não Permitida! Quantidade de peças esgotada! "));
}

TEST_F(ConfirmacaoPesagem, ProductReceptionFamilyAndSlaughterDate) {
  TConfirmacaoPesagem regras(DataBase());
  // No reception behind the order: any product.
  EXPECT_EQ(Texto(regras.ValidaProdutoRecepcao(QStringLiteral("2003"), 3, 1)), QStringLiteral("<aceita>"));
  // Ties order 3 to reception 1; the insert then makes 2001 the product received. From here on
  // 2003 is refused for the same order that accepted it a moment ago.
  Sql("update terva_pcp.ordem_producao set id_recepcao_produto = 1 where id_ordem_producao = 3");
  Sql("insert into terva_ven.item_recepcao_material (id_item_recepcao_material, codigo_material, id_recepcao_produto) "
      "values (9001, 2001, 1)");
  EXPECT_EQ(Texto(regras.ValidaProdutoRecepcao(QStringLiteral("2001"), 3, 1)), QStringLiteral("<aceita>"));
  const auto recusa = regras.ValidaProdutoRecepcao(QStringLiteral("2003"), 3, 1);
  EXPECT_EQ(Texto(recusa), QStringLiteral("Produto não permitido!\rO lote de matéria prima 3 da Ordem de Produção 1 "
                                          "está relacionado à recepção [1] e este produto não foi recepcionado!"));
  // A plain if instead of an ASSERT, so the family and date checks below still run when this
  // refusal is absent.
  if (recusa) {
    EXPECT_EQ(recusa->tamanhoFonte, 18);
  }

  TEntradaFamilia familia{QStringLiteral("2003"), 1, 1, 1, QStringLiteral("Cortes do Traseiro"), 1};
  EXPECT_EQ(Texto(regras.ValidaProdutoFamilia(familia)),
            QStringLiteral("O Produto 2003 não pertence à Família Cortes do Traseiro"));
  Sql("insert into terva_pcp.familia_materia_prima (id_familia, codigo_material) values (1, 2003)");
  EXPECT_EQ(Texto(regras.ValidaProdutoFamilia(familia)), QStringLiteral("<aceita>"));
  // This test adds no family row for 2001; with stock control version 2 it is accepted all the
  // same.
  familia.codigoProduto = QStringLiteral("2001");
  familia.versaoControleEstoque = 2;
  EXPECT_EQ(Texto(regras.ValidaProdutoFamilia(familia)), QStringLiteral("<aceita>"));

  // The slaughter date of the box against the order being recorded: the
  // destination's rule is decided for that order (order 5 serves a sales
  // order for the EU, which demands equal dates; order 3 serves none, and
  // the demo has no home market, so the dates are compared).
  const QDate ontem = QDate::currentDate().addDays(-1);
  // The message quotes the box's date, two days ago, not the order's, which is yesterday.
  const QString diferente = QStringLiteral("Data de Abate lido(") + ontem.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral(") diferente da Matéria-Prima Informada na OP!");
  // With the parameter at 0 the dates are simply compared; at 1 the destination decides. The rows
  // share one database state and run in order, so the home market inserted by the third is still
  // there for the fourth.
  struct {
    const char* caso;
    QDate caixa;
    int parametro;
    double ordem;
    std::function<void()> prepara;
    QString esperado;
  } casos[] = {
      {"dates differ, rule off in the parameters", ontem.addDays(-1), 0, 3, [] {}, diferente},
      {"dates differ, the order's EU destination demands them equal", ontem.addDays(-1), 1, 5, [] {}, diferente},
      {"dates differ, no destination and a home market that does not demand it", ontem.addDays(-1), 1, 3,
       [&] {
         Sql("insert into terva_pec.destino_abate (id_destino_abate, descricao, sigla, tipo_destino, mercado_interno, "
             "data_abate, ativo) values (9, 'Interno', 'IN', 'D', 1, 0, 1)");
       },
       QStringLiteral("<aceita>")},
      {"same dates", ontem, 0, 3, [] {}, QStringLiteral("<aceita>")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    c.prepara();
    const TEntradaDataAbate data{ontem, c.caixa, QStringLiteral("CX-NAO-EXISTE"), c.parametro, c.ordem};
    const auto recusa = regras.ValidaDataAbate(data);
    EXPECT_EQ(Texto(recusa), c.esperado);
    if (recusa) {
      EXPECT_EQ(recusa->tamanhoFonte, 15);
    }
  }
}

}  // namespace

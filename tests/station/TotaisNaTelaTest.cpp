// The weighing screen's totals panels, weighing grid, F10 and reset, on the
// demo plant: order 3 moved to a table of its own as a 'UN' order of 50
// pieces of a 2 kg product, weighings inserted as the recording leaves them.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "framework/TNumEdit.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "tests/station/EstacaoFixture.h"

namespace {

// Runs the weighing screen against the demo database and compares its grid, totals panels and
// buttons with the weighings stored for order 3. SetUp gives that order known quantities and no
// weighings; rows then arrive either straight through SQL or by a confirmation on the screen.
// AbrePesagem opens the order list, selects the order and creates the screen, which the fixture
// owns while a global pointer refers to it. Pesagens reads the production place from the list, so
// a test that needs the place in its rows must open the list first.
class TTotaisNaTela : public TEstacaoNoBanco {
 protected:
  void SetUp() override {
    TEstacaoNoBanco::SetUp();
    // The planned total is 50 pieces x 2 kg = 100 kg, from which the remaining figures are worked
    // out. Deleting the old weighings makes numbering start at 1. With table 900 belonging to this
    // order, a test can change its operation without touching other orders.
    Sql(QStringLiteral(
        "create temp table copia as select * from terva_pcp.tabela_pcp where id_tabela_pcp = "
        "(select id_tabela_pcp from terva_pcp.ordem_producao where id_ordem_producao = 3);"
        "update copia set id_tabela_pcp = 900, origem = 'P';"
        "insert into terva_pcp.tabela_pcp select * from copia;"
        "update terva_pcp.ordem_producao set id_tabela_pcp = 900, quantidade = 50, codigo_unidade_medida = 'UN', "
        "situacao = 'A', data_abate = null where id_ordem_producao = 3;"
        "update terva_ven.produto set peso_bruto = 2 where sequencial_produto = "
        "(select sequencial_produto from terva_pcp.ordem_producao where id_ordem_producao = 3);"
        "delete from terva_pec.pesagem_desossa where id_ordem_producao = 3"));
  }
  void TearDown() override {
    // The screen is destroyed while the base fixture is still set up, and the global pointer is
    // cleared so that it does not refer to a destroyed screen.
    detalhe_.reset();
    F_PesagemDesossaDetalhe = nullptr;
    TEstacaoNoBanco::TearDown();
  }

  // Adds `quantas` weighings of `peso` kg in one statement. Numbers continue from the order's
  // highest, or from 0 when there is none, so three rows in an empty order get 1, 2 and 3. Without
  // an open list the place is passed as 0, which nullif stores as null.
  void Pesagens(int quantas, double peso) {
    Sql(QStringLiteral("insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, "
                       "sequencial_produto, peso, data_movimento, forma_entrada, id_local_producao) "
                       "select nextval('terva_pec.sq_pesagem_desossa'), 3, "
                       "coalesce((select max(numero) from terva_pec.pesagem_desossa where id_ordem_producao = 3), 0) + n, "
                       "o.sequencial_produto, %1, now(), 'M', nullif(%3, 0) "
                       "from terva_pcp.ordem_producao o, generate_series(1, %2) n where o.id_ordem_producao = 3")
            .arg(peso)
            .arg(quantas)
            .arg(lista_ ? lista_->LocalProducao : 0));
  }

  TF_PesagemDesossaDetalhe& AbrePesagem() {
    AbreLista();
    SelecionaOrdem(3);
    detalhe_ = lista_->CriaPesagem();
    F_PesagemDesossaDetalhe = detalhe_.get();
    // Qt then treats the widget as shown without putting a window on the display, so checks such
    // as isVisible give real answers.
    detalhe_->setAttribute(Qt::WA_DontShowOnScreen);
    detalhe_->show();
    return *detalhe_;
  }

  // A piece of `peso` kg of the order's product weighed by hand and confirmed
  // with F5 (the operator may weigh by hand).
  static void Confirma(TF_PesagemDesossaDetalhe& tela, double peso) {
    tela.Edit3->setText(QStringLiteral("2003"));
    // A click toggles the switch, so a second confirmation on the same screen must not click it
    // again.
    if (!tela.ChkPesagemManual->isChecked()) tela.ChkPesagemManual->click();
    tela.Edit2->SetValue(peso);
    tela.B_Confirma->click();
  }

  static QString Celula(TF_PesagemDesossaDetalhe& tela, int linha, int coluna) {
    return tela.DBGrid1->model()->index(linha, coluna).data().toString();
  }
  // Eight texts in a fixed order: registered quantity and unit, registered weight and unit, then
  // the same four for what remains. The piece units are therefore at positions 1 and 5.
  static QStringList Painel(const TF_PesagemDesossaDetalhe::TPainelTotal& p) {
    return {p.qtdeRegistrada->text(), p.unidadeRegistrada->text(), p.pesoRegistrado->text(),
            p.unidadePesoRegistrado->text(), p.qtdeRestante->text(), p.unidadeRestante->text(),
            p.pesoRestante->text(), p.unidadePesoRestante->text()};
  }

  // Owns the open screen. F_PesagemDesossaDetalhe holds the same address without owning it, so
  // both are cleared together.
  std::unique_ptr<TF_PesagemDesossaDetalhe> detalhe_;
};

TEST_F(TTotaisNaTela, GridAndPanelsShowTheOrderAfterThreeWeighings) {
  AbreLista();  // the weighings take its production place
  Pesagens(3, 2.1);
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();

  QAbstractItemModel* grade = tela.DBGrid1->model();
  ASSERT_EQ(grade->rowCount(), 3);
  const QStringList titulos = [&] {
    QStringList t;
    for (int c = 0; c < grade->columnCount(); ++c) t << grade->headerData(c, Qt::Horizontal).toString();
    return t;
  }();
  // The order of the titles matters below, where cells are read by column number: 2 is the number,
  // 3 the weight and 7 the entry form.
  EXPECT_EQ(titulos, (QStringList{"Produto", "Espécie", "Número", "Peso", "Tipificação", "Qualidade", "Lote",
                                  "Entrada", "Etiqueta Rastreabilidade"}));
  EXPECT_EQ(Celula(tela, 0, 2), "0003");  // newest first
  EXPECT_EQ(Celula(tela, 2, 2), "0001");
  EXPECT_EQ(Celula(tela, 0, 3), "2.100");
  EXPECT_TRUE(grade->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
  // The inserted rows carry the code 'M' as their entry form, which the grid shows as a word.
  EXPECT_EQ(Celula(tela, 0, 7), "Manual");

  // Three weighings of 2.1 kg make 6.30 kg. What remains is 50 - 3 = 47 pieces and 100 - 6.30 =
  // 93.70 kg.
  const QStringList esperado{"0003", "PC", "6.30", "KG", "0047", "PC", "93.70", "KG"};
  EXPECT_EQ(Painel(tela.pnlTotalOP), esperado);
  QStringList produto = esperado;
  // The product panel has the same figures, as the order has this one product, but names the piece
  // unit "UN" where the order panel says "PC".
  produto[1] = produto[5] = QStringLiteral("UN");
  EXPECT_EQ(Painel(tela.pnlTotalProduto), produto);
  EXPECT_EQ(tela.pnlTotalOP.painel->title(), "O.P.");
  EXPECT_EQ(tela.pnlTotalProduto.painel->title(), "Produto");
  EXPECT_EQ(tela.pnlTotalDIA.painel->title(), "Dia");
  EXPECT_TRUE(tela.pnlTotalOP.painel->isVisible());
  EXPECT_TRUE(tela.pnlTotalProduto.painel->isVisible());
  // The number shown is the table's id from SetUp, not the order's id 3.
  EXPECT_EQ(tela.txtOrdemProducao->text(), "900");
  EXPECT_TRUE(tela.SpeedButton11->isEnabled());
}

TEST_F(TTotaisNaTela, F10FollowsTheGridAndAConfirmationMarksTheOrderOnce) {
  // The update has no condition, so the permission holds whichever employee the station runs as.
  // Confirma relies on it to weigh by hand.
  Sql("update terva_rh.funcionario set pesagem_desossa_leitor = 1");
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 0);
  EXPECT_FALSE(tela.SpeedButton11->isEnabled());

  // The confirmation records a weighing and refreshes the screen.
  Confirma(tela, 2.1);
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 1);
  EXPECT_TRUE(tela.SpeedButton11->isEnabled());
  EXPECT_EQ(tela.pnlTotalProduto.qtdeRestante->text(), "0049");
  // The first confirmation moves the order from 'A', set in SetUp, to 'P'. Putting 'A' back by
  // hand below would expose a second update.
  EXPECT_EQ(Valor("select situacao from terva_pcp.ordem_producao where id_ordem_producao = 3"), "P");

  // Only once while the screen is open.
  Sql("update terva_pcp.ordem_producao set situacao = 'A' where id_ordem_producao = 3");
  Confirma(tela, 2.1);
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 2);
  EXPECT_EQ(Valor("select situacao from terva_pcp.ordem_producao where id_ordem_producao = 3"), "A");

  // The last weighing undone elsewhere: the reset's reopened grid turns F10 off.
  Sql("delete from terva_pec.pesagem_desossa where id_ordem_producao = 3");
  tela.LimpaDados();
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 0);
  EXPECT_FALSE(tela.SpeedButton11->isEnabled());
}

TEST_F(TTotaisNaTela, ResetAfterAWeighing) {
  struct Caso {
    const char* nome;
    TFormaEntrada forma;
    const char* operacao;
    int versaoControleEstoque;
    bool continuaPesando;
    double edit2;
  };
  // A reset leaves the weighing open in scale mode, and also in reader mode when the operation is
  // 'R'. The typed weight of 7.5 goes back to 0 except with stock version 1.
  const Caso casos[] = {
      {"scale keeps the weighing open", feBalanca, "D", 0, true, 0},
      {"reader closes it", feLeitor, "D", 0, false, 0},
      {"reader and scale close it", feLeitorBalanca, "D", 0, false, 0},
      {"reclassification keeps it open", feLeitor, "R", 0, true, 0},
      {"stock version 1 keeps the weight", feBalanca, "D", 1, true, 7.5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Written before the screen is opened, so that the screen starts with this operation.
    Sql(QStringLiteral("update terva_pcp.tabela_pcp set operacao = '%1' where id_tabela_pcp = 900")
            .arg(QLatin1String(c.operacao)));
    TF_PesagemDesossaDetalhe& tela = AbrePesagem();
    tela.DefineFormaEntrada(c.forma);
    tela.versaoControleEstoque = c.versaoControleEstoque;
    // From here on the state is filled with values that differ from those expected after a reset,
    // so a field the reset forgets will show.
    tela.ciclo.captura.Pesando = true;
    tela.ciclo.captura.Nova_Pesagem = true;
    tela.Label8->setText("12.345");
    tela.Label22->setText("9.045");
    tela.Edit2->SetValue(7.5);
    tela.numero_carcaca = 4;
    for (QComboBox* combo : {tela.DBLookupComboBox1, tela.DBLookupComboBox2, tela.DBLookupComboBox3}) {
      combo->addItems({"primeiro", "segundo"});
      combo->setCurrentIndex(1);
    }
    // Inserted behind the open screen's back: the grid can show this row only if LimpaDados reads
    // the weighings again.
    Pesagens(1, 2.1);

    tela.LimpaDados();
    EXPECT_EQ(tela.Label8->text(), "0.0");
    EXPECT_EQ(tela.Label22->text(), "0.0");
    EXPECT_EQ(tela.ciclo.captura.Pesando, c.continuaPesando);
    EXPECT_EQ(tela.ciclo.captura.Nova_Pesagem, c.continuaPesando);
    EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 1);
    // The carcass number survives the reset and is written to the edit.
    EXPECT_EQ(tela.Edit1->text(), "4");
    EXPECT_DOUBLE_EQ(tela.Edit2->Value(), c.edit2);
    for (QComboBox* combo : {tela.DBLookupComboBox1, tela.DBLookupComboBox2, tela.DBLookupComboBox3})
      EXPECT_EQ(combo->currentIndex(), 0);
    // The next case opens a new screen and expects exactly one row, so this screen is closed and
    // its weighing deleted first.
    detalhe_.reset();
    F_PesagemDesossaDetalhe = nullptr;
    Sql("delete from terva_pec.pesagem_desossa where id_ordem_producao = 3");
  }
}

}  // namespace

// The tare panel, the mode switch and the product choice on the weighing
// screen, with the scale simulator: what the operator types reaches the
// tare display, the live net and the refusals.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "framework/TNumEdit.h"
#include "tests/station/CapturaFixture.h"

namespace {

class TTarasNaTela : public TCapturaBalanca {
 protected:
  void SetUp() override {
    TCapturaBalanca::SetUp();
    // The product edit open at the scale; product 2003 is order 3's own,
    // here weighed on a carriage rather than in a container.
    Sql(QStringLiteral("update terva_pcp.parametros set reclas_produtos_entr_desossa = 1;"
                       "update terva_ven.produto set tara_carretilha = 2.5, utiliza_recipiente_industrial = 0 "
                       "where codigo_produto = '2003'"));
  }

  TF_PesagemDesossaDetalhe& Abre(int porta) {
    TF_PesagemDesossaDetalhe& tela = AbreAtiva(porta);
    // No product yet and no automatic confirmation: only the tares move.
    tela.Edit3->clear();
    tela.CheckBox1->setChecked(false);
    return tela;
  }

  // The message forms' texts, one line each.
  QString Exibidos() const { return dialogos.TextosExibidos().join(QLatin1Char(' ')).simplified(); }
};

TEST_F(TTarasNaTela, TypingAProductChangesTheTareAndTheLiveNet) {
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("20")});
  TF_PesagemDesossaDetalhe& tela = Abre(balanca.Porta());
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("12.500"); }));
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-3.300"));  // the station's carriage tare
  EXPECT_EQ(tela.Label22->text(), QStringLiteral("9.200"));

  Digita(tela.Edit3, QStringLiteral("2003"));
  EXPECT_FALSE(tela.v_erro);
  EXPECT_NE(tela.Label13->text(), QStringLiteral("-"));
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-2.500"));
  EXPECT_DOUBLE_EQ(tela.NumEdit1->Value(), 2.5);
  // The next frame is netted with the product's tare.
  EXPECT_TRUE(EsperaAte([&] { return tela.Label22->text() == QLatin1String("10.000"); }));
  EXPECT_TRUE(dialogos.TextosExibidos().isEmpty());
}

// F8 leaves the weighing closed, as F1 then says: the next F1 opens it again.
TEST_F(TTarasNaTela, AfterF8TheF1CaptionSaysWhatTheNextPressDoes) {
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("20")});
  TF_PesagemDesossaDetalhe& tela = Abre(balanca.Porta());
  for (int i = 0; i < 5; ++i) dialogos.RespondeMensagem(QMessageBox::Ok);
  tela.SpeedButton10->click();
  ASSERT_TRUE(tela.ciclo.captura.Pesando);
  EXPECT_EQ(tela.SpeedButton10->text(), QStringLiteral("F1-E&ncerrar"));
  QTest::keyClick(&tela, Qt::Key_F8);
  EXPECT_EQ(tela.SpeedButton10->text(), QStringLiteral("F1-&Abrir"));
  EXPECT_FALSE(tela.ciclo.captura.Pesando);
  QTest::keyClick(&tela, Qt::Key_F1);
  EXPECT_TRUE(tela.ciclo.captura.Pesando);
  EXPECT_EQ(tela.SpeedButton10->text(), QStringLiteral("F1-E&ncerrar"));
}

TEST_F(TTarasNaTela, RefusalsShowTheirMessageSetTheErrorAndKeepTheFocus) {
  TSimuladorBalanca balanca({Quadro(12.5, true)});
  TF_PesagemDesossaDetalhe& tela = Abre(balanca.Porta());
  struct {
    const char* caso;
    QLineEdit* edit;
    QString texto;
    QString mensagem;
    QWidget* foco;
  } casos[] = {
      {"product outside the statement", tela.Edit3, QStringLiteral("1001"),
       QStringLiteral("O Produto 1001 não está cadastrado como Matéria-Prima na OP 1! Verifique!"), nullptr},
      {"negative carriage tare", tela.NumEdit1, QStringLiteral("-1"),
       QStringLiteral("Valor da tara carretilha não pode ser menor que zero!"), tela.NumEdit1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    dialogos.Limpa();
    tela.v_erro = false;
    dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return int(QDialog::Accepted); });
    Digita(c.edit, c.texto);
    EXPECT_TRUE(tela.v_erro);
    EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_Mensagem")});
    EXPECT_TRUE(Exibidos().contains(c.mensagem)) << Exibidos().toStdString();
    EXPECT_EQ(dialogos.Sons(), QList<TSom>{TSom::Erro});
    if (c.foco) {
      EXPECT_EQ(tela.focusWidget(), c.foco);
    }
  }
  // The refused tare is not the one in force.
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-3.300"));
}

TEST_F(TTarasNaTela, ChoosingTheScaleModeWithoutTheScalesAddressSaysSo) {
  TSimuladorBalanca balanca({Quadro(12.5, true)});
  TF_PesagemDesossaDetalhe& tela = Abre(balanca.Porta());
  // The mode reads the station's scale again: its network scale lost its address.
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set comunicacao = 'I', ip = null"));
  dialogos.RespondeMensagem(QMessageBox::Ok);
  tela.v_erro = false;
  tela.cxRadioGroup1->button(feBalanca)->click();  // the group is hidden in this version
  EXPECT_TRUE(dialogos.Mensagens().contains(
      QStringLiteral("Terminal: ") + tela.nomeTerminal +
      QStringLiteral(". É necessário configurar o IP da Balança em Parâmetros de Produção!!")))
      << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(dialogos.Sons().contains(TSom::Erro));
  EXPECT_TRUE(tela.v_erro);
}

// The container panel: a product weighed in a container shows the container
// list and the rods, and the tare display carries the whole tare from the
// state whichever product comes next, with or without a container.
TEST_F(TTarasNaTela, TheContainerAndItsRodsMakeTheTareAndLeaveWithTheirProduct) {
  Sql(QStringLiteral("update terva_ven.produto set utiliza_recipiente_industrial = 1, tara_vara = 0.450 "
                     "where codigo_produto = '2002';"
                     "update terva_pcp.recipiente_industrial set peso = 12.000 where codigo = 'CI'"));
  TSimuladorBalanca balanca({Quadro(20.0, true)}, {QStringLiteral("--interval"), QStringLiteral("20")});
  TF_PesagemDesossaDetalhe& tela = Abre(balanca.Porta());
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("20.000"); }));

  Digita(tela.Edit3, QStringLiteral("2002"));
  EXPECT_TRUE(tela.pnlRecipienteIndustrial->isVisibleTo(&tela));
  EXPECT_FALSE(tela.pnlTaraGancheira->isVisibleTo(&tela));
  EXPECT_EQ(tela.cmbRecipienteIndustrial->currentText(), QStringLiteral("Carrinho inox"));  // the lowest code
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-12.000"));

  Digita(tela.edtVaras, QStringLiteral("3"));
  EXPECT_EQ(tela.lblTaraCarrinho->text(), QStringLiteral("12.000"));
  EXPECT_EQ(tela.lblTaraVara->text(), QStringLiteral("1.350"));
  EXPECT_EQ(tela.lblTaraTotalRecipiente->text(), QStringLiteral("13.350"));
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-13.350"));
  EXPECT_DOUBLE_EQ(tela.NumEdit1->Value(), 0);
  EXPECT_TRUE(EsperaAte([&] { return tela.Label22->text() == QLatin1String("6.650"); }));

  tela.cmbRecipienteIndustrial->setFocus();
  QTest::keyClick(tela.cmbRecipienteIndustrial, Qt::Key_Down);  // "Caixa plástica E2", 1.800 kg
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-3.150"));

  // The next product has no container: its carriage tare alone is the tare.
  Digita(tela.Edit3, QStringLiteral("2003"));
  EXPECT_FALSE(tela.pnlRecipienteIndustrial->isVisibleTo(&tela));
  EXPECT_EQ(tela.lblTaraTotalRecipiente->text(), QStringLiteral("0.000"));
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-2.500"));
  EXPECT_TRUE(EsperaAte([&] { return tela.Label22->text() == QLatin1String("17.500"); }));
  EXPECT_TRUE(dialogos.TextosExibidos().isEmpty());
}

// Today's last weighing of the product on the line brings its container and
// rods back; a weighing of yesterday or of another line does not.
TEST_F(TTarasNaTela, TheProductsLastContainerOfTodayOnTheLineComesBack) {
  Sql(QStringLiteral("update terva_ven.produto set utiliza_recipiente_industrial = 1, tara_vara = 0.450 "
                     "where codigo_produto = '2002';"
                     "insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, "
                     "sequencial_produto, peso, data_movimento, id_recipiente_industrial, qtde_vara) values "
                     "(90001, 2, 101, 202, 20, now(), 3, 3), "
                     "(90002, 2, 102, 202, 20, now() - interval '1 day', 1, 5), "
                     "(90003, 10, 101, 202, 20, now(), 1, 4)"));
  TSimuladorBalanca balanca({Quadro(20.0, true)});
  TF_PesagemDesossaDetalhe& tela = Abre(balanca.Porta());
  Digita(tela.Edit3, QStringLiteral("2002"));
  EXPECT_EQ(tela.cmbRecipienteIndustrial->currentText(), QStringLiteral("Monobloco vazado"));
  EXPECT_DOUBLE_EQ(tela.edtVaras->Value(), 3);
  EXPECT_EQ(tela.lblTaraTotalRecipiente->text(), QStringLiteral("3.650"));  // 2.300 + 3 x 0.450
  EXPECT_EQ(tela.Label19->text(), QStringLiteral("-3.650"));
}

}  // namespace

// The order combo, the classification lists and the product and lot searches
// on the weighing screen, driven by keys and clicks: each choice reaches the
// order rows, the totals, the piece number and the edits; each search runs
// its statement with the screen's values bound, never written into it.
#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "framework/TDataSet.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TNumEdit.h"
#include "tests/station/CapturaFixture.h"

namespace {

class TSelecoesNaTela : public TCapturaBalanca {
 protected:
  static QStringList Itens(QComboBox* combo) {
    QStringList itens;
    for (int i = 0; i < combo->count(); ++i) itens << combo->itemText(i);
    return itens;
  }
  // The statement the search dialog ran, as one line.
  static QString Statement(QDialog& d) {
    return static_cast<TF_PesquisaGlobal5&>(d).Query->SQL().join(QLatin1Char(' '));
  }
};

TEST_F(TSelecoesNaTela, TheClassificationListsHoldWhatTheUserMayWeigh) {
  // Bubalino only through a lot of another user: not this user's species.
  Sql(QStringLiteral("delete from terva_pcp.parametro_lote_especie where id_especie_gado = 2;"
                     "insert into terva_pcp.parametro_lote_especie values (3, 2);"
                     "delete from terva_pcp.parametro_lote_usuario where id_parametro_lote = 3 and usuario <> 'SUPERVISOR'"));
  TSimuladorBalanca balanca({Quadro(1, true)});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  EXPECT_EQ(Itens(tela.DBLookupComboBox1), QStringList{QStringLiteral("Bovino")});
  EXPECT_EQ(tela.DBLookupComboBox1->currentData().toInt(), 1);
  EXPECT_EQ(tela.DBLookupComboBox2->count(), Valor(QStringLiteral("select count(*) from terva_pec.tipificacao_gado")).toInt());
  EXPECT_EQ(tela.DBLookupComboBox3->count(), Valor(QStringLiteral("select count(*) from terva_pec.qualidade_carcaca")).toInt());
}

// The combo offers the station's orders, the rows the screen records
// against: the started orders of the day (order 15 of a table programmed
// yesterday among them), and the order opened from the list even when its
// own date is another day's, chosen.
TEST_F(TSelecoesNaTela, TheComboOffersTheRowsTheScreenRecordsAgainst) {
  Sql(QStringLiteral("update terva_pcp.tabela_pcp set data_programacao = data_programacao - interval '1 day' where id_tabela_pcp = 6;"
                     "update terva_pcp.ordem_producao set data = data - interval '1 day' where id_ordem_producao = 3"));
  TSimuladorBalanca balanca({Quadro(1, true)});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  EXPECT_FALSE(Ordens().contains(15));
  const TDataSet& ordens = *tela.Q_OrdemProducao;
  const int campo = ordens.IndiceCampo(QStringLiteral("ID_ORDEM_PRODUCAO"));
  QList<int> linhas, oferecidas;
  for (int i = 0; i < ordens.Linhas(); ++i) linhas << ordens.ValorNaLinha(i, campo).toInt();
  for (int i = 0; i < tela.cmbOrdemProducao->count(); ++i) oferecidas << tela.cmbOrdemProducao->itemData(i).toInt();
  EXPECT_EQ(oferecidas, linhas);
  EXPECT_EQ(oferecidas, (QList<int>{1, 2, 3, 4, 5, 6, 15}));
  EXPECT_EQ(tela.cmbOrdemProducao->currentData().toInt(), 3);
  EXPECT_EQ(ordens.Valor(QStringLiteral("ID_ORDEM_PRODUCAO")).toInt(), 3);
}

// Another order chosen in the combo: the list's row, the totals, the piece
// number follow; in this stock version the product edit opens only where
// the order lets the operator choose the product.
TEST_F(TSelecoesNaTela, ChoosingAnotherOrderMovesTheRowsTheTotalsAndThePieceNumber) {
  Sql(QStringLiteral("insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto, "
                     "peso, data_movimento) select 90000 + n, 4, n, 204, 2.5, now() from generate_series(1, 7) n"));
  struct {
    const char* caso;
    const char* reclassifica;
    bool produtoEditavel;
  } casos[] = {{"product given by the order", "0", false}, {"reclassification", "1", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Sql(QStringLiteral("update terva_pcp.parametros set reclas_produtos_entr_desossa = %1").arg(QLatin1String(c.reclassifica)));
    TSimuladorBalanca balanca({Quadro(1, true)});
    TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
    // No product typed: the order's own product is in force.
    tela.Edit3->clear();
    EXPECT_TRUE(tela.cmbOrdemProducao->currentText().startsWith(QStringLiteral("OP: 1 -  Produto: 2003")))
        << tela.cmbOrdemProducao->currentText().toStdString();
    EXPECT_EQ(tela.cmbOrdemProducao->currentData().toInt(), 3);
    EXPECT_EQ(tela.Edit1->text(), QStringLiteral("1"));

    tela.cmbOrdemProducao->setFocus();
    QTest::keyClick(tela.cmbOrdemProducao, Qt::Key_Down);
    EXPECT_EQ(tela.cmbOrdemProducao->currentData().toInt(), 4);
    EXPECT_EQ(lista_->Q_PesagemDesossa->Valor(QStringLiteral("ID_ORDEM_PRODUCAO")).toInt(), 4);
    EXPECT_EQ(tela.Edit1->text(), QStringLiteral("8"));
    EXPECT_EQ(tela.totais.Q_Principal().Linhas(), 7);
    // The product block follows the product in force: the order's own while none is typed.
    const QString produto = tela.Edit3->text().isEmpty() ? QStringLiteral("2004") : tela.Edit3->text();
    EXPECT_EQ(tela.pnlTotalProduto.qtdeRegistrada->text(),
              FormataQuantidade(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa d join "
                                                     "terva_pcp.ordem_producao o using (id_ordem_producao) join "
                                                     "terva_ven.produto p on p.sequencial_produto = o.sequencial_produto "
                                                     "where o.id_tabela_pcp = 1 and p.codigo_produto = '%1'")
                                          .arg(produto))
                                    .toDouble()));
    EXPECT_TRUE(tela.Edit3->text().isEmpty() || c.produtoEditavel);
    EXPECT_EQ(tela.Edit3->isReadOnly(), !c.produtoEditavel);
    EXPECT_EQ(tela.SpeedButton1->isEnabled(), c.produtoEditavel);
    EXPECT_EQ(tela.Panel_Etiqueta->isVisibleTo(&tela), !c.produtoEditavel);
    detalhe_.reset();
  }
}

TEST_F(TSelecoesNaTela, TheProductSearchBindsTheOrdersIdsAndItsChoiceIsTheProduct) {
  Sql(QStringLiteral("update terva_pcp.parametros set reclas_produtos_entr_desossa = 1"));
  TSimuladorBalanca balanca({Quadro(1, true)});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  QString statement;
  int linhas = -1;
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& d) {
    auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(d);
    statement = Statement(d);
    linhas = pesquisa.Query->Linhas();
    pesquisa.Word_Search->setText(QStringLiteral("maminha"));
    pesquisa.B_Localiza->click();  // one row: confirmed at once
    return d.result();
  });
  QTest::mouseClick(tela.SpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(statement.contains(QStringLiteral(":ID_TABELA_PCP"))) << statement.toStdString();
  EXPECT_FALSE(statement.contains(QRegularExpression(QStringLiteral("ID_TABELA_PCP = \\d")))) << statement.toStdString();
  EXPECT_EQ(linhas, Valor(QStringLiteral("select count(distinct sequencial_produto) from terva_pcp.ordem_producao "
                                         "where id_tabela_pcp = 1"))
                        .toInt() +
                        Valor(QStringLiteral("select count(*) from terva_ven.produto p where coalesce(romaneio_composicao, 0) = 0 "
                                             "and (select count(*) from terva_ven.composicao c where c.sequencial_produto = "
                                             "p.sequencial_produto) = 1"))
                            .toInt());
  EXPECT_EQ(tela.Edit3->text(), QStringLiteral("2004"));
  EXPECT_EQ(tela.Label13->text(), QStringLiteral("Maminha"));
  EXPECT_FALSE(tela.v_erro);
}

// Stock version 1 with yield control: F3 in the lot edit searches the user's
// lots of the chosen species and the row's family, and the lot found is in force.
TEST_F(TSelecoesNaTela, F3InTheLotEditSearchesTheUsersLotsAndTheChoiceIsInForce) {
  Sql(QStringLiteral("update terva.config_terva set versao_controle_estoque = 1, utiliza_rendimento = 1"));
  TSimuladorBalanca balanca({Quadro(1, true)});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_TRUE(tela.SpeedButton12->isEnabled());
  QString statement;
  QStringList lotes;
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& d) {
    auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(d);
    statement = Statement(d);
    for (int i = 0; i < pesquisa.Query->Linhas(); ++i) lotes << pesquisa.Query->ValorNaLinha(i, 0).toString();
    pesquisa.Word_Search->setText(QStringLiteral("lote exp"));
    pesquisa.B_Localiza->click();
    return d.result();
  });
  tela.Edit4->setFocus();
  QTest::keyClick(tela.Edit4, Qt::Key_F3);
  EXPECT_TRUE(statement.contains(QStringLiteral(":usuario")));
  EXPECT_FALSE(statement.contains(QLatin1Char('\'') + tela.Usuario_conectado)) << statement.toStdString();
  lotes.sort();
  // Lot 900 lists the species but not the family of the table (1).
  EXPECT_EQ(lotes, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
  EXPECT_EQ(tela.Edit4->text(), QStringLiteral("002"));
  EXPECT_EQ(tela.Label16->text(), QStringLiteral("Lote Exportação UE"));
  EXPECT_DOUBLE_EQ(tela.id_parametro_lote, 2);
}

}  // namespace

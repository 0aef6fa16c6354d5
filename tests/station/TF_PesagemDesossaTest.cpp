// The production entry list against the demo plant.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "station/ModeloOrdensProducao.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "stops/TF_ControleParadaProducao.h"
#include "tests/station/EstacaoFixture.h"

namespace {

using Col = TModeloOrdensProducao;
using TListaEntrada = TEstacaoNoBanco;

TEST_F(TListaEntrada, OpensOnTheDefaultLineWithTodaysOrders) {
  TF_PesagemDesossa& lista = AbreLista();
  EXPECT_EQ(lista.NomeTerminal, QStringLiteral("DEMO-DESOSSA"));
  EXPECT_EQ(lista.DBLookupComboBox2->currentText(), QStringLiteral("Desossa Bovinos - Linha 1"));
  EXPECT_EQ(lista.AdrockDateTimeEdit1->date(), QDate::currentDate());
  // Tables 1, 2 and 6 of line 1 are today's, by priority; table 5 is yesterday's.
  EXPECT_EQ(Ordens(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 15}));
  // Iniciar follows the rows found: it is enabled here because the search returned orders, and the
  // situation test below shows it disabled on an empty list.
  EXPECT_TRUE(lista.btnIniciar->isEnabled());
  EXPECT_FALSE(lista.pnlFiltraSituacao->isVisibleTo(&lista));
  EXPECT_FALSE(lista.cmbProcessos->isVisibleTo(&lista));
  // The scale row of this terminal was found, which also gives the three decimals checked below. A
  // terminal without such a row gets false and two decimals.
  EXPECT_TRUE(lista.parametro_balanca);
  EXPECT_EQ(lista.AliasTerminal, QStringLiteral("Desossa 01"));
  EXPECT_EQ(lista.numero_decimais, 3);
  EXPECT_TRUE(lista.pnlParar->isVisibleTo(&lista));
  // Line 1 is of type 'D': no grouping, "O. P." and the slaughter columns shown.
  EXPECT_FALSE(lista.cxGrid1DBBandedTableView1->Agrupado());
  EXPECT_FALSE(lista.cxGrid1->isColumnHidden(Col::colOP));
  EXPECT_FALSE(lista.cxGrid1->isColumnHidden(Col::colDataAbate));
  EXPECT_TRUE(lista.cxGrid1->isColumnHidden(Col::colSituacaoOp));
  EXPECT_FALSE(lista.B_EncerrarOP->isVisibleTo(&lista));
  EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
}

TEST_F(TListaEntrada, RealizadaSumsKilogramsOrCountsWeighingsByTheOrdersUnit) {
  // Order 1 keeps its unit and sums 10 + 12 + 0 = 22. Order 2 is switched to 'UN' and counts its
  // three weighings, the one with zero weight included. Old weighings of these orders are deleted
  // first, as they would add to both figures.
  Sql(QStringLiteral("delete from terva_pec.pesagem_desossa where id_ordem_producao in (1, 2, 6);"
                     "insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, peso, id_local_producao)"
                     " values (9001, 1, 1, 10, 0), (9002, 1, 2, 12, 0), (9003, 1, 3, 0, 0),"
                     "        (9004, 2, 1, 10, 0), (9005, 2, 2, 12, 0), (9006, 2, 3, 0, 0);"
                     "update terva_pcp.ordem_producao set codigo_unidade_medida = 'UN' where id_ordem_producao = 2"));
  TF_PesagemDesossa& lista = AbreLista();
  TModeloOrdensProducao& modelo = *lista.cxGrid1DBBandedTableView1;
  // Rows follow the list order, so 0, 1 and 2 are orders 1, 2 and 3. Order 3 has no weighings and
  // must show 0, not an empty cell.
  EXPECT_EQ(modelo.data(modelo.IndiceDaLinha(0, Col::colRealizada)).toString(), QStringLiteral("22"));
  EXPECT_EQ(modelo.data(modelo.IndiceDaLinha(1, Col::colRealizada)).toString(), QStringLiteral("3"));
  EXPECT_EQ(modelo.data(modelo.IndiceDaLinha(2, Col::colRealizada)).toString(), QStringLiteral("0"));
  // The footer adds the column as shown, whatever the units: 22 kilograms and 3 pieces give 25.
  EXPECT_EQ(modelo.Rodape(Col::colRealizada), QStringLiteral("25"));
  // 150 + 400 + 350 + 120 + 200 + 300 + 500 + 450 + 250 programmed, and the
  // 3,000 kg of the rail order whose hind quarters are read and quartered.
  EXPECT_EQ(modelo.Rodape(Col::colProgramada), QStringLiteral("5,720"));
}

TEST_F(TListaEntrada, SituationBoxesOfAnIndustrialLineFilterTheOrders) {
  // A third table of line 2 that production control has not started.
  Sql(QStringLiteral("insert into terva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao,"
                     " data_programacao, situacao, operacao, origem, prioridade) values"
                     " (70, 2, 1, 'Porcionados', current_date, 'A', 'D', 'D', 3);"
                     "insert into terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa,"
                     " sequencial_produto, quantidade, codigo_unidade_medida, situacao, id_procedencia, id_processo)"
                     " values (70, 70, 1, 201, 10, 'KG', 'P', 1, 2)"));
  TF_PesagemDesossa& lista = AbreLista();
  lista.SelecionaLinha(1);
  ASSERT_TRUE(lista.pnlFiltraSituacao->isVisibleTo(&lista));
  ASSERT_TRUE(lista.cmbProcessos->isVisibleTo(&lista));
  // Every process of the line, not only the first one.
  lista.cmbProcessos->setVisible(false);
  // The boxes choose by the state of the table: order 10 belongs to the deactivated table 3,
  // orders 11 and 12 to the active table 4, and order 70 to the table not yet started. With no box
  // ticked the list is empty, not unfiltered.
  struct {
    bool programada, ativa, desativada;
    QList<int> ordens;
  } casos[] = {
      {false, true, true, {10, 11, 12}},   // the defaults: table 3 deactivated, table 4 active
      {false, true, false, {11, 12}},
      {false, false, true, {10}},
      {true, false, false, {70}},
      {true, true, true, {10, 11, 12, 70}},
      {false, false, false, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.programada << c.ativa << c.desativada);
    // All three boxes are set in every row, so no case depends on what the one before it left
    // ticked.
    lista.chkProgramada->setChecked(c.programada);
    lista.chkIniciado->setChecked(c.ativa);
    lista.chkEncerrada->setChecked(c.desativada);
    // The search is run explicitly after the boxes are set, so the rows compared belong to the
    // complete combination and not to one half changed.
    lista.B_LocalizaClick();
    QList<int> ordens = Ordens();
    // Sorted because only the set of orders is compared here; their order by priority is covered
    // by the opening test.
    std::sort(ordens.begin(), ordens.end());
    EXPECT_EQ(ordens, c.ordens);
    EXPECT_EQ(lista.btnIniciar->isEnabled(), !c.ordens.isEmpty());
  }
  // Type 'I': grouped by production table, "Finalizar" and the order situation shown.
  for (QCheckBox* c : {lista.chkProgramada, lista.chkIniciado, lista.chkEncerrada}) c->setChecked(true);
  lista.B_LocalizaClick();
  EXPECT_TRUE(lista.cxGrid1DBBandedTableView1->Agrupado());
  EXPECT_TRUE(lista.B_EncerrarOP->isVisibleTo(&lista));
  EXPECT_TRUE(lista.cxGrid1->isColumnHidden(Col::colOP));
  EXPECT_FALSE(lista.cxGrid1->isColumnHidden(Col::colSituacaoOp));
  EXPECT_FALSE(lista.cxGrid1->isColumnHidden(Col::colUnidade));
  // One group for each production table, not for each order: tables 3, 4 and 70 hold four orders
  // in three groups.
  EXPECT_EQ(lista.cxGrid1DBBandedTableView1->Grupos(), 3);
}

// The process combo is left visible here, so its first entry takes part in the search. Orders 11
// and 12 pass the default situation boxes, as the test above shows, and are missing only because
// of the process.
TEST_F(TListaEntrada, TheFirstProcessOfALineWithStepsFiltersItsOrders) {
  TF_PesagemDesossa& lista = AbreLista();
  lista.SelecionaLinha(1);
  lista.B_LocalizaClick();
  EXPECT_EQ(lista.ProcessoSelecionado(), 2);
  EXPECT_EQ(Ordens(), (QList<int>{10}));
}

TEST_F(TListaEntrada, ADateAfterTheServersIsRefused) {
  TF_PesagemDesossa& lista = AbreLista();
  // The answer is queued before the date changes, because the change itself raises the message.
  dialogos.RespondeMensagem(QMessageBox::Ok);
  // Setting the date is enough to start the search; no button is pressed in this test.
  lista.AdrockDateTimeEdit1->setDate(QDate::currentDate().addDays(1));
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("Data ordem não pode ser maior que a atual !")});
  // The refused search leaves the previous day's rows alone.
  EXPECT_EQ(Ordens().size(), 10);
  lista.AdrockDateTimeEdit1->setDate(QDate::currentDate().addDays(-1));
  // Going back a day is accepted and replaces the rows with the orders of yesterday's table.
  EXPECT_EQ(Ordens(), (QList<int>{13, 14}));
}

TEST_F(TListaEntrada, TerminalControlShowsOnlyTheOrdersOfThisTerminal) {
  // Only the links of orders 3 and 8 to a terminal are removed; the orders themselves stay. With
  // control by terminal on, that alone takes them out of the ten rows of the day.
  Sql(QStringLiteral("update terva_pcp.parametros set controla_producao_terminal = 1;"
                     "delete from terva_pcp.ordem_producao_terminal where id_ordem_producao in (3, 8)"));
  TF_PesagemDesossa& lista = AbreLista();
  EXPECT_EQ(Ordens(), (QList<int>{1, 2, 4, 5, 6, 7, 9, 15}));
  EXPECT_TRUE(lista.txtTerminal->isVisibleTo(&lista));
  EXPECT_EQ(lista.txtTerminal->text(), QStringLiteral("Desossa 01"));
  // Another terminal has no scale row and sees nothing.
  lista.NomeTerminal = QStringLiteral("OUTRO-TERMINAL");
  // The scale settings are read again with this search, so the changed terminal name affects both
  // the rows and the parameters checked below.
  lista.B_LocalizaClick();
  EXPECT_TRUE(Ordens().isEmpty());
  EXPECT_FALSE(lista.parametro_balanca);
  // Without a scale row the screen falls back to two decimals, where this station's own row gives
  // three.
  EXPECT_EQ(lista.numero_decimais, 2);
}

TEST_F(TListaEntrada, EncerrarClosesAnOpenOrderAfterTheReleaseLogin) {
  TF_PesagemDesossa& lista = AbreLista();
  // Stands in for the person releasing the closure and serves both attempts below. The cast holds
  // because the answer is queued under the name of this very dialog.
  const auto libera = [](QDialog& d) {
    auto& login = static_cast<TF_LoginLiberacaoPesagemDesossa&>(d);
    // The environment variables take precedence when set; the fixed text is used only in their
    // absence. The same goes for the next field.
    login.Edit1->setText(qEnvironmentVariable("DEBONING_SUPERVISOR_USER", QStringLiteral("supervisor")));
    login.Edit2->setText(qEnvironmentVariable("DEBONING_SUPERVISOR_PASSWORD", QStringLiteral("supervisor")));
    // The dialog's own button is clicked, so its real check of user and password decides the
    // result that is returned.
    login.SpeedButton2->click();
    return login.result();
  };
  SelecionaOrdem(2);
  dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), libera);
  lista.B_Encerra->click();
  // Closing moves the order from 'P' to 'A', and the log line checked next keeps the earlier
  // situation in its text.
  EXPECT_EQ(Valor(QStringLiteral("select situacao from terva_pcp.ordem_producao where id_ordem_producao = 2")).toString(),
            QStringLiteral("A"));
  EXPECT_EQ(Valor(QStringLiteral("select descricao from terva_pec.pesagem_desossa_log where id_ordem_producao = 2")).toString(),
            QStringLiteral("ENCERRAMENTO MANUAL - SITUACAO ANTERIOR: P "));
  EXPECT_EQ(Valor(QStringLiteral("select username from terva_pec.pesagem_desossa_log where id_ordem_producao = 2")).toString(),
            QStringLiteral("SUPERVISOR"))
      << "the log names who released, not the station's login";
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());

  // The list is not searched again: the row still says 'P' until it is.
  lista.B_LocalizaClick();
  // The order is selected again after the search, so that the second click acts on order 2 and not
  // on whichever row is current in the new list.
  SelecionaOrdem(2);
  EXPECT_TRUE(lista.b_imprime->isEnabled());
  dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), libera);
  // Only the second attempt has a message to answer: the order is already closed in the database,
  // and the screen refuses it.
  dialogos.RespondeMensagem(QMessageBox::Ok);
  lista.B_Encerra->click();
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("Ordem Já Encerrada ou Finalizada Automaticamente!")});
  // Still the single row of the first closure; a refused attempt leaves no trace in the log.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa_log where id_ordem_producao = 2")).toInt(), 1);
}

TEST_F(TListaEntrada, EncerrarWithAWrongPasswordChangesNothing) {
  TF_PesagemDesossa& lista = AbreLista();
  SelecionaOrdem(3);
  dialogos.Responde(QStringLiteral("F_LoginLiberacaoPesagemDesossa"), [](QDialog& d) {
    auto& login = static_cast<TF_LoginLiberacaoPesagemDesossa&>(d);
    login.Edit1->setText(QStringLiteral("supervisor"));
    login.Edit2->setText(QStringLiteral("errada"));
    login.SpeedButton2->click();
    return login.result();
  });
  lista.B_Encerra->click();
  // Both effects are checked, since a failed login may neither change the situation nor write a
  // log row.
  EXPECT_EQ(Valor(QStringLiteral("select situacao from terva_pcp.ordem_producao where id_ordem_producao = 3")).toString(),
            QStringLiteral("P"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa_log where id_ordem_producao = 3")).toInt(), 0);
}

TEST_F(TListaEntrada, IniciarOpensTheWeighingScreenOnTheSelectedOrder) {
  TF_PesagemDesossa& lista = AbreLista();
  SelecionaOrdem(3);
  // Filled inside the answer, because the weighing screen exists only while it is shown; after the
  // click its global pointer is null again.
  QString ordemNaTela;
  dialogos.Responde(QStringLiteral("F_PesagemDesossaDetalhe"), [&](QDialog& d) {
    // The dialog shown and the global pointer must be the same object, as the checks that follow
    // read the screen through the pointer.
    EXPECT_EQ(&d, F_PesagemDesossaDetalhe);
    ordemNaTela = F_PesagemDesossaDetalhe->txtOrdemProducao->text();
    EXPECT_EQ(F_PesagemDesossaDetalhe->numero_carcaca, 1);
    EXPECT_EQ(F_PesagemDesossaDetalhe->Edit1->text(), QStringLiteral("1"));
    return int(QDialog::Accepted);
  });
  lista.btnIniciar->click();
  // The screen shows the order's number, which is 1, and not its id, which is 3.
  EXPECT_EQ(ordemNaTela, QStringLiteral("1"));
  EXPECT_EQ(F_PesagemDesossaDetalhe, nullptr);
  // Table 2 is only programmed: refused, no screen.
  SelecionaOrdem(7);
  dialogos.RespondeMensagem(QMessageBox::Ok);
  // A double click on the row takes the same path as Iniciar and must meet the same refusal. The
  // signal is emitted directly, so no mouse position is needed.
  emit lista.cxGrid1->doubleClicked(lista.cxGrid1->currentIndex());
  // Still only the opening from the first half: the refusal comes before a second weighing screen
  // is shown.
  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_PesagemDesossaDetalhe")});
  EXPECT_EQ(dialogos.Mensagens(),
            QStringList{QStringLiteral("Operação não permitida! Esta Ordem de Produção não foi iniciada pelo Controle "
                                       "da Produção. ")});
}

TEST_F(TListaEntrada, FinalizarEndsTheEntryOfAnActiveTableUnlessItChangedMeanwhile) {
  TF_PesagemDesossa& lista = AbreLista();
  lista.SelecionaLinha(1);
  // Hiding the combo takes the process out of the search; otherwise only order 10 would be listed
  // and order 11 could not be selected.
  lista.cmbProcessos->setVisible(false);
  lista.B_LocalizaClick();
  // The row is loaded while the period of table 4 is still open. The update that follows happens
  // behind the list's back, so the screen goes on with a state that no longer holds.
  SelecionaOrdem(11);
  // Someone else switched table 4 off meanwhile: warned, refreshed, nothing ended.
  Sql(QStringLiteral("update terva_pcp.historico_horas_tabela_pcp set data_fim = localtimestamp where id_tabela_pcp = 4"));
  // Answers are used in the order they are queued: Yes to the question whether to finish, then Ok
  // to the warning that the table changed.
  dialogos.RespondeMensagem(QMessageBox::Yes);
  dialogos.RespondeMensagem(QMessageBox::Ok);
  lista.B_EncerrarOP->click();
  // Must stop the test if a message is missing, because the next line reads the second one by
  // index.
  ASSERT_EQ(dialogos.Mensagens().size(), 2);
  EXPECT_TRUE(dialogos.Mensagens()[1].contains(QStringLiteral("pode ter sido alterada por outro programa")));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 4")).toInt(), 1);

  // Opens the period again, so that the second half starts from an active table as the first one
  // did.
  Sql(QStringLiteral("update terva_pcp.historico_horas_tabela_pcp set data_fim = null where id_tabela_pcp = 4"));
  // With deactivated tables filtered out, finishing table 4 must make order 11 disappear, which
  // the last check relies on.
  lista.chkEncerrada->setChecked(false);
  lista.B_LocalizaClick();
  SelecionaOrdem(11);
  // Drops the two messages already recorded, so the count below covers this attempt only: one
  // question and no warning.
  dialogos.Limpa();
  dialogos.RespondeMensagem(QMessageBox::Yes);
  lista.B_EncerrarOP->click();
  EXPECT_EQ(dialogos.Mensagens().size(), 1);
  // The reason is written to the existing history row of the table, the one whose end was null.
  EXPECT_EQ(Valor(QStringLiteral("select motivo_parada from terva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 4")).toString(),
            QStringLiteral("Produção Finalizada"));
  // Searched again: table 4 is deactivated now and the filter hides it.
  EXPECT_FALSE(Ordens().contains(11));
}

TEST_F(TListaEntrada, PararRecordsAStopOfTheSelectedTable) {
  TF_PesagemDesossa& lista = AbreLista();
  SelecionaOrdem(1);
  // The answer to the stop dialog is prepared before the click, as with the other dialogs.
  RespondeParada();
  lista.btnParar->click();
  // The end time must be filled as well: the stop is recorded as finished, under this terminal's
  // name.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.controle_parada_producao where id_tabela_pcp = 1"
                                 " and estacao_trabalho = 'DEMO-DESOSSA' and data_hora_final is not null")).toInt(), 1);
  // Table 2 has no weighing at this terminal: no active order, no stop.
  SelecionaOrdem(7);
  dialogos.RespondeMensagem(QMessageBox::Ok);
  lista.btnParar->click();
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("ATENÇÃO! Não existe Ordem de Produção Ativa.")});
  // The refusal comes before anything is written, so table 2 has no stop at all, not even an open
  // one.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.controle_parada_producao where id_tabela_pcp = 2")).toInt(), 0);
}

}  // namespace

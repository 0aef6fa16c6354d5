// F5 on the weighing screen with the scale and label printer simulators over
// real sockets: a stable piece becomes a weighing with its label at the
// printer; a printer or a database that fails leaves no weighing behind and
// the screen goes on.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/TF_Mensagem.h"
#include "framework/TNumEdit.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "station/GravacaoPesagem.h"
#include "tests/station/ConfirmacaoFixture.h"

namespace {

TEST_F(TConfirmacaoNaTela, AStablePieceIsRecordedShownAndItsLabelPrinted) {
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  const QString restanteAntes = tela.pnlTotalOP.pesoRegistrado->text();
  QSignalSpy confirmada(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  tela.SpeedButton10->click();
  ASSERT_TRUE(confirmada.wait(10000));
  EXPECT_EQ(confirmada.takeFirst().value(0).toDouble(), 9.2);
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select peso from terva_pec.pesagem_desossa where id_ordem_producao = 3")).toDouble(),
            9.2);
  EXPECT_TRUE(tela.Label28->isVisibleTo(&tela));
  EXPECT_EQ(tela.Label28->text(), QStringLiteral("Peso Confirmado!"));
  // The species, typification and quality chosen on the screen go with it.
  const QString classificacao = Valor(QStringLiteral("select concat_ws('|', id_especie_gado, id_tipificacao_gado, "
                                                     "id_qualidade_carcaca) from terva_pec.pesagem_desossa "
                                                     "where id_ordem_producao = 3")).toString();
  EXPECT_FALSE(tela.DBLookupComboBox1->currentData().isNull());
  EXPECT_EQ(classificacao, QStringList({tela.DBLookupComboBox1->currentData().toString(),
                                         tela.DBLookupComboBox2->currentData().toString(),
                                         tela.DBLookupComboBox3->currentData().toString()})
                               .join(QLatin1Char('|')));
  EXPECT_EQ(tela.Edit1->text(), QStringLiteral("2"));  // the next piece's number
  EXPECT_NE(tela.pnlTotalOP.pesoRegistrado->text(), restanteAntes);
  EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(dialogos.Sons().value(dialogos.Sons().size() - 1), TSom::Ok);
  // The label at the printer is the one the screen keeps, and it names the
  // weighing: with no box of its own, by the weighing's id (a number no box
  // and no other weighing has), with product, order, slaughter and net weight.
  EXPECT_EQ(Trabalhos(), 1);
  EXPECT_EQ(PrimeiroTrabalho(), tela.ultimaEtiqueta_);
  const QByteArray id =
      Valor(QStringLiteral("select id_pesagem_desossa::bigint from terva_pec.pesagem_desossa where id_ordem_producao = 3"))
          .toByteArray();
  const QByteArray abate = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains("^FDQA,CX:DS" + id + ";PR:2003;OP:3;AB:" + abate + ";"))
      << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains(";PL:9.200^FS")) << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains("^FDDS" + id + "^FS")) << tela.ultimaEtiqueta_.toStdString();

}

// The weighing screen needs no list: built from the station's context alone,
// it records a stable piece against the order, line and address the context
// names and prints the line's label; what the list follows (the table worked
// on, a stop asked for with Alt+F12) goes out as signals.
TEST_F(TConfirmacaoNaTela, TheScreenWorksFromTheStationContextAloneWithoutAList) {
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set ip_porta = %1 where id_parametro_balanca_item = 1")
          .arg(balanca.Porta()));
  ASSERT_EQ(F_PesagemDesossa, nullptr);
  const auto linha = [this](const char* coluna) {
    return Valor(QStringLiteral("select %1 from terva_pcp.linha_producao where id_linha_producao = 1")
                     .arg(QLatin1String(coluna)));
  };
  TContextoEstacao contexto;
  contexto.dataDesossa = Valor(QStringLiteral("select t.data_programacao from terva_pcp.tabela_pcp t join "
                                              "terva_pcp.ordem_producao o using (id_tabela_pcp) where o.id_ordem_producao = 3"))
                             .toDate();
  contexto.terminal = QStringLiteral("DEMO-DESOSSA");
  contexto.idOrdemProducao = 3;
  contexto.utilizaControleParadas = true;
  contexto.linha.idLinhaProducao = 1;
  contexto.linha.codigoEmpresa = linha("codigo_empresa");
  contexto.linha.codigoAlmoxarifadoProducao = linha("codigo_almoxarifado_producao");
  contexto.linha.idEnderecoAlmoxarifado = linha("id_endereco_almoxarifado");
  contexto.linha.formaEntradaPadrao = QStringLiteral("B");
  contexto.linha.localizaOpSaidProdCodbarra = 1;
  contexto.linha.idLayoutEtqEntradaDesossa = linha("id_layout_etq_entrada_desossa");
  contexto.linha.etiquetaAtiva = Valor(QStringLiteral("select e.ativo from terva_ven.layout_exp e join terva_pcp.linha_producao l "
                                                      "on l.id_layout_etq_entrada_desossa = e.id_layout_exp "
                                                      "where l.id_linha_producao = 1"));
  detalhe_ = std::make_unique<TF_PesagemDesossaDetalhe>(contexto);
  TF_PesagemDesossaDetalhe& tela = *detalhe_;
  F_PesagemDesossaDetalhe = &tela;
  QSignalSpy tabela(&tela, &TF_PesagemDesossaDetalhe::TabelaEmProducao);
  QSignalSpy parada(&tela, &TF_PesagemDesossaDetalhe::ParadaSolicitada);
  QSignalSpy confirmada(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  tela.setAttribute(Qt::WA_DontShowOnScreen);
  tela.show();
  tela.Edit3->setText(QStringLiteral("2003"));
  tela.SpeedButton10->click();
  ASSERT_TRUE(confirmada.wait(10000)) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|', peso, id_endereco_almoxarifado, forma_entrada) "
                                 "from terva_pec.pesagem_desossa where id_ordem_producao = 3"))
                .toString(),
            QStringLiteral("9.200|%1|B").arg(linha("id_endereco_almoxarifado").toInt()));
  EXPECT_EQ(Trabalhos(), 1);
  EXPECT_EQ(PrimeiroTrabalho(), tela.ultimaEtiqueta_);
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains(";PR:2003;OP:3;")) << tela.ultimaEtiqueta_.toStdString();
  const double tabelaDaOrdem =
      Valor(QStringLiteral("select id_tabela_pcp from terva_pcp.ordem_producao where id_ordem_producao = 3")).toDouble();
  ASSERT_FALSE(tabela.isEmpty());
  EXPECT_EQ(tabela.last().value(0).toDouble(), tabelaDaOrdem);
  QTest::keyClick(&tela, Qt::Key_F12, Qt::AltModifier);
  ASSERT_EQ(parada.size(), 1);
  EXPECT_EQ(parada.first().value(0).toDouble(), tabelaDaOrdem);
}

// Opened from the list, the stop asked for on the weighing screen (Alt+F12)
// is the list's stop control's, for the table of the order on the screen.
TEST_F(TConfirmacaoNaTela, AStopAskedOnTheScreenIsRecordedByTheListForTheOrdersTable) {
  TSimuladorBalanca balanca({Quadro(0, true)});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  RespondeParada();
  QTest::keyClick(&tela, Qt::Key_F12, Qt::AltModifier);
  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_ControleParadaProducao")});
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.controle_parada_producao p join terva_pcp.ordem_producao o "
                                 "using (id_tabela_pcp) where o.id_ordem_producao = 3 and p.estacao_trabalho = 'DEMO-DESOSSA' "
                                 "and p.data_hora_final is not null"))
                .toInt(),
            1);
}

TEST_F(TConfirmacaoNaTela, AWeighingInAContainerRecordsTheContainerAndItsNet) {
  auto impressora = Impressora();
  // The product edit open at the scale; order 3's product weighed in a container.
  Sql(QStringLiteral("update terva_pcp.parametros set reclas_produtos_entr_desossa = 1;"
                     "update terva_ven.produto set utiliza_recipiente_industrial = 1 where codigo_produto = '2003'"));
  // 17.5 kg gross in the 12.5 kg cart, the list's lowest code: a piece of 5 kg.
  TSimuladorBalanca balanca({Quadro(17.5, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  tela.Edit3->clear();
  tela.CheckBox1->setChecked(false);  // confirmed by F5 once the container is chosen
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("17.500"); }));
  Digita(tela.Edit3, QStringLiteral("2003"));
  ASSERT_TRUE(EsperaAte([&] { return tela.Label22->text() == QLatin1String("5.000"); })) << tela.Label22->text().toStdString();
  QTest::keyClick(&tela, Qt::Key_F5);
  ASSERT_TRUE(EsperaAte([&] { return tela.DBGrid1->model()->rowCount() == 1; }))
      << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|', d.peso, r.codigo, d.peso_recipiente, d.qtde_vara) "
                                 "from terva_pec.pesagem_desossa d join terva_pcp.recipiente_industrial r "
                                 "using (id_recipiente_industrial) where d.id_ordem_producao = 3"))
                .toString(),
            QStringLiteral("5.000|CI|12.500|0.000"));
}

// A printer that takes nothing (a refused connection). One that took part of
// the label may have printed it: that weighing stays, with a second copy
// (the recorder's own tests).
TEST_F(TConfirmacaoNaTela, APrinterThatFailsLeavesNoWeighingAndThePieceIsRecordedOnceItIsBack) {
  const QStringList falhas[] = {{QStringLiteral("--refuse")}};
  for (const QStringList& falha : falhas) {
    SCOPED_TRACE(falha.join(QLatin1Char(' ')).toStdString());
    auto impressora = Impressora(falha);
    TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("100")});
    TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
    QList<int> fontes;
    for (int i = 0; i < 50; ++i)
      dialogos.Responde(QStringLiteral("F_Mensagem"), [&](QDialog& d) {
        fontes << static_cast<TF_Mensagem&>(d).lblPnlMsg->font().pointSize();
        return int(mrOk);
      });
    tela.SpeedButton10->click();
    ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }, 15000));
    // In large type, the Part's reason, what to check and that nothing was kept.
    const QString texto = dialogos.TextosExibidos().value(0);
    EXPECT_TRUE(texto.contains(QStringLiteral("impressora !\r") + kVerifiqueImpressora + QStringLiteral("\r") +
                               kErroConfirmacao))
        << texto.toStdString();
    EXPECT_EQ(fontes.value(0), 24);
    EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << "no small system box";
    EXPECT_TRUE(dialogos.Sons().contains(TSom::Erro));
    EXPECT_TRUE(tela.lblStatusImpressora->text().contains(QStringLiteral("FALHOU")))
        << tela.lblStatusImpressora->text().toStdString();
    EXPECT_EQ(PesagensDaOrdem3(), 0);
    EXPECT_EQ(Trabalhos(), 0);
    EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 0);
    EXPECT_FALSE(tela.Label28->isVisibleTo(&tela));

    // The printer back: the piece still on the scale is recorded once.
    QSignalSpy confirmada(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
    impressora = Impressora();
    tela.F_Impressora->ComboBox1->setCurrentText(QStringLiteral("tcp://127.0.0.1:%1").arg(impressora->Porta()));
    ASSERT_TRUE(confirmada.wait(15000));
    EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(PesagensDaOrdem3(), 1);
    EXPECT_EQ(Trabalhos(), 1);
    // Further frames of the same piece record nothing more.
    EXPECT_FALSE(confirmada.wait(400));
    EXPECT_EQ(PesagensDaOrdem3(), 1);
    detalhe_.reset();
    lista_.reset();
    Sql(QStringLiteral("delete from terva_pec.pesagem_desossa where id_ordem_producao = 3"));
    QDir(trabalhos_.path()).removeRecursively();
    QDir().mkpath(trabalhos_.path());
    dialogos.Limpa();
  }
}

// An unknown code used to leave the last product's limits behind it with F5
// on, and F5 then refused the piece against them.
TEST_F(TConfirmacaoNaTela, AnUnknownProductKeepsF5OffUntilAValidOneIsTyped) {
  Sql(QStringLiteral("update terva_pcp.parametros set reclas_produtos_entr_desossa = 1"));  // the product edit open
  auto impressora = Impressora();
  // 17.5 kg gross in the product's 12.5 kg cart: a piece of 5 kg.
  TSimuladorBalanca balanca({Quadro(17.5, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  tela.Edit3->clear();
  tela.CheckBox1->setChecked(false);  // confirmed by F5 only
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("17.500"); }));
  Digita(tela.Edit3, QStringLiteral("2003"));
  ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }));
  for (const char* codigo : {"9999", "abc"}) {
    SCOPED_TRACE(codigo);
    dialogos.Limpa();
    dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return int(mrOk); });
    Digita(tela.Edit3, QString::fromLatin1(codigo));
    ASSERT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_Mensagem")});
    EXPECT_EQ(tela.Label13->text(), QStringLiteral("-"));
    EXPECT_FALSE(tela.B_Confirma->isEnabled());
    tela.activateWindow();
    QTest::keyClick(&tela, Qt::Key_F5);
    QTest::qWait(300);
    EXPECT_EQ(PesagensDaOrdem3(), 0);
    EXPECT_EQ(dialogos.DialogosExibidos().size(), 1) << "F5 says nothing more";
  }
  QSignalSpy confirmada(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  Digita(tela.Edit3, QStringLiteral("2003"));
  EXPECT_NE(tela.Label13->text(), QStringLiteral("-"));
  ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }));
  QTest::keyClick(&tela, Qt::Key_F5);
  ASSERT_TRUE(EsperaAte([&] { return confirmada.count() == 1; }, 10000));
  EXPECT_EQ(PesagensDaOrdem3(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select peso from terva_pec.pesagem_desossa where id_ordem_producao = 3")).toDouble(), 5.0);
}

// Order 4 moved to table 6, programmed yesterday: dated today, it is among
// the station's orders but not among the list's rows. The combo used to leave
// it out (and before that, offered it and recorded on the order before);
// picked now, it is the order the piece is recorded against.
TEST_F(TConfirmacaoNaTela, AnOrderPickedInTheComboIsTheOrderRecorded) {
  Sql(QStringLiteral(
      "update terva_pcp.tabela_pcp set data_programacao = data_programacao - interval '1 day' where id_tabela_pcp = 6;"
      "update terva_pcp.ordem_producao set id_tabela_pcp = 6 where id_ordem_producao = 4;"
      "update terva_pcp.item_tabela_pcp set id_tabela_pcp = 6 where id_item_tabela_pcp = 4;"
      "update terva_pcp.parametros set reclas_produtos_entr_desossa = 1;"  // the product edit open
      "update terva_ven.produto p set peso_bruto = 10, tara_carretilha = t.tara_carretilha from terva_ven.produto t "
      "where p.codigo_produto = '2004' and t.codigo_produto = '2003'"));
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(17.5, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_FALSE(Ordens().contains(4)) << "not among the list's rows";
  const int indice = tela.cmbOrdemProducao->findData(4.0);
  ASSERT_GE(indice, 0) << "offered by the combo";
  tela.cmbOrdemProducao->setFocus();
  while (tela.cmbOrdemProducao->currentIndex() < indice) QTest::keyClick(tela.cmbOrdemProducao, Qt::Key_Down);
  EXPECT_EQ(tela.txtOrdemProducao->text(), QStringLiteral("6"));
  tela.CheckBox1->setChecked(false);  // confirmed by F5 only
  QSignalSpy confirmada(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  // The order's product opens the weighing.
  Digita(tela.Edit3, QStringLiteral("2004"));
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("17.500"); }))
      << tela.Label8->text().toStdString() << " " << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }));
  QTest::keyClick(&tela, Qt::Key_F5);
  ASSERT_TRUE(EsperaAte([&] { return confirmada.count() == 1; }, 10000)) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  // Recorded on the order picked, nothing on the order opened.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) filter (where id_ordem_producao = 4) || '|' || "
                                 "count(*) filter (where id_ordem_producao = 3) from terva_pec.pesagem_desossa"))
                .toString(),
            QStringLiteral("1|0"));
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 1) << "the grid shows the order picked";
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains(";OP:4;")) << tela.ultimaEtiqueta_.toStdString();
}

// "Pesagem Manual" as the operator uses it: the scale's weights give way to
// the Peso field, which stays on screen; the weight typed is confirmed by
// leaving the field and recorded with its label, whatever the scale reads.
TEST_F(TConfirmacaoNaTela, AManualWeighingRecordsTheWeightTypedAndPrintsItsLabel) {
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("100")});
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  tela.CheckBox1->setChecked(false);
  QSignalSpy confirmada(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  QTest::mouseClick(tela.ChkPesagemManual, Qt::LeftButton, {}, QPoint(4, tela.ChkPesagemManual->height() / 2));
  ASSERT_TRUE(tela.ChkPesagemManual->isChecked());
  EXPECT_FALSE(tela.Panel9->isVisibleTo(&tela)) << "the scale's weights give way";
  EXPECT_TRUE(tela.Edit2->isVisibleTo(&tela)) << "the Peso field stays";
  EXPECT_FALSE(tela.Edit2->isReadOnly());
  EXPECT_TRUE(tela.B_Confirma->isEnabled());
  Digita(tela.Edit2, QStringLiteral("7.25"));
  ASSERT_TRUE(EsperaAte([&] { return confirmada.count() == 1; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select string_agg(peso::text || forma_entrada, ',') from terva_pec.pesagem_desossa "
                                 "where id_ordem_producao = 3"))
                .toString(),
            QStringLiteral("7.250B"));
  EXPECT_EQ(Trabalhos(), 1);
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains(";PL:7.250^FS")) << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(dialogos.TextosExibidos().isEmpty()) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  // Still by hand: the next piece is typed, not taken from the scale.
  EXPECT_TRUE(tela.ChkPesagemManual->isChecked());
  EXPECT_FALSE(tela.Edit2->isReadOnly());
}

TEST_F(TConfirmacaoNaTela, ASessionTheServerEndedRecordsNothingAndTheScreenGoesOn) {
  QStringList erros;
  DefineManipuladorErros([&](QObject*, const std::exception& erro) { erros << TextoDoErro(erro); });
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("100")});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  const int pid = Valor(QStringLiteral("select pg_backend_pid()")).toInt();
  {
    QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("encerra"));
    EXPECT_TRUE(TTestDatabase::Valor(admin, QStringLiteral("select pg_terminate_backend(%1)").arg(pid)).toBool());
  }
  QSqlDatabase::removeDatabase(QStringLiteral("encerra"));
  for (int i = 0; i < 50; ++i) dialogos.RespondeMensagem(QMessageBox::Ok);

  tela.SpeedButton10->click();
  QTest::keyClick(&tela, Qt::Key_F5);
  ASSERT_TRUE(EsperaAte([&] { return !erros.isEmpty() || !dialogos.Mensagens().isEmpty(); }));
  const QString texto = erros.isEmpty() ? dialogos.Mensagens().value(0) : erros.value(0);
  EXPECT_TRUE(texto.startsWith(QStringLiteral("A conexão com o banco de dados foi perdida"))) << texto.toStdString();
  // The connection is opened again: the piece still on the scale is
  // recorded once, with its label.
  EXPECT_TRUE(EsperaAte([&] { return PesagensDaOrdem3() == 1; }, 10000));
  EXPECT_TRUE(EsperaAte([&] { return Trabalhos() == 1; }, 10000));
  // Still answering: F1 closes the weighing and the screen closes normally.
  tela.SpeedButton10->click();
  EXPECT_FALSE(tela.ciclo.captura.Pesando);
  EXPECT_TRUE(tela.isVisible());
  tela.close();
  DefineManipuladorErros({});
}

TEST_F(TConfirmacaoNaTela, APrt1RefusalLetsF5AskAgainOnlyAfterThreeSeconds) {
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--format"), QStringLiteral("prt1"),
                                                  QStringLiteral("--end"), QStringLiteral("3")});
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set protocolo_captura_peso = 1, comando_leitura_balanca = 5"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  tela.Edit3->clear();  // refused: no product
  dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return 1; });
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.ssClientBalanca->state() == QAbstractSocket::ConnectedState; }));
  tela.B_Confirma->click();
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.DialogosExibidos().isEmpty(); }));
  EXPECT_TRUE(dialogos.TextosExibidos().value(0).contains(QStringLiteral("É necessário informar o produto!")));
  EXPECT_TRUE(tela.v_erro);
  EXPECT_FALSE(tela.B_Confirma->isEnabled());
  QTest::qWait(2600);  // the screen keeps running meanwhile
  EXPECT_FALSE(tela.B_Confirma->isEnabled());
  EXPECT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }, 1500));
  EXPECT_TRUE(tela.lblAguardandoPesagem->isVisibleTo(&tela));
  EXPECT_EQ(PesagensDaOrdem3(), 0);
}

}  // namespace

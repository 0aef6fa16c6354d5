// F5 on the weighing screen with the scale and label printer simulators over
// real sockets: a stable piece becomes a weighing with its label at the
// printer; a printer or a database that fails leaves no weighing behind and
// the screen goes on.
#include <QCheckBox>
#include <QComboBox>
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
  // weighing: its box (the weighing's number), product, order and net weight.
  EXPECT_EQ(Trabalhos(), 1);
  EXPECT_EQ(PrimeiroTrabalho(), tela.ultimaEtiqueta_);
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains("^FDQA,CX:00000001;PR:2003;OP:3;")) << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains(";PL:9.200^FS")) << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains("^FD00000001^FS")) << tela.ultimaEtiqueta_.toStdString();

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

TEST_F(TConfirmacaoNaTela, APrinterThatFailsLeavesNoWeighingAndThePieceIsRecordedOnceItIsBack) {
  const QStringList falhas[] = {{QStringLiteral("--refuse")}, {QStringLiteral("--drop-after"), QStringLiteral("20")}};
  for (const QStringList& falha : falhas) {
    SCOPED_TRACE(falha.join(QLatin1Char(' ')).toStdString());
    auto impressora = Impressora(falha);
    TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("100")});
    TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
    for (int i = 0; i < 50; ++i) dialogos.RespondeMensagem(QMessageBox::Ok);
    tela.SpeedButton10->click();
    ASSERT_TRUE(EsperaAte([&] { return !dialogos.Mensagens().isEmpty(); }, 15000));
    EXPECT_EQ(dialogos.TitulosMensagens().value(0), kTituloErroConfirmacao);
    EXPECT_TRUE(dialogos.Mensagens().value(0).endsWith(QStringLiteral("\r") + kErroConfirmacao))
        << dialogos.Mensagens().value(0).toStdString();
    EXPECT_TRUE(dialogos.Sons().contains(TSom::Erro));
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

// The weighing screen with the real simulators: switching scales, the PRT1
// cycle, auto-detection on a pseudo-terminal, one confirmation at a time,
// the file-fed switch, the set-up's mode rules and the toolbar clicks.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "scale/NomesPortas.h"
#include "tests/station/CapturaFixture.h"

namespace {

// Holds what the tests below share: one helper that rewrites the second scale's row in the
// database and one that plays the operator's choice in the scale list. The simulators, the
// dialogs' queued answers and the screen itself come from the base fixture.
class TCicloNaTela : public TCapturaBalanca {
 protected:
  // Item 2 becomes a second network scale on this port.
  void SegundaBalancaDeRede(int porta) {
    Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set comunicacao = 'I', ip = '127.0.0.1', porta = null, "
                       "ip_porta = %1 where id_parametro_balanca_item = 2")
            .arg(porta));
  }
  // Emits activated by hand because Qt sends that signal for a user's choice and not for
  // setCurrentIndex. The emission itself does not move the combo's current row, so the screen has
  // to work from the row number it is given.
  static void Escolhe(TF_PesagemDesossaDetalhe& tela, int linha) { emit tela.cmbBalanca->activated(linha); }
};

TEST_F(TCicloNaTela, SwitchingScalesAndBackNeverConfirmsThePieceLeftOnTheFirst) {
  TSimuladorBalanca a({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("20")});
  TSimuladorBalanca b({Quadro(0.1, false)}, {QStringLiteral("--interval"), QStringLiteral("20")});
  // The port is known once simulator b is running, and the row is changed before the screen opens.
  SegundaBalancaDeRede(b.Porta());
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(a.Porta());
  // The spy is attached before weighing starts, so the first confirmation cannot be missed.
  QSignalSpy confirmadas(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return confirmadas.size() == 1; }));
  Escolhe(tela, 1);  // B: a light, moving scale
  // Waiting for B's own weight proves that a light reading reached the screen. Switching straight
  // back could skip it, and the test would no longer cover a light reading from the other scale.
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("0.100"); }));
  Escolhe(tela, 0);  // back to A, the piece still on it
  ASSERT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("12.500"); }));
  // At one frame each 20 ms, 600 ms lets about 30 more stable 12.5 readings arrive from A, ample
  // time for a wrong second confirmation to show.
  QTest::qWait(600);
  EXPECT_EQ(confirmadas.size(), 1);
}

TEST_F(TCicloNaTela, Prt1ConfirmsTheWeightTheScaleAnswers) {
  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--format"), QStringLiteral("prt1"),
                                                  QStringLiteral("--end"), QStringLiteral("3")});
  // With no where clause this reaches both scales. It must come before AbrePesagem, since the
  // label and the check box tested below depend on the protocol found at opening.
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set protocolo_captura_peso = 1, comando_leitura_balanca = 5"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  QSignalSpy confirmadas(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);
  EXPECT_TRUE(tela.lblAguardandoPesagem->isVisibleTo(&tela));
  EXPECT_FALSE(tela.CheckBox1->isVisibleTo(&tela));
  // Closed: the request is refused.
  dialogos.RespondeMensagem(QMessageBox::Ok);
  tela.B_Confirma->click();
  // The whole list is compared, so this also proves that opening the screen raised no message of
  // its own.
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("É Necessário abrir a pesagem! ")});
  tela.SpeedButton10->click();
  // The socket connects through the event loop, after the click has returned, so the request waits
  // until the connection is up.
  ASSERT_TRUE(EsperaAte([&] { return tela.ssClientBalanca->state() == QAbstractSocket::ConnectedState; }));
  tela.B_Confirma->click();
  ASSERT_TRUE(EsperaAte([&] { return !confirmadas.isEmpty(); }));
  // The signal carries the net weight: 12.5 on the scale less the 3.3 tare gives 9.2.
  EXPECT_DOUBLE_EQ(confirmadas[0][0].toDouble(), 9.2);
  QTest::qWait(300);
  EXPECT_EQ(confirmadas.size(), 1);  // one answer, one confirmation
}

TEST_F(TCicloNaTela, AutoDetectionFromTheScreenFindsTheScaleOnAPseudoTerminalAndRecordsThePort) {
  QTemporaryFile roteiro;
  ASSERT_TRUE(roteiro.open());
  roteiro.write(Quadro(7.5, true).toLatin1() + '\n');
  // The simulator opens the script by name, so the buffered line has to be on disk first. The
  // temporary file object stays in scope because its destructor removes the file.
  roteiro.flush();
  TSimulador balanca(QStringLiteral("scale-sim"), {QStringLiteral("--pty"), QStringLiteral("--script"), roteiro.fileName(),
                                                   QStringLiteral("--interval"), QStringLiteral("20")});
  ASSERT_FALSE(balanca.Endereco().isEmpty());
  // Points COM1 to COM20 at devices that do not exist, COM1 at ttyS0 up to COM20 at ttyS19, so
  // detection cannot stop at a real port of the test machine under those names. COM3 is redirected
  // after the loop, which would otherwise overwrite it.
  for (int n = 1; n <= 20; ++n)
    DefineDispositivoPorta(QStringLiteral("COM%1").arg(n), QStringLiteral("/nonexistent/ttyS%1").arg(n - 1));
  DefineDispositivoPorta(QStringLiteral("COM3"), balanca.Endereco());
  // The serial scale becomes the default and starts on the wrong port, COM7, with detection on, so
  // finding COM3 has to be the work of the screen's opening.
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set padrao = 0 where id_parametro_balanca_item = 1;"
                     "update terva_pcp.parametro_balanca_item set padrao = 1, porta = 'COM7', detectar_porta_serial = 1 "
                     "where id_parametro_balanca_item = 2"));
  dialogos.RespondeMensagem(QMessageBox::Ok);  // COM7 is not on this machine
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(1);
  // Reads the table rather than the screen: the detected port must replace COM7 in the database
  // too.
  EXPECT_EQ(Valor(QStringLiteral("select porta from terva_pcp.parametro_balanca_item where id_parametro_balanca_item = 2")),
            QStringLiteral("COM3"));
  ASSERT_TRUE(tela.ComPortBalanca);
  EXPECT_TRUE(tela.ComPortBalanca->isOpen());
  tela.SpeedButton10->click();
  EXPECT_TRUE(EsperaAte([&] { return tela.Label8->text() == QLatin1String("7.500"); }));
  // The port mapping was set through free functions, outside the screen, so the test clears it
  // before the next one runs.
  LimpaDispositivosPortas();
}

// Counts how deep the confirmation handlers nest. The light 0.2 frame between two 12.5 frames
// makes each return of the weight a new piece, hence two frames of 20 ms per piece.
TEST_F(TCicloNaTela, AConfirmationNeverStartsInsideAnother) {
  // A piece every 40 ms; each confirmation runs its own event loop, as a
  // refusal dialog does.
  TSimuladorBalanca balanca({Quadro(0.2, false), Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("20")});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  int profundidade = 0, maior = 0, vezes = 0;
  QObject::connect(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada, &tela, [&] {
    ++vezes;
    // Depth rises before the maximum is taken, so a nested entry would record 2 and keep it after
    // the depth falls back.
    maior = std::max(maior, ++profundidade);
    // qWait keeps processing events, so about six pieces pass (250 / 40) while one confirmation is
    // still open.
    QTest::qWait(250);
    --profundidade;
  });
  tela.SpeedButton10->click();
  // Three rounds show that confirmations resume after each one ends; a block that was never lifted
  // would stop at one.
  ASSERT_TRUE(EsperaAte([&] { return vezes >= 3; }));
  EXPECT_EQ(maior, 1);
}

TEST_F(TCicloNaTela, FileFedSwitchAndTheConfirmedCaptionTimer) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("balanca.txt"));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("12500\n");
  // Closing writes the content out and releases the file before the screen deals with it.
  f.close();
  Sql(QStringLiteral("update terva.config_terva set arquivo_balanca_desossa = '%1'").arg(arquivo));
  TSimuladorBalanca balanca({Quadro(12.5, true)});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  EXPECT_TRUE(tela.b_Liga->isVisibleTo(&tela));
  tela.SpeedButton10->click();  // F1 switches the scale on: the old file goes
  EXPECT_TRUE(tela.b_Liga->isChecked());
  EXPECT_FALSE(QFile::exists(arquivo));
  // The caption appears with a confirmation, so the switch is turned off after a piece has gone
  // through.
  ASSERT_TRUE(EsperaAte([&] { return tela.Label28->isVisibleTo(&tela); }));
  tela.SpeedButton10->click();  // off
  EXPECT_FALSE(tela.b_Liga->isChecked());
  // Switching off resets the gross weight to zero and keeps the tare: 0 - 3.3 gives -3.300, in red
  // because it is negative.
  EXPECT_EQ(tela.Edit2->text(), QStringLiteral("-3.300"));
  EXPECT_EQ(tela.Label8->text(), QStringLiteral("0.000"));
  EXPECT_EQ(tela.Label22->text(), QStringLiteral("-3.300"));
  EXPECT_TRUE(Cor(tela.Label22, "#E00000"));
  EXPECT_FALSE(tela.ciclo.captura.Nova_Pesagem);
  // "Peso Confirmado!" stays about three seconds.
  EXPECT_TRUE(tela.Label28->isVisibleTo(&tela));
  // The check just above found the caption still showing, so switching off does not hide it. The
  // 3500 ms limit leaves half a second over its three.
  EXPECT_TRUE(EsperaAte([&] { return !tela.Label28->isVisibleTo(&tela); }, 3500));
}

// The set-up's entry mode after the database changes, and the messages shown.
class TModoInicial : public TCicloNaTela {
 protected:
  // Changes the database, opens the screen and checks the mode it chose. The answers are queued
  // before opening because the messages appear during it. With no expected message nothing is
  // queued, and a single dialog fails the test.
  void Verifica(const QString& sql, TFormaEntrada forma, const QString& mensagem = {}) {
    Sql(sql);
    // The error comes once per mode check, after the scale's own warning.
    for (int i = mensagem.isEmpty() ? 0 : 4; i > 0; --i) dialogos.RespondeMensagem(QMessageBox::Ok);
    TF_PesagemDesossaDetalhe& tela = AbrePesagem(1);
    EXPECT_EQ(tela.FormaEntrada(), forma);
    const std::string vistas = dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
    if (mensagem.isEmpty())
      EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << vistas;
    else
      EXPECT_TRUE(dialogos.Mensagens().contains(mensagem)) << vistas;
  }
};

TEST_F(TModoInicial, ASlaughterDateOpensTheReader) {
  Verifica(QStringLiteral("update terva_pcp.ordem_producao set data_abate = current_date"), feLeitor);
}

// The line asks for manual entry by default, but the employee's permission has the last word.
TEST_F(TModoInicial, ManualWithoutTheOperatorsPermissionFallsBackToTheScale) {
  Verifica(QStringLiteral("update terva_pcp.linha_producao set forma_entrada_padrao = 'M' where id_linha_producao = 2;"
                          "update terva_rh.funcionario set permite_pesagem_desossa_manual = 0"),
           feBalanca);
}

// The error is reported without changing the mode, which stays on the scale.
TEST_F(TModoInicial, ANetworkScaleWithoutItsAddressShowsTheConfigurationError) {
  Verifica(QStringLiteral("update terva_pcp.parametro_balanca_item set ip = null"), feBalanca,
           QStringLiteral("Terminal: DEMO-DESOSSA. É necessário configurar o IP da Balança em Parâmetros de Produção!!"));
}

TEST_F(TCicloNaTela, ReclassifyingPlantsOpenTheProductAndUntickAutomaticWeighing) {
  Sql(QStringLiteral("update terva_pcp.parametros set reclas_produtos_entr_desossa = 1"));
  TSimuladorBalanca balanca({Quadro(1, true)});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  EXPECT_FALSE(tela.Edit3->isReadOnly());
  EXPECT_TRUE(tela.btnProduto->isEnabled());
  EXPECT_TRUE(tela.CheckBox1->isEnabled());
  // The box is unticked yet still enabled, so the operator can turn automatic weighing back on;
  // the switch behind it must agree with the box.
  EXPECT_FALSE(tela.CheckBox1->isChecked());
  EXPECT_FALSE(tela.ciclo.chaves.PesagemAutomatica);
  EXPECT_TRUE(tela.gbFormaEntrada->isHidden());  // stock control version 2
}

TEST_F(TCicloNaTela, SetUpShowsTheLinesAddressAndListsTheOrdersOrigins) {
  TSimuladorBalanca balanca({Quadro(1, true)});
  // Gives each line an address from its own warehouse; max merely picks one when there are
  // several.
  Sql(QStringLiteral("update terva_pcp.linha_producao l set id_endereco_almoxarifado = "
                     "(select max(e.id_endereco_almoxarifado) from terva_mat.endereco_almoxarifado e "
                     "where e.codigo_almoxarifado = l.codigo_almoxarifado_producao)"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  // Follows order 3 through its table to its line, so the expected address is read independently
  // of the screen.
  const QVariant endereco = Valor(QStringLiteral(
      "select l.id_endereco_almoxarifado from terva_pcp.linha_producao l join terva_pcp.tabela_pcp t "
      "on t.id_linha_producao = l.id_linha_producao join terva_pcp.ordem_producao o on o.id_tabela_pcp = t.id_tabela_pcp "
      "where o.id_ordem_producao = 3"));
  // A null would convert to 0 and make the comparison below meaningless.
  ASSERT_FALSE(endereco.isNull());
  EXPECT_GT(tela.DBLookupComboBox4->count(), 0);
  EXPECT_DOUBLE_EQ(tela.DBLookupComboBox4->currentData().toDouble(), endereco.toDouble());
  EXPECT_TRUE(tela.Q_ParametrosVendas->TemRegistro());
  EXPECT_TRUE(tela.Q_ParametroNumeroEtiqueta->TemRegistro());
  const QString sigla = Valor(QStringLiteral("select trim(d.sigla) from terva_pec.destino_abate d join "
                                             "terva_pcp.ordem_producao_procedencia p on p.id_destino_abate = "
                                             "d.id_destino_abate where p.id_ordem_producao = 3"))
                            .toString();
  EXPECT_EQ(tela.ListaProcedenciasOrdem(3), sigla);
  // The second call must see the deletion, so the list has to be read afresh and not kept from
  // opening. With no origins left, it returns a sentence instead of an empty text.
  Sql(QStringLiteral("delete from terva_pcp.ordem_producao_procedencia where id_ordem_producao = 3"));
  EXPECT_EQ(tela.ListaProcedenciasOrdem(3),
            QStringLiteral("Nenhuma Procêdencia permitida para essa Ordem de Produção! Por favor, verifique."));
}

TEST_F(TCicloNaTela, ToolbarButtonsDoWhatTheirKeysDo) {
  TSimuladorBalanca balanca({Quadro(1, true)});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  tela.activateWindow();
  const std::pair<QToolButton*, QWidget*> casos[] = {
      {tela.btnProduto, tela.Edit3},  {tela.btnPeso, tela.Edit2},   {tela.btnTara, tela.NumEdit1},
      {tela.btnEspecie, tela.DBLookupComboBox1},
  };
  for (const auto& [botao, foco] : casos) {
    SCOPED_TRACE(botao->objectName().toStdString());
    QTest::mouseClick(botao, Qt::LeftButton);
    // focusWidget gives the child that has the window's focus or would get it on activation, so
    // the check holds even if the window never becomes active.
    EXPECT_EQ(tela.focusWidget(), foco);
  }
  QTest::mouseClick(tela.SpeedButton10, Qt::LeftButton);
  // Checked without waiting: the flag is set within the click itself, before any connection or
  // reading.
  EXPECT_TRUE(tela.ciclo.captura.Pesando);
  QTest::mouseClick(tela.btnTara, Qt::LeftButton);  // F9 switches the scale off first
  EXPECT_FALSE(tela.ciclo.captura.Pesando);
}

}  // namespace

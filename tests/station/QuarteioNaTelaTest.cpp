// Carcass-quarter labels at the weighing screen of order 15 (the rail table's
// Traseiro, quartered automatically) in "Leitor e Balança": a quarter read
// opens the weighing, the stable piece is recorded and quartered, and a
// second reading is refused; a hook rack collects its quarters in the
// reading summary, driven here through real keys and clicks.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "station/TF_PesagemDesossaLeituraEtiqueta.h"
#include "tests/station/ConfirmacaoFixture.h"

namespace {

class QuarteioNaTela : public TConfirmacaoNaTela {
 protected:
  void SetUp() override {
    TConfirmacaoNaTela::SetUp();
    // A Traseiro of 61.5 kg is within the product's limits.
    Sql(QStringLiteral("update terva_ven.produto set peso_bruto = 60 where codigo_produto = '1001'"));
  }
  // A keyboard-type reader, or a serial one on reader-sim.
  void Leitor(const char* tipo) {
    QString porta = QStringLiteral("/nonexistent/reader");
    if (QLatin1String(tipo) == QLatin1String("S")) {
      porta = pastaLeitor_.filePath(QStringLiteral("leitor"));
      leitor_ = std::make_unique<TSimulador>(QStringLiteral("reader-sim"), QStringList{QStringLiteral("--link"), porta});
    }
    Sql(QStringLiteral("update terva_pcp.parametro_balanca set tipo_leitor = '%1', porta_leitor = '%2',"
                       " string_inicio_leitor = chr(2), string_fim_leitor = chr(13) || chr(10) where id_parametro_balanca = 1")
            .arg(QLatin1String(tipo), porta));
  }
  QTemporaryDir pastaLeitor_;
  std::unique_ptr<TSimulador> leitor_;
  TF_PesagemDesossaDetalhe& AbreOrdem15(int porta) {
    TF_PesagemDesossaDetalhe& tela = AbreAtiva(porta, 15, QStringLiteral("1001"));
    tela.cxRadioGroup1->button(feLeitorBalanca)->click();
    EXPECT_EQ(tela.FormaEntrada(), feLeitorBalanca);
    return tela;
  }
  static void Le(QLineEdit* campo, const QString& codigo) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, codigo);
    QTest::keyClick(campo, Qt::Key_Return);
  }
  void AceitaMensagem() {
    dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return int(QDialog::Accepted); });
  }
  QString Textos() const { return dialogos.TextosExibidos().join(QLatin1Char('|')); }
  int PesagensDoRegistro(int registro) {
    return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_registro_abate = %1").arg(registro))
        .toInt();
  }
};

TEST_F(QuarteioNaTela, AQuarterIsWeighedQuarteredAndRefusedWhenReadAgain) {
  Leitor("L");
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(61.5, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbreOrdem15(balanca.Porta());
  QSignalSpy confirmada(&tela, &TF_PesagemDesossaDetalhe::PesagemConfirmada);

  // The keyboard reader types the label with its side as a letter.
  Le(tela.Edit6, QStringLiteral("R0000000000521A1"));
  ASSERT_TRUE(confirmada.wait(10000)) << Textos().toStdString();
  EXPECT_EQ(Valor("select concat_ws('|', peso > 0, banda, etiqueta_rastreabilidade, forma_entrada)"
                  " from terva_pec.pesagem_desossa where id_registro_abate = 521")
                .toString(),
            QStringLiteral("t|1|R000000000052111|A"));
  EXPECT_EQ(Valor("select count(*) from terva_pcp.quarteio q join terva_pcp.lote_entrada l on l.id_lote_entrada = q.id_lote_entrada"
                  " where q.id_registro_abate = 521 and q.banda = 1 and q.tipo_peca = 1 and l.origem = 'QA'")
                .toInt(),
            1);
  EXPECT_EQ(Valor("select a1 from terva_pec.registro_abate where id_registro_abate = 521").toInt(), 1);

  // Read again (Ctrl+Shift+E asks for the code).
  dialogos.Limpa();
  AceitaMensagem();
  dialogos.Responde(QStringLiteral("EntradaCodigoBarras"), [](QDialog& d) {
    static_cast<QInputDialog&>(d).setTextValue(QStringLiteral("R000000000052111"));
    return int(QDialog::Accepted);
  });
  QTest::keyClick(&tela, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  EXPECT_TRUE(Textos().contains(QStringLiteral("A Etiqueta já foi lida!"))) << Textos().toStdString();
  EXPECT_EQ(PesagensDoRegistro(521), 1);
}

// A serial station (codes typed under "F12 - Manual ") reads a hook rack of
// three quarters: the summary shows over the screen without taking its
// keyboard, counts, refuses "&OK" and closing until the rack is complete,
// reads codes typed in its own field, and the third quarter opens the weighing.
TEST_F(QuarteioNaTela, TheReadingSummaryCountsTheHookRackThroughRealKeys) {
  Leitor("S");
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(0, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbreOrdem15(balanca.Porta());
  tela.cbGancheira->setChecked(true);
  tela.SpinGancheira->setValue(3);
  QTest::keyClick(&tela, Qt::Key_F12);
  ASSERT_TRUE(tela.CheckBox2->isChecked());

  Le(tela.Edit6, QStringLiteral("R000000000052211"));
  ASSERT_TRUE(EsperaAte([&] { return tela.F_LeituraEtiqueta && tela.F_LeituraEtiqueta->isVisible(); })) << Textos().toStdString();
  TF_PesagemDesossaLeituraEtiqueta& resumo = *tela.F_LeituraEtiqueta;
  EXPECT_TRUE(resumo.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(resumo.isActiveWindow()) << "the summary must leave the keyboard to the weighing screen";
  EXPECT_FALSE(resumo.isAncestorOf(QApplication::focusWidget()));
  EXPECT_EQ(resumo.lblGancheira->text(), QStringLiteral("003"));
  EXPECT_EQ(resumo.lblLidas->text(), QStringLiteral("001"));
  EXPECT_EQ(resumo.lblRestantes->text(), QStringLiteral("002"));
  EXPECT_GE(resumo.lblLidas->font().pointSize(), 36) << "read at two metres";
  EXPECT_FALSE(tela.ciclo.captura.Pesando);

  // "&OK" with one of three read, and the window's closing, keep it open.
  dialogos.Limpa();
  AceitaMensagem();
  QTest::mouseClick(resumo.SpeedButton2, Qt::LeftButton);
  EXPECT_TRUE(Textos().contains(QStringLiteral("Foram lidas 1 etiquetas. Porém foi informado 3 peças na gancheira!")))
      << Textos().toStdString();
  AceitaMensagem();
  resumo.close();
  QTest::keyClick(&resumo, Qt::Key_Escape);
  EXPECT_TRUE(resumo.isVisible());
  EXPECT_TRUE(Textos().contains(TResumoLeituraEtiqueta::MSG_FECHAR)) << Textos().toStdString();

  // F12 in the summary: its own field takes the keyboard; a refused code stays there.
  QTest::keyClick(&resumo, Qt::Key_F12);
  ASSERT_TRUE(resumo.cbCodBarManual->isChecked());
  ASSERT_TRUE(resumo.edtCodBarManual->isEnabled());
  dialogos.Limpa();
  AceitaMensagem();
  Le(resumo.edtCodBarManual, QStringLiteral("R000000000052314"));
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  EXPECT_TRUE(Textos().contains(QStringLiteral("Código de Barras com Origem (4) Inválida!"))) << Textos().toStdString();
  EXPECT_EQ(resumo.edtCodBarManual->text(), QStringLiteral("R000000000052314"));
  EXPECT_EQ(resumo.grdEtq->rowCount(), 1);

  Le(resumo.edtCodBarManual, QStringLiteral("R0000000000523B1"));
  ASSERT_TRUE(EsperaAte([&] { return resumo.grdEtq->rowCount() == 2; })) << Textos().toStdString();
  EXPECT_TRUE(resumo.edtCodBarManual->text().isEmpty());
  EXPECT_EQ(resumo.grdEtq->item(1, 1)->text(), QStringLiteral("R000000000052321"));
  EXPECT_EQ(resumo.lblRestantes->text(), QStringLiteral("001"));

  // The same quarter again is refused; the third one opens the weighing.
  dialogos.Limpa();
  AceitaMensagem();
  Le(resumo.edtCodBarManual, QStringLiteral("R000000000052211"));
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  EXPECT_TRUE(Textos().contains(QStringLiteral("Etiqueta já Lida!"))) << Textos().toStdString();
  EXPECT_EQ(resumo.grdEtq->rowCount(), 2);
  Le(resumo.edtCodBarManual, QStringLiteral("R000000000052411"));
  ASSERT_TRUE(EsperaAte([&] { return resumo.grdEtq->rowCount() == 3; })) << Textos().toStdString();
  EXPECT_FALSE(resumo.isVisible());
  EXPECT_TRUE(tela.ciclo.captura.Pesando);
  EXPECT_EQ(PesagensDoRegistro(522), 0);
}

TEST_F(QuarteioNaTela, ACancelledSummaryIsDoneWithAtTheNextCode) {
  Leitor("S");
  auto impressora = Impressora();
  TSimuladorBalanca balanca({Quadro(0, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbreOrdem15(balanca.Porta());
  tela.cbGancheira->setChecked(true);
  tela.SpinGancheira->setValue(2);
  QTest::keyClick(&tela, Qt::Key_F12);
  Le(tela.Edit6, QStringLiteral("R000000000052511"));
  ASSERT_TRUE(EsperaAte([&] { return tela.F_LeituraEtiqueta && tela.F_LeituraEtiqueta->isVisible(); })) << Textos().toStdString();
  QTest::mouseClick(tela.F_LeituraEtiqueta->SpeedButton1, Qt::LeftButton);
  EXPECT_FALSE(tela.F_LeituraEtiqueta->isVisible());
  EXPECT_TRUE(tela.F_LeituraEtiqueta->Cancelado());

  // The rack starts afresh: the quarter read before is not in it any more.
  dialogos.Responde(QStringLiteral("EntradaCodigoBarras"), [](QDialog& d) {
    static_cast<QInputDialog&>(d).setTextValue(QStringLiteral("R000000000052511"));
    return int(QDialog::Accepted);
  });
  QTest::keyClick(&tela, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(EsperaAte([&] { return tela.F_LeituraEtiqueta && tela.F_LeituraEtiqueta->isVisible(); })) << Textos().toStdString();
  EXPECT_FALSE(tela.F_LeituraEtiqueta->Cancelado());
  EXPECT_EQ(tela.F_LeituraEtiqueta->grdEtq->rowCount(), 1);
}

}  // namespace

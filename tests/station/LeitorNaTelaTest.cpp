// Labels read at the weighing screen through every channel: the serial
// reader (reader-sim on a pseudo-terminal) records the box's weighing in
// "Leitor" and consumes the box, a second reading of it is refused; a
// keyboard-type reader types into the label field; Ctrl+Shift+E asks for a
// code; and whatever bytes come, the reader is never left blocked.
// label-decode --validate gives the verdict the screen gives.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

#include "scale/U_RotinaBalanca.h"
#include "station/TF_PesagemDesossaRetorno.h"
#include "tests/station/ConfirmacaoFixture.h"
#include "traceability/LeitorSerial.h"

namespace {

class LeitorNaTela : public TConfirmacaoNaTela {
 protected:
  void SetUp() override {
    TConfirmacaoNaTela::SetUp();
    // Order 3 tied to yesterday's slaughter opens on the reader.
    Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = current_date - 1 where id_ordem_producao = 3"));
    // The chamber's Contra-filé boxes are raw material of table 1, read
    // without the scale's check weighing.
    Sql(QStringLiteral("insert into terva_pcp.familia_materia_prima (id_familia, codigo_material) values (1, 2002);"
                       "update terva_pcp.ordem_producao set ignora_pesagem_conferencia = 1 where id_tabela_pcp = 1"));
  }
  void Leitor(const QString& tipo, const QString& porta) { Sql(TSimuladorLeitor::SqlLeitorDaEstacao(tipo, porta)); }
  // The station's serial reader is a reader-sim on a pseudo-terminal.
  TSimuladorLeitor& LeitorSerial() {
    leitor_ = std::make_unique<TSimuladorLeitor>();
    Leitor(QStringLiteral("S"), leitor_->Caminho());
    return *leitor_;
  }
  // A keyboard-type reader types the code and Enter into the label field.
  static void DigitaEtiqueta(TF_PesagemDesossaDetalhe& tela, const QString& codigo) {
    tela.Edit6->setFocus();
    QTest::keyClicks(tela.Edit6, codigo);
    QTest::keyClick(tela.Edit6, Qt::Key_Return);
  }
  // The next refusals are answered with their "&Ok <F5>".
  void AceitaMensagens(int vezes = 1) {
    for (int i = 0; i < vezes; ++i)
      dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return int(QDialog::Accepted); });
  }
  // "Leitor e Balança" with the serial reader and F5 to confirm; the scale
  // empties, then a piece settles at 20 kg gross.
  TF_PesagemDesossaDetalhe& AbreLeitorBalancaComPeca(const QString& maisPlanta = {}) {
    Sql(QStringLiteral("update terva_pcp.ordem_producao set ignora_pesagem_conferencia = 0 where id_tabela_pcp = 1;"
                       "update terva_pcp.linha_producao set forma_entrada_padrao = 'A' where id_linha_producao = 1;") +
        maisPlanta);
    LeitorSerial();
    balanca_ = std::make_unique<TSimuladorBalanca>(
        QStringList{Quadro(0, true), Quadro(0, true), Quadro(20, false), Quadro(20, true), Quadro(20, true),
                    Quadro(20, true), Quadro(20, true), Quadro(20, true)},
        QStringList{QStringLiteral("--interval"), QStringLiteral("40")});
    impressora_ = Impressora();
    TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca_->Porta());
    EsperaAte([&] { return tela.ComPortLeitor->Aberto(); });
    tela.CheckBox1->setChecked(false);
    return tela;
  }
  // The line's mode with a keyboard-type reader and an empty scale.
  TF_PesagemDesossaDetalhe& AbreLeitorTeclado() {
    Leitor(QStringLiteral("L"), QStringLiteral("/nonexistent/reader"));
    balanca_ = std::make_unique<TSimuladorBalanca>(QStringList{Quadro(0, true)});
    impressora_ = Impressora();
    return AbreAtiva(balanca_->Porta());
  }
  // "Leitor" with a keyboard-type reader, the Picanha boxes raw material of
  // table 1, and an empty scale.
  TF_PesagemDesossaDetalhe& AbreLeitorTecladoPicanha() {
    Sql(QStringLiteral("insert into terva_pcp.familia_materia_prima (id_familia, codigo_material) values (1, 2001)"));
    return AbreLeitorTeclado();
  }
  int PesagensDaCaixa(int idLote) {
    return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_lote_entrada = %1").arg(idLote)).toInt();
  }

  std::unique_ptr<TSimuladorLeitor> leitor_;
  std::unique_ptr<TSimuladorBalanca> balanca_;
  std::unique_ptr<TSimulador> impressora_;
};

TEST_F(LeitorNaTela, ASerialReadingRecordsTheBoxAndConsumesIt) {
  TSimuladorLeitor& leitor = LeitorSerial();
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  ASSERT_TRUE(tela.ComPortLeitor->Aberto()) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(tela.lblStatusLeitor->text(), QStringLiteral("Leitor: funcionando"));

  leitor.Le("00000101");
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(201) == 1; }, 10000)) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select peso from terva_pec.pesagem_desossa where id_lote_entrada = 201")).toDouble(), 21.35);
  EXPECT_EQ(Valor(QStringLiteral("select etiqueta_rastreabilidade from terva_pec.pesagem_desossa where id_lote_entrada = 201"))
                .toString(),
            QStringLiteral("00000101"));
  EXPECT_EQ(Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = 201")).toInt(), 1);
  EXPECT_TRUE(tela.Edit6->text().isEmpty());

  // The box left stock with its weighing: read again, it is no longer found.
  dialogos.Limpa();
  AceitaMensagens();
  leitor.Le("00000101");
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  EXPECT_TRUE(dialogos.TextosExibidos().join(QLatin1Char('|')).contains(QStringLiteral("Etiqueta Inexistente!")));
  EXPECT_EQ(PesagensDaCaixa(201), 1);

  // A box already tied to a weighing but still in stock.
  dialogos.Limpa();
  AceitaMensagens();
  Sql(QStringLiteral("update terva_pec.pesagem_desossa set id_lote_entrada = 202 where id_pesagem_desossa = 1"));
  leitor.Le("00000102");
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  EXPECT_TRUE(dialogos.TextosExibidos().join(QLatin1Char('|')).contains(QStringLiteral("Etiqueta já lida na Desossa!")));

  // Garbage of any bytes is refused and the reader reads on.
  dialogos.Limpa();
  AceitaMensagens();
  leitor.Le("\\x00\\xff\\x01zz");
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  dialogos.Limpa();
  leitor.Le("00000103");
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(203) == 1; }, 10000));
}

TEST_F(LeitorNaTela, KeyboardReaderAndCtrlShiftETypeTheLabel) {
  Leitor(QStringLiteral("L"), QStringLiteral("/nonexistent/reader"));
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  EXPECT_FALSE(tela.ComPortLeitor->Aberto());
  // A keyboard reader types the code and Enter into the label field.
  ASSERT_TRUE(tela.Edit6->isEnabled());
  tela.Edit6->setFocus();
  QTest::keyClicks(tela.Edit6, QStringLiteral("00000104"));
  QTest::keyClick(tela.Edit6, Qt::Key_Return);
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(204) == 1; }, 10000)) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();

  // A refused label leaves the field empty, enabled and focused for the next.
  dialogos.Limpa();
  AceitaMensagens();
  tela.Edit6->setFocus();
  QTest::keyClicks(tela.Edit6, QStringLiteral("00000503"));
  QTest::keyClick(tela.Edit6, Qt::Key_Return);
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  EXPECT_TRUE(dialogos.TextosExibidos().join(QLatin1Char('|')).contains(QStringLiteral("Etiqueta Inexistente!")));
  EXPECT_TRUE(tela.Edit6->text().isEmpty());
  EXPECT_TRUE(tela.Edit6->isEnabled());

  // Ctrl+Shift+E asks for a code.
  dialogos.Responde(QStringLiteral("EntradaCodigoBarras"), [](QDialog& d) {
    static_cast<QInputDialog&>(d).setTextValue(QStringLiteral("00000105"));
    return int(QDialog::Accepted);
  });
  QTest::keyClick(&tela, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(205) == 1; }, 10000)) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
}

// A refusal that clears the reception (an open return) empties the product
// the screen held: the next good label still records its box in "Leitor",
// or is refused in words; it is never swallowed. The scale meanwhile holds
// a moving piece, as it does while the operator debones: it never shows the
// emptied scale that would free a weighing on it.
TEST_F(LeitorNaTela, AnAcceptedLabelAfterAReceptionResetIsRecorded) {
  Sql(QStringLiteral("update terva_pcp.lote_entrada set especie_movimento = 'DEV', liberado = 0 where numero_caixa = '00000102'"));
  Leitor(QStringLiteral("L"), QStringLiteral("/nonexistent/reader"));
  TSimuladorBalanca balanca({Quadro(5, false)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  AceitaMensagens();
  DigitaEtiqueta(tela, QStringLiteral("00000102"));
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); }));
  EXPECT_TRUE(dialogos.TextosExibidos().join(QLatin1Char('|')).contains(QStringLiteral("\"Devolução\"")));
  EXPECT_EQ(PesagensDaCaixa(202), 0);
  EXPECT_TRUE(tela.Edit6->isEnabled());

  dialogos.Limpa();
  AceitaMensagens();
  DigitaEtiqueta(tela, QStringLiteral("00000101"));
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(201) == 1 || !dialogos.TextosExibidos().isEmpty(); }, 10000));
  EXPECT_EQ(PesagensDaCaixa(201), 1) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(dialogos.TextosExibidos().isEmpty()) << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = 201")).toInt(), 1);
}

// "Leitor e Balança": the label read through the serial reader opens the
// weighing and leaves the weight to the scale; the emptied scale and then a
// steady piece free F5, which records the piece against the label's box and
// consumes the box. The same piece resting on the scale is not recorded twice.
TEST_F(LeitorNaTela, InReaderAndScaleModeTheLabelOpensTheWeighingAndF5RecordsItsBox) {
  // Contra-filé weighs up to 9.306 kg a piece: 20 kg gross with the
  // station's 12.5 kg of tares is a piece of 7.5 kg, within its limits.
  TF_PesagemDesossaDetalhe& tela = AbreLeitorBalancaComPeca();
  ASSERT_EQ(tela.FormaEntrada(), feLeitorBalanca);
  ASSERT_TRUE(tela.ComPortLeitor->Aberto());
  EXPECT_FALSE(tela.ciclo.captura.Pesando);

  leitor_->Le("00000101");
  ASSERT_TRUE(EsperaAte([&] { return tela.ciclo.captura.Pesando; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(tela.Edit3->text(), QStringLiteral("2002"));
  EXPECT_EQ(PesagensDaCaixa(201), 0);  // the label's weight is not the piece's
  ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }, 10000)) << tela.Label22->text().toStdString();
  QTest::keyClick(&tela, Qt::Key_F5);
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(201) == 1; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|', peso, forma_entrada, etiqueta_rastreabilidade) from "
                                 "terva_pec.pesagem_desossa where id_lote_entrada = 201"))
                .toString(),
            QStringLiteral("7.500|A|00000101"));
  EXPECT_EQ(Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = 201")).toInt(), 1);
  EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();

  // The weighing closed with its label: F5 on the same piece records nothing.
  QTest::keyClick(&tela, Qt::Key_F5);
  EsperaAte([] { return false; }, 300);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where etiqueta_rastreabilidade = '00000101'"))
                .toInt(),
            1);
}

// The box a code names is looked up as the code arrives: a product moved
// without labels is refused with the reception reset, and a box whose
// origin the order does not allow gets the origin's own message and its
// label emptied; neither records anything.
TEST_F(LeitorNaTela, TheBoxIsCheckedAsItsCodeArrives) {
  Leitor(QStringLiteral("L"), QStringLiteral("/nonexistent/reader"));
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  const auto exibido = [&] { return (dialogos.TextosExibidos() + dialogos.Mensagens()).join(QLatin1Char('|')); };
  const QString movimentacao =
      Valor(QStringLiteral("select concat_ws(',', forma_movimentacao, movimentacao_producao) from terva_ven.produto "
                           "where codigo_produto = '2002'"))
          .toString();
  const struct {
    const char* nome;
    const char* fixture;
    const char* desfaz;
    const char* mensagem;
  } casos[] = {
      {"moved without labels",
       "update terva_ven.produto set forma_movimentacao = 'S', movimentacao_producao = 'M' where codigo_produto = '2002'",
       nullptr,
       "Operação não permitida! Produto não configurado para utilizar movimentação da produção com Etiqueta!"},
      {"origin not allowed",
       "update terva_pcp.linha_producao set ativar_validacao_procedencia = 1 where id_linha_producao = 1;"
       "delete from terva_pcp.ordem_producao_procedencia",
       "update terva_pcp.linha_producao set ativar_validacao_procedencia = 0 where id_linha_producao = 1",
       "e não está permitida para esta Ordem de Produção! Procedências permitidas: (Nenhuma Procêdencia permitida para "
       "essa Ordem de Produção! Por favor, verifique.)!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql(QString::fromUtf8(c.fixture));
    dialogos.Limpa();
    AceitaMensagens();
    dialogos.RespondeMensagem(QMessageBox::Ok);
    DigitaEtiqueta(tela, QStringLiteral("00000101"));
    ASSERT_TRUE(EsperaAte([&] { return !exibido().isEmpty(); }));
    EXPECT_TRUE(exibido().contains(QString::fromUtf8(c.mensagem))) << exibido().toStdString();
    EXPECT_EQ(PesagensDaCaixa(201), 0);
    EXPECT_TRUE(tela.Edit6->text().isEmpty());
    EXPECT_TRUE(tela.Edit6->isEnabled());
    if (c.desfaz) Sql(QString::fromUtf8(c.desfaz));
    else
      Sql(QStringLiteral("update terva_ven.produto set forma_movimentacao = nullif(split_part('%1', ',', 1), ''),"
                         " movimentacao_producao = nullif(split_part('%1', ',', 2), '') where codigo_produto = '2002'")
              .arg(movimentacao));
  }
  // With both undone the same label records its box.
  dialogos.Limpa();
  DigitaEtiqueta(tela, QStringLiteral("00000101"));
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(201) == 1; }, 10000)) << exibido().toStdString();
}

// The carcass behind a box must come from the order's slaughter day (the
// orders of table 1 slaughtered yesterday; the box's raw material picks its
// order among them). Box 00000101 made the quarter of carcass 521: read while
// the carcass is dated another day, it is refused with the date it carries
// and nothing is recorded; dated the order's day, it is recorded.
TEST_F(LeitorNaTela, ABoxOfAnotherSlaughterDayIsRefusedAndOneOfTheOrdersDayRecorded) {
  Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = current_date - 1 where id_tabela_pcp = 1"));
  Sql(QStringLiteral("insert into terva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca, "
                     "sequencial_produto, peso, tara, codigo_almoxarifado, id_endereco_almoxarifado, id_carcaca_pesagem, "
                     "data_movimentacao, usuario_criacao, forma_pesagem, origem, nome_terminal) "
                     "values (900, 201, 521, 1, 1, 202, 21.35, -1.2, 10, 103, 9521, now(), 'TERVA', 'Q', 'A', 'CAMARA-01')"));
  TF_PesagemDesossaDetalhe& tela = AbreLeitorTeclado();
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  const auto exibido = [&] { return (dialogos.TextosExibidos() + dialogos.Mensagens()).join(QLatin1Char('|')); };
  const QDate ontem = QDate::currentDate().addDays(-1);
  const struct {
    const char* caso;
    QDate abate;
    bool gravada;
  } casos[] = {{"slaughtered the day before the order's", ontem.addDays(-1), false},
               {"slaughtered the order's day", ontem, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Sql(QStringLiteral("update terva_pec.registro_abate set data_abate = '%1'::date + time '07:42' where id_registro_abate = 521")
            .arg(c.abate.toString(Qt::ISODate)));
    dialogos.Limpa();
    AceitaMensagens();
    DigitaEtiqueta(tela, QStringLiteral("00000101"));
    if (c.gravada) {
      ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(201) == 1; }, 10000)) << exibido().toStdString();
      EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|', id_ordem_producao, id_registro_abate, etiqueta_rastreabilidade) "
                                     "from terva_pec.pesagem_desossa where id_lote_entrada = 201"))
                    .toString(),
                QStringLiteral("%1|521|00000101").arg(tela.cmbOrdemProducao->currentData().toInt()));
      continue;
    }
    ASSERT_TRUE(EsperaAte([&] { return !exibido().isEmpty(); }, 10000))
        << Valor(QStringLiteral("select concat_ws('|', id_ordem_producao, id_registro_abate) from terva_pec.pesagem_desossa "
                                "where id_lote_entrada = 201"))
               .toString()
               .toStdString();
    EXPECT_EQ(dialogos.TextosExibidos().value(0),
              QStringLiteral("Data de Abate lido(%1) diferente da Matéria-Prima Informada na OP!")
                  .arg(c.abate.toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_TRUE(dialogos.Sons().contains(TSom::Erro));
    EXPECT_TRUE(tela.Edit6->text().isEmpty());
    // F5 after the refusal records nothing either.
    QTest::keyClick(&tela, Qt::Key_F5);
    EsperaAte([] { return false; }, 300);
    EXPECT_EQ(PesagensDaCaixa(201), 0);
    EXPECT_EQ(Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = 201")).toInt(), 0);
  }
}

// In "Leitor e Balança" the label stays in its field while the weighing
// waits for the scale: leaving the field checks the origin of the box it
// loaded, also where the product field is closed to the operator and the
// box was not looked up as its code arrived.
TEST_F(LeitorNaTela, LeavingTheLabelFieldChecksTheOriginOfTheBoxItLoaded) {
  Sql(QStringLiteral("update terva_pcp.ordem_producao set ignora_pesagem_conferencia = 0 where id_tabela_pcp = 1;"
                     "update terva_pcp.linha_producao set forma_entrada_padrao = 'A' where id_linha_producao = 1"));
  TF_PesagemDesossaDetalhe& tela = AbreLeitorTeclado();
  ASSERT_EQ(tela.FormaEntrada(), feLeitorBalanca);
  tela.Edit3->setEnabled(false);
  Sql(QStringLiteral("update terva_pcp.linha_producao set ativar_validacao_procedencia = 1 where id_linha_producao = 1;"
                     "delete from terva_pcp.ordem_producao_procedencia"));
  dialogos.Limpa();
  dialogos.RespondeMensagem(QMessageBox::Ok);
  DigitaEtiqueta(tela, QStringLiteral("00000101"));
  ASSERT_TRUE(EsperaAte([&] { return !dialogos.Mensagens().isEmpty(); }))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(dialogos.Mensagens().join(QLatin1Char('|')).startsWith(
      QStringLiteral("Não é possível fazer a Entrada dessa MP, a procedência da mesma é")))
      << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(tela.Edit6->text().isEmpty());
  EXPECT_TRUE(tela.Edit6->isEnabled());
  EXPECT_EQ(PesagensDaCaixa(201), 0);
}

// A keyboard-type reader in "Leitor e Balança": after a piece is recorded
// its field is empty, enabled and focused, so the next label it types opens
// the next weighing.
TEST_F(LeitorNaTela, AKeyboardReaderInReaderAndScaleModeReadsOneLabelAfterAnother) {
  Sql(QStringLiteral("update terva_pcp.ordem_producao set ignora_pesagem_conferencia = 0 where id_tabela_pcp = 1;"
                     "update terva_pcp.linha_producao set forma_entrada_padrao = 'A' where id_linha_producao = 1"));
  Leitor(QStringLiteral("L"), QStringLiteral("/nonexistent/reader"));
  // Pieces of 7.5 kg net come and go, settling on and off the scale.
  TSimuladorBalanca balanca({Quadro(0, true), Quadro(0, true), Quadro(20, false), Quadro(20, true), Quadro(20, true),
                             Quadro(20, true), Quadro(20, true), Quadro(20, true), Quadro(0, false), Quadro(0, true)},
                            {QStringLiteral("--interval"), QStringLiteral("40")});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_EQ(tela.FormaEntrada(), feLeitorBalanca);
  tela.CheckBox1->setChecked(false);  // confirmed by F5
  for (const auto& [codigo, caixa] : {std::pair{"00000101", 201}, std::pair{"00000104", 204}}) {
    SCOPED_TRACE(codigo);
    ASSERT_TRUE(EsperaAte([&] { return tela.Edit6->isEnabled() && tela.Edit6->hasFocus(); }, 5000));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(codigo));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(EsperaAte([&] { return tela.ciclo.captura.Pesando; }, 10000))
        << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }, 10000)) << tela.Label22->text().toStdString();
    QTest::keyClick(&tela, Qt::Key_F5);
    ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(caixa) == 1; }, 10000))
        << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tela.Edit6->text().isEmpty()) << tela.Edit6->text().toStdString();
  }
  EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
}

// Alt+F10's dialog reads the serial reader itself: the screen's port is
// closed while it is up and open again after it, also after a cancel.
TEST_F(LeitorNaTela, TheReversalDialogHasTheSerialReaderWhileItIsUp) {
  TSimuladorLeitor& leitor = LeitorSerial();
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_TRUE(tela.ComPortLeitor->Aberto());
  bool telaComPorta = true;
  dialogos.Responde(QStringLiteral("F_PesagemDesossaDetalheEstorno"), [&](QDialog& d) {
    telaComPorta = tela.ComPortLeitor->Aberto();
    QTest::keyClick(&d, Qt::Key_F4);
    return d.result();
  });
  QTest::keyClick(&tela, Qt::Key_F10, Qt::AltModifier);
  EXPECT_FALSE(telaComPorta);
  EXPECT_TRUE(tela.ComPortLeitor->Aberto());
  EXPECT_EQ(tela.lblStatusLeitor->text(), QStringLiteral("Leitor: funcionando"));
  // And the screen reads again.
  leitor.Le("00000101");
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(201) == 1; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
}

// "&Leitor" sets the serial reader's port up: closed meanwhile, the
// operator's settings kept in PORT.INI, and open again, reading.
TEST_F(LeitorNaTela, TheReaderButtonSetsTheSerialPortUpAndReadsOn) {
  TSimuladorLeitor& leitor = LeitorSerial();
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_TRUE(tela.B_ConfLeitor->isVisible());
  bool fechadaDurante = false;
  dialogos.Responde(QStringLiteral("F_ConfiguracaoPortaSerial"),
                    ConfiguraVelocidadeLeitor(19200, *tela.ComPortLeitor, fechadaDurante));
  QTest::mouseClick(tela.B_ConfLeitor, Qt::LeftButton);
  EXPECT_TRUE(fechadaDurante);
  EXPECT_EQ(tela.ComPortLeitor->Porta().baudRate(), 19200);
  QSettings ini(PastaConfiguracao() + QStringLiteral("PORT.INI"), QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("ComPortLeitor/BaudRate")).toString(), QStringLiteral("19200"));
  ASSERT_TRUE(EsperaAte([&] { return tela.ComPortLeitor->Aberto(); }));
  leitor.Le("00000101");
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(201) == 1; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
}

// The return screen reads the station's serial reader itself: the weighing
// screen lets its port go while the return screen is up and takes it again
// afterwards.
TEST_F(LeitorNaTela, TheReturnScreenHasTheSerialReaderWhileItIsUp) {
  LeitorSerial();
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_TRUE(tela.ComPortLeitor->Aberto());
  bool telaComPorta = true, retornoComPorta = false;
  dialogos.Responde(QStringLiteral("F_PesagemDesossaRetorno"), [&](QDialog& d) {
    telaComPorta = tela.ComPortLeitor->Aberto();
    retornoComPorta = static_cast<TF_PesagemDesossaRetorno&>(d).ComPortLeitor->Aberto();
    return int(QDialog::Rejected);
  });
  tela.btnRetornarMateriaPrimaClick();
  EXPECT_FALSE(telaComPorta);
  EXPECT_TRUE(retornoComPorta);
  EXPECT_TRUE(tela.ComPortLeitor->Aberto());
}

// The address is chosen where the operator weighs by scale or by hand; in
// the reader modes the label's box brings its own, and the panel goes.
TEST_F(LeitorNaTela, TheAddressPanelShowsOnlyOutsideTheReaderModes) {
  Leitor(QStringLiteral("L"), QStringLiteral("/nonexistent/reader"));
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  QWidget* rotulo = tela.findChild<QWidget*>(QStringLiteral("lblEndereco"));
  ASSERT_TRUE(rotulo);
  const std::pair<TFormaEntrada, bool> casos[] = {
      {feBalanca, true}, {feLeitor, false}, {feLeitorBalanca, false}, {feBalanca, true}};
  for (const auto& [forma, visivel] : casos) {
    SCOPED_TRACE(int(forma));
    tela.cxRadioGroup1->button(forma)->click();
    ASSERT_EQ(tela.FormaEntrada(), forma) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela.DBLookupComboBox4->isVisible(), visivel);
    EXPECT_EQ(rotulo->isVisible(), visivel);
  }
}

// The technician's tool and the screen on the same plant: each fixture bends
// the plant, label-decode gives its verdict, then the code is typed at the
// screen, which records the box or shows the same text. The screen stays on
// the order's row until a recording, as the tool takes it.
TEST_F(LeitorNaTela, LabelDecodeValidatesAsTheScreenReads) {
  const struct {
    const char* nome;
    const char* codigo;
    const char* fixture;  // committed before both read the code
  } casos[] = {
      {"cancelled box", "00000503", nullptr},
      {"no layout for the length", "123", nullptr},
      {"expedited box", "00000106", "update terva_pcp.lote_entrada set expedido = 1 where numero_caixa = '00000106'"},
      {"already weighed", "00000104", "update terva_pec.pesagem_desossa set id_lote_entrada = 204 where id_pesagem_desossa = 1"},
      {"another SIF", "00000103", "update terva_pcp.lote_entrada set codigo_sif = '9999' where numero_caixa = '00000103'"},
      {"blocked by a sector", "00000501", nullptr},
      {"expired, the line blocks it", "00000502",
       "update terva_pcp.linha_producao set bloqueia_materia_prima_vencida = 1 where id_linha_producao = 1"},
      {"weight zero", "00000105", "update terva_pcp.lote_entrada set peso = 0 where numero_caixa = '00000105'"},
      // A recording moves the list to the row of the box's product: no
      // refusal after it names the row.
      {"accepted", "00000101", nullptr},
      {"open return", "00000102",
       "update terva_pcp.lote_entrada set especie_movimento = 'DEV', liberado = 0 where numero_caixa = '00000102'"},
      // The checks made as the code arrives.
      {"origin not allowed", "00000103",
       "update terva_pcp.linha_producao set ativar_validacao_procedencia = 1 where id_linha_producao = 1;"
       "delete from terva_pcp.ordem_producao_procedencia"},
      {"moved without labels", "00000103",
       "update terva_ven.produto set forma_movimentacao = 'S', movimentacao_producao = 'M' where codigo_produto = '2002'"},
  };
  Leitor(QStringLiteral("L"), QStringLiteral("/nonexistent/reader"));
  // The tool validates on the row it is given: the screen does not look up
  // the raw material's started order either, and as a box's code arrives it
  // moves to the row of the box's product (order 2, Contra-filé), the row
  // the tool is given.
  Sql(QStringLiteral("update terva_pcp.parametros set localiza_materia_prima_desossa = 0"));
  TSimuladorBalanca balanca({Quadro(0, true)});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbreAtiva(balanca.Porta());
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  int aceitos = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.fixture) Sql(QString::fromUtf8(c.fixture));
    const TSaidaFerramenta s = ExecutaFerramenta(
        QStringLiteral("label-decode"), modulo_->Banco().Nome(),
        {QStringLiteral("--validate"), QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("--company"), QStringLiteral("1"),
         QStringLiteral("--order"), QStringLiteral("1"), QStringLiteral("--row"), QStringLiteral("2"), QStringLiteral("--mode"),
         QStringLiteral("2"), QString::fromLatin1(c.codigo)});
    ASSERT_EQ(s.linhas.size(), 1) << s.erro.toStdString();
    const QStringList campos = s.linhas.first().split(QLatin1Char('\t'));
    const bool aceito = campos.contains(QStringLiteral("verdict=ok"));
    ASSERT_TRUE(aceito || campos.contains(QStringLiteral("verdict=refused"))) << s.linhas.first().toStdString();
    EXPECT_EQ(s.codigo, aceito ? 0 : 1);
    const int pesagens = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")).toInt();

    dialogos.Limpa();
    if (!aceito) {
      AceitaMensagens();
      dialogos.RespondeMensagem(QMessageBox::Ok);
    }
    tela.Edit6->setFocus();
    QTest::keyClicks(tela.Edit6, QString::fromLatin1(c.codigo));
    QTest::keyClick(tela.Edit6, Qt::Key_Return);
    if (aceito) {
      ++aceitos;
      ASSERT_TRUE(EsperaAte([&] { return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")).toInt() == pesagens + 1; }, 10000))
          << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where etiqueta_rastreabilidade = '%1'")
                          .arg(QLatin1String(c.codigo)))
                    .toInt(),
                1);
      continue;
    }
    const QString mensagem = campos.filter(QRegularExpression(QStringLiteral("^message="))).value(0).mid(8);
    ASSERT_FALSE(mensagem.isEmpty()) << s.linhas.first().toStdString();
    const auto exibido = [&] { return (dialogos.TextosExibidos() + dialogos.Mensagens()).join(QLatin1Char('|')); };
    ASSERT_TRUE(EsperaAte([&] { return !exibido().isEmpty(); }));
    // The tool's line shows a line break as a space.
    EXPECT_TRUE(exibido().replace(QLatin1Char('\n'), QLatin1Char(' ')).contains(mensagem))
        << mensagem.toStdString() << " / " << exibido().toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")).toInt(), pesagens);
  }
  EXPECT_EQ(aceitos, 1);
}

// Labels that name a whole load, typed by a keyboard reader in "Leitor": the
// pallet's boxes are all recorded with their labels and the pallet
// dismantled; the other kinds are refused in words and record nothing.
TEST_F(LeitorNaTela, APalletLabelRecordsItsBoxesAndOtherKindsAreRefused) {
  TF_PesagemDesossaDetalhe& tela = AbreLeitorTecladoPicanha();
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  const struct {
    const char* codigo;
    QString mensagem;
  } recusas[] = {
      {"G77", QStringLiteral("A Etiqueta de Gancheira não Encontrada no Sistema! ")},
      {"P99", QStringLiteral("Não foi encontrado o Pallet 99, verifique se o mesmo foi desmontado!")},
      {"OP00000000100003001", QStringLiteral("É Necessário informar a Forma de Entrada Leitor e Balança para a leitura "
                                             "de Produtos Agrupados por Lote! ")},
      {"R000000000050111", QStringLiteral("Código de Barras Inválido!")},
  };
  const int antes = PesagensDaOrdem3();
  for (const auto& r : recusas) {
    dialogos.Limpa();
    AceitaMensagens();
    DigitaEtiqueta(tela, QString::fromLatin1(r.codigo));
    ASSERT_TRUE(EsperaAte([&] { return !dialogos.TextosExibidos().isEmpty(); })) << r.codigo;
    EXPECT_TRUE(dialogos.TextosExibidos().join(QLatin1Char('|')).contains(r.mensagem))
        << r.codigo << ": " << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tela.Edit6->isEnabled()) << r.codigo;
  }
  EXPECT_EQ(PesagensDaOrdem3(), antes);

  dialogos.Limpa();
  DigitaEtiqueta(tela, QStringLiteral("P1"));
  const auto pesagensDoPallet = [&] {
    return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_lote_entrada between 221 and 225"))
        .toInt();
  };
  ASSERT_TRUE(EsperaAte([&] { return pesagensDoPallet() == 5; }, 15000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.lote_entrada where id_pallet = 1")).toInt(), 0);
  EXPECT_FALSE(Valor(QStringLiteral("select data_desmontagem from terva_pcp.pallet where id_pallet = 1")).isNull());
  EXPECT_NEAR(Valor(QStringLiteral("select sum(peso) from terva_pec.pesagem_desossa where id_lote_entrada between 221 and 225"))
                  .toDouble(),
              71.605, 1e-9);
}

// Pallet 1 is dismantled by the first reading of one of its boxes: a box of
// it read and recorded on its own leaves the pallet dismantled, its other
// boxes free of it.
TEST_F(LeitorNaTela, ABoxOfAnAutomaticallyDismantledPalletTakesItApart) {
  TF_PesagemDesossaDetalhe& tela = AbreLeitorTecladoPicanha();
  ASSERT_EQ(tela.FormaEntrada(), feLeitor);
  DigitaEtiqueta(tela, QStringLiteral("00000201"));
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaCaixa(221) == 1; }, 15000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(Valor(QStringLiteral("select data_desmontagem from terva_pcp.pallet where id_pallet = 1")).isNull());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.lote_entrada where id_pallet = 1")).toInt(), 0);
}

// The grouped label of Retalho Bovino read through the serial reader in
// "Leitor e Balança": the weighing opens for the scale, and F5 cuts the
// piece on the scale out of the label's first box, leaving the rest of that
// box in stock.
TEST_F(LeitorNaTela, AGroupedLabelOpensTheWeighingAndF5CutsThePieceOutOfItsBoxes) {
  TF_PesagemDesossaDetalhe& tela = AbreLeitorBalancaComPeca(QStringLiteral(
      "insert into terva_pcp.familia_materia_prima (id_familia, codigo_material) "
      "select 1, codigo_material from terva_ven.produto where sequencial_produto = 301"));
  ASSERT_EQ(tela.FormaEntrada(), feLeitorBalanca);
  ASSERT_TRUE(tela.ComPortLeitor->Aberto());

  leitor_->Le("OP00000000100003001");
  ASSERT_TRUE(EsperaAte([&] { return tela.ciclo.captura.Pesando; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(tela.Edit3->text(), QStringLiteral("3001"));
  ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }, 10000)) << tela.Label22->text().toStdString();
  QTest::keyClick(&tela, Qt::Key_F5);
  const QString daCaixa231 = QStringLiteral("select count(*) from terva_pcp.lote_entrada where id_lote_entrada = 231");
  ASSERT_TRUE(EsperaAte([&] { return Valor(daCaixa231).toInt() == 0; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  QSqlQuery q(modulo_->Host());
  ASSERT_TRUE(q.exec(QStringLiteral(
      "select round(d.peso * 1000)::bigint, d.etiqueta_rastreabilidade = l.numero_caixa, "
      "       (select round(r.peso * 1000)::bigint from terva_pcp.lote_entrada r where r.sequencial_produto = 301 "
      "         and r.id_lote_entrada >= 1000 and r.cancelado = 0) "
      "  from terva_pec.pesagem_desossa d join terva_pcp.lote_entrada l on l.id_lote_entrada = d.id_lote_entrada "
      " where l.sequencial_produto = 301")));
  ASSERT_TRUE(q.next()) << "the piece weighed against the box cut for it";
  EXPECT_GT(q.value(0).toLongLong(), 0);
  EXPECT_TRUE(q.value(1).toBool()) << "its label names the box cut";
  EXPECT_EQ(q.value(0).toLongLong() + q.value(2).toLongLong(), 18300) << "the rest of the box stays in stock";
  EXPECT_FALSE(q.next());
  EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
}

// The grouped label of reception 2 (Retalho Bovino for order 6) read through
// the serial reader in "Leitor e Balança": the label selects order 6, the
// weighing opens for the scale, and F5 cuts the piece out of the reception's
// first item. The label printed is the box of the reception's new item of
// the piece, byte for byte what the printer took.
TEST_F(LeitorNaTela, AReceptionsGroupedLabelSelectsItsOrderAndF5CutsThePieceOutOfItsItems) {
  TF_PesagemDesossaDetalhe& tela = AbreLeitorBalancaComPeca(QStringLiteral(
      "insert into terva_pcp.familia_materia_prima (id_familia, codigo_material) "
      "select 1, codigo_material from terva_ven.produto where sequencial_produto = 301"));
  ASSERT_EQ(tela.FormaEntrada(), feLeitorBalanca);
  ASSERT_TRUE(tela.ComPortLeitor->Aberto());
  ASSERT_NE(tela.cmbOrdemProducao->currentData().toInt(), 6);

  leitor_->Le("RP00000000200003001");
  ASSERT_TRUE(EsperaAte([&] { return tela.ciclo.captura.Pesando; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(tela.Edit3->text(), QStringLiteral("3001"));
  EXPECT_EQ(tela.cmbOrdemProducao->currentData().toInt(), 6);
  EXPECT_EQ(tela.vTipoEtqAgrupadaPorLote, QStringLiteral("RP"));
  ASSERT_TRUE(EsperaAte([&] { return tela.B_Confirma->isEnabled(); }, 10000)) << tela.Label22->text().toStdString();
  QTest::keyClick(&tela, Qt::Key_F5);
  const QString daCaixa271 = QStringLiteral("select count(*) from terva_pcp.lote_entrada where id_lote_entrada = 271");
  ASSERT_TRUE(EsperaAte([&] { return Valor(daCaixa271).toInt() == 0; }, 10000))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(EsperaAte([&] { return Trabalhos() == 1; }, 10000));
  QSqlQuery q(modulo_->Host());
  ASSERT_TRUE(q.exec(QStringLiteral(
      "select round(d.peso * 1000)::bigint, l.numero_caixa, d.id_ordem_producao, i.id_recepcao_produto, "
      "       (select round(r.peso * 1000)::bigint from terva_pcp.lote_entrada r where r.sequencial_produto = 301 "
      "         and r.id_lote_entrada >= 1000 and r.cancelado = 0) "
      "  from terva_pec.pesagem_desossa d join terva_pcp.lote_entrada l on l.id_lote_entrada = d.id_lote_entrada "
      "  join terva_ven.item_recepcao_produto i on i.id_item_recepcao_produto = l.id_item_recepcao_produto "
      "   and i.numero_caixa = l.numero_caixa "
      " where l.sequencial_produto = 301")));
  ASSERT_TRUE(q.next()) << "the piece weighed against the box of the reception's new item";
  const qint64 gramas = q.value(0).toLongLong();
  const QByteArray caixa = q.value(1).toByteArray();
  EXPECT_GT(gramas, 0);
  EXPECT_EQ(q.value(2).toInt(), 6);
  EXPECT_EQ(q.value(3).toInt(), 2);
  EXPECT_EQ(gramas + q.value(4).toLongLong(), 15250) << "the rest of the item stays in stock";
  EXPECT_FALSE(q.next());
  EXPECT_EQ(PrimeiroTrabalho(), tela.ultimaEtiqueta_);
  const QByteArray peso = QByteArray::number(double(gramas) / 1000.0, 'f', 3);
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains("^FDQA,CX:" + caixa + ";PR:3001;OP:6;")) << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains(";PL:" + peso + "^FS")) << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(tela.ultimaEtiqueta_.contains("^FD" + caixa + "^FS")) << tela.ultimaEtiqueta_.toStdString();
  EXPECT_TRUE(dialogos.Mensagens().isEmpty()) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
}

}  // namespace

// The weighing screen's printer buttons by real clicks: the port chosen in
// "&Impressora" is where the next weighing's label goes, and "&Carregar GRF"
// proposes the packages of the layouts the order prints with.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "labels/EnvioGRF.h"
#include "labels/TF_ImpressaoEtiquetaInternaGRF.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "tests/station/ConfirmacaoFixture.h"

namespace {

// Gives the chosen printer its own job folder, so a label that reaches it can be told from one
// that reaches the default printer.
class TImpressoraNaTela : public TConfirmacaoNaTela {
 protected:
  QTemporaryDir jobsEscolhida_;
};

}  // namespace

TEST_F(TImpressoraNaTela, APortaEscolhidaNaImpressoraRecebeAProximaEtiqueta) {
  auto padrao = Impressora();
  // Port 0 lets the system pick a free port, so the address is only known once the simulator runs
  // and has to be read back from Porta().
  TSimulador escolhida(QStringLiteral("printer-sim"),
                       {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"), jobsEscolhida_.path()});
  const QString portaEscolhida = QStringLiteral("tcp://127.0.0.1:%1").arg(escolhida.Porta());

  TSimuladorBalanca balanca({Quadro(12.5, true)}, {QStringLiteral("--interval"), QStringLiteral("30")});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  // The screen must start on the default printer, or the later checks would not show that the
  // dialog changed the port.
  EXPECT_EQ(tela.PortaImpressora(), QStringLiteral("tcp://127.0.0.1:%1").arg(padrao->Porta()));
  // The answer is registered before the click that opens the dialog. The click on B_Sair closes
  // it, and the result it leaves is passed on.
  dialogos.Responde(QStringLiteral("F_PesagemQuarteioImpressora"), [&](QDialog& dialogo) {
    auto& impressora = static_cast<TF_PesagemQuarteioImpressora&>(dialogo);
    impressora.ComboBox1->setCurrentText(portaEscolhida);
    QTest::mouseClick(impressora.B_Sair, Qt::LeftButton);
    return dialogo.result();
  });
  QTest::mouseClick(tela.b_Impressora, Qt::LeftButton);
  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_PesagemQuarteioImpressora")});
  QFile portIni(QStringLiteral("PORT.INI"));
  ASSERT_TRUE(portIni.open(QIODevice::ReadOnly));
  EXPECT_EQ(portIni.readAll(), "[PORTA] " + portaEscolhida.toLatin1());

  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return tela.DBGrid1->model()->rowCount() == 1; }))
      << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  // The label reaches the simulator's folder separately from the grid's row, so it gets its own
  // wait.
  ASSERT_TRUE(EsperaAte([&] {
    return QDir(jobsEscolhida_.path()).entryList({QStringLiteral("job-*.prn")}, QDir::Files).size() == 1;
  }));
  // Checked only after the chosen printer has its job, when a label sent to the default one
  // instead would already have failed the wait.
  EXPECT_EQ(Trabalhos(), 0);
}

TEST_F(TImpressoraNaTela, CarregarGrfPropoeOsLayoutsDaOrdem) {
  // A weighing of order 3 in Picanha, whose material prints with layout 1.
  Sql(QStringLiteral("insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, codigo_material, numero) "
                     "values (990001, 3, 2001, 1)"));
  TSimuladorBalanca balanca({Quadro(12.5, false)});
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  QStringList layoutsNaTela;
  dialogos.Responde(QStringLiteral("F_ImpressaoEtiquetaInternaGRF"), [&](QDialog& dialogo) {
    auto& grf = static_cast<TF_ImpressaoEtiquetaInternaGRF&>(dialogo);
    // The rows are copied while the dialog is up; column 0 holds the layout id the checks below
    // look for.
    for (int i = 0; i < grf.DS_Layouts->rowCount(); ++i)
      layoutsNaTela << grf.DS_Layouts->data(grf.DS_Layouts->index(i, 0)).toString();
    QTest::mouseClick(grf.B_Sair, Qt::LeftButton);
    return int(QDialog::Rejected);
  });
  QTest::mouseClick(tela.B_CarregarGRF, Qt::LeftButton);
  ASSERT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_ImpressaoEtiquetaInternaGRF")});
  // The line's layout is read from the database, so the expectation follows the plant's data.
  const QString layoutLinha =
      Valor(QStringLiteral("select id_layout_etq_entrada_desossa from terva_pcp.linha_producao where id_linha_producao = 1"))
          .toString();
  // Looks for membership only: other layouts may be listed, in any order.
  EXPECT_TRUE(layoutsNaTela.contains(layoutLinha)) << layoutsNaTela.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(layoutsNaTela.contains(QStringLiteral("1"))) << layoutsNaTela.join(QLatin1Char(',')).toStdString();
}

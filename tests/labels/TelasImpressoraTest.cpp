// The printer form, the port form and the GRF screen, driven by real clicks
// in the current folder of a temporary directory.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/TDataSet.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "labels/CodificacaoAnsi.h"
#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"
#include "labels/TF_ImpressaoEtiquetaInternaGRF.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "labels/TF_PortaImpressao.h"
#include "tests/labels/SimuladorImpressora.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of crashing.
QByteArray Conteudo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The database module is shared by the whole suite, while the folder, dialog script and error list
// are new for each test. PORT.INI is opened by a relative name, so making the temporary folder
// current keeps one test's port out of the next.
class TelasImpressora : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modulo_ = new TModuloNoBanco;
    QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_telas"));
    // A third package, and layouts 2 and 3 that share the logo package with
    // layout 1 or need the new one.
    TTestDatabase::Executa(admin, QStringLiteral(
        "insert into terva_pcp.pacote_grf (id_pacote_grf, descricao) values (3, 'Fonte Condensada');"
        "insert into terva_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) values "
        "  (3, 3, ' FONTE.GRF ', 'Ação ~DGR:FONTE.GRF,00004,001,FFFF'), (4, 3, 'FONTE2.GRF', '~DGR:FONTE2.GRF,00004,001,0000');"
        "insert into terva_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) values (2, 1), (3, 3)"));
  }
  static void TearDownTestSuite() {
    QSqlDatabase::removeDatabase(QStringLiteral("admin_telas"));
    delete modulo_;
  }
  // The log table is emptied here because the database outlives each test and LinhasDeLog counts
  // the whole table. Errors that reach the handler are kept in erros_ as text for the test to
  // compare.
  void SetUp() override {
    anterior_ = QDir::currentPath();
    QDir::setCurrent(pasta_.path());
    TServicoDialogos::Instala(&dialogos_);
    DefineManipuladorErros([this](QObject*, const std::exception& e) { erros_.append(TextoDoErro(e)); });
    DefineLimiteImpressoraMs(2000);
    TTestDatabase::Executa(modulo_->Host(), QStringLiteral("delete from terva_pcp.arquivos_grf_impressao"));
  }
  // The error handler captures this fixture and the dialog service points at its member, so both
  // are taken out before the fixture is destroyed. The old folder becomes current again before
  // pasta_ removes the temporary one.
  void TearDown() override {
    DefineLimiteImpressoraMs(0);
    DefineManipuladorErros({});
    TServicoDialogos::Instala(nullptr);
    QDir::setCurrent(anterior_);
  }
  static int LinhasDeLog() {
    TQuery q(QStringLiteral("select count(*) from terva_pcp.arquivos_grf_impressao"));
    q.Open();
    return q.Value(0).toInt();
  }
  // Clears the key first, so an empty list really means no layout in use and nothing is left from
  // an earlier case.
  static void ChaveLayouts(const QList<int>& layouts) {
    LimpaClausulaIn(TEnvioGRF::kChaveLayouts);
    for (int id : layouts) GravaClausulaIn(TEnvioGRF::kChaveLayouts, double(id));
  }
  // One flag per package, in the order the screen holds them; the tests rely on that being
  // packages 1, 2, 3.
  static QList<bool> Selecao(const TF_ImpressaoEtiquetaInternaGRF& tela) {
    QList<bool> s;
    for (const TPacoteGRF& p : tela.Envio.Pacotes()) s.append(p.selecionado);
    return s;
  }

  static TModuloNoBanco* modulo_;
  QTemporaryDir pasta_;
  QString anterior_;
  TDialogosRoteirizados dialogos_;
  QStringList erros_;
};
TModuloNoBanco* TelasImpressora::modulo_ = nullptr;

}  // namespace

TEST_F(TelasImpressora, PortaEscolhidaFicaSozinhaNoPortIni) {
  {
    TF_PortaImpressao tela;
    tela.show();
    // The answer is queued before the click because the click runs the button's handler, dialog
    // included, before it returns.
    dialogos_.RespondeMensagem(QMessageBox::Ok);
    QTest::mouseClick(tela.b_OK, Qt::LeftButton);
    EXPECT_EQ(dialogos_.Mensagens(), QStringList{QStringLiteral("A porta de impressão não foi selecionada!")});
    EXPECT_FALSE(QFile::exists(QStringLiteral("PORT.INI")));
    EXPECT_TRUE(tela.isVisible());
  }
  // An older file in the section form is put in place to show that OK replaces the whole content,
  // not just one key.
  QFile velho(QStringLiteral("PORT.INI"));
  velho.open(QIODevice::WriteOnly);
  velho.write("[F_PesagemQuarteioImpressora]\r\nPORT=COM1\r\n");
  velho.close();
  {
    TF_PortaImpressao tela;
    tela.show();
    // The box already shows COM1 from the old file, and typed keys would be added to that text if
    // it were not cleared.
    tela.ComboBox1->lineEdit()->clear();
    QTest::keyClicks(tela.ComboBox1->lineEdit(), QStringLiteral("LPT2"));
    QTest::mouseClick(tela.b_OK, Qt::LeftButton);
    EXPECT_EQ(tela.result(), QDialog::Accepted);
  }
  // Compared byte by byte: the old section is gone and no line break follows the port.
  EXPECT_EQ(Conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] LPT2"));
  TF_PortaImpressao deNovo;
  deNovo.show();
  EXPECT_EQ(deNovo.ComboBox1->currentText(), QStringLiteral("LPT2"));
}

TEST_F(TelasImpressora, ImpressoraDaPesagemLeEGuardaSuaPorta) {
  {
    TF_PesagemQuarteioImpressora tela;
    // With no file in the folder the port is PRN, and loading the weighing screen's port leaves it
    // so.
    EXPECT_EQ(tela.Porta(), QStringLiteral("PRN"));
    tela.CarregaPortaTelaPesagem();
    EXPECT_EQ(tela.Porta(), QStringLiteral("PRN"));
    tela.show();
    tela.ComboBox1->setCurrentText(QStringLiteral("tcp://127.0.0.1:9100"));
    // Leaving through B_Sair is what stores the port; the file is checked only after the form is
    // gone.
    QTest::mouseClick(tela.B_Sair, Qt::LeftButton);
  }
  // One form for both screens: the port form and the GRF screen read what
  // the printer form wrote.
  EXPECT_EQ(Conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] tcp://127.0.0.1:9100"));
  {
    TF_PortaImpressao porta;
    porta.show();
    EXPECT_EQ(porta.ComboBox1->currentText(), QStringLiteral("tcp://127.0.0.1:9100"));
  }
  {
    TF_PesagemQuarteioImpressora tela;
    EXPECT_EQ(tela.Porta(), QStringLiteral("tcp://127.0.0.1:9100"));
    // The weighing screen's port lives in another file, under its own section. Until
    // CarregaPortaTelaPesagem is called the form keeps the PORT.INI port; afterwards LPT1 takes
    // its place. The sync is needed because QSettings may hold the value in memory, where a reader
    // of the file would miss it.
    QSettings ini(QStringLiteral("PORTIMPRESSORA.INI"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("F_PesagemDesossaDetalhe/PORTIMPRESSORA"), QStringLiteral("LPT1"));
    ini.sync();
    tela.CarregaPortaTelaPesagem();
    EXPECT_EQ(tela.Porta(), QStringLiteral("LPT1"));
  }
}

TEST_F(TelasImpressora, PacotesDosLayoutsEmUsoVemMarcados) {
  // Layout 2 alone marks package 1 and layout 3 alone marks package 3, so in the first case
  // package 2 can only come from layout 1.
  const struct {
    QList<int> layouts;
    QList<bool> selecao;  // packages 1, 2, 3
  } casos[] = {
      {{1, 2, 3}, {true, true, true}},  // package 1 shared by layouts 1 and 2
      {{2}, {true, false, false}},
      {{3}, {false, false, true}},
      {{}, {false, false, false}},
  };
  for (const auto& c : casos) {
    ChaveLayouts(c.layouts);
    TF_ImpressaoEtiquetaInternaGRF tela;
    tela.show();
    EXPECT_EQ(Selecao(tela), c.selecao);
    EXPECT_EQ(tela.DS_Layouts->rowCount(), c.layouts.size());
    // The button is enabled even with nothing marked; an empty selection is refused on the click,
    // not by disabling it.
    EXPECT_TRUE(tela.btnConfirmar->isEnabled());
  }
  // The last case left no layout in the key, so this screen opens with nothing marked and
  // inverting must mark all three.
  TF_ImpressaoEtiquetaInternaGRF tela;
  tela.show();
  QTest::mouseClick(tela.btnInverterSelecao, Qt::LeftButton);
  EXPECT_EQ(Selecao(tela), QList<bool>({true, true, true}));
  QTest::mouseClick(tela.btnDesmarcarTodos, Qt::LeftButton);
  EXPECT_EQ(Selecao(tela), QList<bool>({false, false, false}));
  // Row 1 is package 2, ticked through the model as the grid's check box would do it.
  tela.DS_Pacotes->setData(tela.DS_Pacotes->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(Selecao(tela), QList<bool>({false, true, false}));
  QTest::mouseClick(tela.btnSelecionarTodos, Qt::LeftButton);
  EXPECT_EQ(Selecao(tela), QList<bool>({true, true, true}));
}

TEST_F(TelasImpressora, EnviaOsArquivosMarcadosERegistraCadaUm) {
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  arquivos_porta::GravaPortaIni(impressora.PortaTcp());
  // Layout 3 needs only package 3, whose files 3 and 4 make the two expected jobs.
  ChaveLayouts({3});
  TF_ImpressaoEtiquetaInternaGRF tela;
  tela.show();
  // Yes answers the question before sending and Ok closes the success message, so the answers must
  // be queued in this order.
  dialogos_.RespondeMensagem(QMessageBox::Yes);
  dialogos_.RespondeMensagem(QMessageBox::Ok);
  QTest::mouseClick(tela.btnConfirmar, Qt::LeftButton);
  EXPECT_TRUE(erros_.isEmpty()) << erros_.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(dialogos_.Mensagens().last(), QStringLiteral("Registros Enviados com Sucesso!"));
  EXPECT_EQ(tela.result(), QDialog::Accepted);
  const auto trabalhos = impressora.EsperaTrabalhos(2);
  ASSERT_EQ(trabalhos.size(), 2);
  // The stored text goes out in the ANSI encoding with a line break added, one job per file.
  EXPECT_EQ(trabalhos[0], ParaAnsi(QStringLiteral("Ação ~DGR:FONTE.GRF,00004,001,FFFF\r\n")));
  EXPECT_EQ(trabalhos[1], QByteArray("~DGR:FONTE2.GRF,00004,001,0000\r\n"));
  TQuery log(QStringLiteral("select nome_arquivo, descricao_pacote, porta_impressao, estacao_trabalho, usuario_impressao\n"
                            "  from terva_pcp.arquivos_grf_impressao order by id_arquivos_grf"));
  log.Exec();
  ASSERT_TRUE(log.Next());
  // The file name is stored with a space on each side, and the log holds it trimmed.
  EXPECT_EQ(log.Value(0).toString(), QStringLiteral("FONTE.GRF"));
  EXPECT_EQ(log.Value(1).toString(), QStringLiteral("Fonte Condensada"));
  EXPECT_EQ(log.Value(2).toString(), impressora.PortaTcp());
  EXPECT_EQ(log.Value(3).toString(), NomeTerminal());
  EXPECT_FALSE(log.Value(4).toString().isEmpty());
  // One row for each file sent, and no third.
  ASSERT_TRUE(log.Next());
  EXPECT_FALSE(log.Next());
}

// Nothing selected, no port, a printer that refuses: no log row and no
// success for any of them.
TEST_F(TelasImpressora, SemSelecaoSemPortaOuImpressoraRecusandoNadaERegistrado) {
  TSimuladorImpressora recusa({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--refuse")});
  ChaveLayouts({3});
  {
    // PORT.INI does not exist yet, so the question is answered Yes and the missing port is
    // reported next.
    TF_ImpressaoEtiquetaInternaGRF tela;
    tela.show();
    dialogos_.RespondeMensagem(QMessageBox::Yes);
    dialogos_.RespondeMensagem(QMessageBox::Ok);
    QTest::mouseClick(tela.btnConfirmar, Qt::LeftButton);
    EXPECT_EQ(dialogos_.Mensagens().last(), QStringLiteral("A porta de impressão não foi selecionada!"));

    // Written while the screen is already open: the error checked further down names this port, so
    // it is read after opening and not kept from the start.
    arquivos_porta::GravaPortaIni(recusa.PortaTcp());
    QTest::mouseClick(tela.btnDesmarcarTodos, Qt::LeftButton);
    dialogos_.RespondeMensagem(QMessageBox::Yes);
    dialogos_.RespondeMensagem(QMessageBox::Ok);
    QTest::mouseClick(tela.btnConfirmar, Qt::LeftButton);
    EXPECT_EQ(dialogos_.Mensagens().last(), QStringLiteral("É Necessário selecionar ao menos um arquivo!"));

    QTest::mouseClick(tela.btnSelecionarTodos, Qt::LeftButton);
    dialogos_.RespondeMensagem(QMessageBox::No);
    QTest::mouseClick(tela.btnConfirmar, Qt::LeftButton);
    // Two dialogs for the missing port, two for the empty selection and this single question make
    // 5.
    EXPECT_EQ(dialogos_.Mensagens().size(), 5);  // the question answered No ends it

    // Only the question gets an answer, because the failed connection goes to the error handler
    // and not to a dialog. The screen stays open so the user can try again.
    dialogos_.RespondeMensagem(QMessageBox::Yes);
    QTest::mouseClick(tela.btnConfirmar, Qt::LeftButton);
    EXPECT_EQ(erros_, QStringList{QStringLiteral("Problemas ao abrir conexão com a porta ") + recusa.PortaTcp() +
                                  QStringLiteral(" da impressora !")});
    EXPECT_FALSE(dialogos_.Mensagens().contains(QStringLiteral("Registros Enviados com Sucesso!")));
    EXPECT_TRUE(tela.isVisible());
  }
  EXPECT_EQ(LinhasDeLog(), 0);
}

// A PORT.INI in either form gives the same port to every reader; a file that
// names no port is no port at all.
TEST_F(TelasImpressora, PortIniNasDuasFormasLidoIgual) {
  // In the second case the blanks around the port and the line break are dropped, but the blank
  // inside "Linha 2" is kept.
  const std::pair<const char*, const char*> casos[] = {
      {"[PORTA] LPT2", "LPT2"},
      {"[PORTA]  cups:Linha 2  \r\n", "cups:Linha 2"},
      {"[F_PesagemQuarteioImpressora]\r\nPORT=tcp://10.0.0.9:9100\r\n", "tcp://10.0.0.9:9100"},
      {"[Outra]\r\nX=1\r\n", ""},
      {"", ""},
  };
  for (const auto& [conteudo, porta] : casos) {
    SCOPED_TRACE(conteudo);
    QFile f(QStringLiteral("PORT.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    EXPECT_EQ(arquivos_porta::LePortaIni(), QString::fromUtf8(porta));
    // An empty expected port means ExistePortaIni must say no, even though the file is there on
    // disk.
    EXPECT_EQ(arquivos_porta::ExistePortaIni(), *porta != 0);
    TF_PortaImpressao tela;
    tela.show();
    EXPECT_EQ(tela.ComboBox1->currentText(), QString::fromUtf8(porta));
  }
}

// The report screen template: its guard against a second start, the guard
// cleared after an error, Enter walking its fields, and its texts in the
// three languages.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ErroNaoTratado.h"
#include "framework/TF_Print_Form5.h"
#include "host/DataModule_Library.h"
#include "host/Erros.h"
#include "module/Modulo.h"
#include "tests/framework/Janela.h"

namespace {

class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineManipuladorErros([this](QObject*, const std::exception& e) { erros << TextoDoErro(e); });
  }
  void TearDown() override { DefineManipuladorErros({}); }
  QStringList erros;
};

TEST_F(Print, SecondPressWhileOneRunsIsIgnoredAndAnErrorClearsTheGuard) {
  TF_Print_Form5 tela;
  int execucoes = 0;
  QList<QObject*> remetentes;
  bool falha = false;
  const TF_Print_Form5::TEvento evento = [&](QObject* sender) {
    ++execucoes;
    remetentes << sender;
    EXPECT_TRUE(tela.BotaoClicado);
    // Both buttons pressed again while this one runs: nothing happens.
    tela.B_Visualiza->click();
    tela.B_Imprime->click();
    if (falha) throw ETerva(QStringLiteral("Relatório sem dados"));
  };
  tela.EventoVisualizaFilho = evento;
  tela.EventoImprimeFilho = evento;

  tela.B_Visualiza->click();
  EXPECT_EQ(execucoes, 1);
  EXPECT_FALSE(tela.BotaoClicado);

  falha = true;
  tela.B_Imprime->click();
  EXPECT_EQ(execucoes, 2);
  EXPECT_EQ(erros, QStringList{QStringLiteral("Relatório sem dados")});
  EXPECT_FALSE(tela.BotaoClicado);

  falha = false;
  tela.B_Visualiza->click();
  EXPECT_EQ(execucoes, 3);
  EXPECT_EQ(remetentes, (QList<QObject*>{tela.B_Visualiza, tela.B_Imprime, tela.B_Visualiza}));
}

TEST_F(Print, EnterWalksTheReportOptionsAndStaysALineBreakInAMemo) {
  TF_Print_Form5 tela;
  auto* layout = new QVBoxLayout(tela.Corpo());
  auto* inicio = new QLineEdit(tela.Corpo());
  auto* fim = new QLineEdit(tela.Corpo());
  auto* obs = new QPlainTextEdit(tela.Corpo());
  layout->addWidget(inicio);
  layout->addWidget(fim);
  layout->addWidget(obs);
  AtivaDeVerdade(tela);
  inicio->setFocus();
  QTRY_VERIFY(inicio->hasFocus());
  QTest::keyClick(inicio, Qt::Key_Return);
  EXPECT_TRUE(fim->hasFocus());
  QTest::keyClick(fim, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(obs->hasFocus());
  QTest::keyClicks(obs, QStringLiteral("a"));
  QTest::keyClick(obs, Qt::Key_Return);
  QTest::keyClicks(obs, QStringLiteral("b"));
  EXPECT_TRUE(obs->hasFocus());
  EXPECT_EQ(obs->toPlainText(), QStringLiteral("a\nb"));
  EXPECT_TRUE(tela.isVisible()) << "Enter pressed no button";
}

TEST_F(Print, TextsFollowTheSessionLanguageAndHiddenButtonsStayHidden) {
  modulo::Inicia();
  struct Caso {
    int idioma;
    const char* titulo;
    const char* visualiza;
    const char* sair;
    const char* dicaImprime;
  };
  for (const Caso& c : {Caso{1, "Relatorio", "&Visualiza", "&Sair", "Imprimir o relatório"},
                        Caso{2, "Reporte", "&Ver", "&Salir", "Imprimir el informe"},
                        Caso{3, "Report", "&View", "E&xit", "Print the report"}}) {
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(c.idioma);
    TF_Print_Form5 tela;
    EXPECT_EQ(tela.windowTitle(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(tela.B_Visualiza->text(), QString::fromUtf8(c.visualiza));
    EXPECT_EQ(tela.B_Sair->text(), QString::fromUtf8(c.sair));
    EXPECT_EQ(tela.B_Imprime->toolTip(), QString::fromUtf8(c.dicaImprime));
    // A change while the screen is open switches it too.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
    EXPECT_EQ(tela.B_Sair->text(), QStringLiteral("&Sair"));
    tela.show();
    EXPECT_FALSE(tela.B_Exportar->isVisible());
    EXPECT_FALSE(tela.B_Envia->isVisible());
  }
  modulo::LibExit();
}

}  // namespace

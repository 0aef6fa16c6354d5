// The report screen template: its guard against a second start, the guard
// cleared after an error, Enter walking its fields, and its texts in the
// three languages.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ErroNaoTratado.h"
#include "framework/RelatorioBandas.h"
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

namespace {

// A body band taller than two pages: each page draws a slice of it between
// the header and the footer, and the slices make up the whole band.
TEST(RelatorioBandas, ABandTallerThanAPageContinuesOnTheNextPagesBetweenHeaderAndFooter) {
  struct TDesenho {
    int pagina;
    QRectF visivel;  // the band's area cut by the clip
  };
  QList<TDesenho> desenhos;
  QRectF corpoDaPagina;
  qreal alturaBanda = 0;
  TRelatorioBandas relatorio;
  relatorio.CabecalhoPagina = {[](TContextoBanda& ctx, qreal) { return ctx.Mm(20); }, [](TContextoBanda&, const QRectF&) {}};
  relatorio.RodapePagina = RodapePadrao();
  relatorio.Adiciona({[](TContextoBanda& ctx, qreal) { return ctx.Mm(10); }, [](TContextoBanda&, const QRectF&) {}});
  relatorio.Adiciona({[&](TContextoBanda& ctx, qreal) { return alturaBanda = ctx.Mm(600); },
                      [&](TContextoBanda& ctx, const QRectF& area) {
                        desenhos << TDesenho{ctx.pagina, area.intersected(ctx.painter.clipBoundingRect())};
                      }});
  QTemporaryDir pasta;
  const auto impressora = ImpressoraPdf(pasta.filePath(QStringLiteral("alta.pdf")));
  const int paginas = relatorio.Imprime(*impressora);
  const QRectF util(QPointF(0, 0), impressora->pageRect(QPrinter::DevicePixel).size());
  const qreal cabecalho = impressora->resolution() * 20 / 25.4;
  QImage medida(1, 1, QImage::Format_RGB32);
  QPainter p(&medida);
  TContextoBanda ctx{p, qreal(impressora->resolution()), 0, 0, {}};
  const qreal rodape = relatorio.RodapePagina.altura(ctx, util.width());
  corpoDaPagina = QRectF(util.left(), cabecalho, util.width(), util.height() - cabecalho - rodape);

  // A4 leaves about 250 mm of body. The tall band does not fit beside the
  // first one, so it starts on page 2 and needs three pages of its own.
  EXPECT_EQ(paginas, 4);
  ASSERT_EQ(desenhos.size(), 3);
  qreal total = 0;
  for (int i = 0; i < desenhos.size(); ++i) {
    EXPECT_EQ(desenhos[i].pagina, i + 2);
    EXPECT_GE(desenhos[i].visivel.top(), corpoDaPagina.top() - 1) << "page " << i + 1;
    EXPECT_LE(desenhos[i].visivel.bottom(), corpoDaPagina.bottom() + 1) << "page " << i + 1 << " runs over the footer";
    total += desenhos[i].visivel.height();
  }
  EXPECT_NEAR(total, alturaBanda, 3);
}

}  // namespace

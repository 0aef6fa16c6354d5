// A handler of each form template failing on a real database error, clicked
// in a real event loop: the error reaches the module's installed handler,
// never Qt, and the screen answers the same button again afterwards.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "framework/ErroNaoTratado.h"
#include "framework/TFilter5.h"
#include "framework/TF_Consult_Form5.h"
#include "framework/TF_DetailGrid5.h"
#include "framework/TF_Print_Form5.h"
#include "host/Query.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

namespace {

// A statement the server refuses.
void FalhaNoBanco() { TQuery(QStringLiteral("select 1 / 0")).Open(); }

// Overrides the virtual handler behind B_Localiza, so the click still travels through the
// template's own wiring before it meets the failing statement.
struct TConsultaQueFalha : TF_Consult_Form5 {
  void B_LocalizaClick() override { FalhaNoBanco(); }
};
struct TFiltroQueFalha : TFilter5 {
  void SpeedButton2Click() override { FalhaNoBanco(); }
};
struct TDetalheQueFalha : TF_DetailGrid5 {
  void B_GravaClick() override { FalhaNoBanco(); }
};
struct TRelatorioQueFalha : TF_Print_Form5 {
  // The print form takes its two actions as callbacks instead of overrides, so this one type
  // serves both the Visualiza and the Imprime case.
  TRelatorioQueFalha() {
    EventoVisualizaFilho = [](QObject*) { FalhaNoBanco(); };
    EventoImprimeFilho = [](QObject*) { FalhaNoBanco(); };
  }
};

class ManipuladoresProtegidos : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { modulo = new TModuloNoBanco; }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  void SetUp() override {
    TServicoDialogos::Instala(&dialogos);
    // Records sender and text instead of showing a dialog. The lambda keeps the fixture's address,
    // so TearDown must remove it before the fixture dies.
    DefineManipuladorErros([this](QObject* sender, const std::exception& erro) {
      remetentes << sender;
      erros << TextoDoErro(erro);
    });
  }
  void TearDown() override {
    DefineManipuladorErros({});
    TServicoDialogos::Instala(nullptr);
  }
  static TModuloNoBanco* modulo;
  TDialogosRoteirizados dialogos;
  QList<QObject*> remetentes;
  QStringList erros;
};
TModuloNoBanco* ManipuladoresProtegidos::modulo = nullptr;

TEST_F(ManipuladoresProtegidos, EachTemplatesHandlerFailingOnTheDatabaseReachesTheHandlerAndTheScreenGoesOn) {
  // The button getter casts back to the template without a check, so cria and botao of one entry
  // must name the same form.
  struct TCaso {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> cria;
    std::function<QToolButton*(QWidget&)> botao;
  };
  const TCaso casos[] = {
      {"consult: Localizar", [] { return std::make_unique<TConsultaQueFalha>(); },
       [](QWidget& w) { return static_cast<TF_Consult_Form5&>(w).B_Localiza; }},
      {"filter: OK", [] { return std::make_unique<TFiltroQueFalha>(); },
       [](QWidget& w) { return static_cast<TFilter5&>(w).SpeedButton2; }},
      {"detail grid: Grava", [] { return std::make_unique<TDetalheQueFalha>(); },
       [](QWidget& w) { return static_cast<TF_DetailGrid5&>(w).B_Grava; }},
      {"print: Visualiza", [] { return std::make_unique<TRelatorioQueFalha>(); },
       [](QWidget& w) { return static_cast<TF_Print_Form5&>(w).B_Visualiza; }},
      {"print: Imprime", [] { return std::make_unique<TRelatorioQueFalha>(); },
       [](QWidget& w) { return static_cast<TF_Print_Form5&>(w).B_Imprime; }},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The counts below start from zero for each form.
    erros.clear();
    remetentes.clear();
    const std::unique_ptr<QWidget> tela = c.cria();
    tela->setAttribute(Qt::WA_DontShowOnScreen);
    tela->show();
    QToolButton* botao = c.botao(*tela);
    // A hidden or disabled button would not answer the click, and the missing error would then be
    // blamed on the handler.
    ASSERT_TRUE(botao->isVisible() && botao->isEnabled());
    // Twice: a screen left half-way by the first failure would ignore the second.
    for (int vez = 1; vez <= 2; ++vez) {
      QTest::mouseClick(botao, Qt::LeftButton);
      // Exactly one report per click: 1 after the first, 2 after the second. Fewer means a lost
      // error, more means one reported twice.
      ASSERT_EQ(erros.size(), vez);
      EXPECT_TRUE(erros.last().contains(QStringLiteral("division by zero"))) << erros.last().toStdString();
      // The reported sender is the form, not the button that was clicked.
      EXPECT_EQ(remetentes.last(), tela.get());
    }
    // The failures must not have closed the form either.
    EXPECT_TRUE(tela->isVisible());
  }
}

}  // namespace

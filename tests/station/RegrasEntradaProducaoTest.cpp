// The list's situation texts, the row colours and the weighing screen's keys.
#include <gtest/gtest.h>

#include "station/RegrasEntradaProducao.h"

namespace {

// One row feeds the same pair of inputs to SituacaoTabelaPcp and SituacaoOp, which answer
// differently, so each has its own expected text. The history is a QVariant because a row must be
// able to hold null as well as a letter.
struct TCasoSituacao {
  const char* tabela;
  QVariant historico;
  const char* situacaoTabelaPcp;
  const char* situacaoOp;
};

TEST(SituacaoOrdem, FollowsThePackageTextAndTheHistoryLetter) {
  const QVariant nulo;
  // The letter D shows why both columns are needed: on "Iniciada" it turns the first text back to
  // "Programada" and the second to "Desativada", while on "Programada" it changes neither. There
  // only S gives "Desativada".
  const TCasoSituacao casos[] = {
      {"Iniciada", QStringLiteral("A"), "Iniciada", "Ativa"},
      {"Iniciada", QStringLiteral("E"), "Iniciada", "Ativa"},
      {"Iniciada", QStringLiteral("D"), "Programada", "Desativada"},
      {"Iniciada", nulo, "Iniciada", "Iniciada"},  // unknown history: neither rule holds
      {"Programada", QStringLiteral("D"), "Programada", "Programada"},
      {"Programada", QStringLiteral("S"), "Programada", "Desativada"},
      {"Programada", nulo, "Programada", "Programada"},
      {"Encerrada", QStringLiteral("A"), "Encerrada", "Ativa"},
      {"Encerrada", QStringLiteral("D"), "Encerrada", "Desativada"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tabela) + "/" + c.historico.toString().toStdString());
    EXPECT_EQ(SituacaoTabelaPcp(QString::fromUtf8(c.tabela), c.historico), QString::fromUtf8(c.situacaoTabelaPcp));
    EXPECT_EQ(SituacaoOp(QString::fromUtf8(c.tabela), c.historico), QString::fromUtf8(c.situacaoOp));
  }
}

// Situation A is grey whatever the other two values are. Under P, "Iniciada" is green only with
// rendimento 1 and falls to black with 0. QColor() is an invalid colour, not black, so those rows
// demand that no colour be chosen.
TEST(CorOrdem, ClosedGreyStartedGreenWithYieldsOtherwiseBlack) {
  struct {
    const char* situacao;
    const char* tabela;
    int rendimento;
    QColor cor;
  } casos[] = {
      {"A", "Iniciada", 1, QColor(Qt::gray)},
      {"A", "Programada", 0, QColor(Qt::gray)},
      {"P", "Programada", 1, QColor(Qt::black)},
      {"P", "Iniciada", 1, QColor(Qt::darkGreen)},
      {"P", "Encerrada", 1, QColor()},
      {"P", "Iniciada", 0, QColor(Qt::black)},
      {"E", "Iniciada", 0, QColor()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.situacao) + "/" + c.tabela);
    EXPECT_EQ(CorFonteOrdem(QString::fromUtf8(c.situacao), QString::fromUtf8(c.tabela), c.rendimento), c.cor);
  }
}

// Modifiers count in the match: F5 confirms alone but does nothing with Ctrl, and E needs Ctrl and
// Shift together. The keypad flag is the exception, as F1 still opens and closes with it set.
TEST(TeclasDetalhe, MapsEveryFunctionKeyAndNoneOnAClosedRow) {
  struct {
    int tecla;
    Qt::KeyboardModifiers mod;
    TAcaoTecla acao;
  } casos[] = {
      {Qt::Key_F1, Qt::NoModifier, TAcaoTecla::AbreFecha},
      {Qt::Key_F2, Qt::NoModifier, TAcaoTecla::Produto},
      {Qt::Key_F2, Qt::ControlModifier, TAcaoTecla::FocaLote},
      {Qt::Key_F3, Qt::ControlModifier, TAcaoTecla::FocaProduto},
      {Qt::Key_F5, Qt::NoModifier, TAcaoTecla::Confirma},
      {Qt::Key_F10, Qt::NoModifier, TAcaoTecla::Ultima},
      {Qt::Key_F10, Qt::AltModifier, TAcaoTecla::EstornoEtiqueta},
      {Qt::Key_F12, Qt::NoModifier, TAcaoTecla::Manual},
      {Qt::Key_F12, Qt::AltModifier, TAcaoTecla::Parar},
      {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, TAcaoTecla::CodigoDigitado},
      {Qt::Key_E, Qt::NoModifier, TAcaoTecla::Nenhuma},
      {Qt::Key_F5, Qt::ControlModifier, TAcaoTecla::Nenhuma},
      {Qt::Key_F1, Qt::KeypadModifier, TAcaoTecla::AbreFecha},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tecla);
    EXPECT_EQ(AcaoTeclaDetalhe(c.tecla, c.mod, QStringLiteral("P")), c.acao);
    // The same key and modifiers must do nothing once the situation is A, so every row is tried
    // twice.
    EXPECT_EQ(AcaoTeclaDetalhe(c.tecla, c.mod, QStringLiteral("A")), TAcaoTecla::Nenhuma);
  }
  for (TAcaoTecla desliga : {TAcaoTecla::Produto, TAcaoTecla::Especie, TAcaoTecla::Tipificacao, TAcaoTecla::Qualidade,
                             TAcaoTecla::Tara, TAcaoTecla::Lote})
    EXPECT_TRUE(AcaoDesligaBalanca(desliga));
  for (TAcaoTecla mantem : {TAcaoTecla::AbreFecha, TAcaoTecla::Confirma, TAcaoTecla::Peso, TAcaoTecla::Gancheira})
    EXPECT_FALSE(AcaoDesligaBalanca(mantem));
}

}  // namespace

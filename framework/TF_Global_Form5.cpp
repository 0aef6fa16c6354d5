/*
 * Builds the frame shared by the screens: a white strip across the top with a thin bar, the button
 * row and a sunken line, and below it an empty body that takes the remaining height. This
 * constructor runs before those of derived screens, so they can add controls at once. Buttons and
 * dividers both go through InsereNaBarra into one flow layout. Language changes and the Enter key
 * reach a screen through virtual hooks whose base versions do nothing.
 */
#include "framework/TF_Global_Form5.h"

#include <QFrame>
#include <algorithm>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/TFluxoLayout.h"
#include "framework/TecladoFormulario.h"
#include "host/DataModule_Library.h"

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : TCapturaErros<QDialog>(parent) {
  setObjectName(QStringLiteral("F_Global_Form5"));
  setWindowTitle(QStringLiteral("<Inserir um Título>"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  Panel_ToolBar = new QFrame(this);
  Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
  // Without the fill the frame would not paint its Window colour, and the white set below would
  // not show.
  Panel_ToolBar->setAutoFillBackground(true);
  QPalette branco = Panel_ToolBar->palette();
  branco.setColor(QPalette::Window, Qt::white);
  Panel_ToolBar->setPalette(branco);
  auto* faixa = new QVBoxLayout(Panel_ToolBar);
  faixa->setContentsMargins(0, 0, 0, 0);
  faixa->setSpacing(0);

  Panel_TopToolBar = new QFrame(Panel_ToolBar);
  Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
  Panel_TopToolBar->setFixedHeight(3);
  faixa->addWidget(Panel_TopToolBar);

  ToolBar1 = new QWidget(Panel_ToolBar);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  botoes_ = new TFluxoLayout(ToolBar1);
  botoes_->setContentsMargins(4, 2, 4, 2);
  botoes_->setSpacing(2);
  Panel_Separator_1 = new QFrame(ToolBar1);
  Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
  Panel_Separator_1->setFixedWidth(4);
  // Goes in first, so the buttons and dividers appended later with -1 come after it.
  botoes_->InsereWidget(-1, Panel_Separator_1);
  faixa->addWidget(ToolBar1);

  Bevel_Panel = new QFrame(Panel_ToolBar);
  Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
  Bevel_Panel->setFrameShape(QFrame::HLine);
  Bevel_Panel->setFrameShadow(QFrame::Sunken);
  faixa->addWidget(Bevel_Panel);
  raiz->addWidget(Panel_ToolBar);

  corpo_ = new QWidget(this);
  corpo_->setObjectName(QStringLiteral("Corpo"));
  raiz->addWidget(corpo_, 1);

  // Without a data module nothing is connected and IdiomaAtivo() answers 1. The constructor does
  // not call AplicaIdioma itself; it only reacts to later changes.
  if (DataModule_Library)
    ConectaProtegido(DataModule_Library->siLangDispatcher_Main, &TsiLangDispatcher::LanguageChanged, this,
                     [this](int idioma) { AplicaIdioma(idioma); });
}

QToolButton* TF_Global_Form5::AdicionaBotao(const QString& nome, const QString& texto, const QString& dica) {
  auto* botao = new QToolButton(ToolBar1);
  botao->setObjectName(nome);
  botao->setText(texto);
  botao->setToolTip(dica);
  botao->setAutoRaise(true);
  botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont negrito = botao->font();
  negrito.setBold(true);
  // pointSize() is -1 for a font sized in pixels, and the maximum covers that too: -1 and 9 both
  // become 12, while 14 stays 14.
  negrito.setPointSize(std::max(negrito.pointSize(), 12));
  botao->setFont(negrito);
  botao->setMinimumHeight(36);
  InsereNaBarra(botao);
  return botao;
}

QFrame* TF_Global_Form5::AdicionaDivisor(const QString& nome) {
  auto* divisor = new QFrame(ToolBar1);
  divisor->setObjectName(nome);
  divisor->setFrameShape(QFrame::VLine);
  divisor->setFrameShadow(QFrame::Sunken);
  InsereNaBarra(divisor);
  return divisor;
}

void TF_Global_Form5::InsereNaBarra(QWidget* widget, int posicao) { botoes_->InsereWidget(posicao, widget); }

int TF_Global_Form5::IdiomaAtivo() {
  return DataModule_Library ? DataModule_Library->siLangDispatcher_Main->ActiveLanguage() : 1;
}

void TF_Global_Form5::AplicaIdioma(int) {}

bool TF_Global_Form5::TeclaEnter(QWidget*) { return false; }

// TeclaEnter is virtual and called at key time, so the derived screen's override answers. Call
// this once per screen, as each call creates another key handler.
void TF_Global_Form5::UsaTeclaEnter() {
  new TTecladoFormulario(this, [this](QWidget* foco) { return TeclaEnter(foco); });
}

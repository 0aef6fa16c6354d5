/*
 * Sets up a closable, minimizable dialog with one exit button and a context menu holding the same
 * exit. Menu item and Esc go through Sair1Click to the button, whose click reaches the virtual
 * B_SairClick, so an override there covers every one of these routes.
 */
#include "framework/TF_Single_Form5.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include "framework/TecladoFormulario.h"

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
  setObjectName(QStringLiteral("F_Single_Form5"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  UsaTeclaEnter();

  B_Sair = AdicionaBotao(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
  ConectaProtegido(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
  Sair1->setObjectName(QStringLiteral("Sair1"));
  Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
  // Adding the action to the form as well lets Esc work while the popup menu is closed.
  addAction(Sair1);
  ConectaProtegido(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  ConectaProtegido(this, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& ponto) { PopupMenu3->popup(mapToGlobal(ponto)); });

  // Let pending paint and layout work settle before the screen fills itself.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::B_SairClick() { close(); }

// Clicking the button rather than calling close() means a disabled B_Sair also blocks Esc and the
// menu item.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

bool TF_Single_Form5::TeclaEnter(QWidget* foco) {
  return TTecladoFormulario::TrataEnter(this, foco, TTecladoFormulario::TModo::Formulario);
}

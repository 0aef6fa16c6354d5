/*
 * Gives small dialogs an OK and a cancel button, which end the dialog with accept() or reject()
 * after LiberaFoco. Enter goes to the shared keyboard helper in its Filtro mode.
 */
#include "framework/TFilter5.h"

#include <QToolButton>

#include "framework/TecladoFormulario.h"

TFilter5::TFilter5(QWidget* parent) : TF_Global_Form5(parent) {
  setObjectName(QStringLiteral("Filter5"));
  UsaTeclaEnter();
  SpeedButton2 = AdicionaBotao(QStringLiteral("SpeedButton2"), QStringLiteral("&OK"), {});
  SpeedButton1 = AdicionaBotao(QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"), {});
  ConectaProtegido(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  ConectaProtegido(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TFilter5::LiberaFoco() {
  // Clearing the focus delivers the focus-out event at once, before accept() or reject() runs. The
  // dialog may have no focused child, hence the test.
  if (QWidget* foco = focusWidget()) foco->clearFocus();
}

void TFilter5::SpeedButton2Click() {
  LiberaFoco();
  accept();
}

void TFilter5::SpeedButton1Click() {
  LiberaFoco();
  reject();
}

bool TFilter5::TeclaEnter(QWidget* foco) {
  return TTecladoFormulario::TrataEnter(this, foco, TTecladoFormulario::TModo::Filtro);
}

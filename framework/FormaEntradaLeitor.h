#pragma once
// "Forma de Entrada" of the dialogs that read a label: "Leitor" and
// "Manual", the focused choice painted red. The caller adds what else the
// row shows to the group's layout.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

struct TFormaEntradaLeitor {
  QGroupBox* grupo;
  QHBoxLayout* linha;
  QRadioButton* leitor;
  QRadioButton* manual;
};

inline TFormaEntradaLeitor CriaFormaEntradaLeitor(QWidget* pai, const QString& nomeLeitor, const QString& nomeManual) {
  auto* grupo = new QGroupBox(QStringLiteral("Forma de Entrada"), pai);
  auto* linha = new QHBoxLayout(grupo);
  auto* leitor = new QRadioButton(QStringLiteral("Leitor"), grupo);
  leitor->setObjectName(nomeLeitor);
  auto* manual = new QRadioButton(QStringLiteral("Manual"), grupo);
  manual->setObjectName(nomeManual);
  for (QRadioButton* r : {leitor, manual}) {
    r->setStyleSheet(QStringLiteral("QRadioButton:focus { color: red; }"));
    linha->addWidget(r);
  }
  return {grupo, linha, leitor, manual};
}

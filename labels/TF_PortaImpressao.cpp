/*
 * Lets the user pick or type the printer port and stores it only on confirmation. Each showing
 * loads the stored port if there is one, so an edit left unconfirmed is then replaced. OK refuses
 * an empty box; otherwise it writes the port and accepts the dialog.
 */
#include "labels/TF_PortaImpressao.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ServicoDialogos.h"
#include "labels/SaidaImpressora.h"

TCF_PortaImpressao::TCF_PortaImpressao(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_PortaImpressao"));
  setWindowTitle(QStringLiteral("Porta Impressão"));
  b_OK = AdicionaBotao(QStringLiteral("b_OK"), QStringLiteral("&OK"), QStringLiteral("Confirma a Porta de Impressão"));
  auto* layout = new QVBoxLayout(Corpo());
  auto* rotulo = new QLabel(QStringLiteral("Porta"), Corpo());
  ComboBox1 = new QComboBox(Corpo());
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                       QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                       QStringLiteral("COM3"), QStringLiteral("COM4")});
  // Filling an empty drop-down selects its first item. Clearing that leaves the box empty when no
  // port is stored, so OK asks for a choice instead of saving PRN unseen.
  ComboBox1->setCurrentIndex(-1);
  rotulo->setBuddy(ComboBox1);
  layout->addWidget(rotulo);
  layout->addWidget(ComboBox1);
  layout->addStretch();
}

TF_PortaImpressao::TF_PortaImpressao(QWidget* parent) : TCF_PortaImpressao(parent) {
  ConectaProtegido(b_OK, &QToolButton::clicked, this, [this] { b_OKClick(); });
}

void TF_PortaImpressao::showEvent(QShowEvent* evento) {
  TCF_PortaImpressao::showEvent(evento);
  // With nothing stored, the text already in the box stays.
  if (arquivos_porta::ExistePortaIni()) ComboBox1->setCurrentText(arquivos_porta::LePortaIni());
}

void TF_PortaImpressao::b_OKClick() {
  const QString porta = ComboBox1->currentText();
  if (porta.isEmpty()) {
    MensagemSistema(QMessageBox::Critical, windowTitle(), QStringLiteral("A porta de impressão não foi selecionada!"));
    return;
  }
  arquivos_porta::GravaPortaIni(porta);
  accept();
}

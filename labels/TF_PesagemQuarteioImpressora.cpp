/*
 * Holds the label printer port in an editable drop-down whose text, listed or typed, is the port
 * in force. The box is filled from one stored port at construction and from another when
 * CarregaPortaTelaPesagem runs; closing through done writes its text back with GravaPortaIni.
 */
#include "labels/TF_PesagemQuarteioImpressora.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "labels/SaidaImpressora.h"

TCF_PesagemQuarteioImpressora::TCF_PesagemQuarteioImpressora(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_PesagemQuarteioImpressora"));
  setWindowTitle(QStringLiteral("Impressora"));
  auto* layout = new QVBoxLayout(Corpo());
  auto* rotulo = new QLabel(QStringLiteral("Porta da impressora"), Corpo());
  ComboBox1 = new QComboBox(Corpo());
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                       QStringLiteral("LPT3"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
  rotulo->setBuddy(ComboBox1);
  layout->addWidget(rotulo);
  layout->addWidget(ComboBox1);
  layout->addStretch();
}

TF_PesagemQuarteioImpressora::TF_PesagemQuarteioImpressora(QWidget* parent) : TCF_PesagemQuarteioImpressora(parent) {
  FormCreate();
}

void TF_PesagemQuarteioImpressora::SelecionaPrimeiro() { ComboBox1->setCurrentIndex(0); }

void TF_PesagemQuarteioImpressora::FormCreate() {
  SelecionaPrimeiro();
  ComboBox1->setCurrentText(arquivos_porta::LePortaIni(ComboBox1->currentText()));
}

void TF_PesagemQuarteioImpressora::CarregaPortaTelaPesagem() {
  // Going back to the first item makes PRN the default passed on the next line, instead of
  // whatever port the box still holds.
  SelecionaPrimeiro();
  ComboBox1->setCurrentText(arquivos_porta::LePortaImpressoraIni(ComboBox1->currentText()));
}

QString TF_PesagemQuarteioImpressora::Porta() const { return ComboBox1->currentText(); }

void TF_PesagemQuarteioImpressora::FormClose() { arquivos_porta::GravaPortaIni(ComboBox1->currentText()); }

// The port is stored before the base class ends the dialog, and whatever the result: a cancelled
// dialog stores its port too.
void TF_PesagemQuarteioImpressora::done(int resultado) {
  Protegido(this, [this] { FormClose(); });
  TCF_PesagemQuarteioImpressora::done(resultado);
}

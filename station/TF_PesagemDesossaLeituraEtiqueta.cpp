/*
 * Shows the labels read so far and lets the operator type one by hand. A typed code leaves through
 * the LerCodigoBarraAcumulado callback, and an accepted piece comes back through Acrescenta, which
 * updates resumo, the grid and the counters together. The growth of resumo.linhas is the only sign
 * that a code was accepted. The base class builds the widgets, and the derived class connects them
 * and handles their events. Closing goes through Encerra, which records resultadoModal_; while
 * that is negative, reject and closeEvent keep the window open.
 */
#include "station/TF_PesagemDesossaLeituraEtiqueta.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/Mensagens.h"

namespace {
// Read at two metres, as the weighing screen's weights are.
const QString FONTE_CONTADOR = QStringLiteral("font: bold 40pt;");
const QString FONTE_ROTULO = QStringLiteral("font: bold 18pt;");
const QString FONTE_GRADE = QStringLiteral("font: 18pt;");

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto, const QString& estilo) {
  auto* rotulo = new QLabel(texto, pai);
  rotulo->setObjectName(QLatin1String(nome));
  rotulo->setStyleSheet(estilo);
  rotulo->setAlignment(Qt::AlignCenter);
  return rotulo;
}
}  // namespace

TCF_PesagemDesossaLeituraEtiqueta::TCF_PesagemDesossaLeituraEtiqueta(QWidget* parent) : TFilter5(parent) {
  setObjectName(QStringLiteral("F_PesagemDesossaLeituraEtiqueta"));
  setWindowTitle(QStringLiteral("Etiquetas Lidas"));
  // No border icons, over the weighing screen, and shown without taking the
  // keyboard from the label field the reader types into.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setModal(false);
  resize(520, 600);

  auto* corpo = new QVBoxLayout(Corpo());
  Panel_Etiqueta = new QFrame(Corpo());
  Panel_Etiqueta->setObjectName(QStringLiteral("Panel_Etiqueta"));
  auto* etiqueta = new QGridLayout(Panel_Etiqueta);
  Label30 = Rotulo(Panel_Etiqueta, "Label30", QStringLiteral("Etiqueta Manual"), FONTE_ROTULO);
  edtCodBarManual = new QLineEdit(Panel_Etiqueta);
  edtCodBarManual->setObjectName(QStringLiteral("edtCodBarManual"));
  edtCodBarManual->setStyleSheet(FONTE_ROTULO);
  // Starts disabled to match the unticked box; cbCodBarManualClick enables it when the box is
  // ticked.
  edtCodBarManual->setEnabled(false);
  cbCodBarManual = new QCheckBox(QStringLiteral("F12 - Manual "), Panel_Etiqueta);
  cbCodBarManual->setObjectName(QStringLiteral("cbCodBarManual"));
  cbCodBarManual->setStyleSheet(FONTE_ROTULO);
  // A click on the box must not move the focus by itself; cbCodBarManualClick decides when the
  // field gets it.
  cbCodBarManual->setFocusPolicy(Qt::NoFocus);
  etiqueta->addWidget(Label30, 0, 0);
  etiqueta->addWidget(edtCodBarManual, 0, 1);
  etiqueta->addWidget(cbCodBarManual, 0, 2);
  corpo->addWidget(Panel_Etiqueta);

  grdEtq = new QTableWidget(0, 2, Corpo());
  grdEtq->setObjectName(QStringLiteral("grdEtq"));
  grdEtq->setHorizontalHeaderLabels({QStringLiteral("Ordem"), QStringLiteral("Código de Barras")});
  grdEtq->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdEtq->setFocusPolicy(Qt::NoFocus);
  grdEtq->setStyleSheet(FONTE_GRADE);
  grdEtq->verticalHeader()->hide();
  grdEtq->horizontalHeader()->setStretchLastSection(true);
  corpo->addWidget(grdEtq, 1);

  pnlResumo = new QFrame(Corpo());
  pnlResumo->setObjectName(QStringLiteral("pnlResumo"));
  auto* resumo = new QGridLayout(pnlResumo);
  lblGancheira = Rotulo(pnlResumo, "lblGancheira", QStringLiteral("000"), FONTE_CONTADOR);
  lblLidas = Rotulo(pnlResumo, "lblLidas", QStringLiteral("000"), FONTE_CONTADOR);
  lblRestantes = Rotulo(pnlResumo, "lblRestantes", QStringLiteral("000"), FONTE_CONTADOR);
  resumo->addWidget(Rotulo(pnlResumo, "Label1", QStringLiteral("Gancheira"), FONTE_ROTULO), 0, 0);
  resumo->addWidget(Rotulo(pnlResumo, "Label4", QStringLiteral("Lidas"), FONTE_ROTULO), 0, 1);
  resumo->addWidget(Rotulo(pnlResumo, "Label2", QStringLiteral("Restantes"), FONTE_ROTULO), 0, 2);
  resumo->addWidget(lblGancheira, 1, 0);
  resumo->addWidget(lblLidas, 1, 1);
  resumo->addWidget(lblRestantes, 1, 2);
  corpo->addWidget(pnlResumo);
  for (QToolButton* botao : {SpeedButton2, SpeedButton1}) {
    botao->setFocusPolicy(Qt::NoFocus);
    botao->setStyleSheet(FONTE_ROTULO);
  }
}

TF_PesagemDesossaLeituraEtiqueta::TF_PesagemDesossaLeituraEtiqueta(QWidget* parent)
    : TCF_PesagemDesossaLeituraEtiqueta(parent) {
  // Connected to toggled and not to clicked, so that F12 and the setChecked in showEvent also
  // enable or disable the field.
  ConectaProtegido(cbCodBarManual, &QCheckBox::toggled, this, [this] { cbCodBarManualClick(); });
  ConectaProtegido(edtCodBarManual, &QLineEdit::editingFinished, this, [this] { edtCodBarManualExit(); });
  // textEdited is sent for the user's typing and not for setText, so writing the capitals back
  // does not call this again.
  ConectaProtegido(edtCodBarManual, &QLineEdit::textEdited, this, [this](const QString& texto) {
    if (texto != texto.toUpper()) edtCodBarManual->setText(texto.toUpper());
  });
}

void TF_PesagemDesossaLeituraEtiqueta::showEvent(QShowEvent* evento) {
  TCF_PesagemDesossaLeituraEtiqueta::showEvent(evento);
  // The callback may be unset, and calling an empty std::function throws, so it is tested first.
  const bool tecladoManual = LeitorTecladoManual && LeitorTecladoManual();
  // With a keyboard-type reader the box is ticked and then locked, so neither a click nor F12 can
  // turn off the field the reader types into.
  if (tecladoManual) cbCodBarManual->setChecked(true);
  cbCodBarManual->setEnabled(!tecladoManual);
  AtualizaResumoEtiquetas();
}

void TF_PesagemDesossaLeituraEtiqueta::keyPressEvent(QKeyEvent* evento) {
  // Plain F12 ends here even while the box is locked; F12 with a modifier goes on to the base
  // class.
  if (evento->key() == Qt::Key_F12 && evento->modifiers() == Qt::NoModifier) {
    if (cbCodBarManual->isEnabled()) cbCodBarManual->toggle();
    return;
  }
  TCF_PesagemDesossaLeituraEtiqueta::keyPressEvent(evento);
}

void TF_PesagemDesossaLeituraEtiqueta::cbCodBarManualClick() {
  const bool marcado = cbCodBarManual->isChecked();
  edtCodBarManual->setEnabled(marcado);
  if (marcado) {
    // The operator asked to type here: this is the one time the window takes the keyboard.
    activateWindow();
    edtCodBarManual->setFocus();
  } else {
    edtCodBarManual->clear();
  }
}

void TF_PesagemDesossaLeituraEtiqueta::edtCodBarManualExit() {
  const QString codigo = edtCodBarManual->text().trimmed();
  if (codigo.isEmpty() || !LerCodigoBarraAcumulado) return;
  // The callback returns nothing, so the number of rows is compared before and after it. With 3
  // rows before and 4 after, the code was accepted and the field is emptied; with 3 after, it was
  // refused.
  const qsizetype linhas = resumo.linhas.size();
  LerCodigoBarraAcumulado(codigo);
  // A refused code stays in the field for the operator to see and mend.
  if (resumo.linhas.size() == linhas) return;
  edtCodBarManual->clear();
  // A keyboard-type reader needs the field again for its next code. In the other cases the focus
  // is left where it is.
  if (edtCodBarManual->isEnabled() && LeitorTecladoManual && LeitorTecladoManual()) edtCodBarManual->setFocus();
}

bool TF_PesagemDesossaLeituraEtiqueta::TeclaEnter(QWidget* foco) {
  if (foco != edtCodBarManual) return TCF_PesagemDesossaLeituraEtiqueta::TeclaEnter(foco);
  // An accepted code leaves the field empty, so an editingFinished that follows the same Enter
  // finds nothing to read twice.
  edtCodBarManualExit();
  return true;
}

void TF_PesagemDesossaLeituraEtiqueta::Acrescenta(const TPecaGancheira& peca) {
  // The piece joins resumo before the counters are refreshed below, since they are computed from
  // it.
  resumo.linhas << peca;
  // The row count before the insertion is the new row's index. With 4 rows present the piece goes
  // to index 4 and is shown as number 5.
  const int linha = grdEtq->rowCount();
  grdEtq->insertRow(linha);
  grdEtq->setItem(linha, 0, new QTableWidgetItem(QString::number(linha + 1)));
  grdEtq->setItem(linha, 1, new QTableWidgetItem(peca.codbarEtiqueta));
  AtualizaResumoEtiquetas();
}

void TF_PesagemDesossaLeituraEtiqueta::AtualizaResumoEtiquetas() {
  const TResumoLeituraEtiqueta::TContadores contadores = resumo.Contadores();
  lblGancheira->setText(contadores.gancheira);
  lblLidas->setText(contadores.lidas);
  lblRestantes->setText(contadores.restantes);
}

void TF_PesagemDesossaLeituraEtiqueta::SpeedButton2Click() {
  // RecusaOk returns a message when the window may not be accepted yet; the window then stays open
  // and no result is recorded.
  if (const auto recusa = resumo.RecusaOk()) {
    ExibeMensagem(*recusa, 20);
    return;
  }
  Encerra(Accepted);
}

void TF_PesagemDesossaLeituraEtiqueta::SpeedButton1Click() {
  LiberaFoco();
  Encerra(Rejected);
}

void TF_PesagemDesossaLeituraEtiqueta::Encerra(int resultado) {
  // Recorded before done(), so that a close event or reject arriving from it is let through:
  // Accepted is 1 and Rejected is 0, both above the -1 that blocks closing.
  resultadoModal_ = resultado;
  done(resultado);
}

void TF_PesagemDesossaLeituraEtiqueta::reject() {
  // Esc arrives here. With no result recorded yet it only shows the message.
  if (resultadoModal_ < 0) {
    ExibeMensagem(TResumoLeituraEtiqueta::MSG_FECHAR, 20);
    return;
  }
  TCF_PesagemDesossaLeituraEtiqueta::reject();
}

void TF_PesagemDesossaLeituraEtiqueta::closeEvent(QCloseEvent* evento) {
  if (resultadoModal_ < 0) {
    // The event is ignored and the base class is not called, because QDialog's own handling of a
    // close would go on to reject().
    evento->ignore();
    ExibeMensagem(TResumoLeituraEtiqueta::MSG_FECHAR, 20);
    return;
  }
  TCF_PesagemDesossaLeituraEtiqueta::closeEvent(evento);
}

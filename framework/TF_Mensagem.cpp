/*
 * Borderless alert, kept on top, with two layouts in one window: a large text panel with operator
 * buttons, and a lines panel with its own Ok button; a grid of summary labels sits between them.
 * The caller chooses through DefinePainel or DefineLinhas before showing. showEvent then decides
 * from the text in Panel1 what stays visible, fits the window, plays the error sound and sets the
 * focus. The answer is the modal code alone, mrOk or mrCancel.
 */
#include "framework/TF_Mensagem.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"

namespace {

// Created hidden, so an unused summary label takes no room in the grid until it is shown.
QLabel* Rotulo(QWidget* pai, int numero, const QString& texto = {}) {
  auto* rotulo = new QLabel(texto, pai);
  rotulo->setObjectName(QStringLiteral("Label%1").arg(numero));
  rotulo->setFont(FonteOperador(QStringLiteral("Times New Roman"), 18));
  rotulo->hide();
  return rotulo;
}

}  // namespace

TF_Mensagem::TF_Mensagem(QWidget* parent) : TCapturaErros<QDialog>(parent) {
  setObjectName(QStringLiteral("F_Mensagem"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  AplicaEstiloAlerta(this);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(8, 8, 8, 8);

  Panel1 = CriaTextoOperador(this, "Panel1", QStringLiteral("Times New Roman"), 20);
  Panel1->setMinimumSize(780, 160);
  raiz->addWidget(Panel1, 1);
  auto* resumo = new QGridLayout;
  const QStringList titulos{QStringLiteral("Produto:"), QStringLiteral("Número Caixa:"), QStringLiteral("Peso Bruto:"),
                            QStringLiteral("Tara:"), QStringLiteral("Peso Líquido:")};
  QList<QLabel*> rotulos;
  // Names count from 1: i = 0 makes Label1 with "Produto:", while i = 5 to 10 make Label6 to
  // Label11 without text.
  for (int i = 0; i < 11; ++i) rotulos << Rotulo(this, i + 1, i < titulos.size() ? titulos[i] : QString());
  // Caption and value sit five apart: for i = 1, Label2 ("Número Caixa:") goes in column 0 and
  // Label7 beside it.
  for (int i = 0; i < 5; ++i) {
    resumo->addWidget(rotulos[i], i, 0);
    resumo->addWidget(rotulos[i + 5], i, 1);
  }
  resumo->addWidget(rotulos[10], 5, 0, 1, 2);
  raiz->addLayout(resumo);
  std::tie(Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11) =
      std::tuple(rotulos[0], rotulos[1], rotulos[2], rotulos[3], rotulos[4], rotulos[5], rotulos[6], rotulos[7],
                 rotulos[8], rotulos[9], rotulos[10]);
  auto* botoes = new QHBoxLayout;
  SpeedButton1 = CriaBotaoOperador(this, "SpeedButton1", QStringLiteral("&Ok <F5>"));
  SpeedButton2 = CriaBotaoOperador(this, "SpeedButton2", QStringLiteral("&Sim"));
  SpeedButton3 = CriaBotaoOperador(this, "SpeedButton3", QStringLiteral("&Não"));
  botoes->addStretch(1);
  for (QPushButton* b : {SpeedButton2, SpeedButton3, SpeedButton1}) botoes->addWidget(b);
  botoes->addStretch(1);
  raiz->addLayout(botoes);

  pnlMsgLinhas = new QFrame(this);
  pnlMsgLinhas->setObjectName(QStringLiteral("pnlMsgLinhas"));
  auto* linhas = new QVBoxLayout(pnlMsgLinhas);
  lblPnlMsg = CriaTextoOperador(pnlMsgLinhas, "lblPnlMsg", QStringLiteral("Times New Roman"), 20);
  lblPnlMsg->setFixedWidth(748);
  lblPnlMsg->setMinimumHeight(160);
  linhas->addWidget(lblPnlMsg, 1, Qt::AlignHCenter);
  btnOkMsg = CriaBotaoResposta(pnlMsgLinhas, "btnOkMsg", QStringLiteral("&Ok <F5>"));
  linhas->addWidget(btnOkMsg, 0, Qt::AlignHCenter);
  raiz->addWidget(pnlMsgLinhas);

  ConectaProtegido(SpeedButton1, &QPushButton::clicked, this, [this] { done(mrOk); });
  // Sim closes with the same mrOk as Ok, so the caller of a question only has to tell mrOk from
  // mrCancel.
  ConectaProtegido(SpeedButton2, &QPushButton::clicked, this, [this] {
             if (QWidget* foco = focusWidget()) foco->clearFocus();
             done(mrOk);
           });
  ConectaProtegido(SpeedButton3, &QPushButton::clicked, this, [this] {
             if (QWidget* foco = focusWidget()) foco->clearFocus();
             done(mrCancel);
           });
  ConectaProtegido(btnOkMsg, &QPushButton::clicked, this, [this] { done(mrOk); });
}

QList<QLabel*> TF_Mensagem::Resumo() const {
  return {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label11};
}

void TF_Mensagem::DefinePainel(const QString& mensagem, int tamanhoFonte) {
  Panel1->setFont(FonteOperador(QStringLiteral("Times New Roman"), tamanhoFonte));
  Panel1->setText(mensagem);
  SpeedButton1->show();
  SpeedButton2->hide();
  SpeedButton3->hide();
}

void TF_Mensagem::DefineLinhas(const QString& mensagem, int tamanhoFonte) {
  // Hiding Panel1 is not enough: showEvent takes text left in it as panel mode and would hide the
  // lines panel again.
  Panel1->clear();
  Panel1->hide();
  // F5 still clicks SpeedButton1; the lines panel has its own button.
  for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->hide();
  pnlMsgLinhas->show();
  lblPnlMsg->setFont(FonteOperador(QStringLiteral("Times New Roman"), tamanhoFonte));
  lblPnlMsg->setText(mensagem);
}

void TF_Mensagem::showEvent(QShowEvent* evento) {
  TCapturaErros<QDialog>::showEvent(evento);
  // Text of blanks only counts as empty. With real text Panel1 wins: the lines panel and the
  // summary labels are hidden at each show, even if shown beforehand.
  if (!Panel1->text().trimmed().isEmpty()) {
    pnlMsgLinhas->hide();
    for (QLabel* rotulo : Resumo()) rotulo->hide();
  }
  // Runs after the hiding above, so the hidden parts no longer count in the size.
  adjustSize();
  TocaSom(TSom::Erro);
  (SpeedButton1->isVisible() ? SpeedButton1 : btnOkMsg)->setFocus();
}

void TF_Mensagem::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_F5) {
    // click() also works on a hidden button, so F5 closes with mrOk even when btnOkMsg is the
    // button on display.
    SpeedButton1->click();
    return;
  }
  if (evento->key() == Qt::Key_Escape) return;  // a message is confirmed, never escaped
  TCapturaErros<QDialog>::keyPressEvent(evento);
}

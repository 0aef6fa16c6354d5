/*
 * Builds a message dialog from one text label over a centred row of three buttons. The caller
 * writes the text into lblMsg, may set DisparaSomErro and runs the dialog; the button pressed ends
 * it with that button's result code. Size and sound are settled at show time, from what the caller
 * has set by then.
 */
#include "framework/TF_MensagemPadrao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent) : TCapturaErros<QDialog>(parent) {
  setObjectName(QStringLiteral("F_MensagemPadrao"));
  setWindowTitle(QStringLiteral("Mensagem"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  AplicaEstiloAlerta(this);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(16, 16, 16, 16);
  lblMsg = CriaTextoOperador(this, "lblMsg", QStringLiteral("Verdana"), 16);
  lblMsg->setFixedWidth(760);
  lblMsg->setMinimumHeight(140);
  raiz->addWidget(lblMsg, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  auto botao = [&](const char* nome, const QString& texto, int resultado) {
    QPushButton* b = CriaBotaoOperador(this, nome, texto);
    // resultado is captured by value, because the lambda outlives this call of botao.
    ConectaProtegido(b, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
    botoes->addWidget(b);
    return b;
  };
  btnSim = botao("btnSim", QStringLiteral("&Sim"), mrYes);
  btnNao = botao("btnNao", QStringLiteral("&Não"), mrNo);
  btnOk = botao("btnOk", QStringLiteral("Ok"), mrOk);
  btnOk->setDefault(true);
  botoes->addStretch(1);
  raiz->addLayout(botoes);
}

void TF_MensagemPadrao::showEvent(QShowEvent* evento) {
  TCapturaErros<QDialog>::showEvent(evento);
  // The size is worked out here because the text arrives after construction.
  adjustSize();
  if (DisparaSomErro) TocaSom(TSom::Erro);
  // Paint events run now, so the message gets drawn; keys and clicks stay queued.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

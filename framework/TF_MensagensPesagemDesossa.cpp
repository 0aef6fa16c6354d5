/*
 * Asks the operator to accept or refuse a weighing and keeps the answer in fields the caller reads
 * afterwards. The base class lays out the text and two buttons, and the derived class gives them
 * behaviour. Showing the dialog clears the last answer. Accepting goes through done(), while
 * refusing goes through close() and so reaches closeEvent, where a close without release counts as
 * a refusal.
 */
#include "framework/TF_MensagensPesagemDesossa.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/Mensagens.h"

TCF_MensagensPesagemDesossa::TCF_MensagensPesagemDesossa(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("CF_MensagensPesagemDesossa"));
  setWindowTitle(QStringLiteral("Mensagem"));
  Panel_ToolBar->hide();
  AplicaEstiloAlerta(this);
  auto* corpo = new QVBoxLayout(Corpo());
  corpo->setContentsMargins(16, 16, 16, 16);
  Label1 = CriaTextoOperador(Corpo(), "Label1", QStringLiteral("Arial"), 20);
  Label1->setFixedWidth(760);
  Label1->setMinimumHeight(160);
  corpo->addWidget(Label1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  B_Continuar = CriaBotaoOperador(Corpo(), "B_Continuar", QStringLiteral("&Continuar"));
  B_Continuar->setToolTip(QStringLiteral("Liberação para Aceitar o Peso"));
  B_Cancelar = CriaBotaoOperador(Corpo(), "B_Cancelar", QStringLiteral("Cancela&r"));
  B_Cancelar->setToolTip(QStringLiteral("Fecha a Janela"));
  for (QPushButton* b : {B_Continuar, B_Cancelar}) botoes->addWidget(b);
  botoes->addStretch(1);
  corpo->addLayout(botoes);
}

TF_MensagensPesagemDesossa::TF_MensagensPesagemDesossa(QWidget* parent) : TCF_MensagensPesagemDesossa(parent) {
  setObjectName(QStringLiteral("F_MensagensPesagemDesossa"));
  // The inherited "&Sair" item keeps Esc but has no handler here.
  disconnect(Sair1, &QAction::triggered, nullptr, nullptr);
  ConectaProtegido(B_Continuar, &QPushButton::clicked, this, [this] { B_ContinuarClick(); });
  ConectaProtegido(B_Cancelar, &QPushButton::clicked, this, [this] { B_CancelarClick(); });
}

void TF_MensagensPesagemDesossa::showEvent(QShowEvent* evento) {
  TCF_MensagensPesagemDesossa::showEvent(evento);
  // The same dialog can be shown again, so the caller must read the outcome before the next show.
  Cancelou = false;
  RegistraLog = false;
  liberado_ = false;
  adjustSize();
}

void TF_MensagensPesagemDesossa::B_ContinuarClick() {
  // Set before done(), so that a close event during it is not taken for a refusal.
  liberado_ = true;
  Cancelou = false;
  done(mrOk);
}

void TF_MensagensPesagemDesossa::B_CancelarClick() {
  Cancelou = true;
  RegistraLog = true;
  close();
}

void TF_MensagensPesagemDesossa::closeEvent(QCloseEvent* evento) {
  // Covers the window's close button, which sets Cancelou but leaves RegistraLog false.
  if (!liberado_) Cancelou = true;
  TCF_MensagensPesagemDesossa::closeEvent(evento);
}

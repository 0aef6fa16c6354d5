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
  Label1 = new QLabel(Corpo());
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setFixedWidth(760);
  Label1->setMinimumHeight(160);
  Label1->setFont(FonteOperador(QStringLiteral("Arial"), 20));
  corpo->addWidget(Label1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  B_Continuar = new QPushButton(QStringLiteral("&Continuar"), Corpo());
  B_Continuar->setObjectName(QStringLiteral("B_Continuar"));
  B_Continuar->setToolTip(QStringLiteral("Liberação para Aceitar o Peso"));
  B_Cancelar = new QPushButton(QStringLiteral("Cancela&r"), Corpo());
  B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
  B_Cancelar->setToolTip(QStringLiteral("Fecha a Janela"));
  for (QPushButton* b : {B_Continuar, B_Cancelar}) {
    AplicaEstiloBotao(b);
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  botoes->addStretch(1);
  corpo->addLayout(botoes);
}

TF_MensagensPesagemDesossa::TF_MensagensPesagemDesossa(QWidget* parent) : TCF_MensagensPesagemDesossa(parent) {
  setObjectName(QStringLiteral("F_MensagensPesagemDesossa"));
  // The inherited "&Sair" item keeps Esc but has no handler here.
  disconnect(Sair1, &QAction::triggered, nullptr, nullptr);
  connect(B_Continuar, &QPushButton::clicked, this, [this] { B_ContinuarClick(); });
  connect(B_Cancelar, &QPushButton::clicked, this, [this] { B_CancelarClick(); });
}

void TF_MensagensPesagemDesossa::showEvent(QShowEvent* evento) {
  TCF_MensagensPesagemDesossa::showEvent(evento);
  Cancelou = false;
  RegistraLog = false;
  liberado_ = false;
  adjustSize();
}

void TF_MensagensPesagemDesossa::B_ContinuarClick() {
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
  if (!liberado_) Cancelou = true;
  TCF_MensagensPesagemDesossa::closeEvent(evento);
}

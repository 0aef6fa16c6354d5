/*
 * Borderless alert that asks a yes/no question or shows a message with a single OK button. The
 * caller sets the texts before showing it, because showEvent fits the window to them. The three
 * buttons and the Esc action all end in Responde, which stores the answer and closes the dialog.
 */
#include "framework/TF_ImpressaoEtiquetasMensagem.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ServicoDialogos.h"

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent) : TCapturaErros<QDialog>(parent) {
  setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  AplicaEstiloAlerta(this);
  setMinimumSize(896, 130);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(8, 8, 8, 8);
  Panel1 = CriaTextoOperador(this, "Panel1", QStringLiteral("Times New Roman"), 20);
  Label1 = CriaTextoOperador(this, "Label1", QStringLiteral("Times New Roman"), 20);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  raiz->addWidget(Label1);
  raiz->addWidget(Panel1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  auto botao = [&](const char* nome, const QString& texto) {
    QPushButton* b = CriaBotaoOperador(this, nome, texto);
    botoes->addWidget(b);
    return b;
  };
  SpeedButton2 = botao("SpeedButton2", QStringLiteral("&Sim"));
  SpeedButton3 = botao("SpeedButton3", QStringLiteral("&Não"));
  SpeedButton1 = botao("SpeedButton1", QStringLiteral("&OK"));
  botoes->addStretch(1);
  raiz->addLayout(botoes);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  No2 = PopupMenu1->addAction(QStringLiteral("&Não"));
  No2->setObjectName(QStringLiteral("No2"));
  No2->setShortcut(QKeySequence(Qt::Key_Escape));
  // A shortcut needs a widget of the window that holds its action; from the popup menu alone Esc
  // would not trigger No2.
  addAction(No2);

  ConectaProtegido(SpeedButton1, &QPushButton::clicked, this, [this] { Responde(mrOk, mrOk, false); });
  // The two codes differ: Yes leaves mrYes (6) in resultado but closes with mrOk (1), No leaves
  // mrNo (7) and closes with mrCancel.
  ConectaProtegido(SpeedButton2, &QPushButton::clicked, this, [this] { Responde(mrYes, mrOk, true); });
  ConectaProtegido(SpeedButton3, &QPushButton::clicked, this, [this] { Responde(mrNo, mrCancel, true); });
  ConectaProtegido(No2, &QAction::triggered, SpeedButton3, &QPushButton::click);
}

void TF_ImpressaoEtiquetasMensagem::Responde(int valor, int resultadoModal, bool liberaFoco) {
  if (liberaFoco) {
    // Takes the focus away first, so the control's focus-out handling runs while the dialog is
    // still open.
    if (QWidget* foco = focusWidget()) foco->clearFocus();
  }
  // Stored before done(), which ends exec(): the caller resuming there already finds the answer.
  resultado = valor;
  done(resultadoModal);
}

void TF_ImpressaoEtiquetasMensagem::DefinePainel(const QString& mensagem, int tamanhoFonte) {
  Panel1->setFont(FonteOperador(QStringLiteral("Times New Roman"), tamanhoFonte));
  Panel1->setText(mensagem);
  SpeedButton1->show();
  SpeedButton2->hide();
  SpeedButton3->hide();
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* evento) {
  TCapturaErros<QDialog>::showEvent(evento);
  adjustSize();
  TocaSom(TSom::Erro);
}

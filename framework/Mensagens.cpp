/*
 * Builds the shared look of the operator messages and shows the two ready-made ones. Both dialogs
 * live on the stack and run through ExecutaDialogo, so the calls return only after that does and a
 * replaced dialog service sees them too.
 */
#include "framework/Mensagens.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QPushButton>

#include "framework/ServicoDialogos.h"
#include "framework/TF_Mensagem.h"
#include "framework/TF_MensagemPadrao.h"

QFont FonteOperador(const QString& familia, int pontos) {
  constexpr int MenorLegivel = 16;
  QFont fonte(familia, std::max(pontos, MenorLegivel), QFont::Bold);
  fonte.setStyleHint(familia.contains(QLatin1String("Times")) ? QFont::Serif : QFont::SansSerif);
  return fonte;
}

void AplicaEstiloAlerta(QWidget* dialogo) {
  // The class name as selector keeps the background and frame on the dialog itself; a bare rule
  // would also frame each label and button inside it.
  const QString classe = QString::fromLatin1(dialogo->metaObject()->className());
  dialogo->setStyleSheet(QStringLiteral("%1 { background: #fff4c2; border: 6px solid #b00000; } "
                                        "QLabel { color: #000000; }")
                             .arg(classe));
}

void AplicaEstiloBotao(QWidget* botao) {
  botao->setFont(FonteOperador(QStringLiteral("Arial"), 20));
  botao->setMinimumSize(230, 72);
}

QLabel* CriaTextoOperador(QWidget* dono, const char* nome, const QString& familia, int pontos) {
  auto* texto = new QLabel(dono);
  texto->setObjectName(QString::fromLatin1(nome));
  texto->setAlignment(Qt::AlignCenter);
  texto->setWordWrap(true);
  texto->setFont(FonteOperador(familia, pontos));
  return texto;
}

QPushButton* CriaBotaoOperador(QWidget* dono, const char* nome, const QString& texto) {
  auto* botao = new QPushButton(texto, dono);
  botao->setObjectName(QString::fromLatin1(nome));
  AplicaEstiloBotao(botao);
  // Buttons inside a QDialog are auto-default unless told otherwise, so Enter would press this
  // one; CriaBotaoResposta turns it back on.
  botao->setAutoDefault(false);
  return botao;
}

QPushButton* CriaBotaoResposta(QWidget* dono, const char* nome, const QString& texto) {
  QPushButton* botao = CriaBotaoOperador(dono, nome, texto);
  botao->setAutoDefault(true);
  return botao;
}

void ExibeMensagem(const QString& texto, int tamanhoFonte) {
  TF_Mensagem mensagem;
  mensagem.DefineLinhas(texto, tamanhoFonte);
  // Lets pending repaints finish before the message covers the screen. Clicks and keys stay
  // queued, so no handler of the screen beneath starts in between.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ExecutaDialogo(mensagem);
}

int ExibeMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro) {
  TF_MensagemPadrao mensagem;
  mensagem.lblMsg->setFont(FonteOperador(QStringLiteral("Verdana"), tamanhoFonte));
  mensagem.lblMsg->setText(texto.trimmed());
  mensagem.DisparaSomErro = disparaSomErro;
  // With the yes and no buttons hidden, the form serves as a plain notice.
  mensagem.btnSim->hide();
  mensagem.btnNao->hide();
  return ExecutaDialogo(mensagem);
}

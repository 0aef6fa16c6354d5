/*
 * Stands in for modal dialogs: answers are queued beforehand, and each showing is recorded and
 * then given the first queued answer for its objectName, while message boxes take theirs strictly
 * in order. A showing without an answer fails the test and is rejected or cancelled, so the caller
 * still gets a result.
 */
#include "tests/support/DialogosRoteirizados.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

void TDialogosRoteirizados::Responde(const QString& nomeDialogo, TResposta resposta) {
  respostas_.append({nomeDialogo, std::move(resposta)});
}

void TDialogosRoteirizados::RespondeMensagem(QMessageBox::StandardButton botao) { respostasMensagem_.append(botao); }

void TDialogosRoteirizados::Limpa() {
  respostas_.clear();
  respostasMensagem_.clear();
  exibidos_.clear();
  textos_.clear();
  mensagens_.clear();
  titulos_.clear();
  sons_.clear();
}

int TDialogosRoteirizados::Executa(QDialog& dialogo) {
  exibidos_.append(dialogo.objectName());
  // Run the dialog's own show handling (sounds, focus, captions) as a real
  // modal showing would, without entering a modal loop.
  dialogo.setAttribute(Qt::WA_DontShowOnScreen);
  dialogo.show();
  QStringList textos;
  // Read after show(), so captions set by the dialog's show handling are included, and before the
  // answer can change them.
  for (QLabel* l : dialogo.findChildren<QLabel*>())
    if (l->isVisibleTo(&dialogo) && !l->text().isEmpty()) textos << l->text();
  textos_.append(textos.join(QLatin1Char('\n')));
  for (int i = 0; i < respostas_.size(); ++i) {
    if (respostas_[i].first != dialogo.objectName()) continue;
    // Taken out before it runs, so the same dialog shown again from within the answer meets the
    // next one queued.
    const TResposta resposta = respostas_.takeAt(i).second;
    const int resultado = resposta(dialogo);
    dialogo.hide();
    return resultado;
  }
  ADD_FAILURE() << "unscripted dialog " << dialogo.objectName().toStdString() << ": "
                << textos_.last().toStdString();
  dialogo.hide();
  return QDialog::Rejected;
}

QMessageBox::StandardButton TDialogosRoteirizados::Mensagem(QMessageBox::Icon, const QString& titulo,
                                                            const QString& texto, QMessageBox::StandardButtons) {
  mensagens_.append(texto);
  titulos_.append(titulo);
  if (respostasMensagem_.isEmpty()) {
    ADD_FAILURE() << "unscripted message box: " << texto.toStdString();
    return QMessageBox::Cancel;
  }
  return respostasMensagem_.takeFirst();
}

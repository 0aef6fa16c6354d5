#pragma once
// The dialog service of tests: every dialog and message box is answered
// from a script and recorded, so no test ever waits in a modal loop.
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "framework/ServicoDialogos.h"

class TDialogosRoteirizados : public TServicoDialogos {
 public:
  // Answers the next showing of the dialog with this objectName. The answer
  // may fill or click the dialog's widgets; it returns the dialog's result.
  using TResposta = std::function<int(QDialog&)>;
  void Responde(const QString& nomeDialogo, TResposta resposta);
  void RespondeMensagem(QMessageBox::StandardButton botao);

  // objectNames of the dialogs shown, in order.
  QStringList DialogosExibidos() const { return exibidos_; }
  // Every visible text (labels, panels) of each dialog as it was shown.
  QStringList TextosExibidos() const { return textos_; }
  // Texts of the platform message boxes, in order.
  QStringList Mensagens() const { return mensagens_; }
  QStringList TitulosMensagens() const { return titulos_; }
  QList<TSom> Sons() const { return sons_; }
  void Limpa();

  int Executa(QDialog& dialogo) override;
  QMessageBox::StandardButton Mensagem(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
                                       QMessageBox::StandardButtons botoes) override;
  void TocaSom(TSom som) override { sons_.append(som); }

 private:
  QList<QPair<QString, TResposta>> respostas_;
  QList<QMessageBox::StandardButton> respostasMensagem_;
  QStringList exibidos_, textos_, mensagens_, titulos_;
  QList<TSom> sons_;
};

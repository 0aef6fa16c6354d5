#pragma once
// The question of the label screens: "&Sim", "&Não" (also Esc) or "&OK",
// read back from `resultado` (mrOk 1, mrYes 6, mrNo 7). Borderless, centred.
#include <QDialog>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

class TF_ImpressaoEtiquetasMensagem : public TCapturaErros<QDialog> {
  Q_OBJECT
 public:
  explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);

  QLabel* Panel1;  // its caption is the message
  QLabel* Label1;
  QPushButton* SpeedButton2;  // "&Sim"
  QPushButton* SpeedButton3;  // "&Não"
  QPushButton* SpeedButton1;  // "&OK"
  QMenu* PopupMenu1;
  QAction* No2;  // "&Não", Esc
  int resultado = mrNone;

  // Panel mode in one call: caption, its size, only "&OK".
  void DefinePainel(const QString& mensagem, int tamanhoFonte);

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void Responde(int valor, int resultadoModal, bool liberaFoco);
};

#pragma once
// Every modal dialog, platform message box and sound of the module goes
// through this one service, so that tests can answer dialogs from a script
// instead of blocking in a modal loop.
#include <QMessageBox>
#include <QString>

class QDialog;

enum class TSom { Erro, Ok };

class TServicoDialogos {
 public:
  virtual ~TServicoDialogos() = default;

  // Shows a module dialog modally; returns its result code.
  virtual int Executa(QDialog& dialogo) = 0;
  // A platform message box; returns the button pressed.
  virtual QMessageBox::StandardButton Mensagem(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
                                               QMessageBox::StandardButtons botoes) = 0;
  virtual void TocaSom(TSom som) = 0;

  static TServicoDialogos& Atual();
  // Replaces the service (tests); nullptr puts the real one back.
  static void Instala(TServicoDialogos* servico);
};

// Shortcuts through the installed service.
int ExecutaDialogo(QDialog& dialogo);
QMessageBox::StandardButton MensagemSistema(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
                                            QMessageBox::StandardButtons botoes = QMessageBox::Ok);
void TocaSom(TSom som);


#pragma once
// What the console tools that read a station's own settings share: the
// module's start-up needs a widget application (offscreen without a
// display), its dialogs go to standard error, and a terminal's scale is set
// up from its rows exactly as the station sets it up.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "framework/ServicoDialogos.h"
#include "scale/RotinasFixas.h"
#include "scale/TParametrizacaoPeriferico.h"

class TDialogosConsole : public TServicoDialogos {
 public:
  explicit TDialogosConsole(QString programa) : programa_(std::move(programa)) {}
  int Executa(QDialog&) override { return 0; }
  QMessageBox::StandardButton Mensagem(QMessageBox::Icon, const QString& titulo, const QString& texto,
                                       QMessageBox::StandardButtons) override;
  void TocaSom(TSom) override {}
  // Every warning so far, one line each.
  QStringList avisos;
  // Print them to standard error as they come (the monitor) or only keep them (the doctor).
  bool imprime = true;

 private:
  QString programa_;
};

// A widget application when the module is started (settings read through
// it), else a console one.
std::unique_ptr<QCoreApplication> CriaAplicacaoConsole(int& argc, char** argv, bool usaModulo);

struct TConfiguracaoBalanca {
  TParametrizacaoPeriferico parametros;
  TParametrosRotinaFixa rotinaFixa;
};

// The scale item of a terminal (0 = its default) and the fixed routine's
// positions from the terminal's row, through the module bound to db
// (modulo::DBSync).
// Throws ETerva when the terminal has no scale settings.
TConfiguracaoBalanca ConfiguracaoBalancaDoTerminal(QSqlDatabase db, int empresa, const QString& terminal, int item);

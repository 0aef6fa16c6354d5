/*
 * Lets a console program use the station's own settings code: messages meant for dialogs become
 * one-line warnings, the application object suits a machine without a display, and a terminal's
 * scale parameters are loaded together with its fixed-routine positions.
 */
#include "tools/ConsoleEstacao.h"

#include <QApplication>

#include <cstdio>

#include "host/Erros.h"
#include "host/Query.h"
#include "scale/InterpretacaoQuadro.h"

// Answers Ok whatever buttons were offered, so a question put to the user counts as accepted.
QMessageBox::StandardButton TDialogosConsole::Mensagem(QMessageBox::Icon, const QString& titulo, const QString& texto,
                                                      QMessageBox::StandardButtons) {
  QString linha = titulo + QLatin1Char(' ') + texto;
  linha = linha.replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified();
  avisos << linha;
  if (imprime) std::fprintf(stderr, "%s: %s\n", qPrintable(programa_), qPrintable(linha));
  return QMessageBox::Ok;
}

std::unique_ptr<QCoreApplication> CriaAplicacaoConsole(int& argc, char** argv, bool usaModulo) {
  if (!usaModulo) return std::make_unique<QCoreApplication>(argc, argv);
  // A technician commissioning a station works on a console.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform variable must be set by now, because QApplication chooses its platform plugin
  // while it is constructed.
  return std::make_unique<QApplication>(argc, argv);
}

TConfiguracaoBalanca ConfiguracaoBalancaDoTerminal(QSqlDatabase db, int empresa, const QString& terminal, int item) {
  TConfiguracaoBalanca r;
  r.parametros = CarregaParametrizacaoPeriferico(empresa, terminal, item);
  if (!r.parametros.Parametrizado)
    throw ETerva(QStringLiteral("no scale settings for terminal \"%1\" of company %2").arg(terminal).arg(empresa));
  TQuery linha(QStringLiteral("SELECT * FROM terva_pcp.parametro_balanca WHERE codigo_empresa = CAST(:EMPRESA AS numeric) "
                              "AND estacao = CAST(:ESTACAO AS varchar)"),
               db);
  linha.Bind(QStringLiteral("EMPRESA"), empresa).Bind(QStringLiteral("ESTACAO"), terminal);
  // A missing row is no error here: temLinha hands that fact to RotinaFixaDaLinha.
  const bool temLinha = linha.Open();
  r.rotinaFixa = RotinaFixaDaLinha([&linha](const char* nome) { return linha.Value(QString::fromLatin1(nome).toLower()); },
                                   temLinha);
  return r;
}

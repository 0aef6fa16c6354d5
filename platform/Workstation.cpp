#include "platform/Workstation.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

namespace platform {

QString NomeComputador() {
  // The old API filled a 16-character buffer; longer names came back cut.
  return QSysInfo::machineHostName().left(15);
}

QString PastaTemporariaSistema() {
  QString pasta = QDir::tempPath();
  if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
  return pasta;
}

void EncerraProcessoProprio() { QCoreApplication::exit(0); }

}  // namespace platform

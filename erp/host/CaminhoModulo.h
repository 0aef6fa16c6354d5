#pragma once
// Where the module is looked for when no path is given: beside an installed
// program (<prefix>/lib/deboning-station), else in the build tree the
// program was built in (DEBONING_MODULE_DIR).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

inline QString CaminhoModuloPadrao() {
  const QString nome = QStringLiteral("libM41207_PD20318.so");
  const QString instalado =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/deboning-station/") + nome);
  if (QFileInfo::exists(instalado)) return instalado;
  return QDir(QStringLiteral(DEBONING_MODULE_DIR)).filePath(nome);
}

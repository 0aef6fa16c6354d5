/*
 * Hands label images to the external zbarimg program and returns its output lines sorted, so a
 * comparison does not depend on the order in which the symbols were found.
 */
#include "tests/support/CodigosBarras.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

QStringList LeCodigos(const QString& png) {
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
  EXPECT_TRUE(zbar.waitForFinished(60000)) << "zbarimg (zbar-tools) is needed";
  QStringList codigos = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  codigos.sort();
  return codigos;
}

QStringList LeCodigos(const QImage& imagem) {
  // The folder is deleted on return, which is late enough because the decoding has finished by
  // then.
  QTemporaryDir pasta;
  const QString png = pasta.filePath(QStringLiteral("etiqueta.png"));
  EXPECT_TRUE(imagem.save(png));
  return LeCodigos(png);
}

QByteArray LeEtiqueta(const char* nome) {
  QFile arquivo(QStringLiteral(DEBONING_SOURCE_DIR "/tests/labels/etiquetas/") + QLatin1String(nome));
  EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly)) << nome;
  return arquivo.readAll();
}

#pragma once
// What an independent decoder (zbarimg, from zbar-tools) reads on a label
// image, and the plant's sample labels kept with the tests.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// "TYPE:data" for each symbol zbarimg finds in the PNG file, sorted.
QStringList LeCodigos(const QString& png);
// The same for an image in memory (written to a temporary PNG first).
QStringList LeCodigos(const QImage& imagem);
// A sample label of tests/labels/etiquetas.
QByteArray LeEtiqueta(const char* nome);

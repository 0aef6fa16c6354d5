#pragma once
// Text helpers shared by the frame parsers. Positions are 1-based and
// out-of-range arguments give short or empty results, never a fault, because
// frames come straight from a device.
#include <QString>

// Count characters of texto from the 1-based posicao (a position below 1 counts as 1).
QString Copia(const QString& texto, qsizetype posicao, qsizetype quantidade);
// The rest of texto from the 1-based posicao.
QString CopiaAteFim(const QString& texto, qsizetype posicao);
// 1-based position of the first procurado in texto, 0 when absent.
qsizetype Posicao(QChar procurado, const QString& texto);
qsizetype Posicao(const QString& procurado, const QString& texto);
// texto without its first procurado.
QString RemovePrimeiro(const QString& texto, QChar procurado);
// Blanks and control characters off both ends.
QString Apara(const QString& texto);

// Only the characters 0 to 9 of texto.
QString SomenteNumeros(const QString& texto);
// texto with every caracter replaced by substituto.
QString SubstituiCaracter(const QString& texto, QChar caracter, QChar substituto);

// A decimal number with "." as the decimal point, an optional sign and
// exponent, blanks allowed at either end; false when texto is no such number.
bool LeReal(const QString& texto, double& valor);
// True when Linha converts to a number.
bool TestaReal(const QString& Linha);

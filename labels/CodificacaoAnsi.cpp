/*
 * Converts text between UTF-16 and Windows-1252 bytes, both directions sharing one table for the
 * range where the two differ.
 */
#include "labels/CodificacaoAnsi.h"

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ByteAnsi(char16_t c) {
  // Outside 0x80..0x9F the code page matches Latin-1, so U+00E7 is simply byte 0xE7. The table
  // position gives the rest: U+20AC is entry 0, byte 0x80.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (int i = 0; i < 32; ++i)
    if (kFaixa80[i] == c && c != 0) return char(0x80 + i);
  return '?';
}

}  // namespace

QByteArray ParaAnsi(const QString& texto) {
  QByteArray bytes;
  bytes.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    // A character outside the basic plane is one '?', not two.
    if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ++i;
    // For a pair, c is still the high surrogate, which is not in the table and so yields the
    // single '?'.
    bytes.append(ByteAnsi(c.unicode()));
  }
  return bytes;
}

QString DeAnsi(const QByteArray& bytes) {
  QString texto;
  texto.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    // An unassigned byte keeps its own number: 0x81 becomes U+0081.
    const char16_t c = (u >= 0x80 && u <= 0x9F && kFaixa80[u - 0x80]) ? kFaixa80[u - 0x80] : char16_t(u);
    texto.append(QChar(c));
  }
  return texto;
}

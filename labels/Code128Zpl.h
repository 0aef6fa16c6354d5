#pragma once
// Code 128 as a ZPL printer encodes ^BC field data in its normal mode: the
// subsets are the ones the data names, not an optimiser's choice. Without a
// start code the printer starts in subset B, so "12345678" is eight B
// characters (246 dots at ^BY2), not four C pairs; the invocation codes
// (">9" ">:" ">;" start A/B/C, ">5" ">6" ">7" switch, ">8" FNC1, "><" and
// ">0" a '>', ">=" a '~') are honoured where they stand.
#include <QByteArray>
#include <QString>
#include <vector>

struct TCode128Zpl {
  std::vector<int> Valores;  // symbol values, start to check character (no stop)
  QByteArray Legivel;        // the data characters, as the interpretation line shows them
  QString Aviso;             // characters the subset in force cannot carry, dropped
};

TCode128Zpl CodificaCode128Zpl(const QByteArray& campo);

// Dark and light module runs of the whole symbol, stop pattern included.
std::vector<unsigned char> ModulosCode128(const std::vector<int>& valores);

#pragma once
// Graphic fields of ZPL (^GF and ~DG): the image data in its ASCII hex form
// with the repeat-count compression, or Z64/B64 (base64, Z64 also deflated),
// or raw binary. Data comes from label files, so every size is bounded.
#include <QByteArray>
#include <QImage>

// Largest graphic accepted, in bytes of bitmap: more than the largest label
// the preview draws.
inline constexpr qsizetype MaximoBytesGraficoZpl = 2 * 1024 * 1024;

// 0-15 for a hex digit, -1 for anything else.
int ValorHexZpl(char c);

// The bitmap rows (bytesPorLinha each, 1 bits print) from the data of a
// graphic field; totalBytes bytes in all. An image of the given size comes
// back even when the data runs short (the rest stays blank); a null image
// when the sizes are impossible.
QImage DecodificaGraficoZpl(const QByteArray& dados, qsizetype totalBytes, qsizetype bytesPorLinha, bool binario);

// The ASCII hex form alone: "hI9" is 43 nibbles 9; ',' fills the row with
// 0, '!' with 1, ':' repeats the row before.
QByteArray ExpandeHexZpl(const QByteArray& dados, qsizetype totalBytes, qsizetype bytesPorLinha);

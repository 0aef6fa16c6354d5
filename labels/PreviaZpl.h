#pragma once
// Preview of ZPL II labels: what a thermal printer would print, as an image of
// its dots. Text, boxes, lines, circles, field blocks, bar codes (Code 128,
// GS1-128, Interleaved 2 of 5, Code 39, EAN-13, QR, Data Matrix) and graphic
// fields (^GF and the ~DG/^XG stored graphics of GRF packages).
//
// Label files are outside input: an unknown or malformed command is skipped
// with a note in the "deboning.print" log and the preview goes on; nothing in
// a file makes the renderer fail.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

struct TOpcoesPreviaZpl {
  int PontosPorMm = 8;  // 8 for 203 dpi printers, 12 for 300 dpi, 24 for 600 dpi
  // The label size when the file sets none (^PW/^LL): the printer's media.
  double LarguraPadraoMm = 101.6;
  double ComprimentoPadraoMm = 152.4;
};

// Dots per millimetre of a printer resolution (203, 300 or 600 dpi); 0 for
// any other.
int PontosPorMmDaResolucao(int dpi);

// Largest label drawn, in dots; ^PW/^LL above it are clipped.
inline constexpr int MaximoLarguraPontosZpl = 3000;
inline constexpr int MaximoComprimentoPontosZpl = 4000;

class TPreviaZpl {
 public:
  using TRecebeEtiqueta = std::function<void(int indice, const QImage& etiqueta)>;

  explicit TPreviaZpl(const TOpcoesPreviaZpl& opcoes = {});
  ~TPreviaZpl();
  TPreviaZpl(const TPreviaZpl&) = delete;
  TPreviaZpl& operator=(const TPreviaZpl&) = delete;

  // Renders each ^XA..^XZ label of zpl in turn and hands it to recebe (0-based
  // index), so a file of many labels never holds them all in memory. Graphics
  // stored by ~DG stay for the later labels and later calls, as in a printer.
  void Renderiza(const QByteArray& zpl, const TRecebeEtiqueta& recebe);
  // Notes on what the preview skipped or approximated, in order.
  const QStringList& Avisos() const { return avisos_; }

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  QStringList avisos_;
};

// Every label of zpl.
QList<QImage> RenderizaEtiquetasZpl(const QByteArray& zpl, const TOpcoesPreviaZpl& opcoes = {});
// The label of zpl at indice (0-based); a null image when there is none.
QImage RenderizaEtiquetaZpl(const QByteArray& zpl, const TOpcoesPreviaZpl& opcoes = {}, int indice = 0);

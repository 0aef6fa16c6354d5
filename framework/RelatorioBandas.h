#pragma once
// A small banded report: a page header and a page footer on every page and,
// between them, the body bands in the order the report adds them (group
// headers, detail rows, group footers, summary). A band measures its height
// for the page width (a detail row grows with its text) and draws itself in
// the area it is given; bands that do not fit go to the next page, and a band
// taller than a page continues over as many pages as it needs.
//
// Everything is drawn with QPainter on a QPrinter, so the same report is
// previewed (TF_Preview), printed to the default queue or written as PDF.
// Sizes are device units of the printer; TContextoBanda::Mm converts.
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

// What a band gets while the report is laid out and drawn.
struct TContextoBanda {
  QPainter& painter;
  qreal resolucao;      // device units per inch
  int pagina = 0;       // from 1
  int paginas = 0;      // known once the report is laid out
  QDateTime emissao;    // the same for every page of one printing
  qreal Mm(qreal mm) const { return mm * resolucao / 25.4; }
};

struct TBanda {
  // Height in device units for the given width.
  std::function<qreal(TContextoBanda&, qreal largura)> altura;
  std::function<void(TContextoBanda&, const QRectF& area)> desenha;
};

// A row of cells across the page: fixed widths in millimetres, the last
// column takes the rest. Cells marked as wrapping grow the row with their text.
class TColunas {
 public:
  struct TColuna {
    qreal larguraMm;  // 0: the rest of the width
    Qt::Alignment alinhamento = Qt::AlignLeft;
    bool quebra = false;
  };
  explicit TColunas(QList<TColuna> colunas) : colunas_(std::move(colunas)) {}

  qreal Altura(TContextoBanda& ctx, qreal largura, const QStringList& textos, const QFont& fonte) const;
  void Desenha(TContextoBanda& ctx, const QRectF& area, const QStringList& textos, const QFont& fonte) const;
  // A band of one row of these columns.
  TBanda Banda(QStringList textos, QFont fonte) const;

 private:
  QList<QRectF> Celulas(TContextoBanda& ctx, const QRectF& area) const;
  QList<TColuna> colunas_;
};

class TRelatorioBandas {
 public:
  TRelatorioBandas();

  // A4 portrait with the given margins in millimetres.
  QPageLayout Layout;
  TBanda CabecalhoPagina;
  TBanda RodapePagina;
  void Adiciona(TBanda banda) { corpo_.append(std::move(banda)); }
  int Bandas() const { return corpo_.size(); }

  // Lays the report out and draws every page; returns the page count.
  // Raises ETerva when the printer cannot be opened.
  int Imprime(QPrinter& impressora) const;

 private:
  QList<TBanda> corpo_;
};

// The product caption of every report footer.
QString LegendaProduto();
// The usual footer: a rule, the product caption, "Emissão:" with the date
// and time of printing, "Pag.:" with the page number (and " de " the page
// count when asked).
TBanda RodapePadrao(bool comTotalPaginas = false);
// A horizontal rule across the band (a band of its own or part of another).
TBanda Linha();
void DesenhaLinha(TContextoBanda& ctx, qreal y, qreal x0, qreal x1);

// The system's default print queue. When a file has been set (stations
// without a printer, tests), printing goes to that PDF file instead.
std::unique_ptr<QPrinter> ImpressoraPadrao();
void DefineImpressoraArquivo(const QString& arquivoPdf);
// A printer writing the given PDF file.
std::unique_ptr<QPrinter> ImpressoraPdf(const QString& arquivoPdf);

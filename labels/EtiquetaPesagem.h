#pragma once
// The box label of a confirmed weighing, printed right after the recording
// from the slaughter destination's layout and from the production line's
// layout. The weighing screen fills the value objects from its own queries
// and calls these on the user-interface thread; the write to the port is
// bounded by LimiteImpressoraMs().
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the screen knows when it prints the destination's label.
struct TDadosEtiquetaDestino {
  QVariant layout;            // Q_VerificaDestino.LAYOUT (null: not configured)
  QVariant ativo;             // the layout's ATIVO
  QString lote;               // Q_RegistroAbate.LOTE_ETIQUETA
  QDateTime dataProducao;     // production date chosen on the list screen
  QDateTime dataAbate;        // DATA_ABATE of the selected production order
  QVariant dia;               // Q_RegistroAbate.DIA
};

// What the screen knows when it prints the line's label.
struct TDadosEtiquetaLinha {
  QVariant idLayout;           // ID_LAYOUT_ETQ_ENTRADA_DESOSSA of the line (null: not configured)
  QVariant etiquetaAtiva;      // ETIQUETA_ATIVA
  QString descricaoEtiqueta;   // DESCRICAO_ETIQUETA
  QVariant idOrdemProducao;    // the selected production order
};

// Why a label was refused before anything was built: the message has been
// shown (font 15, confirm button only); the screen sets v_erro, and erroUSB
// when its reader rule says so.
enum class TResultadoEtiqueta { Impressa, Recusada };

// Print on `porta`. A missing or inactive layout is a refusal; a database or
// port failure raises ETerva with its message, and then nothing was printed.
// The bytes the port took are appended to `impresso` when given.
TResultadoEtiqueta ImprimirEtiquetaLayoutDestino(const TDadosEtiquetaDestino& dados, const QString& porta,
                                                 QByteArray* impresso = nullptr);
TResultadoEtiqueta ImprimirEtiquetaLayoutLinha(const TDadosEtiquetaLinha& dados, const QString& porta,
                                               QByteArray* impresso = nullptr);

// The label lines alone (no message, no port): for tests, benchmarks and a
// preview. Raise ETerva as the printing calls do.
QStringList LinhasEtiquetaDestino(const TDadosEtiquetaDestino& dados);
QStringList LinhasEtiquetaLinha(const TDadosEtiquetaLinha& dados);

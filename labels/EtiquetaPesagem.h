#pragma once
// The box label of a confirmed weighing, printed right after the recording
// from the slaughter destination's layout and from the production line's
// layout. The weighing screen fills the value objects from its own queries
// and the confirmation prints inside its transaction; the write to the port
// is bounded by LimiteImpressoraMs().
#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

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

// Why the layout cannot give a label, known before anything is written (a
// layout not configured or inactive): the operator's text, shown at font 15
// by the caller once no transaction is open. None when it may print.
std::optional<QString> RecusaLayoutDestino(const TDadosEtiquetaDestino& dados);
std::optional<QString> RecusaLayoutLinha(const TDadosEtiquetaLinha& dados);

// Builds the label on `db` (the recording's connection, so it reads the rows
// the recording wrote) and writes it to `porta`; returns the bytes the port
// took. Never asks the operator anything. Raises ETerva when the layout is
// refused, when its query yields no label, or when the port or the database
// fails: then nothing reached the printer, and the caller rolls back.
QByteArray ImprimirEtiquetaLayoutDestino(QSqlDatabase db, const TDadosEtiquetaDestino& dados, const QString& porta);
QByteArray ImprimirEtiquetaLayoutLinha(QSqlDatabase db, const TDadosEtiquetaLinha& dados, const QString& porta);

// The label as the printer takes it, built on `db` and sent nowhere (the
// recording sends it once its transaction is prepared). Raises ETerva as
// the two above do.
QByteArray EtiquetaLayoutDestino(QSqlDatabase db, const TDadosEtiquetaDestino& dados);
QByteArray EtiquetaLayoutLinha(QSqlDatabase db, const TDadosEtiquetaLinha& dados);

// The label lines alone (no port): for tests, benchmarks and a preview.
QStringList LinhasEtiquetaDestino(QSqlDatabase db, const TDadosEtiquetaDestino& dados);
QStringList LinhasEtiquetaLinha(QSqlDatabase db, const TDadosEtiquetaLinha& dados);

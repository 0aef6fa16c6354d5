#pragma once
// What must hold in the database and at the printers after any number of
// stations recorded weighings, however they ended (finished, failed or
// killed). The load tool, the kill campaign and the fault tests read the same
// verdicts. The scope is the weighings of terminals whose name starts with a
// prefix, the printer jobs stored under a folder (printer-sim's job-*.prn, at
// any depth) and the stations' journals there (diario-*.txt).
//
// A station journals "imprimindo IDS" before it hands a label to the printer,
// "impresso IDS" once the printer took it and "commit IDS" after the commit.
// A label job is the box label the station's layout printed; its
// traceability code names the box, the product, the order and the net weight
// ("CX:box;PR:product;OP:order;...;PL:net"). A weighing that made no box is
// named by "DS" and its id, as the layout prints it.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TVerificacao {
  QString nome;
  qint64 casos = 0;     // what was checked
  QStringList falhas;   // first failures, as text
  qint64 totalFalhas = 0;
  bool Ok() const { return totalFalhas == 0; }
};

// Labels at the printer whose weighing is not in the database, by the moment
// the station was at when it stopped.
struct TEtiquetasOrfas {
  qint64 aposImpressao = 0;    // journal says printed, no commit: killed in the print -> commit window
  qint64 durantImpressao = 0;  // journal says printing: killed while the printer was taking the label
  qint64 semDiario = 0;        // more labels than the journals explain: a fault
  qint64 trabalhosParciais = 0;  // jobs cut short (printer dropped, station killed mid-write), no whole line
  qint64 segundasVias = 0;       // labels printed again by a station's start, its first one's fate unknown
};

struct TResultadoInvariantes {
  QList<TVerificacao> verificacoes;
  TEtiquetasOrfas orfas;
  qint64 pesagens = 0;
  qint64 trabalhos = 0;
  bool Ok() const;
  QString Texto() const;
};

// `orfasPermitidas`: labels explained by a station killed while printing or
// before its commit are reported, not failed (the kill campaign); a run that
// kills nothing passes false.
TResultadoInvariantes VerificaInvariantes(QSqlDatabase& db, const QString& prefixoTerminal, const QString& pasta,
                                          bool orfasPermitidas);

#pragma once
// The weighing summary of one production order, without widgets: every
// weighing of the order read by one query, grouped by species, product and
// (when broken down) carcass quality, with exact totals. Weights travel as
// whole grams (the database keeps kilograms with three decimals), so the
// totals are the database's sums to the gram.
#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct TFiltroResumo {
  QVariant empresa;
  QDate data;
  double ordem = 0;
  bool quebraQualidade = true;
};

struct TCabecalhoResumo {
  double ordem = 0;
  QString procedencia, placa, certificado;
  QString quantidade;  // the order's estimated total, as the database gives it
  QDate data;
};

struct TQualidadeResumo {
  double id = 0;
  QString descricao;
  QList<qint64> pesos;  // grams, in weighing order
  qint64 peso = 0;
  int pecas() const { return int(pesos.size()); }
};

struct TProdutoResumo {
  double sequencial = 0;
  QString codigo, descricao;
  QList<TQualidadeResumo> qualidades;  // one with id 0 when not broken down
  qint64 peso = 0;
  int pecas = 0;
  qint64 taras = 0;  // grams: hook, trolley and balance tares of every piece
  // The average tare in grams, rounded half away from zero.
  qint64 TaraMedia() const;
};

struct TEspecieResumo {
  double id = 0;
  QString descricao;
  QList<TProdutoResumo> produtos;
  qint64 peso = 0;
  int pecas = 0;
};

struct TResumoPesagem {
  TCabecalhoResumo cabecalho;
  QList<TEspecieResumo> especies;
  qint64 peso = 0;
  int pecas = 0;
  QMap<int, qint64> pesoPorHora;  // hour of day (0..23) -> grams
  bool Vazio() const { return especies.isEmpty(); }
};

// Reads the order's weighings; raises EBancoDados on a database failure.
TResumoPesagem LeResumoPesagem(QSqlDatabase db, const TFiltroResumo& filtro);

// Grams from the database's numeric text ("12.345" -> 12345), exactly.
qint64 GramasDe(const QVariant& quilos);
// "#,##0.000" (or fewer decimals) of a weight in grams.
QString FormataPeso(qint64 gramas, int decimais = 3);
// "#,##0.00" of a piece count, as the analytic layout prints it.
QString FormataPecas(int pecas, int decimais = 2);

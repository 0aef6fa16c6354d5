#pragma once
// How one weighed load is shared over the boxes it holds, in whole grams:
// a rail pallet's weight split in proportion to the label weights of its
// boxes, and the boxes of a grouped label that a weighed quantity uses up.
// No widgets and no database, so a table of cases shows every rounding.
#include <QList>
#include <QtGlobal>
#include <optional>

struct TDivisaoCarga {
  QList<qint64> partes;  // grams per box, in the boxes' order; empty when refused
  // The first box without weight (its index), when the load cannot be split.
  std::optional<int> caixaSemPeso;
  bool cargaSemPeso = false;  // the weighed load is zero or less
  bool Recusada() const { return caixaSemPeso || cargaSemPeso; }
};

// Each box takes its label weight's share of the load, rounded to the gram
// (halves to even); the last box takes what the others left, so the parts sum
// to the load exactly. A box without weight (or one whose share would come
// to nothing) refuses the whole load: no box may be recorded weighing zero.
TDivisaoCarga DividePesoCarga(const QList<qint64>& pesosCaixas, qint64 pesoCarga);

// The boxes of a grouped label that a weighed quantity uses up, walked in
// their order: the box weighing exactly the quantity when there is one (it is
// weighed whole), else the first boxes up to the one where the running total
// reaches the quantity. `sobra` is what the last box used leaves in stock.
struct TCorteAgrupado {
  QList<int> caixas;  // indices of the boxes used
  qint64 sobra = 0;   // grams left over from the boxes used
  bool inteira = false;  // one box of exactly the quantity
  bool insuficiente = false;  // all boxes together weigh less than the quantity
};
TCorteAgrupado CortaAgrupado(const QList<qint64>& pesosCaixas, qint64 quantidade);

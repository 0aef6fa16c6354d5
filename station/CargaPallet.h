#pragma once
// A pallet or a hook rack read as one load, without widgets: the boxes a
// pallet label ('P') or a hook-rack label ('G') names, the checks of the
// reading (the pallet found, its family, its block, whether it is a rail
// pallet), every box validated as a pallet box, and the weight each box
// records: its label weight, or its share of the weight of the whole load
// for a rail pallet. The recording itself runs through the confirmation unit
// (TConfirmacaoPesagem::ConfirmaCarga), whole or not at all.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

#include "host/Query.h"
#include "station/GravacaoPesagem.h"
#include "station/ValidacaoEtiqueta.h"
#include "traceability/CodigoRastreabilidade.h"
#include "traceability/ConsultasEtiqueta.h"

enum class TTipoCarga {
  Pallet,        // 'P' of ordinary boxes, read in "Leitor": each box with its label weight
  PalletTendal,  // 'P' of rail boxes in "Leitor e Balança": the scale's weight shared over the boxes
  Gancheira,     // 'G' in "Leitor": each box of the rack with its label weight
  Agrupado,      // "OP"/"RP" in "Leitor e Balança": the scale's weight cut out of the label's boxes
};

struct TCarga {
  TTipoCarga tipo = TTipoCarga::Pallet;
  QString codigo;       // the label read
  double idPallet = 0;  // dismantled in the recording's transaction (0: none)
  // A grouped label's type, its first two characters: "OP" (an order
  // table's boxes) or "RP" (a reception's items, standing under the
  // reception's id where a pallet's id stands).
  QString tipoEtqAgrupada;
  QVector<TCaixaPallet> caixas;
  bool EsperaBalanca() const { return tipo == TTipoCarga::PalletTendal || tipo == TTipoCarga::Agrupado; }
};

// The outcome of a reading: the load, or the refusal shown with the error
// sound; neither when the code is not a load in this mode.
struct TLeituraCarga {
  std::optional<TRecusaEtiqueta> recusa;
  std::optional<TCarga> carga;
};

// The boxes of a load as the recording takes them, or the refusal.
struct TCaixasValidadas {
  std::optional<TRecusaEtiqueta> recusa;
  QList<TCaixaCarga> caixas;
  QString codigoProduto;  // the first box's product, for the screen's product field
  // A grouped label's boxes the weighed box is cut from (none when one box
  // weighs exactly the quantity), and the pallets the cut uses up.
  QList<double> cortadas;
  QList<double> palletsDesmontar;
};

// The operator's texts of the load readings.
extern const QString MSG_PALLET_LEITOR;
extern const QString MSG_GANCHEIRA_LEITOR;
extern const QString MSG_AGRUPADO_LEITOR_BALANCA;
extern const QString MSG_PALLET_NAO_ENCONTRADO;
extern const QString MSG_PALLET_CONSUMIDO;
extern const QString MSG_AGRUPADO_SEM_ETIQUETAS;
extern const QString MSG_AGRUPADO_MENOR;

// Where a grouped label's feeder looks for the order of its raw material.
struct TEntradaOrdemAlimentador {
  double codigoEmpresa = 0;
  QDate dataDesossa;  // the list's deboning date
  QString terminal;
  int controlaProducaoTerminal = 0;  // 1: only orders tied to this terminal
  bool validandoPallet = false;      // a pallet's boxes are examined: the order chosen stays
};

// The order a grouped label's feeder selects: the order of the product of
// the label's first live box on the deboning date (tied to this terminal
// when the company controls production by terminal), of the label's order
// table for an "OP" label. A reception's key is no order table: an "RP"
// label takes the product's order of any table. None while a pallet is
// examined, or when no box or no order is found.
std::optional<double> OrdemDoAlimentador(const TCarga& carga, const TEntradaOrdemAlimentador& e,
                                         QSqlDatabase db = DataBase());

// desmontarPallet: the pallet's boxes leave it and it is dated dismantled,
// in the caller's transaction when one is open.
void desmontarPallet(double idPallet, QSqlDatabase db = DataBase());

class TLeituraPallet {
 public:
  explicit TLeituraPallet(QSqlDatabase db = DataBase()) : db_(std::move(db)) {}

  // A 'P' label: a rail pallet in "Leitor e Balança" waits for the scale;
  // otherwise, in "Leitor" (or any mode outside stock version 1), the
  // pallet's boxes are read one by one. `idFamilia`/`descFamilia`: the list
  // row's yield family.
  TLeituraCarga LePallet(const TCodigoRastreabilidade& codigo, const TEntradaValidacao& e, double idFamilia,
                         const QString& descFamilia);
  // A 'G' label in "Leitor": the rack's boxes, each weighed with its label.
  TLeituraCarga LeGancheira(const TCodigoRastreabilidade& codigo, const TEntradaValidacao& e);

  // A grouped label ("OP" or "RP") in "Leitor e Balança": its live boxes, in
  // the order a weighed quantity uses them, restricted to the order's trace.
  // The boxes a weighed quantity uses are checked one by one (blocks,
  // yield family, already weighed) when the quantity is known.
  TLeituraCarga LeAgrupado(const TCodigoRastreabilidade& codigo, const TEntradaValidacao& e, double idRastreioOrigem);
  // The boxes a weighed quantity (grams) uses up, each validated as a
  // pallet box: the one box of exactly that weight, or the box cut out of
  // them at the recording, with the pallets an order's label uses up (a
  // reception is no pallet and is never dismantled).
  TCaixasValidadas ValidaAgrupado(const TCarga& carga, const TEntradaValidacao& e, qint64 quantidade);

  // Every box validated as a pallet box (the first refusal stops), with the
  // weight it records: `pesoCarga` (grams) shared over the label weights, or
  // each box's label weight when none is given.
  TCaixasValidadas Valida(const TCarga& carga, const TEntradaValidacao& e, std::optional<qint64> pesoCarga);

  // All boxes of the pallet belong to rail products.
  bool PalletTendal(double idPallet, int caixas);
  // A box read and accepted whose pallet is dismantled by the first reading
  // of one of its boxes: the pallet is dismantled now. A refused box leaves
  // its pallet as it was.
  bool DesmontaAutomatico(const TLoteEntrada& caixa);

 private:
  QString BloqueioPallet(const QVector<TCaixaPallet>& caixas);
  QSqlDatabase db_;
};

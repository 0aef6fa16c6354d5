#pragma once
// Carcass-quarter labels ('R') read at the weighing screen, without widgets.
// A quarter is either replaced by the box label its quartering produced and
// validated as that box, or, in "Leitor e Balança", validated as a piece
// against its slaughter record (side, piece, already deboned, carcass
// weighing, slaughter date, destination) and handed to the scale, alone or
// as one piece of a hook rack. The rules only read; the recording guards the
// quarter again with its slaughter record locked.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "host/Query.h"
#include "station/ValidacaoEtiqueta.h"
#include "traceability/CodigoRastreabilidade.h"

// What the screen holds when a quarter label is processed.
struct TEntradaQuarteio {
  TEntradaValidacao etiqueta;     // CodBarra: the code read, trimmed
  bool processoEtiqueta = false;  // the quartering prints its own labels (imprimir_etq_quarteio)
  // Hook rack: the pieces it holds (SpinGancheira with cbGancheira ticked, else 1)
  // and the labels already read for it (the reading summary's rows).
  int pecasGancheira = 1;
  QStringList lidasGancheira;
  // For the destination requirements of the carcass.
  bool habilitadoUE = false;
  // The chosen order's product, for the automatic quartering.
  QString produtoOrdem;
  // The list's row: its slaughter-lot rule, the deboning date and the terminal.
  int loteAbateEtiqueta = 0;
  QDate dataDesossa;
  QString terminal;
  int controlaProducaoTerminal = 0;
};

// A quarter accepted as a piece: the row of the reading summary and what the
// weighing records of it.
struct TQuartoLido {
  QString codBarra;  // the label, its side as a digit
  double idRegistroAbate = 0;
  int banda = 0;
  int tipoPeca = 0;
  double idCarcacaPesagem = 0;
  double idEnderecoAlmoxarifado = 0;
  double idEspecie = 0, idTipificacao = 0, idQualidade = 0;
  std::optional<QDate> dataAbate;
  int minimoMesesCronologia = 0, maximoMesesCronologia = 0;
};

struct TVereditoQuarteio {
  QString CodBarra;           // the label with its side as a digit
  TVereditoEtiqueta etiqueta;  // the refusal and its flags, or the box label's verdict
  bool caixa = false;          // resolved to its quartering's box, validated as a box
  std::optional<TQuartoLido> quarto;  // accepted as a piece
  bool liberaPesagem = false;         // the piece, or the hook rack's last, opens the weighing
  bool Aceito() const { return !etiqueta.recusa; }
};

// The checks made while the code arrives, before its kind is processed.
struct TRecepcaoQuarteio {
  std::optional<TRecusaEtiqueta> recusa;
  bool silencioso = false;  // the origin check showed its own message: end without another
  // The product field: the box's (a product moved without labels), or the
  // product quartered automatically.
  std::optional<QString> produto;
  double idTabelaPcpTendal = 0;
  // The order of the label's slaughter lot, to be selected, and its product
  // for the product field (unless the line reclassifies a product typed).
  std::optional<double> idOrdemProducao;
  std::optional<QString> produtoOrdemLote;
  std::optional<TLoteEntrada> lote;
  bool quarteioAutomatico = false;
  double sequencialProduto = 0;  // the box's product, or the one quartered automatically
};

// Where a code starting with 'R' goes at the weighing screen.
enum class TRotaQuarteio { Caixa, Quarteio };
TRotaQuarteio RotaQuarteio(int versaoControleEstoque, TModoEntrada modo, const QString& codigoNormalizado);

class TProcessamentoQuarteio {
 public:
  explicit TProcessamentoQuarteio(QSqlDatabase db = DataBase()) : db_(db), validacao_(db) {}

  TRecepcaoQuarteio RecepcaoQuarteio(const TEntradaQuarteio& q);
  TVereditoQuarteio processarEtiquetaQuarteio(const TEntradaQuarteio& q);

  // Whether the quarter was already deboned: its own flag on its slaughter
  // record (set when it was quartered) or a weighing of it. 'QUARTEADO', or
  // the order of its weighing; none while it is still to be deboned.
  struct TQuartoJaLido {
    bool quarteado = false;
    double idOrdemProducao = 0;
  };
  std::optional<TQuartoJaLido> QuartoLido(double idRegistroAbate, int banda, int tipoPeca);
  // Q_VerificaQuarteioAutomatico: the product code when it is quartered automatically.
  std::optional<QString> ProdutoQuarteioAutomatico(const QString& codigoProduto);
  std::optional<QDate> dataAbateRegistro(double idRegistroAbate);

 private:
  bool Recusa(const TEntradaQuarteio& q, TVereditoQuarteio& v, TRecusaEtiqueta recusa);
  bool ValidaPeca(const TEntradaQuarteio& q, const TCodigoRastreabilidade& codigo, TVereditoQuarteio& v);
  bool ComposicaoLida(const QString& codigoProduto, int banda, int tipoPeca, double idRegistroAbate);
  std::optional<TRecusaEtiqueta> localizarOrdemPorLoteAbate(const TEntradaQuarteio& q, double sequencialProduto,
                                                            double idRegistroAbate, TRecepcaoQuarteio& r);
  QSqlDatabase db_;
  TValidacaoEtiqueta validacao_;
};

#pragma once
// The demands that the slaughter destinations of an order's sales orders make
// on the carcass behind a label (slaughter date, pH, maturation, disqualifying
// anomalies, allowed origins and classification, chronology), checked without
// widgets: the screen fills a TCarcacaLida and shows the verdict.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "host/Query.h"

// The demands of all destinations of an order, combined (Q_VerificaDestino):
// the strictest of each.
struct TDemandaDestino {
  bool dataAbate = false;
  bool ph = false;
  bool tempoMaturacao = false;
  bool classificadoAbate = false;
  int imprimeEtiqueta = 0;
  int qtdeTempoMaturacao = 0;
  int modeloRastreabilidade = 0;
  bool exigenciaCronologia = false;
  int mesMininoCronologia = 0;
  int mesMaximoCronologia = 99;
  std::optional<double> minimoPh, maximoPh, minimoPhMaturado, maximoPhMaturado;
  int ordemExportacao = 0;  // destinations found
};

// The carcass being weighed, as the label reading left it on the screen.
struct TCarcacaLida {
  double idOrdemProducao = 0;
  QString banda;                      // "1", "2", or a letter
  QString operacao;                   // OPERACAO of the production row
  QString formaMovimentacaoProduto;   // FORMA_MOVIMENTACAO of the product
  std::optional<QDate> dataAbateOrdem;  // the production row's slaughter date
  double idLoteEntrada = 0;           // the label's box (Q_LoteEntrada), 0 when none
  double idRegistroAbate = 0;
  double idCarcacaPesagem = 0;
  int minimoMesesCronologia = 0;
  int maximoMesesCronologia = 0;
  bool habilitadoUE = false;
};

struct TVereditoDestino {
  bool aceito = true;
  QString mensagem;
  int tamanhoFonte = 0;
  bool somErro = false;
  // What the checks found, for the screen's id_registro_abate / id_carcaca_pesagem.
  double idRegistroAbate = 0;
  double idCarcacaPesagem = 0;
};

class TRequisitosDestino {
 public:
  explicit TRequisitosDestino(QSqlDatabase db) : db_(std::move(db)) {}

  TDemandaDestino Demanda(double idOrdemProducao);
  // validarRequisitosDestino
  TVereditoDestino Valida(const TCarcacaLida& carcaca);

  // "1" -> "A", "2" -> "B", anything else as it is.
  static QString LetraBanda(const QString& banda);

 private:
  QSqlDatabase db_;
};

#pragma once
// Taking recorded weighings back, without widgets: the undo of the order's
// last weighing (F10) and the reversal of a label read or typed in the
// reversal dialog (Alt+F10). The lookups fill the screen's label record; the
// reversal runs its whole block in one transaction of its own, so a failure
// anywhere leaves every row as it was. All the statements of both live here.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "host/Query.h"
#include "traceability/TEtiqueta.h"

// The newest weighing of an order (Q_UltimoPeso) with its box.
struct TUltimoPeso {
  double idPesagemDesossa = 0;
  double numero = 0;
  QString etiquetaRastreabilidade;
  double idLoteEntrada = 0;  // the box the weighing consumed, 0 when none
  QString numeroCaixa;       // that box's number
  double idQuarteio = 0;     // the quartering of that box, 0 when none
};

// A hook rack read in the reversal dialog (Q_EtiquetaGancheira): its product
// and what its unshipped boxes add up to.
struct TDetalheGancheira {
  double idGancheira = 0;
  QString codigoProduto;
  QString descricaoProduto;
  QDateTime dataCriacao;
  QString usuarioCriacao;
  double quantidade = 0;
  double pesoBruto = 0;
  double taraTotal = 0;
  double pesoLiquido = 0;
};

// What the reversal reads from the screen besides the record.
struct TContextoEstorno {
  int versaoControleEstoque = 0;
};

enum class TSituacaoEstorno {
  NaoConfirmado,  // the record was not confirmed: nothing ran
  Estornado,      // the block ran and committed
  JaEstornado,    // another station reversed it first: nothing left to undo
};

struct TResultadoEstorno {
  TSituacaoEstorno situacao = TSituacaoEstorno::NaoConfirmado;
  // The product of the record is quartered automatically: the screen runs
  // its product choice with that code.
  bool quarteioAutomatico = false;
  int pesagensExcluidas = 0;
};

// The texts the undo and the dialog show.
inline const QString kPerguntaEstornoUltima = QStringLiteral("Deseja estornar a ultima pesagem?");
QString PerguntaEstornoGancheira(double idGancheira);
QString RecusaCaixaNaGancheira(double idGancheira);
inline const QString kCodigoBarraInvalido = QStringLiteral("Código de barra inválido !");
inline const QString kEtiquetaNaoEncontrada = QStringLiteral("Etiqueta não Encontrada !");
inline const QString kGancheiraNaoEncontradaNaPesagem =
    QStringLiteral("Etiqueta de Gancheira não encontrada nessa Pesagem !");
inline const QString kJaEstornada = QStringLiteral("Esta pesagem já foi estornada em outra estação.");

// The kind of a code read in the dialog: 'G' hook rack, 'R' quarter, 'C' box.
QChar TipoEtiquetaEstorno(const QString& codigo);
// The hook-rack id of a 'G' code (characters 2 to 16, trimmed).
QString IdGancheiraDoCodigo(const QString& codigo);

class TEstornoPesagem {
 public:
  explicit TEstornoPesagem(QSqlDatabase db);

  // ---- F10 ----
  // The order's newest weighing in this production place (0: weighings
  // without a place).
  std::optional<TUltimoPeso> UltimoPeso(double idOrdemProducao, double localProducao);
  // The hook rack the weighing's label sits on, when it is a box of one.
  std::optional<double> GancheiraDaEtiqueta(const QString& etiqueta);
  QStringList CaixasDaGancheira(double idGancheira);
  // The record that undoes the last weighing: its box found by id, cancelled
  // or not, since the weighing itself cancelled the box it consumed.
  TEtiqueta EtiquetaUltimaPesagem(const TUltimoPeso& ultimo);
  // The record of one box of the hook rack of the last weighing: the box of
  // that number that is live or was consumed by a weighing.
  TEtiqueta EtiquetaCaixaGancheira(const QString& numeroCaixa, double codigoEmpresa, const TUltimoPeso& ultimo);

  // ---- The dialog ----
  // Q_Etiqueta: a weighing of the order and its box, by the weighing's label
  // (kind 'R') or the box number (kind 'C'). The record comes unconfirmed.
  std::optional<TEtiqueta> Etiqueta(QChar tipo, const QString& etiqueta, double idOrdemProducao);
  std::optional<TDetalheGancheira> EtiquetaGancheira(const QString& idGancheira);

  // ---- The reversal (estornarEtiquetas) ----
  // Runs the block for a confirmed record in one transaction: the rows it
  // reads are locked first, so two stations reversing the same box undo it
  // once. A database error rolls the block back and is raised.
  TResultadoEstorno Estorna(const TEtiqueta& etiqueta, const TContextoEstorno& contexto);

  // Q_VerificaQuarteioAutomatico.
  bool ProdutoQuarteioAutomatico(const QString& codigoProduto);

 private:
  struct TBloqueio {
    QString pesagens;         // ids as a server array literal
    QString contasCorrentes;  // the weighings' stock-account links, same form
    int quantidade = 0;
  };
  TBloqueio BloqueiaLinhas(const TEtiqueta& e);
  void DevolveComposicao(const TEtiqueta& e);
  void ExcluiContaCorrente(const TBloqueio& b);
  void ExcluiPesagens(const TBloqueio& b);
  void EstornaQuarteioDaEtiqueta(const TEtiqueta& e);
  void RestauraCaixa(const TEtiqueta& e);

  QSqlDatabase db_;
};

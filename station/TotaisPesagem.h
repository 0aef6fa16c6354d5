#pragma once
// Totals and the weighing grid of the weighing screen, without a widget: the
// totals statement with its three blocks (order, product, day), the order's
// weighings, and the order's situation marked once after a weighing. The
// screen paints the values and shows Q_Principal through a TModeloGrade.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "framework/TDataSet.h"

// What the refresh reads from the screen.
struct TEntradaTotais {
  QVariant ID_TABELA_PCP;              // the selected order's table
  QVariant ID_ORDEM_PRODUCAO;          // the selected order
  QString Edit3;                       // product code typed (empty: the order's)
  QString CODIGO_PRODUTO_PRINCIPAL;    // the order's product code
  QString TIPO_LINHA;                  // the production row's ORIGEM
  QDate DATA_PRODUCAO;                 // the list screen's production date
  double LocalProducao = 0;            // 0: every production place
};

// One block of the totals.
struct TBlocoTotais {
  double QTDE_REGISTRADA = 0;
  double PESO_REGISTRADO = 0;
  double PESO_A_PRODUZIR = 0;
  double QTDE_A_PRODUZIR = 0;
  double QTDE_RESTANTE = 0;
  double PESO_RESTANTE = 0;
  QString UNIDADE_REGISTRADA;
};

struct TTotais {
  TBlocoTotais OP, PRODUTO, DIA;
  double RESTANTES = 0;
};

// Display formats: quantities "0000", weights "##,###,##0.00".
QString FormataQuantidade(double valor);
QString FormataPesoTotal(double valor);
// The grid's weight "##,###,##0.000".
QString FormataPesoGrade(double valor);

// Which total panels and product fields show, and the product unit labels.
struct TPaineisTotais {
  bool pnlTotalOP = true;
  bool pnlTotalProduto = true;
  bool pnlTotalDIA = true;
  bool quantidadeProduto = true;    // the product quantity and unit fields
  QString lblUnidadeProduto = QStringLiteral("KG");  // and lblUnidadeProdutoRestante
};
TPaineisTotais PaineisTotais(const QString& origemLinha, const TTotais& totais);

// The grid's columns in order, with their titles.
QList<TColunaGrade> ColunasQ_Principal(const QString& tituloEtiqueta);

class TTotaisPesagem {
 public:
  explicit TTotaisPesagem(QSqlDatabase db);

  // Reopens the totals and the grid. The screen then hands
  // ID_TABELA_PCP to the production-stop control, paints PaineisTotais and
  // sets txtOrdemProducao to the table id.
  void AtualizaGrids(const TEntradaTotais& entrada);
  // The totals alone, as the server counts them now.
  TTotais LeTotais(const TEntradaTotais& entrada) const;

  // After a recording: refresh, then mark the newest weighing's order as
  // in production ('P') the first time while the screen is open, unless
  // nothing remains of the product. True when the classification combos
  // are to be made editable.
  bool TestaNumeracaoPecas(const TEntradaTotais& entrada);

  const TTotais& Totais() const { return totais_; }
  TPaineisTotais Paineis() const { return PaineisTotais(origem_, totais_); }
  TDataSet& Q_Principal() { return principal_; }
  // F10 (undo the last weighing) while the grid has a current row.
  bool F10Habilitado() const { return principal_.TemRegistro(); }
  bool AtualizouOrdem = false;

  static const QString SqlTotal;
  static const QString SqlPrincipal;
  static const QString SqlAtualizaOrdemProducao;

 private:
  QSqlDatabase db_;
  TDataSet principal_;
  TTotais totais_;
  QString origem_;
};

#pragma once
// The model of the production entry list's order grid: the rows of
// Q_PesagemDesossa in named columns, optionally grouped under their
// production table (lines of type 'I'), with the display formats, the font
// colour rule and the footer sums.
#include <QAbstractItemModel>
#include <QList>
#include <QString>

class TDataSet;

struct TColunaOrdem {
  QString campo;
  QString titulo;
  int banda = 0;
  bool numero = false;  // "##,###,##0", right-aligned, summed in the footer
};

class TModeloOrdensProducao : public QAbstractItemModel {
  Q_OBJECT
 public:
  // Column positions, left to right.
  enum TColuna {
    colOP,
    colProcedencia,
    colSituacao,
    colDescricaoOP,
    colProduto,
    colDescricao,
    colProgramada,
    colRealizada,
    colUnidade,
    colDataAbate,
    colPlaca,
    colSituacaoTabelaPcp,
    colSituacaoOp,
    TotalColunas
  };
  static const QList<TColunaOrdem>& Colunas();

  explicit TModeloOrdensProducao(TDataSet* dataSet, QObject* parent = nullptr);

  // Groups the rows by DESC_QUEBRA; rows of one table arrive together.
  void DefineAgrupamento(bool agrupado);
  bool Agrupado() const { return agrupado_; }
  void DefineUtilizaRendimento(int valor);

  // The dataset row behind an index (-1 for a group row), and back.
  int LinhaDataSet(const QModelIndex& indice) const;
  QModelIndex IndiceDaLinha(int linhaDataSet, int coluna = 0) const;
  bool LinhaDeGrupo(const QModelIndex& indice) const;
  int Grupos() const { return int(grupos_.size()); }

  // Footer: the sum of a numeric column, empty text without rows.
  QString Rodape(int coluna) const;
  static QString FormataNumero(const QVariant& valor);

  QModelIndex index(int linha, int coluna, const QModelIndex& pai = {}) const override;
  QModelIndex parent(const QModelIndex& indice) const override;
  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;

 private:
  struct TGrupo {
    QString titulo;
    QList<int> linhas;
  };
  void Reconstroi();
  QVariant Valor(int linha, int coluna) const;

  TDataSet* dataSet_;
  bool agrupado_ = false;
  int utilizaRendimento_ = 0;
  QList<TGrupo> grupos_;
  // For a dataset row: its group and its place in it.
  QList<QPair<int, int>> posicao_;
};

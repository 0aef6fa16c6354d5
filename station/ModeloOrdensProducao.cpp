/*
 * Presents the rows of a dataset to a Qt view either as a flat table or as a two-level tree of
 * groups and orders. Reconstroi derives the group list and the position list from the dataset, and
 * the index, parent and count methods work from those two lists. Cell values are not copied: data
 * reads them from the dataset when the view asks. Whatever changes the lists or the grouping flag
 * must therefore run inside a model reset, or indexes held by the view would point at the wrong
 * rows.
 */
#include "station/ModeloOrdensProducao.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <cmath>

#include "framework/ErroNaoTratado.h"
#include "framework/TDataSet.h"
#include "platform/TDateTime.h"
#include "station/RegrasEntradaProducao.h"

namespace {
// Internal id of a group row; order rows under a group carry group + 1.
constexpr quintptr kRaiz = 0;
}  // namespace

// The list order must match TColuna, because a column number is used both as the enum value and as
// the position here: colRealizada is 7 and entry 7 is PESADAS. Insert or move a column in both
// places.
const QList<TColunaOrdem>& TModeloOrdensProducao::Colunas() {
  static const QList<TColunaOrdem> colunas = {
      {QStringLiteral("ID_TABELA_PCP"), QStringLiteral("O. P."), 0, false},
      {QStringLiteral("DESCRICAO_LOCAL"), QStringLiteral("Procedência"), 0, false},
      {QStringLiteral("SITUACAO"), QStringLiteral("SITUACAO"), 0, false},
      {QStringLiteral("DESCRICAO_TABELA_PCP"), QStringLiteral("Descrição OP"), 0, false},
      {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 0, false},
      {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 0, false},
      {QStringLiteral("QUANTIDADE"), QStringLiteral("Programada"), 1, true},
      {QStringLiteral("PESADAS"), QStringLiteral("Realizada"), 1, true},
      {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und."), 1, false},
      {QStringLiteral("DATA_ABATE"), QStringLiteral("Data Abate"), 2, false},
      {QStringLiteral("PLACA"), QStringLiteral("Placa"), 2, false},
      {QStringLiteral("SITUACAO_TABELA_PCP"), QStringLiteral("Situação"), 2, false},
      {QStringLiteral("SITUACAO_OP"), QStringLiteral("Situação"), 2, false},
  };
  return colunas;
}

TModeloOrdensProducao::TModeloOrdensProducao(TDataSet* dataSet, QObject* parent)
    : QAbstractItemModel(parent), dataSet_(dataSet) {
  // The constructor builds nothing itself; rows appear with the first structure change of the
  // dataset or the first change of grouping.
  ConectaProtegido(dataSet_, &TDataSet::EstruturaMudou, this, [this] {
             beginResetModel();
             Reconstroi();
             endResetModel();
           });
}

void TModeloOrdensProducao::DefineAgrupamento(bool agrupado) {
  // An unchanged value returns early, since a reset would make the view drop its selection for
  // nothing.
  if (agrupado == agrupado_) return;
  beginResetModel();
  agrupado_ = agrupado;
  Reconstroi();
  endResetModel();
}

void TModeloOrdensProducao::DefineUtilizaRendimento(int valor) {
  utilizaRendimento_ = valor;
  // Only the font colour depends on this value, so a repaint is enough and the structure stays. An
  // empty model has no valid corner indexes and emits nothing.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, TotalColunas - 1));
}

// A new group starts whenever the title differs from the previous row's. Titles A, A, B give
// groups A with rows 0 and 1 and B with row 2, and positions (0,0), (0,1), (1,0); A, B, A would
// give three groups. The lists are built in flat mode too, where the size of posicao_ is the row
// count.
void TModeloOrdensProducao::Reconstroi() {
  grupos_.clear();
  posicao_.clear();
  if (!dataSet_->Ativo()) return;
  const int quebra = dataSet_->IndiceCampo(QStringLiteral("DESC_QUEBRA"));
  for (int linha = 0; linha < dataSet_->Linhas(); ++linha) {
    // Without the DESC_QUEBRA field all rows fall into one group with an empty title.
    const QString titulo = quebra < 0 ? QString() : dataSet_->ValorNaLinha(linha, quebra).toString();
    if (grupos_.isEmpty() || grupos_.last().titulo != titulo) grupos_.append({titulo, {}});
    // The position is taken before the row is appended, so the group's current size is the row's
    // place in it.
    posicao_.append({int(grupos_.size()) - 1, int(grupos_.last().linhas.size())});
    grupos_.last().linhas.append(linha);
  }
}

int TModeloOrdensProducao::LinhaDataSet(const QModelIndex& indice) const {
  if (!indice.isValid()) return -1;
  if (!agrupado_) return indice.row();
  if (indice.internalId() == kRaiz) return -1;
  // The id carries group + 1. An index that no longer fits the lists yields -1 through the
  // defaults of value() instead of reading out of bounds.
  return grupos_.value(int(indice.internalId()) - 1).linhas.value(indice.row(), -1);
}

// Inverse of LinhaDataSet: with titles A, A, B, dataset row 2 becomes row 0 with id 2 when
// grouped.
QModelIndex TModeloOrdensProducao::IndiceDaLinha(int linhaDataSet, int coluna) const {
  if (linhaDataSet < 0 || linhaDataSet >= posicao_.size()) return {};
  if (!agrupado_) return index(linhaDataSet, coluna);
  const auto [grupo, lugar] = posicao_[linhaDataSet];
  return createIndex(lugar, coluna, quintptr(grupo + 1));
}

bool TModeloOrdensProducao::LinhaDeGrupo(const QModelIndex& indice) const {
  // In flat mode order rows also carry the id kRaiz, so the id alone does not identify a group
  // row.
  return agrupado_ && indice.isValid() && indice.internalId() == kRaiz;
}

QString TModeloOrdensProducao::FormataNumero(const QVariant& valor) {
  if (valor.isNull()) return {};
  static const QLocale ingles(QLocale::English);
  // std::round sends halves away from zero before formatting: 1234.5 becomes 1,235. Null gives
  // empty text, while zero is written as 0.
  return ingles.toString(std::round(valor.toDouble()), 'f', 0);
}

QString TModeloOrdensProducao::Rodape(int coluna) const {
  // value() returns a default, non-numeric column for a number out of range, which makes the
  // direct access below safe to index.
  if (!Colunas().value(coluna).numero || posicao_.isEmpty()) return {};
  const int campo = dataSet_->IndiceCampo(Colunas()[coluna].campo);
  if (campo < 0) return {};
  double soma = 0;
  // The raw values are added and only the total is rounded, so three cells of 0.4 shown as 0 add
  // up to 1.
  for (int linha = 0; linha < dataSet_->Linhas(); ++linha) soma += dataSet_->ValorNaLinha(linha, campo).toDouble();
  return FormataNumero(soma);
}

QModelIndex TModeloOrdensProducao::index(int linha, int coluna, const QModelIndex& pai) const {
  if (linha < 0 || coluna < 0 || coluna >= TotalColunas) return {};
  if (!agrupado_) return pai.isValid() || linha >= posicao_.size() ? QModelIndex() : createIndex(linha, coluna, kRaiz);
  if (!pai.isValid()) return linha < grupos_.size() ? createIndex(linha, coluna, kRaiz) : QModelIndex();
  // Only group rows have children; an order row as parent gets an invalid index.
  if (pai.internalId() != kRaiz || linha >= grupos_.value(pai.row()).linhas.size()) return {};
  return createIndex(linha, coluna, quintptr(pai.row() + 1));
}

QModelIndex TModeloOrdensProducao::parent(const QModelIndex& indice) const {
  if (!agrupado_ || !indice.isValid() || indice.internalId() == kRaiz) return {};
  // Undoes the id made in index: id 2 leads to group row 1. The parent is given in column 0, the
  // column for which rowCount reports children.
  return createIndex(int(indice.internalId()) - 1, 0, kRaiz);
}

int TModeloOrdensProducao::rowCount(const QModelIndex& pai) const {
  if (!agrupado_) return pai.isValid() ? 0 : int(posicao_.size());
  if (!pai.isValid()) return int(grupos_.size());
  if (pai.internalId() != kRaiz || pai.column() != 0) return 0;
  return int(grupos_.value(pai.row()).linhas.size());
}

int TModeloOrdensProducao::columnCount(const QModelIndex&) const { return TotalColunas; }

QVariant TModeloOrdensProducao::Valor(int linha, int coluna) const {
  const int campo = dataSet_->IndiceCampo(Colunas()[coluna].campo);
  return campo < 0 ? QVariant() : dataSet_->ValorNaLinha(linha, campo);
}

QVariant TModeloOrdensProducao::data(const QModelIndex& indice, int papel) const {
  if (!indice.isValid()) return {};
  if (LinhaDeGrupo(indice)) {
    // Grouped lines hide the "O. P." column: the title goes in the first shown one.
    if (papel == Qt::DisplayRole && indice.column() == colProcedencia)
      return QStringLiteral("O. P.: ") + grupos_.value(indice.row()).titulo;
    if (papel == Qt::FontRole) {
      QFont f;
      f.setBold(true);
      return f;
    }
    return {};
  }
  // From here on the index is an order row, and the column definition decides format and
  // alignment.
  const int linha = LinhaDataSet(indice);
  if (linha < 0) return {};
  const TColunaOrdem& coluna = Colunas()[indice.column()];
  switch (papel) {
    case Qt::DisplayRole: {
      const QVariant v = Valor(linha, indice.column());
      if (coluna.numero) return FormataNumero(v);
      if (v.typeId() == QMetaType::QDateTime) return platform::DataParaTexto(v.toDateTime().date());
      if (v.typeId() == QMetaType::QDate) return platform::DataParaTexto(v.toDate());
      // Fixed notation without decimals keeps a large id from being written with an exponent.
      if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'f', 0);
      return v.toString();
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(coluna.numero ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
      // The colour depends on two status fields of the row, not on the cell's column, so the whole
      // row gets the same one. An invalid colour leaves the view's default.
      const QColor cor = CorFonteOrdem(Valor(linha, colSituacao).toString(),
                                       Valor(linha, colSituacaoTabelaPcp).toString(), utilizaRendimento_);
      return cor.isValid() ? QVariant(cor) : QVariant();
    }
    case Qt::FontRole: {
      QFont f;
      f.setBold(true);
      f.setPointSize(10);
      return f;
    }
    default: return {};
  }
}

QVariant TModeloOrdensProducao::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole) return Colunas().value(secao).titulo;
  return QAbstractItemModel::headerData(secao, orientacao, papel);
}

Qt::ItemFlags TModeloOrdensProducao::flags(const QModelIndex& indice) const {
  // Group rows can be selected as well, so code acting on a selection must expect -1 from
  // LinhaDataSet.
  return indice.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

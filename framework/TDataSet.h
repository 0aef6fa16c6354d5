#pragma once
// The record set of a record screen: a select read into memory on the
// screen's connection, browsed and edited there, with the edits cached until
// ApplyUpdates writes them inside the screen's transaction (TTransacao).
// Grids show it through TModeloGrade; views never run SQL.
#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

class QAbstractItemView;
class QLineEdit;

class TDataSet : public QObject {
  Q_OBJECT
 public:
  enum class TEstado { Inativo, Navegacao, Edicao, Insercao };

  explicit TDataSet(QSqlDatabase db, QObject* parent = nullptr);
  // A screen's named dataset over its stored select.
  TDataSet(const QString& nome, const QString& sql, QObject* parent, QSqlDatabase db);

  QSqlDatabase Conexao() const { return db_; }
  // The select as lines: sorting and searching rewrite its tail.
  QStringList& SQL() { return sql_; }
  TDataSet& Bind(const QString& nome, const QVariant& valor);
  // Cached edits are written to this table, rows found by the key fields.
  // The written fields are the select's own, or `campos` when given.
  void DefineAtualizacao(const QString& tabela, const QStringList& chaves, const QStringList& campos = {});

  void Open();
  void Close();
  // Runs the select again and stays on the same row number where possible.
  void Reabre();
  bool Ativo() const { return estado_ != TEstado::Inativo; }
  TEstado Estado() const { return estado_; }

  int Linhas() const { return int(linhas_.size()); }
  // The current row, -1 when there is none (an insert in progress counts as a row).
  int Linha() const { return linha_; }
  bool TemRegistro() const { return Ativo() && (estado_ == TEstado::Insercao || linha_ >= 0); }
  void VaiPara(int linha);

  QStringList Campos() const { return campos_; }
  int IndiceCampo(const QString& nome) const;
  // Large objects (bytea) keep a modified flag of their own.
  bool CampoGrande(const QString& nome) const;
  // The type the server gave the field.
  QMetaType TipoCampo(const QString& nome) const;
  bool Modificado(const QString& nome) const;

  // Values of the current record: as being edited, and as read from the database.
  QVariant Valor(const QString& nome) const;
  QVariant ValorAntigo(const QString& nome) const;
  // A value of any row as it stands in the cache (grids).
  QVariant ValorNaLinha(int linha, int campo) const;
  // Writing a field while browsing puts the record into edit state.
  void DefineValor(const QString& nome, const QVariant& valor);

  void Edit();
  void Insert();
  void Post();
  void Cancel();
  void Delete();

  bool UpdatesPending() const;
  // Writes every cached change; joins or opens a transaction on the connection.
  void ApplyUpdates();
  // After the changes reached the database for good: they are the new originals.
  void CommitUpdates();
  void CancelUpdates();

 signals:
  // Rows came or went (open, reopen, post of an insert, delete, cancel of cached changes).
  void EstruturaMudou();
  // A row's values changed in place.
  void LinhaMudou(int linha);
  // The record that controls show is another one or was reset.
  void RegistroMudou();
  void EstadoMudou(TDataSet::TEstado estado);

 private:
  enum class TSituacao { Inalterada, Modificada, Inserida };
  struct TLinha {
    QList<QVariant> original;
    QList<QVariant> atual;
    TSituacao situacao = TSituacao::Inalterada;
  };

  int Indice(const QString& nome) const;
  QVariant Nulo(int campo) const;
  void MudaEstado(TEstado estado);
  void ExigeAtualizacao() const;
  QStringList CamposGravaveis() const;
  void GravaExclusao(const TLinha& linha);
  void GravaAlteracao(const TLinha& linha);
  void GravaInclusao(const TLinha& linha);

  QSqlDatabase db_;
  QStringList sql_;
  QList<QPair<QString, QVariant>> parametros_;
  QString tabela_;
  QStringList chaves_, camposGravaveis_;

  QStringList campos_;
  QList<QMetaType> tipos_;
  QList<TLinha> linhas_;
  QList<TLinha> excluidas_;
  int linha_ = -1;
  TEstado estado_ = TEstado::Inativo;
  QList<QVariant> buffer_;
  QList<bool> grandesModificados_;
};

// Replaces the sort tail of a select kept as lines: everything from the last
// "/* Clausula ORDER BY */" line on is dropped (without one, a
// "/* Clausula WHERE */" marker is appended), then the marker and
// "ORDER BY" + the quoted field name are appended.
void ReescreveOrdenacao(QStringList& sql, const QString& campo);

// One grid column: the field it shows and its title.
struct TColunaGrade {
  QString campo;
  QString titulo;
};

class TModeloGrade : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Without columns, every field of the dataset is a column titled by its name.
  TModeloGrade(TDataSet* dataSet, QList<TColunaGrade> colunas = {}, QObject* parent = nullptr);

  TDataSet* DataSet() const { return dataSet_; }
  QString Campo(int coluna) const;

  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  // Shown values read as FormatoExibicao says (dates "dd/mm/yyyy"); the edit
  // role keeps the value itself.
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

 private:
  QList<TColunaGrade> Colunas() const;
  TDataSet* dataSet_;
  QList<TColunaGrade> colunas_;
};

// Sorts the grid's dataset by the field of a column and reopens it, with the
// hourglass cursor meanwhile. The grid's model must be a TModeloGrade.
void OrdenaGradePorColuna(QAbstractItemView* grade, int coluna);

// A data-aware edit: shows the field of the current record, and typing in it
// writes the field (putting the record into edit state). A TNumEdit writes
// its Value, any other edit its text (empty text is null).
void LigaCampo(TDataSet* dataSet, const QString& campo, QLineEdit* edit);

/*
 * Reads a select into memory, lets one record at a time be edited in a buffer, and writes the
 * accumulated changes back on request. An edit travels from the buffer to the row's current values
 * in Post, then to the database in ApplyUpdates; CommitUpdates must follow once the transaction is
 * committed, because ApplyUpdates leaves the rows marked as changed. Each row keeps its original
 * values beside the current ones, to detect changes and to find the row by its old key. Signals
 * carry changes to the grid model and to bound edits, which read the values back from the dataset.
 */
#include "framework/TDataSet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSqlField>
#include <QSqlRecord>

#include "framework/Ampulheta.h"
#include "framework/FormatoExibicao.h"
#include "framework/TNumEdit.h"
#include "host/Query.h"

namespace {

const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Null equals only null, so null and an empty text differ. Other values are compared as text,
// because edits store what was typed: the number 5 read from the server equals a typed "5".
bool Iguais(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toString() == b.toString();
}


}  // namespace

TDataSet::TDataSet(QSqlDatabase db, QObject* parent) : QObject(parent), db_(std::move(db)) {}

TDataSet::TDataSet(const QString& nome, const QString& sql, QObject* parent, QSqlDatabase db)
    : TDataSet(std::move(db), parent) {
  setObjectName(nome);
  // Kept as separate lines because ReescreveOrdenacao looks for its marker line by line.
  sql_ = sql.split(QLatin1Char('\n'));
}

// Names ignore case, so binding "ID" and then "id" leaves one parameter with the second value.
// Parameters survive Open, and each reopening applies them again.
TDataSet& TDataSet::Bind(const QString& nome, const QVariant& valor) {
  for (auto& p : parametros_) {
    if (p.first.compare(nome, Qt::CaseInsensitive) == 0) {
      p.second = valor;
      return *this;
    }
  }
  parametros_.append({nome, valor});
  return *this;
}

void TDataSet::DefineAtualizacao(const QString& tabela, const QStringList& chaves, const QStringList& campos) {
  tabela_ = tabela;
  chaves_ = chaves;
  camposGravaveis_ = campos;
}

// Replaces the whole cache, including unposted input and unsaved changes, so those must be applied
// beforehand if they matter. The old rows are dropped only after Exec has returned; an exception
// from the query leaves them in place.
void TDataSet::Open() {
  TQuery q({}, db_);
  q.SQL() = sql_;
  for (const auto& [nome, valor] : parametros_) q.Bind(nome, valor);
  q.ResultadoInteiro().Exec();
  const QSqlRecord registro = q.Qt().record();
  campos_.clear();
  tipos_.clear();
  for (int i = 0; i < registro.count(); ++i) {
    campos_ << registro.fieldName(i);
    tipos_ << registro.field(i).metaType();
  }
  linhas_.clear();
  excluidas_.clear();
  const int colunas = int(campos_.size());
  // The size is negative when the driver cannot tell it in advance; the rows are then appended
  // without reserving.
  if (q.Qt().size() > 0) linhas_.reserve(q.Qt().size());
  while (q.Next()) {
    TLinha& linha = linhas_.emplace_back();
    linha.original.reserve(colunas);
    for (int i = 0; i < colunas; ++i) linha.original.append(q.Value(i));
    linha.atual = linha.original;  // shared until the row is edited
  }
  buffer_.clear();
  grandesModificados_ = QList<bool>(campos_.size(), false);
  linha_ = linhas_.isEmpty() ? -1 : 0;
  // The state changes before the two signals, so that listeners reading values get them from the
  // new rows and not from the emptied buffer.
  MudaEstado(TEstado::Navegacao);
  emit EstruturaMudou();
  emit RegistroMudou();
}

// The field names and types stay, so reading a known field after closing gives a typed null
// instead of an exception.
void TDataSet::Close() {
  linhas_.clear();
  excluidas_.clear();
  buffer_.clear();
  linha_ = -1;
  MudaEstado(TEstado::Inativo);
  emit EstruturaMudou();
  emit RegistroMudou();
}

// The position is a row number, not a key: if other rows now sort before it, another record
// becomes current. With row 5 current and only 3 rows returned, the dataset stays on row 0, where
// Open put it.
void TDataSet::Reabre() {
  const int linha = linha_;
  Open();
  if (linha >= 0 && linha < linhas_.size()) VaiPara(linha);
}

// Pending input is posted even when the target turns out to be the current row or out of range.
// Posting an insert moves to the appended row, so the comparison with linha_ has to come after it.
void TDataSet::VaiPara(int linha) {
  if (estado_ == TEstado::Edicao || estado_ == TEstado::Insercao) Post();
  if (linha < 0 || linha >= linhas_.size() || linha == linha_) return;
  linha_ = linha;
  emit RegistroMudou();
}

// For callers that require the field: an unknown name throws here, while IndiceCampo answers -1.
int TDataSet::Indice(const QString& nome) const {
  const int i = IndiceCampo(nome);
  if (i < 0) throw ETerva(QStringLiteral("Campo %1 não encontrado.").arg(nome));
  return i;
}

int TDataSet::IndiceCampo(const QString& nome) const {
  for (int i = 0; i < campos_.size(); ++i)
    if (campos_[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TDataSet::CampoGrande(const QString& nome) const { return tipos_.value(Indice(nome)).id() == QMetaType::QByteArray; }

QMetaType TDataSet::TipoCampo(const QString& nome) const { return tipos_.value(Indice(nome)); }

bool TDataSet::Modificado(const QString& nome) const { return grandesModificados_.value(Indice(nome)); }

// The null carries the field's own type, so that a cleared field is still typed when it is bound
// to a statement.
QVariant TDataSet::Nulo(int campo) const { return QVariant(tipos_.value(campo)); }

QVariant TDataSet::Valor(const QString& nome) const {
  const int i = Indice(nome);
  if (estado_ == TEstado::Edicao || estado_ == TEstado::Insercao) return buffer_.value(i);
  if (linha_ < 0) return Nulo(i);
  return linhas_[linha_].atual.value(i);
}

// During an insert linha_ still points at the row that was current before, so that state is tested
// first; a new record has no old values.
QVariant TDataSet::ValorAntigo(const QString& nome) const {
  const int i = Indice(nome);
  if (estado_ == TEstado::Insercao || linha_ < 0) return Nulo(i);
  return linhas_[linha_].original.value(i);
}

QVariant TDataSet::ValorNaLinha(int linha, int campo) const {
  if (linha == linha_ && (estado_ == TEstado::Edicao || estado_ == TEstado::Insercao)) return buffer_.value(campo);
  if (linha < 0 || linha >= linhas_.size()) return {};
  return linhas_[linha].atual.value(campo);
}

// The name is resolved first, so an unknown field throws without starting an edit.
void TDataSet::DefineValor(const QString& nome, const QVariant& valor) {
  const int i = Indice(nome);
  if (estado_ == TEstado::Navegacao) Edit();
  if (estado_ != TEstado::Edicao && estado_ != TEstado::Insercao)
    throw ETerva(QStringLiteral("O registro não está em edição."));
  // A null of whatever type is replaced by one of the field's type.
  buffer_[i] = valor.isNull() ? Nulo(i) : valor;
  // Assigning a large object counts as a change even when the bytes are the same, because Post
  // goes by this flag as well as by the comparison.
  if (tipos_[i].id() == QMetaType::QByteArray) grandesModificados_[i] = true;
  if (linha_ >= 0) emit LinhaMudou(linha_);
}

void TDataSet::MudaEstado(TEstado estado) {
  if (estado == estado_) return;
  estado_ = estado;
  emit EstadoMudou(estado);
}

// Works on a copy of the row, so Cancel only has to drop the buffer. Calling it while already
// editing keeps the input.
void TDataSet::Edit() {
  if (estado_ == TEstado::Edicao || estado_ == TEstado::Insercao) return;
  if (linha_ < 0) throw ETerva(QStringLiteral("Não há registro para alterar."));
  buffer_ = linhas_[linha_].atual;
  MudaEstado(TEstado::Edicao);
}

// The new record lives only in the buffer until Post. linha_ is left alone, so Cancel returns to
// the record that was current before.
void TDataSet::Insert() {
  if (!Ativo()) throw ETerva(QStringLiteral("A consulta não está aberta."));
  if (estado_ == TEstado::Edicao || estado_ == TEstado::Insercao) Post();
  buffer_.clear();
  for (int i = 0; i < campos_.size(); ++i) buffer_ << Nulo(i);
  MudaEstado(TEstado::Insercao);
  emit RegistroMudou();
}

// Moves the buffer into the cache without running SQL; while browsing it does nothing. An inserted
// row that is edited again stays Inserida, so it is still written by an INSERT and not by an
// UPDATE.
void TDataSet::Post() {
  if (estado_ == TEstado::Edicao) {
    TLinha& linha = linhas_[linha_];
    linha.atual = buffer_;
    if (linha.situacao == TSituacao::Inalterada) {
      for (int i = 0; i < campos_.size(); ++i)
        if (!Iguais(linha.atual[i], linha.original[i]) || grandesModificados_[i]) linha.situacao = TSituacao::Modificada;
    }
    buffer_.clear();
    grandesModificados_.fill(false);
    MudaEstado(TEstado::Navegacao);
    emit LinhaMudou(linha_);
  } else if (estado_ == TEstado::Insercao) {
    TLinha linha;
    // The originals of a new row are all null until CommitUpdates makes its current values the
    // originals.
    for (int i = 0; i < campos_.size(); ++i) linha.original << Nulo(i);
    linha.atual = buffer_;
    linha.situacao = TSituacao::Inserida;
    linhas_ << linha;
    linha_ = int(linhas_.size()) - 1;
    buffer_.clear();
    grandesModificados_.fill(false);
    MudaEstado(TEstado::Navegacao);
    // The new row goes to the end and becomes current. EstruturaMudou makes grids take in the
    // extra row.
    emit EstruturaMudou();
  }
}

void TDataSet::Cancel() {
  if (estado_ != TEstado::Edicao && estado_ != TEstado::Insercao) return;
  buffer_.clear();
  grandesModificados_.fill(false);
  if (linha_ >= linhas_.size()) linha_ = int(linhas_.size()) - 1;
  MudaEstado(TEstado::Navegacao);
  if (linha_ >= 0) emit LinhaMudou(linha_);
  emit RegistroMudou();
}

// During an insert this only abandons the new record and removes no row. Input pending on an
// existing row is dropped before the row is removed.
void TDataSet::Delete() {
  if (estado_ == TEstado::Insercao) return Cancel();
  if (estado_ == TEstado::Edicao) Cancel();
  if (linha_ < 0) throw ETerva(QStringLiteral("Não há registro para excluir."));
  TLinha linha = linhas_.takeAt(linha_);
  // A row still marked Inserida has nothing in the database to delete, so it is simply forgotten.
  if (linha.situacao != TSituacao::Inserida) excluidas_ << linha;
  // The row number now belongs to the following row. Deleting row 4 of rows 0 to 4 moves to row 3,
  // and deleting the only row leaves -1.
  if (linha_ >= linhas_.size()) linha_ = int(linhas_.size()) - 1;
  emit EstruturaMudou();
  emit RegistroMudou();
}

// Looks at the cached rows only: input still in the buffer does not count before Post.
bool TDataSet::UpdatesPending() const {
  if (!excluidas_.isEmpty()) return true;
  for (const TLinha& l : linhas_)
    if (l.situacao != TSituacao::Inalterada) return true;
  return false;
}

void TDataSet::ExigeAtualizacao() const {
  if (tabela_.isEmpty() || chaves_.isEmpty())
    throw ETerva(QStringLiteral("A consulta não tem tabela de atualização definida."));
}

QStringList TDataSet::CamposGravaveis() const { return camposGravaveis_.isEmpty() ? campos_ : camposGravaveis_; }

// Finds the row by its original key values, so it is still found when the key itself was edited.
// With keys A and B the condition reads "A = :k0 AND B = :k1". A null key value matches nothing
// and ends in the exception below.
void TDataSet::GravaExclusao(const TLinha& linha) {
  QStringList condicoes;
  TQuery q({}, db_);
  for (int k = 0; k < chaves_.size(); ++k) {
    condicoes << QStringLiteral("%1 = :k%2").arg(chaves_[k]).arg(k);
    q.Bind(QStringLiteral("k%1").arg(k), linha.original[Indice(chaves_[k])]);
  }
  q.Texto(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela_, condicoes.join(QStringLiteral(" AND "))));
  // Exactly one row must go. Zero means the record is no longer there under that key; more than
  // one means the keys do not identify a single record. Both throw before the caller reaches its
  // commit.
  if (q.Exec().LinhasAfetadas() != 1)
    throw ETerva(QStringLiteral("O registro foi alterado ou excluído por outro usuário."));
}

void TDataSet::GravaAlteracao(const TLinha& linha) {
  QStringList atribuicoes, condicoes;
  TQuery q({}, db_);
  for (const QString& campo : CamposGravaveis()) {
    const int i = Indice(campo);
    // Unchanged fields are left out of the UPDATE. Large objects are the exception: Post has
    // already cleared their flags, so they are written with every change of the row.
    if (Iguais(linha.atual[i], linha.original[i]) && tipos_[i].id() != QMetaType::QByteArray) continue;
    const QString p = QStringLiteral("p%1").arg(i);
    atribuicoes << QStringLiteral("%1 = :%2").arg(campo, p);
    q.Bind(p, linha.atual[i]);
  }
  // Happens when a field was changed and changed back, or when the changed field is not among the
  // writable ones. An UPDATE with an empty SET list would be invalid SQL.
  if (atribuicoes.isEmpty()) return;
  for (int k = 0; k < chaves_.size(); ++k) {
    condicoes << QStringLiteral("%1 = :k%2").arg(chaves_[k]).arg(k);
    q.Bind(QStringLiteral("k%1").arg(k), linha.original[Indice(chaves_[k])]);
  }
  q.Texto(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
              .arg(tabela_, atribuicoes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))));
  if (q.Exec().LinhasAfetadas() != 1)
    throw ETerva(QStringLiteral("O registro foi alterado ou excluído por outro usuário."));
}

void TDataSet::GravaInclusao(const TLinha& linha) {
  QStringList colunas, valores;
  TQuery q({}, db_);
  for (const QString& campo : CamposGravaveis()) {
    const int i = Indice(campo);
    if (linha.atual[i].isNull()) continue;  // the table's default applies
    const QString p = QStringLiteral("p%1").arg(i);
    colunas << campo;
    valores << QLatin1Char(':') + p;
    q.Bind(p, linha.atual[i]);
  }
  // A record with only nulls has no column to name, hence the DEFAULT VALUES form. Values filled
  // in by the table are not read back; the cached row shows them only after a reopening.
  q.Texto(colunas.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabela_)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(tabela_, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
  q.Exec();
}

// Posts pending input first, since UpdatesPending does not see the buffer. The rows stay marked
// afterwards: if an outer transaction fails, the same changes can be applied again.
void TDataSet::ApplyUpdates() {
  if (estado_ == TEstado::Edicao || estado_ == TEstado::Insercao) Post();
  if (!UpdatesPending()) return;
  ExigeAtualizacao();
  TTransacao transacao(db_);
  // Deletions go first, so that a new or changed record may reuse the key of a deleted one.
  for (const TLinha& l : excluidas_) GravaExclusao(l);
  for (const TLinha& l : linhas_) {
    if (l.situacao == TSituacao::Modificada) GravaAlteracao(l);
    else if (l.situacao == TSituacao::Inserida) GravaInclusao(l);
  }
  transacao.Commit();
}

// Call only after the outermost commit. It discards the old values and marks, after which
// CancelUpdates can no longer undo these changes.
void TDataSet::CommitUpdates() {
  excluidas_.clear();
  for (TLinha& l : linhas_) {
    l.original = l.atual;
    l.situacao = TSituacao::Inalterada;
  }
}

// Drops inserted rows and gives the rows still listed their original values. Deleted rows return
// at the end, not in their old place: with A, B, C read, A deleted and D inserted, the result is
// B, C, A.
void TDataSet::CancelUpdates() {
  Cancel();
  QList<TLinha> mantidas;
  for (TLinha& l : linhas_) {
    if (l.situacao == TSituacao::Inserida) continue;
    l.atual = l.original;
    l.situacao = TSituacao::Inalterada;
    mantidas << l;
  }
  mantidas << excluidas_;
  excluidas_.clear();
  linhas_ = mantidas;
  if (linha_ >= linhas_.size()) linha_ = int(linhas_.size()) - 1;
  emit EstruturaMudou();
  emit RegistroMudou();
}

void ReescreveOrdenacao(QStringList& sql, const QString& campo) {
  const qsizetype k = [&] {
    for (qsizetype i = sql.size() - 1; i > 0; --i)
      if (sql[i].contains(MarcaOrderBy)) return i;
    return qsizetype(0);
  }();
  if (k > 0) sql.erase(sql.begin() + k, sql.end());
  else sql << MarcaWhere;
  QString nome = campo;
  // Doubling the quotes keeps the name a single quoted identifier: a"b becomes "a""b".
  nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  sql << MarcaOrderBy << QStringLiteral("ORDER BY \"%1\"").arg(nome);
}

TModeloGrade::TModeloGrade(TDataSet* dataSet, QList<TColunaGrade> colunas, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet), colunas_(std::move(colunas)) {
  ConectaProtegido(dataSet_, &TDataSet::EstruturaMudou, this, [this] {
    beginResetModel();
    endResetModel();
  });
  ConectaProtegido(dataSet_, &TDataSet::LinhaMudou, this,
                   [this](int linha) { emit dataChanged(index(linha, 0), index(linha, columnCount() - 1)); });
}

// Built at each call and not stored, because without explicit columns the fields are known only
// after Open and may change with the next one.
QList<TColunaGrade> TModeloGrade::Colunas() const {
  if (!colunas_.isEmpty()) return colunas_;
  QList<TColunaGrade> todas;
  for (const QString& campo : dataSet_->Campos()) todas << TColunaGrade{campo, campo};
  return todas;
}

QString TModeloGrade::Campo(int coluna) const { return Colunas().value(coluna).campo; }

int TModeloGrade::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : dataSet_->Linhas(); }

int TModeloGrade::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(Colunas().size()); }

QVariant TModeloGrade::data(const QModelIndex& indice, int papel) const {
  if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole)) return {};
  // A column whose field is not in the select gives empty cells instead of an exception while
  // painting.
  const int campo = dataSet_->IndiceCampo(Campo(indice.column()));
  if (campo < 0) return {};
  const QVariant valor = dataSet_->ValorNaLinha(indice.row(), campo);
  return papel == Qt::DisplayRole ? ValorExibido(valor) : valor;
}

QVariant TModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole) return QAbstractTableModel::headerData(secao, orientacao, papel);
  return Colunas().value(secao).titulo;
}

// Does nothing for a grid with another model or a column without a field. Open then runs the
// rewritten select, keeps the bound parameters and makes the first row current.
void OrdenaGradePorColuna(QAbstractItemView* grade, int coluna) {
  auto* modelo = qobject_cast<TModeloGrade*>(grade->model());
  if (!modelo) return;
  const QString campo = modelo->Campo(coluna);
  if (campo.isEmpty()) return;
  TAmpulheta ampulheta;
  TDataSet* dataSet = modelo->DataSet();
  ReescreveOrdenacao(dataSet->SQL(), campo);
  dataSet->Open();
}

void LigaCampo(TDataSet* dataSet, const QString& campo, QLineEdit* edit) {
  auto* numerico = qobject_cast<TNumEdit*>(edit);
  auto mostra = [=] {
    if (!dataSet->TemRegistro()) return edit->clear();
    const QVariant v = dataSet->Valor(campo);
    if (numerico) numerico->SetValue(v.toDouble());
    else edit->setText(TextoExibido(v));
  };
  ConectaProtegido(dataSet, &TDataSet::RegistroMudou, edit, mostra);
  // textEdited is emitted for typing but not for setText, so showing a record does not write it
  // back. DefineValor in turn does not emit RegistroMudou, so the text is not rewritten under the
  // cursor while the operator types.
  ConectaProtegido(edit, &QLineEdit::textEdited, dataSet, [=](const QString& texto) {
    if (!dataSet->TemRegistro()) return;
    if (numerico) dataSet->DefineValor(campo, numerico->Value());
    else dataSet->DefineValor(campo, texto.isEmpty() ? QVariant() : QVariant(texto));
  });
  // Shows the current record at once, in case the dataset was opened before the edit was bound.
  mostra();
}

/*
 * Runs a caller's select in a grid, lets the operator filter and sort it, and hands back one value
 * of the confirmed row. The functions in namespace pesquisa turn the statement and the typed text
 * into SQL lines and a bound value, without touching widgets. Open wraps the statement, creates a
 * fresh dataset and model, fills the controls and runs the dialog; a search then edits the same
 * SQL lines and reopens the dataset. valorPesquisa_ and temValor_ carry the searched value on to
 * later sorts.
 */
#include "framework/TF_PesquisaGlobal5.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/Ampulheta.h"
#include "framework/FormatoExibicao.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "host/Query.h"
#include "platform/TDateTime.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace pesquisa {

// The order is a contract: ComboBox2 shows these texts and MontaCondicao receives their index.
// Entries 0 to 2 become LIKE patterns; the texts from 3 on go into the SQL as they stand, so index
// 5 yields "<=".
const QStringList& Operadores() {
  static const QStringList operadores = {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                         QStringLiteral("Contendo"), QStringLiteral("="),
                                         QStringLiteral("<"),        QStringLiteral("<="),
                                         QStringLiteral(">"),        QStringLiteral(">="),
                                         QStringLiteral("<>")};
  return operadores;
}

QString Identificador(const QString& nome) {
  QString dobrado = nome;
  dobrado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

QStringList Envolve(const QString& sql, const QString& orderField) {
  // PostgreSQL wants a name for a subquery in FROM.
  QStringList linhas = {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") pesquisa"), MarcaWhere, MarcaOrderBy};
  // The order field is quoted as a whole, so it names one column in its exact case; "NOME DESC"
  // would be looked up as a column of that name.
  if (!orderField.trimmed().isEmpty()) linhas << QStringLiteral("ORDER BY ") + Identificador(orderField.trimmed());
  return linhas;
}

namespace {

// A date column as it reads on the screen: "dd/mm/yyyy", and the time after
// it only when it is not midnight.
QString DataComoTexto(const QString& coluna) {
  return QStringLiteral("CASE WHEN %1::timestamp::time = time '00:00' THEN to_char(%1, 'DD/MM/YYYY') "
                        "ELSE to_char(%1, 'DD/MM/YYYY HH24:MI:SS') END")
      .arg(coluna);
}

QDate DataDigitada(const QString& texto) {
  const QDate data = platform::TextoParaData(texto);
  if (!data.isValid())
    throw ETerva(QStringLiteral("\"%1\" não é uma data válida. Digite a data como dd/mm/aaaa.").arg(texto.trimmed()));
  return data;
}

// Searches from the end because the caller's statement stands before the markers and could hold
// the same text.
int UltimaLinhaCom(const QStringList& linhas, const QString& marca) {
  for (int i = linhas.size() - 1; i >= 0; --i)
    if (linhas[i].contains(marca)) return i;
  return -1;
}

}  // namespace

// A date column with a comparison operator is compared as a day; the other cases apply the case
// mode to both the column and the value. For example NOME, "Iniciado", Maiúsculas and "par" give
// WHERE Upper("NOME"::text) LIKE :pesquisa_valor ESCAPE '' with the value "PAR%".
TCondicao MontaCondicao(const QString& campo, int operador, TCaixa caixa, const QString& texto, bool campoData) {
  const QString coluna = Identificador(campo);
  const QString parametro = QLatin1Char(':') + ParametroValor;
  const bool operadorLike = operador <= 2;
  if (campoData && !operadorLike) {
    const QString comparacao = Operadores().value(operador, QStringLiteral("="));
    // Casting the column to date drops its time, so "=" finds the rows of that day whatever the
    // hour. The arg call with three texts replaces them in a single pass, so a "%2" inside a
    // column name is left alone.
    return {QStringLiteral("WHERE %1::date %2 %3::date").arg(coluna, comparacao, parametro), DataDigitada(texto)};
  }
  // Text functions and LIKE need text; the ERP's database converted other
  // types by itself, so the column is cast where a text is compared.
  const bool comoTexto = caixa != TCaixa::Identico || operadorLike;
  // With Idêntico and a comparison operator the column keeps its own type. In the other case modes
  // it is compared as text, where "10" comes before "9". A date column gets here only when
  // operadorLike is true, and is matched by its display text.
  const QString colunaTexto = campoData ? DataComoTexto(coluna) : comoTexto ? coluna + QStringLiteral("::text") : coluna;
  QString expressao = colunaTexto;
  // Text made of spaces alone becomes empty here, and the LIKE operators then match every row
  // whose column is not null.
  QString valor = texto.trimmed();
  switch (caixa) {
    case TCaixa::Maiusculas:
      expressao = QStringLiteral("Upper(") + colunaTexto + QLatin1Char(')');
      valor = valor.toUpper();
      break;
    case TCaixa::Minusculas:
      expressao = QStringLiteral("Lower(") + colunaTexto + QLatin1Char(')');
      valor = valor.toLower();
      break;
    case TCaixa::Identico:
      break;
  }
  // "%" and "_" typed by the operator are wildcards; ESCAPE '' keeps a
  // backslash an ordinary character, as it is in the ERP's own database.
  const QString like = QStringLiteral("LIKE ") + parametro + QStringLiteral(" ESCAPE ''");
  switch (operador) {
    case 0: return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + like, valor + QLatin1Char('%')};
    case 1: return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + like, QLatin1Char('%') + valor};
    case 2:
      return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + like,
              QLatin1Char('%') + valor + QLatin1Char('%')};
    default: break;
  }
  const QString comparacao = Operadores().value(operador, QStringLiteral("="));
  return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + comparacao + QLatin1Char(' ') + parametro, valor};
}

void AplicaCondicao(QStringList& linhas, const QString& linhaCondicao) {
  const int where = UltimaLinhaCom(linhas, MarcaWhere);
  const int order = UltimaLinhaCom(linhas, MarcaOrderBy);
  // A missing ORDER BY marker gives -1, which is also below a valid where, so these two tests
  // cover both markers and their order.
  if (where < 0 || order < where) throw ETerva(QStringLiteral("Pesquisa sem as marcas de cláusula."));
  linhas.erase(linhas.begin() + where, linhas.begin() + order);
  linhas.insert(where, linhaCondicao);
  linhas.insert(where, MarcaWhere);
}

}  // namespace pesquisa

namespace {

QToolButton* BotaoBarra(QWidget* barra, const QString& nome, const QString& texto) {
  auto* b = new QToolButton(barra);
  b->setObjectName(nome);
  b->setText(texto);
  b->setAutoRaise(true);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  barra->layout()->addWidget(b);
  return b;
}

QRadioButton* Radio(QWidget* pai, const QString& nome, const QString& texto) {
  auto* r = new QRadioButton(texto, pai);
  r->setObjectName(nome);
  return r;
}

bool EhRowId(const QString& nome) { return nome.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0; }


}  // namespace

TCF_PesquisaGlobal5::TCF_PesquisaGlobal5(QWidget* parent) : TCapturaErros<QDialog>(parent) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5"));
  setWindowTitle(QStringLiteral("Pesquisa "));
  resize(760, 480);

  ToolBar2 = new QWidget(this);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  ToolBar2->setAutoFillBackground(true);
  ToolBar2->setStyleSheet(QStringLiteral("#ToolBar2 { background: white; }"));
  auto* barra = new QHBoxLayout(ToolBar2);
  barra->setContentsMargins(4, 2, 4, 2);
  B_OK = BotaoBarra(ToolBar2, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_Cancela = BotaoBarra(ToolBar2, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  auto* divisor = new QFrame(ToolBar2);
  divisor->setFrameShape(QFrame::VLine);
  barra->addWidget(divisor);
  B_Localiza = BotaoBarra(ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
  B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
  B_Tabela = BotaoBarra(ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
  B_Tabela->hide();
  barra->addStretch();

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Word_Search = new QLineEdit(Panel1);
  Word_Search->setObjectName(QStringLiteral("Word_Search"));
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems(pesquisa::Operadores());
  RadioMaiuscula = Radio(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
  RadioMinuscula = Radio(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
  RadioIdentico = Radio(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
  RadioMaiuscula->setChecked(true);
  auto* painel = new QGridLayout(Panel1);
  painel->addWidget(new QLabel(QStringLiteral("Pesquisar"), Panel1), 0, 0);
  painel->addWidget(new QLabel(QStringLiteral("Campo"), Panel1), 0, 1);
  painel->addWidget(new QLabel(QStringLiteral("Operador"), Panel1), 0, 2);
  painel->addWidget(Word_Search, 1, 0);
  painel->addWidget(ComboBox1, 1, 1);
  painel->addWidget(ComboBox2, 1, 2);
  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioMaiuscula);
  radios->addWidget(RadioMinuscula);
  radios->addWidget(RadioIdentico);
  radios->addStretch();
  painel->addLayout(radios, 2, 0, 1, 3);
  painel->setColumnStretch(0, 2);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->horizontalHeader()->setSectionsClickable(true);
  DBGrid1->verticalHeader()->hide();

  // PopupMenu1: "&Localizar" (F3), "OK" (Enter), "Cancela" (Esc); Enter and
  // Esc are the dialog's own keys (keyPressEvent, reject).
  Localizar1 = new QAction(QStringLiteral("&Localizar"), this);
  Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
  addAction(Localizar1);
  // PopupMenu2: Enter in the search text searches instead of confirming.
  Localizar2 = new QAction(QStringLiteral("Localizar"), Word_Search);
  Localizar2->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  // The shortcut fires only while Word_Search itself has the focus, so Enter in the grid still
  // confirms. With an empty search text the action is disabled and Enter goes on to the dialog.
  Localizar2->setShortcutContext(Qt::WidgetShortcut);
  Word_Search->addAction(Localizar2);

  auto* tela = new QVBoxLayout(this);
  tela->setContentsMargins(0, 0, 0, 0);
  tela->addWidget(ToolBar2);
  tela->addWidget(Panel1);
  tela->addWidget(DBGrid1, 1);
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TCF_PesquisaGlobal5(parent) {
  ConectaProtegido(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
  ConectaProtegido(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
  ConectaProtegido(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
  ConectaProtegido(Localizar1, &QAction::triggered, this, [this] {
    // HabilitaLocalizar does not touch Localizar1, so F3 checks the button too; otherwise it could
    // search with an empty text.
    if (Localizar1->isEnabled() && B_Localiza->isEnabled()) B_LocalizaClick();
  });
  ConectaProtegido(Localizar2, &QAction::triggered, this, [this] {
    if (!B_Localiza->isEnabled()) return;
    B_LocalizaClick();
    if (isVisible()) DBGrid1->setFocus();
  });
  ConectaProtegido(Word_Search, &QLineEdit::textChanged, this, [this] { HabilitaLocalizar(); });
  ConectaProtegido(DBGrid1, &QTableView::doubleClicked, this, [this] { B_OKClick(); });
  ConectaProtegido(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this](int coluna) { DBGrid1TitleClick(coluna); });
  HabilitaLocalizar();
}

// Runs one whole selection: builds the dataset, opens it, fills the controls, shows the dialog and
// reads the result. The rows are first opened before the dialog is shown, so an SQL error reaches
// the caller without a window appearing.
QVariant TF_PesquisaGlobal5::Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                                  pgStyle style, const QString& orderField, const pesquisa::TParametros& parametros) {
  estilo_ = style;
  temValor_ = false;
  CriaQuery(pesquisa::Envolve(sql, orderField), parametros);
  // The rows go when the dialog closes, whichever way it closes.
  struct TFecha {
    TF_PesquisaGlobal5* tela;
    // This runs after the return value has been computed, so the last line of Open can still read
    // the row. It also closes the rows when an exception leaves Open.
    ~TFecha() { tela->FechaQuery(); }
  } fecha{this};
  AbreQuery();

  const bool comPainel = style == pgWordSearch;
  Panel1->setVisible(comPainel);
  Localizar1->setEnabled(comPainel);
  if (comPainel) {
    ComboBox1->clear();
    ComboBox1->addItems(Query->Campos());
    // defaultField counts ROWID as well, so the selection is made before ROWID is removed, and the
    // combo keeps the selected item. With ROWID, CODIGO, NOME and defaultField 3, index 2 is NOME;
    // after the removal NOME is index 1 and still selected.
    ComboBox1->setCurrentIndex(defaultField - 1);
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
      if (EhRowId(ComboBox1->itemText(i))) ComboBox1->removeItem(i);
    ComboBox2->setCurrentIndex(defaultOperator - 1);
  }
  HabilitaLocalizar();

  if (ExecutaDialogo(*this) != QDialog::Accepted || !Query->TemRegistro()) return {};
  // resultField also counts a hidden ROWID. A number outside the columns gives the same null value
  // as a cancel.
  if (resultField < 1 || resultField > Query->Campos().size()) return {};
  return Query->ValorNaLinha(Query->Linha(), resultField - 1);
}

void TF_PesquisaGlobal5::CriaQuery(const QStringList& sql, const pesquisa::TParametros& parametros) {
  // The reserved name is checked, in any letter case, before the old dataset is closed or deleted.
  for (const auto& parametro : parametros)
    if (parametro.first.compare(pesquisa::ParametroValor, Qt::CaseInsensitive) == 0)
      throw ETerva(QStringLiteral("O parâmetro %1 é reservado à pesquisa.").arg(parametro.first));
  FechaQuery();
  delete DS_Query;
  delete Query;
  Query = new TDataSet(DataBase(), this);
  Query->SQL() = sql;
  for (const auto& [nome, valor] : parametros) Query->Bind(nome, valor);
  DS_Query = new TModeloGrade(Query, {}, this);
  // setModel gives the view a new selection model and does not delete the old one, so that is done
  // here. For the same reason currentRowChanged has to be connected again after setModel.
  QItemSelectionModel* antiga = DBGrid1->selectionModel();
  DBGrid1->setModel(DS_Query);
  delete antiga;
  // The grid's current row is the dataset's.
  ConectaProtegido(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex& atual) {
                     if (atual.isValid()) Query->VaiPara(atual.row());
                   });
  ConectaProtegido(Query, &TDataSet::EstruturaMudou, this, [this] { EscondeRowId(); });
}

void TF_PesquisaGlobal5::AbreQuery() {
  const TAmpulheta ampulheta;
  // The statement names this parameter only once a search has placed its condition, so Open clears
  // temValor_ and the value is bound from the first search on.
  if (temValor_) Query->Bind(pesquisa::ParametroValor, valorPesquisa_);
  Query->Open();
  if (Query->TemRegistro()) DBGrid1->setCurrentIndex(DS_Query->index(Query->Linha(), 0));
}

void TF_PesquisaGlobal5::FechaQuery() {
  if (Query && Query->Ativo()) Query->Close();
}

void TF_PesquisaGlobal5::EscondeRowId() {
  // Each column is set either way, so one hidden for an earlier statement comes back.
  for (int i = 0; i < DS_Query->columnCount(); ++i) DBGrid1->setColumnHidden(i, EhRowId(DS_Query->Campo(i)));
}

void TF_PesquisaGlobal5::HabilitaLocalizar() {
  const bool habilitado = estilo_ == pgWordSearch && !Word_Search->text().isEmpty();
  B_Localiza->setEnabled(habilitado);
  Localizar2->setEnabled(habilitado);
}

pesquisa::TCaixa TF_PesquisaGlobal5::Caixa() const {
  if (RadioMinuscula->isChecked()) return pesquisa::TCaixa::Minusculas;
  if (RadioIdentico->isChecked()) return pesquisa::TCaixa::Identico;
  return pesquisa::TCaixa::Maiusculas;
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
  // The field must be one of the query's own; the list holds nothing else.
  const QString campo = ComboBox1->currentText();
  if (campo.isEmpty()) return;
  // The condition is built before the SQL is changed: if the typed date is refused, the lines and
  // the value of the last search stay as they were.
  const pesquisa::TCondicao condicao = pesquisa::MontaCondicao(campo, ComboBox2->currentIndex(), Caixa(),
                                                               Word_Search->text(), EhTipoData(Query->TipoCampo(campo)));
  pesquisa::AplicaCondicao(Query->SQL(), condicao.linha);
  valorPesquisa_ = condicao.valor;
  temValor_ = true;
  AbreQuery();
  // A single hit is confirmed at once, without a further Enter.
  if (Query->Linhas() == 1) B_OKClick();
}

void TF_PesquisaGlobal5::B_OKClick() { accept(); }

void TF_PesquisaGlobal5::B_CancelaClick() { reject(); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(int coluna) {
  // The condition of the last search is still in the statement, so its value is bound again before
  // the sort.
  if (temValor_) Query->Bind(pesquisa::ParametroValor, valorPesquisa_);
  OrdenaGradePorColuna(DBGrid1, coluna);
  if (Query->TemRegistro()) DBGrid1->setCurrentIndex(DS_Query->index(Query->Linha(), 0));
}

void TF_PesquisaGlobal5::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
    B_OKClick();
    return;
  }
  TCF_PesquisaGlobal5::keyPressEvent(evento);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* evento) {
  TCF_PesquisaGlobal5::showEvent(evento);
  if (estilo_ == pgWordSearch) {
    Word_Search->setFocus();
    // Word_Search keeps its text between openings; selecting it lets the operator type straight
    // over it.
    Word_Search->selectAll();
  } else {
    DBGrid1->setFocus();
  }
}

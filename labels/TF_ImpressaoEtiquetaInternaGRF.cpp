/*
 * Dialog that lists the GRF packages of Envio, lets the operator tick them and sends the selection
 * to the port named in PORT.INI. The TCF_ class builds the widgets and models, and the TF_ class
 * connects the buttons and holds their behaviour. Data is loaded by FormShow, not by the
 * constructors, so the grids have nothing to show until then. Code that changes Envio outside the
 * model has to call Recarrega() afterwards, or the package grid keeps showing the old state.
 */
#include "labels/TF_ImpressaoEtiquetaInternaGRF.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "labels/SaidaImpressora.h"
#include "labels/TF_PortaImpressao.h"

namespace {
// kColunas has to stay last: it is the number of columns, not a column.
enum { kColSelecionado, kColCodigo, kColDescricao, kColunas };
}

// Qt asks a table model for the children of a cell too; a valid parent must give 0, or the table
// would look like a tree.
int TModeloPacotesGRF::rowCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : int(envio_.Pacotes().size());
}
int TModeloPacotesGRF::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : kColunas; }

QVariant TModeloPacotesGRF::data(const QModelIndex& indice, int papel) const {
  // The row is checked against the current list, so an index from before a reload that shortened
  // it gives an empty value instead of reading past the end.
  if (!indice.isValid() || indice.row() >= rowCount()) return {};
  const TPacoteGRF& p = envio_.Pacotes()[size_t(indice.row())];
  if (indice.column() == kColSelecionado && papel == Qt::CheckStateRole)
    return p.selecionado ? Qt::Checked : Qt::Unchecked;
  if (papel != Qt::DisplayRole) return {};
  // Fifteen significant digits keep a long code whole: 1234567 shows as "1234567", where the
  // default of six would give "1.23457e+06".
  if (indice.column() == kColCodigo) return QString::number(p.id, 'g', 15);
  if (indice.column() == kColDescricao) return p.descricao;
  return {};
}

// Accepts only a tick in the first column; any other edit returns false and changes nothing. The
// tick is stored in the package itself, and dataChanged makes the views redraw that cell.
bool TModeloPacotesGRF::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
  if (!indice.isValid() || indice.column() != kColSelecionado || papel != Qt::CheckStateRole) return false;
  envio_.Pacotes()[size_t(indice.row())].selecionado = valor.toInt() == Qt::Checked;
  emit dataChanged(indice, indice, {papel});
  return true;
}

Qt::ItemFlags TModeloPacotesGRF::flags(const QModelIndex& indice) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(indice);
  // Without this flag the view draws the box but a click does not toggle it, so setData would not
  // be called.
  if (indice.column() == kColSelecionado) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant TModeloPacotesGRF::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole) return {};
  switch (secao) {
    case kColSelecionado:
      return QString();
    case kColCodigo:
      return QStringLiteral("Código Pacote");
    case kColDescricao:
      return QStringLiteral("Descrição Pacote");
  }
  return {};
}

// A full reset because the number of rows may have changed as well as the ticks. It also clears
// the view's current cell and selection, so a caller that wants a current row has to set it
// afterwards.
void TModeloPacotesGRF::Recarrega() {
  beginResetModel();
  endResetModel();
}

TCF_ImpressaoEtiquetaInternaGRF::TCF_ImpressaoEtiquetaInternaGRF(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF"));
  setWindowTitle(QStringLiteral("Impressão Etiquetas GRF"));
  resize(640, 420);
  btnConfirmar = AdicionaBotao(QStringLiteral("btnConfirmar"), QStringLiteral("&Enviar"),
                               QStringLiteral("Envia .GRF para a Impressora"));
  btnPorta = AdicionaBotao(QStringLiteral("btnPorta"), QStringLiteral("&Porta"), QStringLiteral("Porta de impressão"));

  DS_Pacotes = new TModeloPacotesGRF(Envio, this);
  Q_Layouts = new TDataSet(DataBase(), this);
  Q_Layouts->setObjectName(QStringLiteral("Q_Layouts"));
  // Only the text is set here; the query runs at Reabre() in FormShow.
  Q_Layouts->SQL() = QString::fromLatin1(TEnvioGRF::SqlLayoutsUtilizados()).split(QLatin1Char('\n'));
  DS_Layouts = new TModeloGrade(Q_Layouts,
                                {{QStringLiteral("id_layout_exp"), QStringLiteral("Código")},
                                 {QStringLiteral("descricao"), QStringLiteral("Descrição")}},
                                this);

  PageControl1 = new QTabWidget(Corpo());
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* abaPacotes = new QWidget(PageControl1);
  grdGRF = new QTableView(abaPacotes);
  grdGRF->setObjectName(QStringLiteral("grdGRF"));
  grdGRF->setModel(DS_Pacotes);
  grdGRF->horizontalHeader()->setStretchLastSection(true);
  grdGRF->verticalHeader()->hide();
  grdGRF->setSelectionBehavior(QAbstractItemView::SelectRows);
  btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), abaPacotes);
  btnSelecionarTodos->setObjectName(QStringLiteral("btnSelecionarTodos"));
  btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), abaPacotes);
  btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
  btnInverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), abaPacotes);
  btnInverterSelecao->setObjectName(QStringLiteral("btnInverterSelecao"));
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnSelecionarTodos);
  botoes->addWidget(btnDesmarcarTodos);
  botoes->addWidget(btnInverterSelecao);
  botoes->addStretch();
  auto* layoutPacotes = new QVBoxLayout(abaPacotes);
  layoutPacotes->addWidget(grdGRF);
  layoutPacotes->addLayout(botoes);
  // Added first, so this tab has index 0, the one FormShow brings to the front.
  PageControl1->addTab(abaPacotes, QStringLiteral("Pacotes"));

  grdLayouts = new QTableView(PageControl1);
  grdLayouts->setObjectName(QStringLiteral("grdLayouts"));
  grdLayouts->setModel(DS_Layouts);
  grdLayouts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdLayouts->horizontalHeader()->setStretchLastSection(true);
  grdLayouts->verticalHeader()->hide();
  PageControl1->addTab(grdLayouts, QStringLiteral("Layouts Utilizados"));

  auto* corpo = new QVBoxLayout(Corpo());
  corpo->addWidget(PageControl1);
}

TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(QWidget* parent)
    : TCF_ImpressaoEtiquetaInternaGRF(parent) {
  ConectaProtegido(btnConfirmar, &QToolButton::clicked, this, [this] { btnConfirmarClick(); });
  ConectaProtegido(btnPorta, &QToolButton::clicked, this, [this] { btnPortaClick(); });
  ConectaProtegido(btnSelecionarTodos, &QPushButton::clicked, this, [this] { MudaSelecao(&TEnvioGRF::SelecionaTodos); });
  ConectaProtegido(btnDesmarcarTodos, &QPushButton::clicked, this, [this] { MudaSelecao(&TEnvioGRF::DesmarcaTodos); });
  ConectaProtegido(btnInverterSelecao, &QPushButton::clicked, this,
                   [this] { MudaSelecao(&TEnvioGRF::InverteSelecao); });
}

void TF_ImpressaoEtiquetaInternaGRF::showEvent(QShowEvent* evento) {
  TCF_ImpressaoEtiquetaInternaGRF::showEvent(evento);
  FormShow();
}

// Runs at each show event, so reopening the form reads the packages and layouts again. Envio has
// to be opened before Recarrega(), which makes the grid read the new list.
void TF_ImpressaoEtiquetaInternaGRF::FormShow() {
  Envio.Abre();
  DS_Pacotes->Recarrega();
  Q_Layouts->Reabre();
  PageControl1->setCurrentIndex(0);
  btnConfirmar->setEnabled(!Envio.Pacotes().empty());
  // Comes after Recarrega(), whose reset would drop the current cell, and only with a row present,
  // since index(0, ...) on an empty model is invalid.
  if (!Envio.Pacotes().empty()) grdGRF->setCurrentIndex(DS_Pacotes->index(0, kColCodigo));
}

// Takes the TEnvioGRF method to run, so the three selection buttons share this path. The change
// does not go through setData and emits no dataChanged, hence the reset.
void TF_ImpressaoEtiquetaInternaGRF::MudaSelecao(void (TEnvioGRF::*muda)()) {
  (Envio.*muda)();
  DS_Pacotes->Recarrega();
}

void TF_ImpressaoEtiquetaInternaGRF::btnPortaClick() {
  TF_PortaImpressao porta(this);
  ExecutaDialogo(porta);
}

// Refusing the question, having no port or having nothing selected returns with the dialog still
// open, so the operator can correct it and try again. An exception from Envia() also leaves before
// the success message and accept().
void TF_ImpressaoEtiquetaInternaGRF::btnConfirmarClick() {
  if (MensagemSistema(QMessageBox::Question, windowTitle(),
                      QStringLiteral("Deseja enviar os arquivos selecionados para a impressora ?"),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // An empty port name fails this test just as a missing file does, so the operator is told before
  // Envia() is tried.
  if (!arquivos_porta::ExistePortaIni()) {
    MensagemSistema(QMessageBox::Critical, windowTitle(), QStringLiteral("A porta de impressão não foi selecionada!"));
    return;
  }
  // A result of 0 is taken as nothing selected, not as a printer failure.
  if (Envio.Envia(arquivos_porta::LePortaIni()) == 0) {
    MensagemSistema(QMessageBox::Warning, windowTitle(), QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
    return;
  }
  MensagemSistema(QMessageBox::Information, windowTitle(), QStringLiteral("Registros Enviados com Sucesso!"));
  accept();
}

void TF_ImpressaoEtiquetaInternaGRF::B_SairClick() {
  // The clause is cleared first because the base class's exit handling may end the dialog.
  Protegido(this, [] { LimpaClausulaIn(TEnvioGRF::kChaveLayouts); });
  TCF_ImpressaoEtiquetaInternaGRF::B_SairClick();
}

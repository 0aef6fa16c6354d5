/*
 * Builds the production entry list and runs the work done from it: picking a line, a process and a
 * day, loading the orders, and opening, closing, stopping or printing the selected one.
 * TCF_PesagemDesossa creates the widgets and datasets; TF_PesagemDesossa connects them and holds
 * the station's state. Control starts in FormShow at the first display, and changes of filter lead
 * to B_LocalizaClick, which reloads the orders and resets columns and buttons. The current row of
 * Q_Linha and of Q_PesagemDesossa is shared state that the handlers read, so those datasets must
 * be positioned before a handler runs. Actions on an order read its dataset row, not the grid.
 */
#include "station/TF_PesagemDesossa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "platform/TDateTime.h"
#include "station/GradeBandas.h"
#include "station/ModeloOrdensProducao.h"
#include "station/RegrasEntradaProducao.h"
#include "station/SqlPesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "reports/ImpressaoPesagem.h"
#include "scale/InterpretacaoQuadro.h"
#include "stops/TF_ControleParadaProducao.h"

namespace {

using Col = TModeloOrdensProducao;

// Returns the button and hands back its coloured frame through the reference painel. The colour
// rule selects by object name, so it paints this frame and does not spread to the button inside
// it; nomePainel must therefore be the frame's own object name.
QPushButton* BotaoPainel(QFrame*& painel, const QString& nomePainel, const QString& nome, const QString& texto,
                         const QString& cor, QWidget* pai) {
  painel = new QFrame(pai);
  painel->setObjectName(nomePainel);
  painel->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(nomePainel, cor));
  auto* layout = new QHBoxLayout(painel);
  layout->setContentsMargins(3, 3, 3, 3);
  auto* botao = new QPushButton(texto, painel);
  botao->setObjectName(nome);
  // Flat, so the button draws no raised background of its own and the frame's colour shows behind
  // the white text.
  botao->setFlat(true);
  botao->setStyleSheet(QStringLiteral("QPushButton { color: white; font: bold 11pt; padding: 4px 14px; }"
                                      "QPushButton:disabled { color: #C0C0C0; }"));
  layout->addWidget(botao);
  return botao;
}

QLabel* Rotulo(const QString& nome, const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(nome);
  return l;
}

void Erro(const QString& texto) { MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), texto); }
void Aviso(const QString& texto) { MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"), texto); }

}  // namespace

// The build order matters: the datasets come first because CriaGrade gives Q_PesagemDesossa to the
// model, and each Cria method runs before the widgets it creates are added to the layout. No query
// is opened here; that waits for FormShow.
TCF_PesagemDesossa::TCF_PesagemDesossa(QWidget* parent) : TF_Consult_Form5(parent) {
  setObjectName(QStringLiteral("F_PesagemDesossa"));
  setWindowTitle(QStringLiteral("Entrada Produção"));
  resize(1100, 720);
  const QSqlDatabase db = DataBase();
  // The datasets share one connection and have the form as parent, so they need no delete of their
  // own.
  auto dataSet = [&](const QString& nome, const QString& sql) { return new TDataSet(nome, sql, this, db); };
  Q_Linha = dataSet(QStringLiteral("Q_Linha"), sql_pesagem_desossa::Q_Linha);
  Q_Parametros = dataSet(QStringLiteral("Q_Parametros"), sql_pesagem_desossa::Q_Parametros);
  Q_Processo = dataSet(QStringLiteral("Q_Processo"), sql_pesagem_desossa::Q_Processo);
  Q_Parametro_Balanca = dataSet(QStringLiteral("Q_Parametro_Balanca"), sql_pesagem_desossa::Q_Parametro_Balanca);
  Q_PesagemDesossa = dataSet(QStringLiteral("Q_PesagemDesossa"), sql_pesagem_desossa::Q_PesagemDesossa);
  CriaBarraFerramentas();
  auto* corpo = new QVBoxLayout(Corpo());
  corpo->setContentsMargins(4, 4, 4, 4);
  CriaFiltro();
  corpo->addWidget(pnlFiltro);
  CriaGrade();
  corpo->addWidget(cxGrid1Bandas);
  // The stretch of 1 gives spare height to the grid, while the band strip, the footer and the memo
  // keep to their own heights.
  corpo->addWidget(cxGrid1, 1);
  corpo->addWidget(cxGrid1Rodape);
  DBMemo1 = new QPlainTextEdit(Corpo());
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setMaximumHeight(70);
  corpo->addWidget(DBMemo1);
}

void TCF_PesagemDesossa::CriaBarraFerramentas() {
  btnIniciar = BotaoPainel(pnlIniciar, QStringLiteral("pnlIniciar"), QStringLiteral("btnIniciar"),
                           QStringLiteral("I&niciar"), QStringLiteral("#009E0F"), ToolBar1);
  btnParar = BotaoPainel(pnlParar, QStringLiteral("pnlParar"), QStringLiteral("btnParar"), QStringLiteral("&Parar"),
                         QStringLiteral("#CC0000"), ToolBar1);
  // "I&niciar", "&Parar" and a divider go before the template's "&Sair".
  InsereNaBarra(pnlIniciar, 1);
  InsereNaBarra(pnlParar, 2);
  auto* divisor = AdicionaDivisor(QStringLiteral("ToolButton2"));
  // AdicionaDivisor has already placed the divider in the toolbar's layout, so it is taken out
  // before being inserted again at position 3, after the two panels.
  ToolBar1->layout()->removeWidget(divisor);
  InsereNaBarra(divisor, 3);
  b_detalhe->setText(QStringLiteral("Detalhes"));
  // Hidden but still connected to b_detalheClick, which the operator reaches through btnIniciar or
  // a double click on the grid.
  b_detalhe->hide();
  B_Encerra = AdicionaBotao(QStringLiteral("B_Encerra"), QStringLiteral("Encerrar Ordem"),
                            QStringLiteral("Encerra a ordem selecionada"));
  B_EncerrarOP = AdicionaBotao(QStringLiteral("B_EncerrarOP"), QStringLiteral("Finalizar"),
                               QStringLiteral("Finaliza a entrada da produção da O. P."));
}

void TCF_PesagemDesossa::CriaFiltro() {
  pnlFiltro = new QFrame(Corpo());
  pnlFiltro->setObjectName(QStringLiteral("pnlFiltro"));
  auto* grade = new QGridLayout(pnlFiltro);
  grade->setContentsMargins(2, 2, 2, 2);
  lblLinha = Rotulo(QStringLiteral("lblLinha"), QStringLiteral("Linha"), pnlFiltro);
  DBLookupComboBox2 = new QComboBox(pnlFiltro);
  DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
  DBLookupComboBox2->setMinimumWidth(320);
  lblProcesso = Rotulo(QStringLiteral("lblProcesso"), QStringLiteral("Processo"), pnlFiltro);
  cmbProcessos = new QComboBox(pnlFiltro);
  cmbProcessos->setObjectName(QStringLiteral("cmbProcessos"));
  lblData = Rotulo(QStringLiteral("lblData"), QStringLiteral("Data"), pnlFiltro);
  AdrockDateTimeEdit1 = new QDateEdit(pnlFiltro);
  AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
  AdrockDateTimeEdit1->setDisplayFormat(platform::kFormatoData);
  AdrockDateTimeEdit1->setCalendarPopup(true);
  lblTerminal = Rotulo(QStringLiteral("lblTerminal"), QStringLiteral("Terminal"), pnlFiltro);
  txtTerminal = Rotulo(QStringLiteral("txtTerminal"), QString(), pnlFiltro);
  txtTerminal->setStyleSheet(QStringLiteral("font-weight: bold;"));
  pnlFiltraSituacao = new QFrame(pnlFiltro);
  pnlFiltraSituacao->setObjectName(QStringLiteral("pnlFiltraSituacao"));
  auto* situacao = new QHBoxLayout(pnlFiltraSituacao);
  situacao->setContentsMargins(0, 0, 0, 0);
  situacao->addWidget(Rotulo(QStringLiteral("lblSituacao"), QStringLiteral("Situação"), pnlFiltraSituacao));
  // Creates one situation box and appends it to the row. The starting marks set what the first
  // search asks of a line that filters by situation: Ativa and Desativada on, Programada off.
  auto caixa = [&](const QString& nome, const QString& texto, bool marcada) {
    auto* c = new QCheckBox(texto, pnlFiltraSituacao);
    c->setObjectName(nome);
    c->setChecked(marcada);
    situacao->addWidget(c);
    return c;
  };
  chkProgramada = caixa(QStringLiteral("chkProgramada"), QStringLiteral("Programada"), false);
  chkIniciado = caixa(QStringLiteral("chkIniciado"), QStringLiteral("Ativa"), true);
  chkEncerrada = caixa(QStringLiteral("chkEncerrada"), QStringLiteral("Desativada"), true);
  grade->addWidget(lblLinha, 0, 0);
  grade->addWidget(DBLookupComboBox2, 0, 1);
  grade->addWidget(lblData, 0, 2);
  grade->addWidget(AdrockDateTimeEdit1, 0, 3);
  grade->addWidget(lblTerminal, 0, 4);
  grade->addWidget(txtTerminal, 0, 5);
  grade->addWidget(pnlFiltraSituacao, 0, 6);
  grade->addWidget(lblProcesso, 1, 0);
  grade->addWidget(cmbProcessos, 1, 1);
  // Widgets occupy columns 0 to 6; the empty column 7 takes the spare width and keeps them packed
  // to the left.
  grade->setColumnStretch(7, 1);
}

// Shows the order model in a tree view, because the model can group its rows, with a band strip
// above and a footer below that follow the tree's header.
void TCF_PesagemDesossa::CriaGrade() {
  cxGrid1DBBandedTableView1 = new TModeloOrdensProducao(Q_PesagemDesossa, this);
  cxGrid1 = new QTreeView(Corpo());
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setModel(cxGrid1DBBandedTableView1);
  cxGrid1->setRootIsDecorated(false);
  // The operator cannot fold a group. Groups are kept open by calls to expandAll instead.
  cxGrid1->setItemsExpandable(false);
  cxGrid1->setUniformRowHeights(true);
  cxGrid1->setAlternatingRowColors(true);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->setStyleSheet(QStringLiteral(
      "QTreeView { background: white; alternate-background-color: #F1F0ED; }"
      "QTreeView::item:selected { background: #0A246A; color: white; }"
      "QHeaderView::section { background: #D4D0C8; font-weight: bold; padding: 3px; border: 1px solid #A0A0A0; }"));
  cxGrid1->header()->setSectionResizeMode(QHeaderView::Stretch);
  cxGrid1->header()->setSectionsMovable(false);
  // Hidden here and not shown again by this form; the situation columns the operator may see are
  // switched in Q_PesagemDesossaAfterOpen.
  cxGrid1->setColumnHidden(Col::colSituacao, true);
  // Bands are lists of model columns. They name columns that may be hidden too, since the visible
  // set changes with the line and its process type.
  cxGrid1Bandas = TFaixaGrade::Bandas(cxGrid1->header(),
                                      {{QString(), {Col::colOP, Col::colProcedencia, Col::colSituacao,
                                                    Col::colDescricaoOP, Col::colProduto, Col::colDescricao},
                                        {}, {}},
                                       {QStringLiteral("Quantidade"), {Col::colProgramada, Col::colRealizada,
                                                                       Col::colUnidade},
                                        QColor(0x3A, 0x6E, 0xA5), QColor(Qt::white)},
                                       {QString(), {Col::colDataAbate, Col::colPlaca, Col::colSituacaoTabelaPcp,
                                                    Col::colSituacaoOp},
                                        {}, {}}},
                                      Corpo());
  cxGrid1Bandas->setObjectName(QStringLiteral("cxGrid1Bandas"));
  // The footer keeps no values: it asks the model for the text of a column through this function.
  // That is why it needs the repaint on modelReset connected below.
  cxGrid1Rodape = TFaixaGrade::Rodape(
      cxGrid1->header(), [m = cxGrid1DBBandedTableView1](int coluna) { return m->Rodape(coluna); }, Corpo());
  cxGrid1Rodape->setObjectName(QStringLiteral("cxGrid1Rodape"));
  ConectaProtegido(cxGrid1DBBandedTableView1, &QAbstractItemModel::modelReset, cxGrid1Rodape, qOverload<>(&QWidget::update));
}

TF_PesagemDesossa* F_PesagemDesossa = nullptr;

// Connects the widgets made by the base class to the handlers. The signals are chosen with care:
// some fire only on the operator's action, others also when code changes the value, and the latter
// need a blocker around such changes.
TF_PesagemDesossa::TF_PesagemDesossa(QWidget* parent)
    : TCF_PesagemDesossa(parent), F_ControleParadaProducao(new TF_ControleParadaProducao(this)) {
  ConectaProtegido(btnIniciar, &QPushButton::clicked, this, &TF_PesagemDesossa::b_detalheClick);
  ConectaProtegido(b_detalhe, &QToolButton::clicked, this, &TF_PesagemDesossa::b_detalheClick);
  ConectaProtegido(cxGrid1, &QTreeView::doubleClicked, this, &TF_PesagemDesossa::b_detalheClick);
  ConectaProtegido(btnParar, &QPushButton::clicked, this, &TF_PesagemDesossa::btnPararClick);
  ConectaProtegido(b_imprime, &QToolButton::clicked, this, &TF_PesagemDesossa::b_imprimeClick);
  ConectaProtegido(B_Encerra, &QToolButton::clicked, this, &TF_PesagemDesossa::B_EncerraClick);
  ConectaProtegido(B_EncerrarOP, &QToolButton::clicked, this, &TF_PesagemDesossa::B_EncerrarOPClick);
  // The signal activated comes only from a choice by the user, so the setCurrentIndex inside
  // SelecionaLinha does not lead back here. The line must be selected first, because the search
  // reads its company and id from Q_Linha.
  ConectaProtegido(DBLookupComboBox2, &QComboBox::activated, this, [this](int i) {
             SelecionaLinha(i);
             B_LocalizaClick();
           });
  ConectaProtegido(cmbProcessos, &QComboBox::activated, this, [this](int i) {
             // The combo is filled in dataset order, so its index is also the row number in
             // Q_Processo.
             Q_Processo->VaiPara(i);
             B_LocalizaClick();
           });
  // This signal also fires when code sets the date, which is why FormShow blocks it while putting
  // in today's date.
  ConectaProtegido(AdrockDateTimeEdit1, &QDateEdit::dateChanged, this, [this] { B_LocalizaClick(); });
  ConectaProtegido(AdrockDateTimeEdit1, &QDateEdit::editingFinished, this, &TF_PesagemDesossa::AdrockDateTimeEdit1Exit);
  // The clicked signal, unlike toggled, is not sent by setChecked, so marking a box from code
  // starts no search.
  for (QCheckBox* c : {chkProgramada, chkIniciado, chkEncerrada})
    ConectaProtegido(c, &QCheckBox::clicked, this, [this] { B_LocalizaClick(); });
  // The selection model belongs to the view and is replaced by setModel. This connection relies on
  // CriaGrade having set the model already; a later setModel would leave it tied to the old one.
  ConectaProtegido(cxGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this](const QModelIndex& atual) { SelecionaOrdem(atual); });
  // A model reset makes the tree forget which rows were expanded, and the operator has no means to
  // open them, so they are expanded again.
  ConectaProtegido(cxGrid1DBBandedTableView1, &QAbstractItemModel::modelReset, cxGrid1, &QTreeView::expandAll);
}

TF_PesagemDesossa::~TF_PesagemDesossa() = default;

// Show events arrive again whenever the window is hidden and reshown. The flag lets FormShow run
// for the first one only, and it is set beforehand so that a show event during FormShow cannot
// start it twice.
void TF_PesagemDesossa::showEvent(QShowEvent* evento) {
  TCF_PesagemDesossa::showEvent(evento);
  if (mostrado_) return;
  mostrado_ = true;
  FormShow();
}

// Loads the station's state in dependency order: terminal name, lines, default line, production
// location, yield setting, date, and then the first search. The stop control comes last because it
// depends on parameters which that search loads.
void TF_PesagemDesossa::FormShow() {
  NomeTerminal = ::NomeTerminal().toUpper();
  Q_Linha->Bind(QStringLiteral("VERSAO_CONTROLE_ESTOQUE"), BuscaConfig("VERSAO_CONTROLE_ESTOQUE"));
  Q_Linha->Open();
  PreencheLinhas();
  // The first line is the fallback. When the company has no default line, linhaPadrao stays at -1
  // and index 0 is used unless a line carries that id.
  int indice = 0;
  double linhaPadrao = -1;
  {
    TQuery padrao(sql_pesagem_desossa::Q_LinhaPadrao);
    padrao.Bind(QStringLiteral("codigo_empresa"), RetornaEmpresa());
    if (padrao.Open()) linhaPadrao = padrao.Value(0).toDouble();
  }
  const int campoLinha = Q_Linha->IndiceCampo(QStringLiteral("ID_LINHA_PRODUCAO"));
  for (int i = 0; i < Q_Linha->Linhas(); ++i)
    if (Q_Linha->ValorNaLinha(i, campoLinha).toDouble() == linhaPadrao) indice = i;
  // Positions Q_Linha before ProducaoPorLocal and LocalProducaoUsuario, which both take the
  // company from its current row.
  SelecionaLinha(indice);
  UsandoLocalProducao = ProducaoPorLocal();
  // LocalProducao has three kinds of value: 0 when locations are not used, -1 when they are used
  // but none was found for the user, and otherwise the location's id.
  LocalProducao = UsandoLocalProducao ? LocalProducaoUsuario() : 0;
  // Must be read before the first search, because Q_PesagemDesossaAfterOpen uses it to decide
  // whether the table situation column is shown.
  v_utiliza_rendimento = BuscaConfig("utiliza_rendimento");
  cxGrid1DBBandedTableView1->DefineUtilizaRendimento(v_utiliza_rendimento.toInt());
  B_Encerra->setVisible(v_utiliza_rendimento.toInt() != 1);
  {
    // Without the blocker, setting the date would trigger a search of its own just before the
    // explicit one.
    const QSignalBlocker bloqueio(AdrockDateTimeEdit1);
    AdrockDateTimeEdit1->setDate(QDate::currentDate());
  }
  B_LocalizaClick();
  // Q_Parametros is opened inside B_LocalizaClick, so this test has to follow that call.
  pnlParar->setVisible(Q_Parametros->TemRegistro() &&
                       Q_Parametros->Valor(QStringLiteral("UTILIZA_CONTROLE_PARADAS")).toInt() == 1);
  // Asks whether the panel would be visible once the form is, so the answer does not depend on the
  // form already being on screen.
  if (pnlParar->isVisibleTo(this))
    F_ControleParadaProducao->gerenciarParada(TPrograma::EntradaProducao,
                                              Q_Linha->TemRegistro()
                                                  ? Q_Linha->Valor(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble()
                                                  : 0);
  DBLookupComboBox2->setFocus();
}

// Adds the descriptions in dataset order. Combo index and row number of Q_Linha must stay equal,
// as SelecionaLinha uses one number for both; sorting or skipping items here would select the
// wrong line.
void TF_PesagemDesossa::PreencheLinhas() {
  const QSignalBlocker bloqueio(DBLookupComboBox2);
  DBLookupComboBox2->clear();
  const int descricao = Q_Linha->IndiceCampo(QStringLiteral("DESCRICAO"));
  for (int i = 0; i < Q_Linha->Linhas(); ++i) DBLookupComboBox2->addItem(Q_Linha->ValorNaLinha(i, descricao).toString());
}

void TF_PesagemDesossa::PreencheProcessos() {
  const QSignalBlocker bloqueio(cmbProcessos);
  cmbProcessos->clear();
  const int descricao = Q_Processo->IndiceCampo(QStringLiteral("DESCRICAO_PROCESSO"));
  for (int i = 0; i < Q_Processo->Linhas(); ++i) cmbProcessos->addItem(Q_Processo->ValorNaLinha(i, descricao).toString());
  // Selects the first process, or nothing when the line has none.
  cmbProcessos->setCurrentIndex(Q_Processo->Linhas() > 0 ? 0 : -1);
}

void TF_PesagemDesossa::SelecionaLinha(int indice) {
  // With no lines loaded, FormShow still asks for index 0; 0 >= 0 holds, so nothing is selected
  // and the later steps find no current line.
  if (indice < 0 || indice >= Q_Linha->Linhas()) return;
  {
    const QSignalBlocker bloqueio(DBLookupComboBox2);
    DBLookupComboBox2->setCurrentIndex(indice);
  }
  Q_Linha->VaiPara(indice);
  // Adjusts the screen to the line but does not search. Callers run B_LocalizaClick afterwards to
  // load its orders.
  Q_LinhaAfterScroll();
}

void TF_PesagemDesossa::Q_LinhaAfterScroll() {
  ConfiguraLinha();
  if (pnlParar->isVisibleTo(this))
    F_ControleParadaProducao->atualizaLinhaProducao(Q_Linha->Valor(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble());
}

// Fits the filter panel and the unit column to the current line: the process row appears only for
// lines with production steps, and the situation boxes only for process type "I".
void TF_PesagemDesossa::ConfiguraLinha() {
  if (!Q_Linha->TemRegistro()) return;
  const bool etapas = Q_Linha->Valor(QStringLiteral("POSSUI_ETAPAS_PRODUCAO")).toInt() == 1;
  lblProcesso->setVisible(etapas);
  cmbProcessos->setVisible(etapas);
  // The height is fixed by hand: 78 with the second row holding the process combo, 52 with the
  // first row alone.
  pnlFiltro->setFixedHeight(etapas ? 78 : 52);
  if (etapas) {
    Q_Processo->Bind(QStringLiteral("ID_LINHA_PRODUCAO"), Q_Linha->Valor(QStringLiteral("ID_LINHA_PRODUCAO")));
    Q_Processo->Open();
    PreencheProcessos();
  }
  cxGrid1->setColumnHidden(Col::colUnidade,
                           Q_Linha->Valor(QStringLiteral("GERA_MATERIA_PRIMA_PRODUTO")).toInt() != 1);
  pnlFiltraSituacao->setVisible(Q_Linha->Valor(QStringLiteral("TIPO_PROCESSO")).toString() == QLatin1String("I"));
}

double TF_PesagemDesossa::ProcessoSelecionado() const {
  // Visibility is part of the test because ConfiguraLinha does not reopen Q_Processo for a line
  // without steps. The dataset may then still hold a process of the line chosen before, which must
  // not reach the search.
  if (!cmbProcessos->isVisibleTo(this) || !Q_Processo->TemRegistro()) return 0;
  return Q_Processo->Valor(QStringLiteral("ID_PROCESSO")).toDouble();
}

// Gathers the filter, the current order, the line, the parameters and the scale settings into one
// value. Where a dataset has no current row, its fields keep the defaults of TContextoEstacao. The
// result is a snapshot: choosing another line or order later requires a new call.
TContextoEstacao TF_PesagemDesossa::ContextoEstacao() const {
  TContextoEstacao c;
  c.dataDesossa = AdrockDateTimeEdit1->date();
  // Passes 0 when locations are not used. When they are, -1 can pass through here, so
  // b_detalheClick checks for it before running the screen.
  c.localProducao = UsandoLocalProducao ? double(LocalProducao) : 0;
  c.processo = ProcessoSelecionado();
  c.terminal = NomeTerminal;
  c.aliasTerminal = AliasTerminal;
  if (Q_PesagemDesossa->TemRegistro())
    c.idOrdemProducao = Q_PesagemDesossa->Valor(QStringLiteral("ID_ORDEM_PRODUCAO")).toDouble();
  if (Q_Linha->TemRegistro()) {
    const auto linha = [this](const char* campo) { return Q_Linha->Valor(QString::fromLatin1(campo)); };
    TLinhaEstacao& l = c.linha;
    l.idLinhaProducao = linha("ID_LINHA_PRODUCAO");
    l.codigoEmpresa = linha("CODIGO_EMPRESA");
    l.codigoAlmoxarifadoProducao = linha("CODIGO_ALMOXARIFADO_PRODUCAO");
    l.idEnderecoAlmoxarifado = linha("ID_ENDERECO_ALMOXARIFADO");
    l.formaEntradaPadrao = linha("FORMA_ENTRADA_PADRAO").toString();
    l.utilizaRetornoMateriaPrima = linha("UTILIZA_RETORNO_MATERIA_PRIMA").toInt();
    l.localizaOpSaidProdCodbarra = linha("LOCALIZA_OP_SAID_PROD_CODBARRA").toInt();
    l.idLayoutEtqEntradaDesossa = linha("ID_LAYOUT_ETQ_ENTRADA_DESOSSA");
    l.etiquetaAtiva = linha("ETIQUETA_ATIVA");
    l.descricaoEtiqueta = linha("DESCRICAO_ETIQUETA").toString();
    l.permitirSubstMpEntProd = linha("PERMITIR_SUBST_MP_ENT_PROD").toInt();
    l.bloqueiaMateriaPrimaVencida = linha("BLOQUEIA_MATERIA_PRIMA_VENCIDA").toInt();
  }
  if (Q_Parametros->TemRegistro()) {
    const auto parametro = [this](const char* campo) { return Q_Parametros->Valor(QString::fromLatin1(campo)).toInt(); };
    c.controlaProducaoTerminal = parametro("CONTROLA_PRODUCAO_TERMINAL");
    c.reclasProdutosEntrDesossa = parametro("RECLAS_PRODUTOS_ENTR_DESOSSA");
    c.localizaMateriaPrimaDesossa = parametro("LOCALIZA_MATERIA_PRIMA_DESOSSA");
    c.utilizaControleParadas = parametro("UTILIZA_CONTROLE_PARADAS") == 1;
  }
  const TDataSet& estacao = *Q_Parametro_Balanca;
  // The rule reads station fields by name through this function and is told separately whether
  // there is a record at all.
  c.rotinaFixa = RotinaFixaDaLinha([&estacao](const char* nome) { return estacao.Valor(QString::fromLatin1(nome)); },
                                   estacao.TemRegistro());
  return c;
}

// The weighing screen of the order selected, told what the list knows, and
// heard back where the list follows it: the order it moves to, the table it
// works on, and the stop the operator asks for.
std::unique_ptr<TF_PesagemDesossaDetalhe> TF_PesagemDesossa::CriaPesagem() {
  auto detalhe = std::make_unique<TF_PesagemDesossaDetalhe>(ContextoEstacao());
  // Looks for the order by id among the rows loaded. If the current filter left it out, no row
  // matches and the dataset stays where it is.
  ConectaProtegido(detalhe.get(), &TF_PesagemDesossaDetalhe::OrdemEscolhida, this, [this](double idOrdem) {
    const int campo = Q_PesagemDesossa->IndiceCampo(QStringLiteral("ID_ORDEM_PRODUCAO"));
    for (int i = 0; i < Q_PesagemDesossa->Linhas(); ++i)
      if (Q_PesagemDesossa->ValorNaLinha(i, campo).toDouble() == idOrdem) {
        Q_PesagemDesossa->VaiPara(i);
        return;
      }
  });
  ConectaProtegido(detalhe.get(), &TF_PesagemDesossaDetalhe::TabelaEmProducao, this,
                   [this](double idTabelaPcp) { F_ControleParadaProducao->setIdTabelaPCP(idTabelaPcp); });
  ConectaProtegido(detalhe.get(), &TF_PesagemDesossaDetalhe::ParadaSolicitada, this, [this](double idTabelaPcp) {
    // The table id is set before the stop is activated, in the same order as in btnPararClick.
    F_ControleParadaProducao->setIdTabelaPCP(idTabelaPcp);
    F_ControleParadaProducao->ativaParadaProducao();
  });
  return detalhe;
}

// Tells whether the company of the current line works by production location: true only if the
// query returns a row whose first column is 1. No line, no row or a database error all count as
// not used.
bool TF_PesagemDesossa::ProducaoPorLocal() {
  if (!Q_Linha->TemRegistro()) return false;
  try {
    // The savepoint encloses this one query and is released only after it succeeds; an error jumps
    // past Libera to the catch.
    TSavepoint ponto;
    TQuery q(sql_pesagem_desossa::ProducaoPorLocal);
    q.Bind(QStringLiteral("codigo_empresa"), Q_Linha->Valor(QStringLiteral("CODIGO_EMPRESA")));
    const bool usa = q.Open() && q.Value(0).toInt() == 1;
    ponto.Libera();
    return usa;
  } catch (const EBancoDados&) {
    return false;
  }
}

// Returns the user's production location, or -1 if there is no line, no row or the query fails.
// B_LocalizaClick and b_detalheClick test for exactly this -1, so it must not become a valid id.
int TF_PesagemDesossa::LocalProducaoUsuario() {
  if (!Q_Linha->TemRegistro()) return -1;
  try {
    TSavepoint ponto;
    TQuery q(sql_pesagem_desossa::LocalProducaoUsuario);
    q.Bind(QStringLiteral("codigo_empresa"), Q_Linha->Valor(QStringLiteral("CODIGO_EMPRESA")));
    const int local = q.Open() ? q.Value(0).toInt() : -1;
    ponto.Libera();
    return local;
  } catch (const EBancoDados&) {
    return -1;
  }
}

// Compares with the server's date rather than the terminal's, so a wrong local clock does not
// decide. Today passes and tomorrow is refused: with the server on the 10th, the 10th is accepted
// and the 11th shows the error and returns the focus to the field.
bool TF_PesagemDesossa::DataValida() {
  if (AdrockDateTimeEdit1->date() <= platform::DeTDateTime(DataHoraServidor()).date()) return true;
  Erro(QStringLiteral("Data ordem não pode ser maior que a atual !"));
  AdrockDateTimeEdit1->setFocus();
  return false;
}

// Called for the message and the focus alone; B_LocalizaClick checks the date again and acts on
// the result.
void TF_PesagemDesossa::AdrockDateTimeEdit1Exit() { DataValida(); }

void TF_PesagemDesossa::MostraSemLocalProducao() {
  Erro(QStringLiteral("Nenhum \"Local de Produção\" cadastrado para o usuário ") + RetornaUsuario() +
       QStringLiteral(".\n Informe o Local de Produção nos Parâmetros para continuar !"));
}

// The central reload. It checks the date and location, reads the parameters of the line's company,
// binds the filter and opens the orders, then refreshes columns, buttons and scale settings.
// Handlers call it after changing something that the list shows.
void TF_PesagemDesossa::B_LocalizaClick() {
  TCF_PesagemDesossa::B_LocalizaClick();
  // A refused date returns before the Close below, so the list already loaded stays in place.
  if (!DataValida()) return;
  // Closed before the next checks, so that an early return leaves an empty list instead of orders
  // from the previous filter.
  Q_PesagemDesossa->Close();
  if (UsandoLocalProducao && LocalProducao == -1) {
    btnIniciar->setEnabled(false);
    MostraSemLocalProducao();
    return;
  }
  if (!Q_Linha->TemRegistro()) {
    btnIniciar->setEnabled(false);
    return;
  }
  const QVariant empresa = Q_Linha->Valor(QStringLiteral("CODIGO_EMPRESA"));
  // Reopened at each search because the company comes from the line, and another line may belong
  // to another company.
  Q_Parametros->Bind(QStringLiteral("codigo_empresa"), empresa);
  Q_Parametros->Open();
  const int controlaTerminal =
      Q_Parametros->TemRegistro() ? Q_Parametros->Valor(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL")).toInt() : 0;
  lblTerminal->setVisible(controlaTerminal != 0);
  txtTerminal->setVisible(controlaTerminal != 0);
  const bool filtra = pnlFiltraSituacao->isVisibleTo(this);
  // Gives the text to bind for one situation, or "X" when the box is clear or the line does not
  // filter. With the starting marks on a line of type "I", PROGRAMADA gets "X", ATIVA gets "Ativa"
  // and DESATIVADA gets "Desativada".
  auto situacao = [filtra](QCheckBox* caixa, const QString& texto) {
    return filtra && caixa->isChecked() ? texto : QStringLiteral("X");
  };
  Q_PesagemDesossa->Bind(QStringLiteral("ID_LINHA_PRODUCAO"), Q_Linha->Valor(QStringLiteral("ID_LINHA_PRODUCAO")))
      .Bind(QStringLiteral("DATA_DESOSSA"), AdrockDateTimeEdit1->date())
      .Bind(QStringLiteral("ID_LOCAL_PRODUCAO"), LocalProducao)
      .Bind(QStringLiteral("TERMINAL"), NomeTerminal)
      .Bind(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL"), controlaTerminal)
      .Bind(QStringLiteral("ID_PROCESSO"), ProcessoSelecionado())
      .Bind(QStringLiteral("FILTRA_SITUACAO"), filtra ? 1 : 0)
      .Bind(QStringLiteral("PROGRAMADA"), situacao(chkProgramada, QStringLiteral("Programada")))
      .Bind(QStringLiteral("ATIVA"), situacao(chkIniciado, QStringLiteral("Ativa")))
      .Bind(QStringLiteral("DESATIVADA"), situacao(chkEncerrada, QStringLiteral("Desativada")));
  Q_PesagemDesossa->Open();
  Q_PesagemDesossaAfterOpen();
  // Clears a group selection left from the previous list, which would otherwise keep
  // b_detalheClick from opening the order now current.
  linhaDeGrupo_ = false;
  btnIniciar->setEnabled(Q_PesagemDesossa->Linhas() > 0);
  AbreParametroBalanca(empresa);
  cxGrid1->setColumnHidden(Col::colProgramada,
                           Q_Linha->Valor(QStringLiteral("EXIBIR_QNTD_PROG_ENT_PROD")).toInt() != 1);
}

// Loads the scale settings for this company and terminal. Both outcomes set parametro_balanca and
// numero_decimais, so nothing carries over from the company searched before.
void TF_PesagemDesossa::AbreParametroBalanca(const QVariant& empresa) {
  parametro_balanca = false;
  Q_Parametro_Balanca->Bind(QStringLiteral("CODIGO_EMPRESA"), empresa).Bind(QStringLiteral("ESTACAO"), NomeTerminal);
  Q_Parametro_Balanca->Open();
  if (Q_Parametro_Balanca->TemRegistro()) {
    parametro_balanca = true;
    const QVariant decimais = Q_Parametro_Balanca->Valor(QStringLiteral("NUMERO_DECIMAIS"));
    // A missing number of decimals means 2, as does a missing record; a stored value such as 3 is
    // used as it is, and so is a stored 0, since only null is replaced.
    numero_decimais = decimais.isNull() ? 2 : decimais.toDouble();
  } else {
    numero_decimais = 2;
  }
  // Called without a record as well, so that the alias and its label are emptied instead of
  // showing the previous ones.
  Q_Parametro_BalancaAfterOpen();
}

void TF_PesagemDesossa::Q_Parametro_BalancaAfterOpen() {
  AliasTerminal = Q_Parametro_Balanca->TemRegistro()
                      ? Q_Parametro_Balanca->Valor(QStringLiteral("NOME_ALIAS")).toString()
                      : QString();
  txtTerminal->setText(AliasTerminal);
}

// Chooses the columns by process type. "D" shows slaughter date and plate; "I" hides them along
// with the order number and description, shows the O.P. situation, groups the rows and offers
// B_EncerrarOP. Other types show the order columns without date and plate.
void TF_PesagemDesossa::Q_PesagemDesossaAfterOpen() {
  const QString tipo = Q_Linha->Valor(QStringLiteral("TIPO_PROCESSO")).toString();
  const bool industrial = tipo == QLatin1String("I");
  cxGrid1->setColumnHidden(Col::colDataAbate, tipo != QLatin1String("D"));
  cxGrid1->setColumnHidden(Col::colPlaca, tipo != QLatin1String("D"));
  cxGrid1->setColumnHidden(Col::colOP, industrial);
  cxGrid1->setColumnHidden(Col::colDescricaoOP, industrial);
  // The table's situation matters only where yields are used.
  cxGrid1->setColumnHidden(Col::colSituacaoTabelaPcp, industrial || v_utiliza_rendimento.toInt() != 1);
  cxGrid1->setColumnHidden(Col::colSituacaoOp, !industrial);
  B_EncerrarOP->setVisible(industrial);
  // Grouping is set before the tree is expanded and before the index of row 0 is requested, since
  // both depend on how the model arranges its rows.
  cxGrid1DBBandedTableView1->DefineAgrupamento(industrial);
  cxGrid1->expandAll();
  if (Q_PesagemDesossa->Linhas() > 0)
    cxGrid1->setCurrentIndex(cxGrid1DBBandedTableView1->IndiceDaLinha(0));
  // Called directly because an empty list sets no current index and so sends no selection change;
  // the print button and the memo would keep the state of the former order.
  Q_PesagemDesossaAfterScroll();
}

// Carries the grid's current row over to the dataset. The model answers with a negative number
// where an index stands for no order, and isValid then tells a group row from no selection at all.
void TF_PesagemDesossa::SelecionaOrdem(const QModelIndex& indice) {
  const int linha = cxGrid1DBBandedTableView1->LinhaDataSet(indice);
  // A group row names no order: nothing may start from the one selected before.
  linhaDeGrupo_ = indice.isValid() && linha < 0;
  btnIniciar->setEnabled(!linhaDeGrupo_ && Q_PesagemDesossa->Linhas() > 0);
  // The dataset may be closed while the selection changes, as during a reload, and has then no row
  // to move to.
  if (linha < 0 || !Q_PesagemDesossa->Ativo()) return;
  Q_PesagemDesossa->VaiPara(linha);
  Q_PesagemDesossaAfterScroll();
}

// Brings the print button and the notes into line with the current order. Printing is offered only
// for SITUACAO "A", the value that B_EncerraClick writes when it closes an order.
void TF_PesagemDesossa::Q_PesagemDesossaAfterScroll() {
  const bool registro = Q_PesagemDesossa->TemRegistro();
  b_imprime->setEnabled(registro && Q_PesagemDesossa->Valor(QStringLiteral("SITUACAO")).toString() == QLatin1String("A"));
  DBMemo1->setPlainText(registro ? Q_PesagemDesossa->Valor(QStringLiteral("OBSERVACAO_ORDEM_PRODUCAO")).toString()
                                 : QString());
}

// Opens the weighing screen for the current order if its table is "Iniciada" and a required
// location is known; otherwise it shows why not. The list is searched again in either case, so a
// situation changed elsewhere or by the weighing shows up.
void TF_PesagemDesossa::b_detalheClick() {
  if (linhaDeGrupo_ || !Q_PesagemDesossa->TemRegistro()) return;
  {
    // The inner block owns the screen. The global pointer only borrows it, so it is cleared before
    // the block ends, and the screen is gone before the search runs.
    const std::unique_ptr<TF_PesagemDesossaDetalhe> detalhe = CriaPesagem();
    F_PesagemDesossaDetalhe = detalhe.get();
    if (Q_PesagemDesossa->Valor(QStringLiteral("SITUACAO_TABELA_PCP")).toString() != QLatin1String("Iniciada")) {
      Aviso(QStringLiteral("Operação não permitida! Esta Ordem de Produção não foi iniciada pelo Controle da "
                           "Produção. "));
    } else if (UsandoLocalProducao && LocalProducao == -1) {
      MostraSemLocalProducao();
    } else {
      ExecutaDialogo(*detalhe);
    }
    F_PesagemDesossaDetalhe = nullptr;
  }
  B_LocalizaClick();
}

// Closes an order by hand, after a separate login that must succeed. The login is asked for before
// the situation is tested, so even the notice of an order already closed needs it.
void TF_PesagemDesossa::B_EncerraClick() {
  if (!Q_PesagemDesossa->TemRegistro()) return;
  const QString situacao = Q_PesagemDesossa->Valor(QStringLiteral("SITUACAO")).toString();
  // Keeps the former situation in the log text, because the update below overwrites it with "A".
  const QString descricao = QStringLiteral("ENCERRAMENTO MANUAL - SITUACAO ANTERIOR: ") + situacao + QLatin1Char(' ');
  TF_LoginLiberacaoPesagemDesossa login(this);
  ExecutaDialogo(login);
  if (!login.Conected) return;
  if (situacao == QLatin1String("A")) {
    MensagemSistema(QMessageBox::Information, QStringLiteral("Informação"),
                    QStringLiteral("Ordem Já Encerrada ou Finalizada Automaticamente!"));
    return;
  }
  const QVariant ordem = Q_PesagemDesossa->Valor(QStringLiteral("ID_ORDEM_PRODUCAO"));
  // The log entry and the new situation share one transaction with a single Commit at the end, so
  // a closing is not confirmed without its log entry.
  TTransacao transacao;
  TQuery(sql_pesagem_desossa::Q_GravaLogEncerramento)
      .Bind(QStringLiteral("ID_PESAGEM_DESOSSA"), 0)
      .Bind(QStringLiteral("DATA"), QDateTime::currentDateTime())
      // The person who released the closing, not the station's login.
      .Bind(QStringLiteral("USERNAME"), login.Username)
      .Bind(QStringLiteral("DESCRICAO"), descricao)
      .Bind(QStringLiteral("LIBERACAO"), 0)
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), ordem)
      .Exec();
  TQuery(sql_pesagem_desossa::Q_Encerramento)
      .Bind(QStringLiteral("SITUACAO"), QStringLiteral("A"))
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), ordem)
      .Exec();
  transacao.Commit();
}

// Reads the table's situation from the database again and turns it into text with
// SituacaoTabelaPcp, so that it can be compared with the one in the list. False means that the
// list no longer matches the database.
bool TF_PesagemDesossa::VerificaSituacaoOP() {
  TQuery q(sql_pesagem_desossa::VerificaSituacaoOP);
  q.Bind(QStringLiteral("id_tabela_pcp"), Q_PesagemDesossa->Valor(QStringLiteral("ID_TABELA_PCP")));
  q.Open();
  const QString atual = SituacaoTabelaPcp(q.Value(QStringLiteral("D_SITUACAO_TABELA_PCP")).toString(),
                                          q.Value(QStringLiteral("SITUACAO_HISTORICO")));
  return atual == Q_PesagemDesossa->Valor(QStringLiteral("SITUACAO_TABELA_PCP")).toString();
}

void TF_PesagemDesossa::B_EncerrarOPClick() {
  if (!Q_PesagemDesossa->TemRegistro()) return;
  const double tabela = Q_PesagemDesossa->Valor(QStringLiteral("ID_TABELA_PCP")).toDouble();
  // Written without decimals or exponent. The default format keeps six significant digits and
  // would show 1234567 as 1.23457e+06.
  const QString id = QString::number(tabela, 'f', 0);
  if (MensagemSistema(QMessageBox::Question, QStringLiteral("Confirmação"),
                      QStringLiteral("Deseja desativar a Entrada da Produção da O.P. ") + id + QStringLiteral(" ? "),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // Checked after the confirmation, because the situation may change while the question is open.
  // On a mismatch the list is reloaded and nothing is written, so the operator decides again from
  // current data.
  if (!VerificaSituacaoOP()) {
    Aviso(QStringLiteral("Atenção!\nA OP ") + id +
          QStringLiteral(" pode ter sido alterada por outro programa e não está com a situação correta! Para "
                         "prosseguir é necessário atualizar a tela."));
    B_LocalizaClick();
    return;
  }
  // The value in the list has just been matched with the database, so it can be tested here
  // without another query.
  if (Q_PesagemDesossa->Valor(QStringLiteral("SITUACAO_TABELA_PCP")).toString() != QLatin1String("Iniciada")) {
    Erro(QStringLiteral("Atenção! A O. P. ") + id + QStringLiteral(" não esta iniciada. Por favor, verifique!"));
    return;
  }
  DesativaEntradaProducao(tabela);
  B_LocalizaClick();
}

// Runs the deactivation in its own transaction with a fixed reason for the stop. It asks and
// checks nothing itself; B_EncerrarOPClick does both beforehand.
void TF_PesagemDesossa::DesativaEntradaProducao(double idTabelaPcp) {
  TTransacao transacao;
  TQuery(sql_pesagem_desossa::DesativaEntradaProducao)
      .Bind(QStringLiteral("p_id_tabela_pcp"), idTabelaPcp)
      .Bind(QStringLiteral("p_motivo_parada"), QStringLiteral("Produção Finalizada"))
      .Exec();
  transacao.Commit();
}

// Starts a stop for the table of the current order. Without an order the id is 0, which also
// replaces an id left by an earlier order or weighing.
void TF_PesagemDesossa::btnPararClick() {
  if (!pnlParar->isVisibleTo(this)) return;
  F_ControleParadaProducao->setIdTabelaPCP(
      Q_PesagemDesossa->TemRegistro() ? Q_PesagemDesossa->Valor(QStringLiteral("ID_TABELA_PCP")).toDouble() : 0);
  F_ControleParadaProducao->ativaParadaProducao();
}

// Prints the current order, taking the date from the filter field and the company from the order
// itself. The row is tested here too, although Q_PesagemDesossaAfterScroll already disables the
// button when there is none.
void TF_PesagemDesossa::b_imprimeClick() {
  if (!Q_PesagemDesossa->TemRegistro()) return;
  ExecutaImpressaoPesagem({Q_PesagemDesossa->Valor(QStringLiteral("CODIGO_EMPRESA")), AdrockDateTimeEdit1->date(),
                           Q_PesagemDesossa->Valor(QStringLiteral("ID_ORDEM_PRODUCAO")).toDouble(), true},
                          this);
}

// The weighing screen's layout: the toolbar, the order header, the entry
// panel with the tares and the weight panel read from two metres away.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/Mensagens.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "host/Query.h"
#include "labels/PreviaEtiqueta.h"
#include "station/PinturaPeso.h"
#include "station/SqlPesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaDetalhe.h"

using namespace pintura_peso;

namespace {
// The grid's minimum height counts one row more than this, for the captions. With rows of 22 px
// that is 9 * 22 + 6 = 204 px, before the scroll bar and the frame are added.
constexpr int kLinhasMinimasGrade = 8;
}  // namespace

// Builds the widgets, the data sets and the timer, but opens no data set and connects no signal
// itself. The toolbar and Corpo() come from the base class, so its constructor must have run
// before the Cria methods use them.
TCF_PesagemDesossaDetalhe::TCF_PesagemDesossaDetalhe(QWidget* parent) : TF_DetailGrid5(parent) {
  setObjectName(QStringLiteral("F_PesagemDesossaDetalhe"));
  setWindowTitle(QStringLiteral("Detalhes Entrada Produção"));
  resize(1280, 800);
  const QSqlDatabase db = DataBase();
  // Each data set gets the SQL constant of its own name and the shared connection db. The screen
  // is passed as parent.
  auto dataSet = [&](const QString& nome, const QString& sql) { return new TDataSet(nome, sql, this, db); };
  qryBalanca = dataSet(QStringLiteral("qryBalanca"), sql_pesagem_desossa_detalhe::qryBalanca);
  Q_Parametros = dataSet(QStringLiteral("Q_Parametros"), sql_pesagem_desossa_detalhe::Q_Parametros);
  Q_Funcionario = dataSet(QStringLiteral("Q_Funcionario"), sql_pesagem_desossa_detalhe::Q_Funcionario);
  Q_Enderecamento = dataSet(QStringLiteral("Q_Enderecamento"), sql_pesagem_desossa_detalhe::Q_Enderecamento);
  Q_ParametrosVendas = dataSet(QStringLiteral("Q_ParametrosVendas"), sql_pesagem_desossa_detalhe::Q_ParametrosVendas);
  Q_ParametroNumeroEtiqueta =
      dataSet(QStringLiteral("Q_ParametroNumeroEtiqueta"), sql_pesagem_desossa_detalhe::Q_ParametroNumeroEtiqueta);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // The interval is in milliseconds, so 3000 is three seconds. The timer is only prepared here and
  // is not started.
  Timer1->setInterval(3000);

  CriaBarra();
  auto* corpo = new QVBoxLayout(Corpo());
  corpo->setContentsMargins(6, 6, 6, 6);
  corpo->addWidget(CriaCabecalho());
  auto* meio = new QHBoxLayout;
  meio->addWidget(CriaPainelEntrada());
  // The stretch of 1 gives the weights the spare width. With 1280 px in Corpo(), 1268 remain
  // between the margins; less 360 for the entry panel at its widest and 340 for the last label,
  // that leaves 568 px minus the spacing.
  meio->addWidget(CriaPainelPeso(), 1);
  meio->addWidget(CriaPainelUltimaEtiqueta());
  corpo->addLayout(meio);
  Panel_Etiqueta = new QFrame(Corpo());
  Panel_Etiqueta->setObjectName(QStringLiteral("Panel_Etiqueta"));
  auto* etiqueta = new QHBoxLayout(Panel_Etiqueta);
  etiqueta->setContentsMargins(0, 0, 0, 0);
  Label30 = new QLabel(QStringLiteral("Etiqueta"), Panel_Etiqueta);
  Label30->setObjectName(QStringLiteral("Label30"));
  Edit6 = new QLineEdit(Panel_Etiqueta);
  Edit6->setObjectName(QStringLiteral("Edit6"));
  // Disabled, so the operator cannot type here; the code can still set its text.
  Edit6->setEnabled(false);
  Edit6->setFont(FonteOperador(QStringLiteral("Verdana"), 16));
  etiqueta->addWidget(Label30);
  etiqueta->addWidget(Edit6, 1);
  corpo->addWidget(Panel_Etiqueta);
  pnlMensagem = new QLabel(Corpo());
  pnlMensagem->setObjectName(QStringLiteral("pnlMensagem"));
  pnlMensagem->setStyleSheet(QStringLiteral("background: #FFFF80; font: bold 14pt;"));
  corpo->addWidget(pnlMensagem);
  DBGrid1 = new QTableView(Corpo());
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Several rows can be marked with Ctrl or Shift, and SelectRows makes each click take the whole
  // row instead of one cell.
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Eight weighings at least stay in view on a 768 px high monitor.
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
  DBGrid1->verticalHeader()->hide();
  // Every column as wide as its caption and its values: no caption is cut.
  DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The caption row is as high as a row, give or take its padding.
  DBGrid1->setMinimumHeight((kLinhasMinimasGrade + 1) * DBGrid1->verticalHeader()->defaultSectionSize() + 6 +
                            DBGrid1->horizontalScrollBar()->sizeHint().height() + 2 * DBGrid1->frameWidth());
  // The grid is the one item in this column with a stretch, so extra window height goes to it
  // first and the panels above keep close to their natural height.
  corpo->addWidget(DBGrid1, 1);
  corpo->addWidget(CriaFaixaStatus());
}

// The four labels start empty and share the strip's width through the equal stretch in rotulo, so
// a long text in one does not depend on a fixed column size.
QWidget* TCF_PesagemDesossaDetalhe::CriaFaixaStatus() {
  pnlStatus = new QFrame(Corpo());
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  auto* h = new QHBoxLayout(pnlStatus);
  h->setContentsMargins(0, 0, 0, 0);
  auto rotulo = [this, h](const char* nome) {
    auto* l = new QLabel(pnlStatus);
    l->setObjectName(QString::fromLatin1(nome));
    h->addWidget(l, 1);
    return l;
  };
  lblStatusBalanca = rotulo("lblStatusBalanca");
  lblStatusImpressora = rotulo("lblStatusImpressora");
  lblStatusBanco = rotulo("lblStatusBanco");
  lblStatusLeitor = rotulo("lblStatusLeitor");
  return pnlStatus;
}

// Buttons are added in the order they are to appear. The function keys in the captions are only
// text, and this method binds none of them; an & marks the Alt letter, so a new caption should not
// reuse a letter already taken.
void TCF_PesagemDesossaDetalhe::CriaBarra() {
  // Weighings are written only by the confirmation: the template's record
  // cycle has no place here.
  B_Novo->hide();
  B_Grava->hide();
  auto botao = [this](const char* nome, const QString& texto) {
    return AdicionaBotao(QString::fromLatin1(nome), texto, QString());
  };
  // One row of keys on a 1366 px wide monitor: the rest of the height is
  // the weights' and the grid's.
  ToolBar1->setStyleSheet(QStringLiteral("QToolButton { font-size: 10pt; padding: 2px 1px; }"));
  // Starts with the caption for opening; PintaF1 later swaps both text and colour as the weighing
  // opens and closes.
  SpeedButton10 = botao("SpeedButton10", kAbrir);
  btnProduto = botao("btnProduto", QStringLiteral("F2-P&roduto"));
  btnEspecie = botao("btnEspecie", QStringLiteral("F3-&Espécie"));
  btnTipificacao = botao("btnTipificacao", QStringLiteral("F4-&Tipif."));
  B_Confirma = botao("B_Confirma", QStringLiteral("F5 - &Confirma"));
  btnQualidade = botao("btnQualidade", QStringLiteral("F6-&Qual."));
  btnPeso = botao("btnPeso", QStringLiteral("F7-Pe&so"));
  SpeedButton4 = botao("SpeedButton4", QStringLiteral("F8-&Gancheira"));
  btnTara = botao("btnTara", QStringLiteral("F9-&Tara"));
  btnEstornarEtiquetas = botao("btnEstornarEtiquetas", QStringLiteral("Alt+F10-Et&iq."));
  SpeedButton11 = botao("SpeedButton11", QStringLiteral("F10-&Ultima"));
  btnLote = botao("btnLote", QStringLiteral("F11-&Lote"));
  btnOp = botao("btnOp", QStringLiteral("OP"));
  btnRetornarMateriaPrima = botao("btnRetornarMateriaPrima", QStringLiteral("Retornar M.P."));
  b_Impressora = botao("b_Impressora", QStringLiteral("&Impressora"));
  B_CarregarGRF = botao("B_CarregarGRF", QStringLiteral("&Carregar GRF"));
  // Shown only while a serial reader reads.
  B_ConfLeitor = botao("B_ConfLeitor", QStringLiteral("&Leitor"));
  B_ConfLeitor->hide();
  pnlParar = new QFrame(ToolBar1);
  pnlParar->setObjectName(QStringLiteral("pnlParar"));
  // The selector is the object name set just above, so renaming the frame without changing the
  // sheet would lose the red background.
  pnlParar->setStyleSheet(QStringLiteral("#pnlParar { background: #CC0000; }"));
  auto* parar = new QHBoxLayout(pnlParar);
  // The 2 px margins leave a red edge of the frame showing around the button.
  parar->setContentsMargins(2, 2, 2, 2);
  b_parar = new QToolButton(pnlParar);
  b_parar->setObjectName(QStringLiteral("b_parar"));
  b_parar->setText(QStringLiteral("Alt+F12-Parar"));
  b_parar->setStyleSheet(QStringLiteral("QToolButton { background: #CC0000; color: white; font-weight: bold; }"));
  parar->addWidget(b_parar);
  InsereNaBarra(pnlParar);
}

// Lays the header out in four rows and seven columns, 0 to 6. The helper lambdas create their
// widgets as children of painel, and the grid calls then decide the position, so a moved field
// needs its row, column and span checked against its neighbours.
QWidget* TCF_PesagemDesossaDetalhe::CriaCabecalho() {
  auto* painel = new QFrame(Corpo());
  painel->setObjectName(QStringLiteral("pnlCabecalho"));
  auto* g = new QGridLayout(painel);
  g->setContentsMargins(0, 0, 0, 0);
  auto rotulo = [painel](const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, painel);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };
  auto edit = [painel](const char* nome) {
    auto* e = new QLineEdit(painel);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
  };
  auto combo = [painel](const char* nome) {
    auto* c = new QComboBox(painel);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
  };
  g->addWidget(rotulo("lblOrdem", QStringLiteral("O. P.")), 0, 0);
  txtOrdemProducao = rotulo("txtOrdemProducao", QString());
  txtOrdemProducao->setStyleSheet(QStringLiteral("font: bold 12pt;"));
  g->addWidget(txtOrdemProducao, 0, 1);
  cmbOrdemProducao = combo("cmbOrdemProducao");
  // Spans three columns from column 2, so it fills 2, 3 and 4 and the terminal's caption and value
  // follow in 5 and 6.
  g->addWidget(cmbOrdemProducao, 0, 2, 1, 3);
  lblTerminal = rotulo("lblTerminal", QStringLiteral("Terminal"));
  txtTerminal = rotulo("txtTerminal", QString());
  txtTerminal->setStyleSheet(QStringLiteral("font-weight: bold;"));
  g->addWidget(lblTerminal, 0, 5);
  g->addWidget(txtTerminal, 0, 6);
  g->addWidget(rotulo("lblProduto", QStringLiteral("Produto")), 1, 0);
  Edit3 = edit("Edit3");
  g->addWidget(Edit3, 1, 1);
  g->addWidget(rotulo("lblLote", QStringLiteral("Lote")), 1, 2);
  Edit4 = edit("Edit4");
  g->addWidget(Edit4, 1, 3);
  SpeedButton12 = new QToolButton(painel);
  SpeedButton12->setObjectName(QStringLiteral("SpeedButton12"));
  SpeedButton12->setText(QStringLiteral("..."));
  g->addWidget(SpeedButton12, 1, 4);
  Label16 = rotulo("Label16", QString());
  g->addWidget(Label16, 1, 5, 1, 2);
  g->addWidget(rotulo("lblNumero", QStringLiteral("Número")), 2, 0);
  Edit1 = edit("Edit1");
  // Read-only rather than disabled: the number can still be selected and copied, but not typed
  // over.
  Edit1->setReadOnly(true);
  g->addWidget(Edit1, 2, 1);
  // The three lookups get a frame of their own, so one call on the frame can hide or disable them
  // together with their captions.
  pnlDadosEspecie = new QFrame(painel);
  pnlDadosEspecie->setObjectName(QStringLiteral("pnlDadosEspecie"));
  auto* especie = new QHBoxLayout(pnlDadosEspecie);
  especie->setContentsMargins(0, 0, 0, 0);
  DBLookupComboBox1 = combo("DBLookupComboBox1");
  DBLookupComboBox2 = combo("DBLookupComboBox2");
  DBLookupComboBox3 = combo("DBLookupComboBox3");
  for (auto [texto, c] : {std::pair{QStringLiteral("Espécie"), DBLookupComboBox1},
                          std::pair{QStringLiteral("Tipificação"), DBLookupComboBox2},
                          std::pair{QStringLiteral("Qualidade"), DBLookupComboBox3}}) {
    especie->addWidget(new QLabel(texto, pnlDadosEspecie));
    // The combo helper made the box a child of painel. It has to belong to the frame, or hiding
    // the frame would leave the box behind.
    c->setParent(pnlDadosEspecie);
    especie->addWidget(c, 1);
  }
  // Starts at column 2 and spans five, so the frame reaches the last column, 6.
  g->addWidget(pnlDadosEspecie, 2, 2, 1, 5);
  g->addWidget(rotulo("lblEndereco", QStringLiteral("Endereço")), 3, 0);
  DBLookupComboBox4 = combo("DBLookupComboBox4");
  g->addWidget(DBLookupComboBox4, 3, 1);
  // Spare width goes to column 3, which holds the lot field and is also crossed by the order combo
  // and the species frame, so all three grow with the window.
  g->setColumnStretch(3, 1);
  return painel;
}

QWidget* TCF_PesagemDesossaDetalhe::CriaPainelEntrada() {
  auto* painel = new QFrame(Corpo());
  painel->setObjectName(QStringLiteral("pnlEntrada"));
  painel->setMaximumWidth(360);
  auto* v = new QVBoxLayout(painel);
  v->setContentsMargins(0, 0, 0, 0);
  gbFormaEntrada = new QGroupBox(QStringLiteral("Forma Entrada"), painel);
  gbFormaEntrada->setObjectName(QStringLiteral("gbFormaEntrada"));
  // The group is not a widget and takes no part in the layout. It gives each radio an id, which
  // DefineFormaEntrada uses to find the button of a mode.
  cxRadioGroup1 = new QButtonGroup(this);
  cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
  auto* formas = new QVBoxLayout(gbFormaEntrada);
  // The order of this list is a contract with TFormaEntrada: the position becomes the id, so
  // "Manual" is 1 and "Leitor e Balança" is 3. Moving or inserting a caption without changing the
  // enum would check the wrong radio.
  const QStringList itens = {QStringLiteral("Balança"), QStringLiteral("Manual"), QStringLiteral("Leitor"),
                             QStringLiteral("Leitor e Balança")};
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], gbFormaEntrada);
    r->setObjectName(QStringLiteral("rbFormaEntrada%1").arg(i));
    cxRadioGroup1->addButton(r, i);
    formas->addWidget(r);
  }
  // Checks the radio alone and does not touch forma_; DefineFormaEntrada is what sets the two
  // together.
  cxRadioGroup1->button(feBalanca)->setChecked(true);
  v->addWidget(gbFormaEntrada);

  auto* balanca = new QHBoxLayout;
  lblBalanca = new QLabel(QStringLiteral("Balança"), painel);
  lblBalanca->setObjectName(QStringLiteral("lblBalanca"));
  cmbBalanca = new QComboBox(painel);
  cmbBalanca->setObjectName(QStringLiteral("cmbBalanca"));
  balanca->addWidget(lblBalanca);
  balanca->addWidget(cmbBalanca, 1);
  v->addLayout(balanca);
  auto caixa = [painel, v](const char* nome, const QString& texto) {
    auto* c = new QCheckBox(texto, painel);
    c->setObjectName(QString::fromLatin1(nome));
    v->addWidget(c);
    return c;
  };
  // AbrePesagem checks this box and FechaPesagem clears it, so it follows F1 as well as the
  // operator's own click.
  b_Liga = caixa("b_Liga", QStringLiteral("Balança ligada"));
  CheckBox1 = caixa("CheckBox1", QStringLiteral("&Pesagem Automática"));
  // Automatic weighing is on when the screen is built; the other three boxes start cleared.
  CheckBox1->setChecked(true);
  ChkPesagemManual = caixa("ChkPesagemManual", QStringLiteral("Pesagem Manual"));
  CheckBox2 = caixa("CheckBox2", QStringLiteral("F12 - Manual "));

  Panel3 = new QFrame(painel);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* taras = new QGridLayout(Panel3);
  taras->setContentsMargins(0, 0, 0, 0);
  auto numero = [this](const char* nome) {
    auto* e = new TNumEdit(Panel3);
    e->setObjectName(QString::fromLatin1(nome));
    // Tares are weighed to the hundred grams.
    e->SetDecimals(1);
    return e;
  };
  Label25 = new QLabel(QStringLiteral("Tara Carretilha"), Panel3);
  Label25->setObjectName(QStringLiteral("Label25"));
  NumEdit1 = numero("NumEdit1");
  edtTaraGancheira = numero("edtTaraGancheira");
  edtTaraBalancim = numero("edtTaraBalancim");
  cbGancheira = new QCheckBox(QStringLiteral("Gancheira"), Panel3);
  cbGancheira->setObjectName(QStringLiteral("cbGancheira"));
  SpinGancheira = new QSpinBox(Panel3);
  SpinGancheira->setObjectName(QStringLiteral("SpinGancheira"));
  // The spin box holds its value within the range: a value of 0 set by code becomes 1, and 15
  // becomes 12.
  SpinGancheira->setRange(1, 12);
  taras->addWidget(Label25, 0, 0);
  taras->addWidget(NumEdit1, 0, 1);
  auto* lblGancho = new QLabel(QStringLiteral("Tara Gancheira"), Panel3);
  lblGancho->setObjectName(QStringLiteral("lblTaraGancho"));
  taras->addWidget(lblGancho, 1, 0);
  taras->addWidget(edtTaraGancheira, 1, 1);
  taras->addWidget(edtTaraBalancim, 2, 1);
  taras->addWidget(cbGancheira, 3, 0);
  taras->addWidget(SpinGancheira, 3, 1);
  v->addWidget(Panel3);
  // The stretch at the end takes the spare height, which keeps the controls together at the top.
  v->addStretch(1);
  return painel;
}

// The weights the scale reads (Panel9, hidden when the weight is typed)
// above the weight F5 records, which stays in view in every mode.
QWidget* TCF_PesagemDesossaDetalhe::CriaPainelPeso() {
  auto* painel = new QFrame(Corpo());
  painel->setObjectName(QStringLiteral("pnlPeso"));
  // Restricted to this frame by its object name, so the dark background is not passed on to the
  // fields inside, such as Edit2.
  painel->setStyleSheet(QStringLiteral("#pnlPeso { background: #202020; }"));
  auto* v = new QVBoxLayout(painel);
  v->setContentsMargins(0, 0, 0, 0);
  Panel9 = new QFrame(painel);
  Panel9->setObjectName(QStringLiteral("Panel9"));
  auto* g = new QGridLayout(Panel9);
  // The caption is created on painel, but a layout moves its widgets to the widget it manages.
  // "Bruto", "Tara" and "Líquido" therefore end up in Panel9 and hide with it, while "Peso" stays
  // on painel and in view.
  auto titulo = [painel](const QString& texto) {
    auto* l = new QLabel(texto, painel);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: white; font: bold 12pt;"));
    return l;
  };
  auto peso = [this](const char* nome, const QString& cor, int pontos) {
    auto* l = new QLabel(QStringLiteral("0.000"), Panel9);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EstiloPeso(l, cor, pontos);
    return l;
  };
  // Banners keep their room while hidden: nothing moves when one shows.
  auto banner = [](QLabel* l) {
    // sizePolicy() returns a copy, so the changed policy has to be set back on the label to take
    // effect.
    QSizePolicy politica = l->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    l->setSizePolicy(politica);
  };
  Label8 = peso("Label8", QStringLiteral("white"), 26);
  Label19 = peso("Label19", QStringLiteral("#C0C0C0"), 26);
  // The net weight starts green and gets its own size, kPontosLiquido, where gross and tare use
  // 26. b_LigaOff repaints it red with the same size, so the figure does not jump.
  Label22 = peso("Label22", kVerde, kPontosLiquido);
  g->addWidget(titulo(QStringLiteral("Bruto")), 0, 0);
  g->addWidget(titulo(QStringLiteral("Tara")), 0, 1);
  g->addWidget(Label8, 1, 0);
  g->addWidget(Label19, 1, 1);
  g->addWidget(titulo(QStringLiteral("Líquido")), 2, 0, 1, 2);
  g->addWidget(Label22, 3, 0, 1, 2);
  v->addWidget(Panel9, 1);

  auto* gravar = new QHBoxLayout;
  gravar->setContentsMargins(9, 0, 9, 0);
  Edit2 = new TNumEdit(painel);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  // Three decimals, as in the "0.000" of the weight labels. The tares' single decimal stands for a
  // hundred grams, so the third one here is a gram.
  Edit2->SetDecimals(3);
  Edit2->setStyleSheet(QStringLiteral("font: bold 16pt;"));
  lblAguardandoPesagem = titulo(QStringLiteral("Aguardando Pesagem ..."));
  lblAguardandoPesagem->setObjectName(QStringLiteral("lblAguardandoPesagem"));
  // A new sheet replaces the one titulo set instead of adding to it, so the font has to be
  // repeated here along with the colour.
  lblAguardandoPesagem->setStyleSheet(QStringLiteral("color: yellow; font: bold 12pt;"));
  gravar->addWidget(titulo(QStringLiteral("Peso")));
  gravar->addWidget(Edit2, 1);
  gravar->addWidget(lblAguardandoPesagem);
  v->addLayout(gravar);
  // The scale's state and "Peso Confirmado!" share one place, the latter on
  // top for its three seconds.
  auto* faixa = new QGridLayout;
  faixa->setContentsMargins(9, 0, 9, 6);
  lblEstadoBalanca = titulo(QString());
  lblEstadoBalanca->setObjectName(QStringLiteral("lblEstadoBalanca"));
  lblEstadoBalanca->setStyleSheet(QStringLiteral("font: bold 20pt;"));
  banner(lblEstadoBalanca);
  // Both banners go into cell 0, 0 and overlap there. Of two siblings Qt draws the later one on
  // top, so Label28 must be created after lblEstadoBalanca; its solid green background then covers
  // the state text.
  faixa->addWidget(lblEstadoBalanca, 0, 0);
  Label28 = titulo(QStringLiteral("Peso Confirmado!"));
  Label28->setObjectName(QStringLiteral("Label28"));
  Label28->setStyleSheet(QStringLiteral("background: #00A000; color: white; font: bold 20pt;"));
  banner(Label28);
  faixa->addWidget(Label28, 0, 0);
  v->addLayout(faixa);
  return painel;
}

// Creates the preview empty. MostraImpressora later gives it the dots per millimetre of the
// station's printer, so that method may run only after this panel exists.
QWidget* TCF_PesagemDesossaDetalhe::CriaPainelUltimaEtiqueta() {
  auto* painel = new QGroupBox(QStringLiteral("Última Etiqueta"), Corpo());
  painel->setObjectName(QStringLiteral("gbUltimaEtiqueta"));
  // A box label (4 x 3 in) reads at the desk; the weights keep the rest.
  painel->setFixedWidth(340);
  auto* v = new QVBoxLayout(painel);
  v->setContentsMargins(4, 4, 4, 4);
  pnlUltimaEtiqueta = new TPreviaEtiqueta(painel);
  pnlUltimaEtiqueta->setObjectName(QStringLiteral("pnlUltimaEtiqueta"));
  v->addWidget(pnlUltimaEtiqueta);
  return painel;
}

#include "station/TF_PesagemDesossaDetalhe.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTableView>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/ServicoDialogos.h"
#include "framework/Sons.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "scale/RotinasFixas.h"
#include "scale/TPacoteDados.h"
#include "scale/TextoBalanca.h"
#include "scale/U_RotinaBalanca.h"
#include "station/RegrasEntradaProducao.h"
#include "station/TF_PesagemDesossa.h"
#include "stops/TF_ControleParadaProducao.h"

TF_PesagemDesossaDetalhe* F_PesagemDesossaDetalhe = nullptr;

namespace {

const QString kAbrir = QStringLiteral("F1-&Abrir");
const QString kEncerrar = QStringLiteral("F1-E&ncerrar");
const QString kVermelho = QStringLiteral("#E00000");
const QString kVerde = QStringLiteral("#00A000");
const QString kAmarelo = QStringLiteral("#E0C000");

QString Peso3(double valor) { return QString::number(valor, 'f', 3); }

// The weights are read from two metres away: large, bold, on black.
void EstiloPeso(QLabel* rotulo, const QString& cor, int pontos) {
  rotulo->setStyleSheet(QStringLiteral("QLabel { background: black; color: %1; font: bold %2pt \"DejaVu Sans Mono\"; "
                                       "padding: 2px 10px; }")
                            .arg(cor)
                            .arg(pontos));
}

QString TextoDelimitador(int codigo) { return codigo == 0 ? QString() : QString(QChar(char16_t(codigo))); }

}  // namespace

// Scales of the station, the default first. INDICE is the place of the
// item's connection (its port, or address:port) among the station's
// distinct connections, which is its place in FListaDeBalanca.
const QString TCF_PesagemDesossaDetalhe::SqlBalancas = QStringLiteral(R"(WITH ITENS AS (
  SELECT PB.*, COALESCE(PB.PORTA, PB.IP || ':' || PB.IP_PORTA) CHAVE
    FROM TERVA_PCP.PARAMETRO_BALANCA_ITEM PB
    JOIN TERVA_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA
   WHERE P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
     AND P.ESTACAO = CAST(:ESTACAO AS varchar))
SELECT I.DESCRICAO_BALANCA, I.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM, I.PORTA, I.ID_PARAMETRO_BALANCA,
       (SELECT COUNT(DISTINCT O.CHAVE) FROM ITENS O WHERE O.CHAVE < I.CHAVE) INDICE, I.PADRAO
  FROM ITENS I
  JOIN TERVA_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA
 ORDER BY COALESCE(I.PADRAO, 1) DESC, I.ID_PARAMETRO_BALANCA_ITEM)");

// One connection per distinct port (or address:port): the first item of each.
const QString TCF_PesagemDesossaDetalhe::SqlPortasBalanca = QStringLiteral(R"(SELECT K.CHAVE, MIN(K.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM
  FROM (SELECT COALESCE(PB.PORTA, PB.IP || ':' || PB.IP_PORTA) CHAVE, PB.ID_PARAMETRO_BALANCA_ITEM
          FROM TERVA_PCP.PARAMETRO_BALANCA_ITEM PB
          JOIN TERVA_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA
         WHERE P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
           AND P.ESTACAO = CAST(:ESTACAO AS varchar)) K
 GROUP BY K.CHAVE
 ORDER BY K.CHAVE)");

const QString TCF_PesagemDesossaDetalhe::SqlParametros = QStringLiteral(R"(SELECT hora_inicio_dia, hora_transacao, limite_peso_minimo, limite_peso_maximo,
       pecas_maxima_gancheira, tipo_mov_quarteio_entrada, especie_relacionada_quarteio, utiliza_quebra_frio_desossa,
       data_abate_mercado_destino, EXIGE_PRODUTO_MATERIA_PRIMA_OP
  FROM TERVA_PCP.PARAMETROS
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

const QString TCF_PesagemDesossaDetalhe::SqlFuncionario = QStringLiteral(R"(SELECT PERMITE_PESAGEM_DESOSSA_MANUAL, PERMITIR_PESAGEM_DESOSSA_AUT,
       PESAGEM_DESOSSA_MANUAL, PESAGEM_DESOSSA_LEITOR
  FROM TERVA_RH.FUNCIONARIO
 WHERE USERNAME = UPPER(SESSION_USER))");

const QString TCF_PesagemDesossaDetalhe::SqlNumeroCarcaca = QStringLiteral(R"(SELECT COALESCE(MAX(NUMERO), 0) + 1 NUMERO
  FROM TERVA_PEC.PESAGEM_DESOSSA
 WHERE ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric))");

const QString TCF_PesagemDesossaDetalhe::SqlHabilitadoUE = QStringLiteral(R"(SELECT COALESCE(HABILITADO_UE, 0) HABILITADO_UE
  FROM TERVA_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

const QString TCF_PesagemDesossaDetalhe::SqlTaraFixa = QStringLiteral(R"(SELECT TARA_FIXA_DESOSSA, TARA_CARRETILHA, TARA_GANCHEIRA
  FROM TERVA_PCP.PARAMETROS
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

TCF_PesagemDesossaDetalhe::TCF_PesagemDesossaDetalhe(QWidget* parent) : TF_DetailGrid5(parent) {
  setObjectName(QStringLiteral("F_PesagemDesossaDetalhe"));
  setWindowTitle(QStringLiteral("Detalhes Entrada Produção"));
  resize(1280, 800);
  const QSqlDatabase db = DataBase();
  auto dataSet = [&](const QString& nome, const QString& sql) { return new TDataSet(nome, sql, this, db); };
  qryBalanca = dataSet(QStringLiteral("qryBalanca"), SqlBalancas);
  Q_Parametros = dataSet(QStringLiteral("Q_Parametros"), SqlParametros);
  Q_Funcionario = dataSet(QStringLiteral("Q_Funcionario"), SqlFuncionario);
  ComDataPacketBalanca = new TPacoteDados(this);
  ComDataPacketBalanca->setObjectName(QStringLiteral("ComDataPacketBalanca"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(3000);

  CriaBarra();
  auto* corpo = new QVBoxLayout(Corpo());
  corpo->setContentsMargins(6, 6, 6, 6);
  corpo->addWidget(CriaCabecalho());
  auto* meio = new QHBoxLayout;
  meio->addWidget(CriaPainelEntrada());
  meio->addWidget(CriaPainelPeso(), 1);
  corpo->addLayout(meio);
  Panel_Etiqueta = new QFrame(Corpo());
  Panel_Etiqueta->setObjectName(QStringLiteral("Panel_Etiqueta"));
  corpo->addWidget(Panel_Etiqueta);
  pnlMensagem = new QLabel(Corpo());
  pnlMensagem->setObjectName(QStringLiteral("pnlMensagem"));
  pnlMensagem->setStyleSheet(QStringLiteral("background: #FFFF80; font: bold 14pt;"));
  corpo->addWidget(pnlMensagem);
  DBGrid1 = new QTableView(Corpo());
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  corpo->addWidget(DBGrid1, 1);
}

void TCF_PesagemDesossaDetalhe::CriaBarra() {
  // Weighings are written only by the confirmation: the template's record
  // cycle has no place here.
  B_Novo->hide();
  B_Grava->hide();
  auto botao = [this](const char* nome, const QString& texto) {
    return AdicionaBotao(QString::fromLatin1(nome), texto, QString());
  };
  SpeedButton10 = botao("SpeedButton10", kAbrir);
  btnProduto = botao("btnProduto", QStringLiteral("F2-P&roduto"));
  btnEspecie = botao("btnEspecie", QStringLiteral("F3-&Espécie"));
  btnTipificacao = botao("btnTipificacao", QStringLiteral("F4-&Tipif."));
  B_Confirma = botao("B_Confirma", QStringLiteral("F5 - &Confirma"));
  btnQualidade = botao("btnQualidade", QStringLiteral("F6-&Qual."));
  btnPeso = botao("btnPeso", QStringLiteral("F7-Pe&so"));
  SpeedButton4 = botao("SpeedButton4", QStringLiteral("F8-&Gancheira"));
  btnTara = botao("btnTara", QStringLiteral("F9-&Tara"));
  btnEstornoEtiqueta = botao("btnEstornoEtiqueta", QStringLiteral("Alt+F10-Et&iq."));
  btnUltima = botao("btnUltima", QStringLiteral("F10-&Ultima"));
  btnLote = botao("btnLote", QStringLiteral("F11-&Lote"));
  btnOp = botao("btnOp", QStringLiteral("OP"));
  btnRetornarMateriaPrima = botao("btnRetornarMateriaPrima", QStringLiteral("Retornar M.P."));
  pnlParar = new QFrame(ToolBar1);
  pnlParar->setObjectName(QStringLiteral("pnlParar"));
  pnlParar->setStyleSheet(QStringLiteral("#pnlParar { background: #CC0000; }"));
  auto* parar = new QHBoxLayout(pnlParar);
  parar->setContentsMargins(2, 2, 2, 2);
  b_parar = new QToolButton(pnlParar);
  b_parar->setObjectName(QStringLiteral("b_parar"));
  b_parar->setText(QStringLiteral("Alt+F12-Parar"));
  b_parar->setStyleSheet(QStringLiteral("QToolButton { background: #CC0000; color: white; font-weight: bold; }"));
  parar->addWidget(b_parar);
  InsereNaBarra(pnlParar);
}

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
  Edit1->setReadOnly(true);
  g->addWidget(Edit1, 2, 1);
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
    c->setParent(pnlDadosEspecie);
    especie->addWidget(c, 1);
  }
  g->addWidget(pnlDadosEspecie, 2, 2, 1, 5);
  g->addWidget(rotulo("lblEndereco", QStringLiteral("Endereço")), 3, 0);
  DBLookupComboBox4 = combo("DBLookupComboBox4");
  g->addWidget(DBLookupComboBox4, 3, 1);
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
  cxRadioGroup1 = new QButtonGroup(this);
  cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
  auto* formas = new QVBoxLayout(gbFormaEntrada);
  const QStringList itens = {QStringLiteral("Balança"), QStringLiteral("Manual"), QStringLiteral("Leitor"),
                             QStringLiteral("Leitor e Balança")};
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], gbFormaEntrada);
    r->setObjectName(QStringLiteral("rbFormaEntrada%1").arg(i));
    cxRadioGroup1->addButton(r, i);
    formas->addWidget(r);
  }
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
  b_Liga = caixa("b_Liga", QStringLiteral("Balança ligada"));
  CheckBox1 = caixa("CheckBox1", QStringLiteral("&Pesagem Automática"));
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
    e->SetDecimals(3);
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
  SpinGancheira->setRange(1, 12);
  taras->addWidget(Label25, 0, 0);
  taras->addWidget(NumEdit1, 0, 1);
  taras->addWidget(new QLabel(QStringLiteral("Tara Gancheira"), Panel3), 1, 0);
  taras->addWidget(edtTaraGancheira, 1, 1);
  taras->addWidget(new QLabel(QStringLiteral("Tara Balancim"), Panel3), 2, 0);
  taras->addWidget(edtTaraBalancim, 2, 1);
  taras->addWidget(cbGancheira, 3, 0);
  taras->addWidget(SpinGancheira, 3, 1);
  v->addWidget(Panel3);
  v->addStretch(1);
  return painel;
}

QWidget* TCF_PesagemDesossaDetalhe::CriaPainelPeso() {
  Panel9 = new QFrame(Corpo());
  Panel9->setObjectName(QStringLiteral("Panel9"));
  Panel9->setStyleSheet(QStringLiteral("#Panel9 { background: #202020; }"));
  auto* g = new QGridLayout(Panel9);
  auto titulo = [this](const QString& texto) {
    auto* l = new QLabel(texto, Panel9);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: white; font: bold 16pt;"));
    return l;
  };
  auto peso = [this](const char* nome, const QString& cor, int pontos) {
    auto* l = new QLabel(QStringLiteral("0.000"), Panel9);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EstiloPeso(l, cor, pontos);
    return l;
  };
  Label8 = peso("Label8", QStringLiteral("white"), 40);
  Label19 = peso("Label19", QStringLiteral("#C0C0C0"), 40);
  Label22 = peso("Label22", kVerde, 72);
  g->addWidget(titulo(QStringLiteral("Bruto")), 0, 0);
  g->addWidget(titulo(QStringLiteral("Tara")), 0, 1);
  g->addWidget(Label8, 1, 0);
  g->addWidget(Label19, 1, 1);
  g->addWidget(titulo(QStringLiteral("Líquido")), 2, 0, 1, 2);
  g->addWidget(Label22, 3, 0, 1, 2);
  auto* gravar = new QHBoxLayout;
  auto* rotulo = titulo(QStringLiteral("Peso"));
  Edit2 = new TNumEdit(Panel9);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->SetDecimals(3);
  Edit2->setStyleSheet(QStringLiteral("font: bold 22pt;"));
  lblAguardandoPesagem = titulo(QStringLiteral("Aguardando Pesagem ..."));
  lblAguardandoPesagem->setObjectName(QStringLiteral("lblAguardandoPesagem"));
  lblAguardandoPesagem->setStyleSheet(QStringLiteral("color: yellow; font: bold 16pt;"));
  gravar->addWidget(rotulo);
  gravar->addWidget(Edit2, 1);
  gravar->addWidget(lblAguardandoPesagem);
  g->addLayout(gravar, 4, 0, 1, 2);
  Label28 = titulo(QStringLiteral("Peso Confirmado!"));
  Label28->setObjectName(QStringLiteral("Label28"));
  Label28->setStyleSheet(QStringLiteral("background: #00A000; color: white; font: bold 28pt;"));
  g->addWidget(Label28, 5, 0, 1, 2);
  return Panel9;
}

// ---------------------------------------------------------------------------

TF_PesagemDesossaDetalhe::TF_PesagemDesossaDetalhe(QWidget* parent) : TCF_PesagemDesossaDetalhe(parent) {
  AjustaSeparadores();
  vUltimoCodigoBarraConfirmado.clear();
  PastaTemp = PastaConfiguracao();
  objBalanca = new TBalanca;
  Label8->setText(QStringLiteral("0"));
  id_tabela_pcp_tendal = 0;
  connect(SpeedButton10, &QToolButton::clicked, this, &TF_PesagemDesossaDetalhe::SpeedButton10Click);
  connect(B_Confirma, &QToolButton::clicked, this, [this] { B_ConfirmaClick(B_Confirma); });
  connect(Timer1, &QTimer::timeout, this, &TF_PesagemDesossaDetalhe::Timer1Timer);
  connect(cmbBalanca, &QComboBox::activated, this, [this](int i) {
    qryBalanca->VaiPara(i);
    cmbBalancaClick();
  });
  connect(cxRadioGroup1, &QButtonGroup::idClicked, this, [this] { cxRadioGroup1Click(); });
  connect(ComDataPacketBalanca, &TPacoteDados::Pacote, this, &TF_PesagemDesossaDetalhe::ComDataPacketBalancaPacket);
  connect(b_Liga, &QCheckBox::toggled, this, [this](bool ligado) { ligado ? b_LigaOn() : b_LigaOff(); });
  connect(b_parar, &QToolButton::clicked, this, [this] { FormKeyDown(Qt::Key_F12, Qt::AltModifier); });
}

TF_PesagemDesossaDetalhe::~TF_PesagemDesossaDetalhe() {
  delete objBalanca;
  objBalanca = nullptr;
  FechaBalancas();
}

TF_PesagemDesossa& TF_PesagemDesossaDetalhe::Lista() const {
  if (!F_PesagemDesossa) throw ETerva(QStringLiteral("A lista de Entrada Produção não está aberta."));
  return *F_PesagemDesossa;
}

QVariant TF_PesagemDesossaDetalhe::Linha_(const char* campo) const {
  return Lista().Q_Linha->Valor(QString::fromLatin1(campo));
}

QVariant TF_PesagemDesossaDetalhe::Ordem(const char* campo) const {
  return Lista().Q_PesagemDesossa->Valor(QString::fromLatin1(campo));
}

QVariant TF_PesagemDesossaDetalhe::Empresa() const { return Linha_("CODIGO_EMPRESA"); }

bool TF_PesagemDesossaDetalhe::Funcionario(const char* campo) const {
  return Q_Funcionario->TemRegistro() && Q_Funcionario->Valor(QString::fromLatin1(campo)).toInt() == 1;
}

void TF_PesagemDesossaDetalhe::AjustaSeparadores() {
  // "." decimal and "," thousands for this screen's own fields only; the
  // process locale belongs to the host.
  setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TF_PesagemDesossaDetalhe::TocarSom(int Tipo) { ::TocaSom(Tipo == 0 ? TSom::Ok : TSom::Erro); }

double TF_PesagemDesossaDetalhe::TaraTotal() const {
  return NumEdit1->Value() + edtTaraGancheira->Value() + vTaraTotalRecipiente + edtTaraBalancim->Value();
}

TFormaEntrada TF_PesagemDesossaDetalhe::FormaEntrada() const {
  const int id = cxRadioGroup1->checkedId();
  return id < 0 ? feBalanca : TFormaEntrada(id);
}

void TF_PesagemDesossaDetalhe::DefineFormaEntrada(TFormaEntrada forma) { cxRadioGroup1->button(forma)->setChecked(true); }

bool TF_PesagemDesossaDetalhe::ModoBalanca() const {
  return FormaEntrada() == feBalanca || FormaEntrada() == feLeitorBalanca;
}

bool TF_PesagemDesossaDetalhe::ModoLeitor() const {
  return FormaEntrada() == feLeitor || FormaEntrada() == feLeitorBalanca;
}

// ---- Set-up ---------------------------------------------------------------

void TF_PesagemDesossaDetalhe::FormShow() {
  TF_DetailGrid5::FormShow();
  TF_PesagemDesossa& lista = Lista();
  setWindowState(windowState() | Qt::WindowMaximized);
  vTaraCarretilha = 0;
  utiliza_rfid = false;
  btnOp->hide();
  ValidandoPallet = vLendoPallet = false;

  const bool controlaTerminal = lista.Q_Parametros->TemRegistro() &&
                                lista.Q_Parametros->Valor(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL")).toInt() != 0;
  lblTerminal->setVisible(controlaTerminal);
  txtTerminal->setVisible(controlaTerminal);
  txtTerminal->setText(lista.AliasTerminal);
  Label28->hide();
  Timer1->stop();
  Panel_Etiqueta->hide();
  codigoProdutoOld = 0;

  versaoControleEstoque = BuscaConfig("VERSAO_CONTROLE_ESTOQUE").toInt();
  vTaraBalancim = 0;
  v_apuracao_quantidade_expedida = 0;
  v_tipo_classificacao = QStringLiteral("CSO");
  utiliza_rendimento = BuscaConfig("coalesce(utiliza_rendimento,0)").toInt();
  exigeMateriaPrimaOP = ParametroProducao("EXIGE_PRODUTO_MATERIA_PRIMA_OP").toInt();
  utiliza_controle_producao = ParametroProducao("UTILIZA_CONTROLE_PRODUCAO").toInt();

  nomeTerminal = NomeTerminal();
  qryBalanca->Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa()).Bind(QStringLiteral("ESTACAO"), lista.NomeTerminal);
  qryBalanca->Open();
  {
    const QSignalBlocker bloqueio(cmbBalanca);
    cmbBalanca->clear();
    const int descricao = qryBalanca->IndiceCampo(QStringLiteral("DESCRICAO_BALANCA"));
    for (int i = 0; i < qryBalanca->Linhas(); ++i) cmbBalanca->addItem(qryBalanca->ValorNaLinha(i, descricao).toString());
    cmbBalanca->setCurrentIndex(qryBalanca->Linhas() > 0 ? 0 : -1);
  }
  AjustaListaBalancas();
  parametroPeriferico = CarregaParametrizacaoPeriferico(
      Empresa().toInt(), lista.NomeTerminal,
      qryBalanca->TemRegistro() ? qryBalanca->Valor(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt() : 0);
  ComDataPacketBalanca->DefineDelimitadores(TextoDelimitador(parametroPeriferico.CaracterInicio),
                                            TextoDelimitador(parametroPeriferico.CaracterFim));
  CriaListaBalancas();

  Q_Parametros->Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
  Q_Parametros->Open();
  const QVariant etqQuarteio = BuscaConfig("imprimir_etq_quarteio");
  ProcessoEtiqueta = etqQuarteio.isNull() || etqQuarteio.toInt() != 0;
  Q_Funcionario->Open();

  AplicaFormaEntradaInicial();
  AplicaPermissoes();

  if (Q_Parametros->TemRegistro() && !Q_Parametros->Valor(QStringLiteral("PECAS_MAXIMA_GANCHEIRA")).isNull())
    SpinGancheira->setMaximum(Q_Parametros->Valor(QStringLiteral("PECAS_MAXIMA_GANCHEIRA")).toInt());
  Usuario_conectado = RetornaUsuario();
  AtualizouOrdem = false;
  SpeedButton10->setEnabled(false);

  NumEdit1->SetValue(3.3);
  edtTaraGancheira->SetValue(0);
  tara_carretilha_produto = NumEdit1->Value();
  tara_gancheira_produto = edtTaraGancheira->Value();
  CarregaTaraFixa();

  Label8->setText(QStringLiteral("0.0"));
  Label19->setText(QLatin1Char('-') + Peso3(TaraTotal()));
  Label22->setText(QLatin1Char('-') + Peso3(TaraTotal()));
  B_Confirma->setEnabled(false);

  arquivo_balanca = BuscaConfig("arquivo_balanca_desossa").toString();
  AtualizaNumeroCarcaca();
  Edit1->setText(QString::number(numero_carcaca, 'f', 0));

  const bool rendimento = utiliza_rendimento == 1;
  Edit4->setEnabled(rendimento);
  SpeedButton12->setEnabled(rendimento);
  btnLote->setEnabled(rendimento);
  (rendimento ? static_cast<QWidget*>(Edit4) : Edit3)->setFocus();
  if (Ordem("NUMERO_LOTE").toDouble() != 0) {
    Edit4->setText(Ordem("NUMERO_LOTE").toString());
    Label16->setText(Ordem("DESCRICAO_LOTE").toString());
    id_parametro_lote = Ordem("ID_PARAMETRO_LOTE").toDouble();
  }
  btnUltima->setEnabled(numero_carcaca > 1);

  habilitadoUE = verifica_habilitado_ue();
  cxRadioGroup1Click();

  if (versaoControleEstoque == 2) {
    gbFormaEntrada->hide();
    Edit4->setReadOnly(true);
    SpeedButton12->setEnabled(false);
  }
  pnlMensagem->hide();
  txtOrdemProducao->setText(Ordem("ID_TABELA_PCP").toString());
  cmbOrdemProducao->clear();
  cmbOrdemProducao->addItem(Ordem("CODIGO_PRODUTO").toString() + QStringLiteral(" - ") +
                            Ordem("DESCRICAO_PRODUTO").toString());
  const bool retorno = Linha_("UTILIZA_RETORNO_MATERIA_PRIMA").toInt() == 1;
  btnRetornarMateriaPrima->setVisible(retorno);
  btnRetornarMateriaPrima->setEnabled(retorno);
  pnlParar->setVisible(lista.Q_Parametros->TemRegistro() &&
                       lista.Q_Parametros->Valor(QStringLiteral("UTILIZA_CONTROLE_PARADAS")).toInt() == 1);
  pnlDadosEspecie->setVisible(Ordem("ORIGEM").toString() != QLatin1String("I"));
}

void TF_PesagemDesossaDetalhe::AplicaFormaEntradaInicial() {
  const QString padrao = Linha_("FORMA_ENTRADA_PADRAO").toString();
  const bool abate = !Ordem("DATA_ABATE").isNull();
  TFormaEntrada forma = feBalanca;
  if (padrao == QLatin1String("L"))
    forma = feLeitor;
  else if (padrao == QLatin1String("A"))
    forma = feLeitorBalanca;
  else if (padrao == QLatin1String("M"))
    forma = feManual;
  if (abate && (forma == feBalanca || forma == feManual)) forma = feLeitor;
  DefineFormaEntrada(forma);
}

void TF_PesagemDesossaDetalhe::AplicaPermissoes() {
  const bool manual = Funcionario("PERMITE_PESAGEM_DESOSSA_MANUAL") && Funcionario("PESAGEM_DESOSSA_MANUAL");
  cxRadioGroup1->button(feManual)->setEnabled(manual);
  if (!manual && FormaEntrada() == feManual) DefineFormaEntrada(feBalanca);
  const bool automatica = Funcionario("PERMITIR_PESAGEM_DESOSSA_AUT") && parametroPeriferico.protocoloBalancaPrix != 1;
  CheckBox1->setVisible(automatica);
  CheckBox1->setChecked(automatica);
}

void TF_PesagemDesossaDetalhe::CarregaTaraFixa() {
  tara_fixa = false;
  TQuery q(SqlTaraFixa);
  q.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
  if (q.Open() && q.Value(QStringLiteral("TARA_FIXA_DESOSSA")).toInt() == 1) {
    NumEdit1->SetValue(q.Value(QStringLiteral("TARA_CARRETILHA")).toDouble());
    edtTaraGancheira->SetValue(q.Value(QStringLiteral("TARA_GANCHEIRA")).toDouble());
    NumEdit1->setEnabled(false);
    edtTaraGancheira->setEnabled(false);
    tara_fixa = true;
  } else {
    NumEdit1->setEnabled(true);
    edtTaraGancheira->setEnabled(true);
  }
  tara_carretilha_produto = NumEdit1->Value();
  tara_gancheira_produto = edtTaraGancheira->Value();
}

QVariant TF_PesagemDesossaDetalhe::ParametroProducao(const char* coluna) {
  try {
    TSavepoint ponto;
    TQuery q(QStringLiteral("SELECT %1 FROM TERVA_PCP.PARAMETROS WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)")
                 .arg(QLatin1String(coluna)));
    q.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
    const QVariant valor = q.Open() && !q.Value(0).isNull() ? q.Value(0) : QVariant(0);
    ponto.Libera();
    return valor;
  } catch (const EBancoDados&) {
    return 0;
  }
}

void TF_PesagemDesossaDetalhe::AtualizaNumeroCarcaca() {
  TQuery q(SqlNumeroCarcaca);
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), Ordem("ID_ORDEM_PRODUCAO"));
  numero_carcaca = q.Open() ? q.Value(0).toDouble() : 1;
}

bool TF_PesagemDesossaDetalhe::verifica_habilitado_ue() {
  TQuery q(SqlHabilitadoUE);
  q.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
  return q.Open() && q.Value(0).toInt() == 1;
}

QString TF_PesagemDesossaDetalhe::ValidaConfiguracao() const {
  const bool balanca = ModoBalanca();
  if (parametroPeriferico.balancaComunicacao == QLatin1String("S") && parametroPeriferico.PortaComunicacao.isEmpty() &&
      balanca && parametroPeriferico.TerminalSemPortaSerial == 0)
    return QStringLiteral(". É necessário configurar a porta da Balança em Parâmetros de Produção!!");
  if (parametroPeriferico.balancaComunicacao == QLatin1String("I") && parametroPeriferico.balancaIP.isEmpty() && balanca)
    return QStringLiteral(". É necessário configurar o IP da Balança em Parâmetros de Produção!!");
  if (parametroPeriferico.PortaComunicacaoLeitor.isEmpty() && ModoLeitor() &&
      parametroPeriferico.TipoLeitor != QLatin1String("L"))
    return QStringLiteral(". É necessário configurar a porta do Leitor em Parâmetros de Produção!!");
  return {};
}

void TF_PesagemDesossaDetalhe::cxRadioGroup1Click() {
  AjustaListaBalancas();
  if (cmbBalanca->isVisibleTo(this)) cmbBalancaClick();
  const TFormaEntrada forma = FormaEntrada();
  const QString erro = ValidaConfiguracao();
  if (!erro.isEmpty()) {
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("Terminal: ") + nomeTerminal + erro);
    return;
  }
  Panel_Etiqueta->hide();
  CheckBox2->setChecked(false);
  verifica_forma_entrada = forma != feManual;
  Panel3->setVisible(ModoBalanca());
  cbGancheira->setEnabled(ModoBalanca());
  if (!cbGancheira->isEnabled()) cbGancheira->setChecked(false);
  if (forma == feLeitor) {
    Panel_Etiqueta->show();
    CheckBox1->setEnabled(false);
    SpeedButton10->setEnabled(false);
    Pesando = false;
    Edit2->setReadOnly(true);
    Panel9->hide();
    b_Liga->setEnabled(false);
    b_Liga->setChecked(false);
  } else {
    if (ModoBalanca()) {
      b_Liga->setVisible(!arquivo_balanca.isEmpty());
      if (arquivo_balanca.isEmpty() && qryBalanca->Linhas() > 0) {
        qryBalanca->VaiPara(0);
        cmbBalanca->setCurrentIndex(0);
        CarregaBalancaSelecionada();
      }
      Pesando = false;
    }
    if (forma == feLeitorBalanca) Panel_Etiqueta->show();
    SpeedButton10->setEnabled(forma == feBalanca);
    if (forma == feManual) {
      Panel9->hide();
      SpeedButton10->setEnabled(true);
      SpeedButton10->setText(kAbrir);
      SpeedButton10Click();
      cbGancheira->setChecked(false);
    } else {
      Panel9->show();
      SpeedButton10->setText(kEncerrar);
      SpeedButton10Click();
      Edit2->setReadOnly(true);
    }
    const bool taraEditavel = ModoBalanca() && !tara_fixa;
    Label25->setEnabled(taraEditavel);
    NumEdit1->setEnabled(taraEditavel);
    edtTaraGancheira->setEnabled(taraEditavel);
  }
  if (ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
    CheckBox2->setChecked(true);
    CheckBox2->hide();
    Panel_Etiqueta->show();
  }
  if (forma == feManual)
    B_Confirma->setEnabled(true);
  else
    HabilitaConfirmaSemBalanca();
  Nova_Pesagem = true;
}

// ---- Keys -----------------------------------------------------------------

void TF_PesagemDesossaDetalhe::keyPressEvent(QKeyEvent* evento) {
  const TAcaoTecla acao =
      AcaoTeclaDetalhe(evento->key(), evento->modifiers(), Lista().Q_PesagemDesossa->TemRegistro()
                                                               ? Ordem("SITUACAO").toString()
                                                               : QString());
  if (acao == TAcaoTecla::Nenhuma && evento->key() >= Qt::Key_F1 && evento->key() <= Qt::Key_F12) {
    evento->accept();
    return;
  }
  if (acao != TAcaoTecla::Nenhuma) {
    FormKeyDown(evento->key(), evento->modifiers());
    evento->accept();
    return;
  }
  TCF_PesagemDesossaDetalhe::keyPressEvent(evento);
}

void TF_PesagemDesossaDetalhe::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
  const TAcaoTecla acao = AcaoTeclaDetalhe(tecla, modificadores, Ordem("SITUACAO").toString());
  if (AcaoDesligaBalanca(acao)) {
    b_Liga->setChecked(false);
    SpeedButton10->setText(kAbrir);
    SpeedButton10->setStyleSheet(QStringLiteral("color: %1;").arg(kVerde));
  }
  switch (acao) {
    case TAcaoTecla::FocaLote:
    case TAcaoTecla::Lote: Edit4->setFocus(); break;
    case TAcaoTecla::FocaProduto:
    case TAcaoTecla::Produto: Edit3->setFocus(); break;
    case TAcaoTecla::AbreFecha: SpeedButton10Click(); break;
    case TAcaoTecla::Especie: DBLookupComboBox1->setFocus(); break;
    case TAcaoTecla::Tipificacao: DBLookupComboBox2->setFocus(); break;
    case TAcaoTecla::Confirma:
      if (B_Confirma->isEnabled()) B_ConfirmaClick(B_Confirma);
      break;
    case TAcaoTecla::Qualidade: DBLookupComboBox3->setFocus(); break;
    case TAcaoTecla::Peso: Edit2->setFocus(); break;
    case TAcaoTecla::Tara:
      if (!tara_fixa) NumEdit1->setFocus();
      break;
    case TAcaoTecla::Manual: CheckBox2->setChecked(!CheckBox2->isChecked()); break;
    case TAcaoTecla::Parar:
      if (pnlParar->isVisibleTo(this) && b_parar->isVisibleTo(this)) {
        if (Pesando) {
          SpeedButton10->setText(kEncerrar);
          SpeedButton10Click();
        }
        Lista().ControleParadaProducao()->setIdTabelaPCP(Ordem("ID_TABELA_PCP").toDouble());
        Lista().ControleParadaProducao()->ativaParadaProducao();
      }
      break;
    default: break;
  }
}

// ---- Scale connection -----------------------------------------------------

void TF_PesagemDesossaDetalhe::AjustaListaBalancas() {
  const bool visivel = ModoBalanca();
  cmbBalanca->setVisible(visivel);
  lblBalanca->setVisible(visivel);
  const bool unica = qryBalanca->Linhas() == 1;
  cmbBalanca->setEnabled(!unica);
  cmbBalanca->setStyleSheet(unica ? QStringLiteral("QComboBox { background: #D4D0C8; }") : QString());
}

void TF_PesagemDesossaDetalhe::CriaListaBalancas() {
  QList<int> itens;
  {
    TQuery portas(SqlPortasBalanca);
    portas.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa()).Bind(QStringLiteral("ESTACAO"), Lista().NomeTerminal);
    portas.Exec();
    while (portas.Next()) itens << portas.Value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt();
  }
  for (int id : std::as_const(itens)) {
    const TParametrizacaoPeriferico item =
        CarregaParametrizacaoPeriferico(Empresa().toInt(), Lista().NomeTerminal, id);
    if (item.balancaComunicacao == QLatin1String("I")) {
      auto* cliente = new QTcpSocket(this);
      cliente->setObjectName(QStringLiteral("ssClientBalanca"));
      connect(cliente, &QTcpSocket::readyRead, this, [this, cliente] {
        if (cliente == ssClientBalanca) ssClientBalancaRead();
      });
      FListaDeBalanca.append(cliente);
    } else {
      auto* porta = new QSerialPort(this);
      porta->setObjectName(QStringLiteral("ComPortBalanca"));
      porta->setBaudRate(4800);
      porta->setDataBits(QSerialPort::Data7);
      porta->setParity(QSerialPort::EvenParity);
      porta->setStopBits(QSerialPort::TwoStop);
      FListaDeBalanca.append(porta);
    }
  }
  if (itens.isEmpty())
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
}

QObject* TF_PesagemDesossaDetalhe::BalancaDaLista(int Index) const { return FListaDeBalanca.value(Index, nullptr); }

void TF_PesagemDesossaDetalhe::CarregaBalancaSelecionada() {
  ComDataPacketBalanca->Liga(nullptr);
  parametroPeriferico = CarregaParametrizacaoPeriferico(
      Empresa().toInt(), Lista().NomeTerminal, qryBalanca->Valor(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
  if (parametroPeriferico.TerminalSemPortaSerial != 0) return;
  if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G")) ConfiguraObjetoBalanca();
  ConectaBalanca(parametroPeriferico);
}

void TF_PesagemDesossaDetalhe::cmbBalancaClick() {
  if (!qryBalanca->TemRegistro()) return;
  CarregaBalancaSelecionada();
  if (parametroPeriferico.TerminalSemPortaSerial != 0) return;
  if (parametroPeriferico.protocoloBalancaPrix == 1) {
    lblAguardandoPesagem->show();
    CheckBox1->setChecked(false);
    CheckBox1->hide();
  } else if (Funcionario("PERMITIR_PESAGEM_DESOSSA_AUT")) {
    CheckBox1->show();
    CheckBox1->setChecked(true);
    lblAguardandoPesagem->hide();
  }
}

void TF_PesagemDesossaDetalhe::ConfiguraObjetoBalanca() {
  objBalanca->PosicaoCaracterEstabilizacao = parametroPeriferico.PosicoesInicioEstab;
  objBalanca->CaracterPesoEstavel = parametroPeriferico.CaracterEstab;
  objBalanca->PosicaoInicioPeso = parametroPeriferico.PosicoesInicioPeso;
  objBalanca->TamanhoPeso = parametroPeriferico.TamanhoString;
  objBalanca->CasasDecimaisPeso = parametroPeriferico.NumeroDecimais;
  objBalanca->UtilizaEstabilizacaoBalanca = parametroPeriferico.UtilizaEstabilizacaoBalanca;
  objBalanca->QuantidadeVerificacoesPeso = parametroPeriferico.QuantidadeVerificacaoPeso;
  objBalanca->UtilizaProtocoloPrt1 = parametroPeriferico.protocoloBalancaPrix == 1;
}

void TF_PesagemDesossaDetalhe::ConectaBalanca(const TParametrizacaoPeriferico& parametros) {
  const int indice = qryBalanca->Valor(QStringLiteral("INDICE")).toInt();
  if (parametros.balancaComunicacao == QLatin1String("I")) {
    auto* cliente = qobject_cast<QTcpSocket*>(BalancaDaLista(indice));
    if (!cliente || cliente->state() == QAbstractSocket::ConnectedState) {
      ssClientBalanca = cliente;
      return;
    }
    if (ComPortBalanca) FechaPorta(ComPortBalanca);
    ssClientBalanca = cliente;
    if (AbrePortaBalanca(cliente, parametros)) AguardaConexaoBalanca(*cliente);
    return;
  }
  if (ssClientBalanca) FechaPorta(ssClientBalanca);
  ssClientBalanca = nullptr;
  ComPortBalanca = qobject_cast<QSerialPort*>(BalancaDaLista(indice));
  if (!ComPortBalanca) return;
  ComDataPacketBalanca->DefineDelimitadores(TextoDelimitador(parametros.CaracterInicio),
                                            TextoDelimitador(parametros.CaracterFim));
  ComDataPacketBalanca->Liga(ComPortBalanca);
  AbrePortaBalanca(ComPortBalanca, parametros);
  DetectaPortaSerialBalanca(parametros, *ComPortBalanca);
}

void TF_PesagemDesossaDetalhe::FechaBalancas() {
  ComDataPacketBalanca->Liga(nullptr);
  for (QObject* conexao : std::as_const(FListaDeBalanca)) {
    FechaPorta(conexao);
    delete conexao;
  }
  FListaDeBalanca.clear();
}

void TF_PesagemDesossaDetalhe::closeEvent(QCloseEvent* evento) {
  TCF_PesagemDesossaDetalhe::closeEvent(evento);
  if (evento->isAccepted()) FechaBalancas();
}

// ---- Receiving --------------------------------------------------------------

void TF_PesagemDesossaDetalhe::ComDataPacketBalancaPacket(const QString& pacote) {
  AjustaSeparadores();
  if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
    LeituraGenerica(pacote);
  else
    LeituraFixa(pacote);
  if (parametroPeriferico.protocoloBalancaPrix == 1) B_ConfirmaClick(ComDataPacketBalanca);
}

void TF_PesagemDesossaDetalhe::ssClientBalancaRead() {
  if (!ssClientBalanca) return;
  const QString texto = QString::fromLatin1(ssClientBalanca->readAll());
  if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
    LeituraGenerica(texto);
  else
    LeituraFixa(texto);
}

void TF_PesagemDesossaDetalhe::HabilitaConfirmaSemBalanca() {
  B_Confirma->setEnabled(ChkPesagemManual->isChecked() || parametroPeriferico.protocoloBalancaPrix == 1);
}

void TF_PesagemDesossaDetalhe::MostraPeso(double bruto, double liquido) {
  Label8->setText(Peso3(bruto));
  Label22->setText(Peso3(liquido));
}

void TF_PesagemDesossaDetalhe::LiberaConfirmacaoAutomatica() {
  Edit2->SetValue(Peso_Gravar);
  B_Confirma->setEnabled(true);
  if (CheckBox1->isChecked()) {
    B_ConfirmaClick(B_Confirma);
  } else if (CheckBox2->isChecked() && ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
    leitor_usb = true;
  }
  CheckBox2->setChecked(leitor_usb);
}

void TF_PesagemDesossaDetalhe::LeituraGenerica(const QString& vString) {
  try {
    if (parametroPeriferico.TempoEspera > 0) QThread::msleep(parametroPeriferico.TempoEspera);
    objBalanca->processarString(vString);
    const double p = objBalanca->Peso;
    if (!Pesando) {
      const double q = p - (edtTaraBalancim->Value() + NumEdit1->Value() + edtTaraGancheira->Value());
      if (!Nova_Pesagem && q <= PesoMinimoBalanca) Nova_Pesagem = true;
      return;
    }
    if (objBalanca->PesoEstavel) {
      double tara = 0;
      LeReal(Label19->text(), tara);
      const double q = p - std::abs(tara);
      MostraPeso(p, q);
      EstiloPeso(Label22, q < 0 ? kVermelho : kVerde, 72);
      Label22->repaint();
      if (p <= 0) return;
      Peso_Gravar = q;
      if (Nova_Pesagem && q > 0)
        LiberaConfirmacaoAutomatica();
      else
        HabilitaConfirmaSemBalanca();
      return;
    }
    const double t = NumEdit1->Value() + edtTaraGancheira->Value() + vTaraTotalRecipiente;
    const double q = p - (edtTaraBalancim->Value() + t);
    MostraPeso(p, q);
    EstiloPeso(Label22, p >= PesoMinimoBalanca ? kAmarelo : kVermelho, 72);
    Label22->repaint();
    if (!Nova_Pesagem && (q <= 1 || q <= PesoMinimoBalanca)) Nova_Pesagem = true;
    HabilitaConfirmaSemBalanca();
  } catch (const std::exception& e) {
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"),
                    QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") + QString::fromUtf8(e.what()));
    Nova_Pesagem = false;
  }
}

void TF_PesagemDesossaDetalhe::ZeraComparacao() {
  contador = 0;
  nPeso1 = 1;
  nPeso2 = 2;
  nPeso3 = 3;
}

void TF_PesagemDesossaDetalhe::LeituraFixa(const QString& Str) {
  if (!Pesando) return;
  Linha = Str;
  const TDataSet& estacao = *Lista().Q_Parametro_Balanca;
  if (!estacao.TemRegistro()) return;
  auto campo = [&estacao](const char* nome) { return estacao.Valor(QString::fromLatin1(nome)); };
  TParametrosRotinaFixa rotina;
  rotina.Balanca = campo("NOME_MODELO_BALANCA").toString().isEmpty() ? campo("BALANCA").toString()
                                                                     : campo("NOME_MODELO_BALANCA").toString();
  rotina.InicioString = campo("INICIO_STRING").toInt();
  rotina.FimString = campo("FIM_STRING").toInt();
  rotina.PosicoesEstab = campo("POSICOES_ESTAB").toInt();
  rotina.PosicoesPeso = campo("POSICOES_PESO").toInt();
  rotina.TamanhoString = campo("TAMANHO_STRING").toInt();
  rotina.CaracterEstab = campo("CARACTER_ESTAB").toString();
  rotina.NumeroDecimais = int(Lista().numero_decimais);
  const TLeituraFixa leitura = AplicaRotinaFixa(rotina, Linha);
  if (!leitura.QuadroAceito) return;
  const double g = leitura.PesoValido ? leitura.Peso : 0;
  if (leitura.PesoValido) {
    MostraPeso(g, g - (NumEdit1->Value() + edtTaraGancheira->Value() + vTaraTotalRecipiente + edtTaraBalancim->Value()));
    EstiloPeso(Label22, g < PesoMinimoBalanca ? kVermelho : leitura.Estavel ? kVerde : kAmarelo, 72);
    Label22->repaint();
  }
  if (!leitura.Estavel) {
    HabilitaConfirmaSemBalanca();
    ZeraComparacao();
    Nova_Pesagem = true;
    return;
  }
  if (g < 1) {
    ZeraComparacao();
    Nova_Pesagem = true;
    HabilitaConfirmaSemBalanca();
  }
  double tara = 0;
  LeReal(Label19->text(), tara);
  const double liquido = g - std::abs(tara);
  if (g > 0) {
    Peso_Gravar = liquido;
    ++contador;
    if (contador == 1) nPeso1 = g;
    if (contador == 2) {
      nPeso2 = g;
      contador = 0;
    }
  }
  if (Nova_Pesagem && liquido > 0 && nPeso1 > 0 && nPeso1 == nPeso2)
    LiberaConfirmacaoAutomatica();
  else
    HabilitaConfirmaSemBalanca();
}

// ---- Switches and the weighing's open/close -----------------------------------

void TF_PesagemDesossaDetalhe::b_LigaOn() {
  if (!arquivo_balanca.isEmpty()) ZeraComparacao();
  Edit2->setFocus();
  HabilitaConfirmaSemBalanca();
  if (!arquivo_balanca.isEmpty() && QFile::exists(arquivo_balanca)) QFile::remove(arquivo_balanca);
}

void TF_PesagemDesossaDetalhe::b_LigaOff() {
  Edit2->setText(QLatin1Char('-') + Peso3(TaraTotal()));
  Label8->setText(Peso3(0));
  Label22->setText(Peso3(-TaraTotal()));
  EstiloPeso(Label22, kVermelho, 72);
  HabilitaConfirmaSemBalanca();
  Nova_Pesagem = false;
}

void TF_PesagemDesossaDetalhe::Timer1Timer() {
  Label28->hide();
  Timer1->stop();
}

void TF_PesagemDesossaDetalhe::SpeedButton10Click() {
  if (!SpeedButton10->isEnabled()) return;
  if (verifica_forma_entrada && utiliza_controle_producao.toInt() != 1 && Ordem("SITUACAO").toString() == QLatin1String("A")) {
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("Não é possível abrir Pesagem! Lote de Matéria-Prima já encerrado! "));
    for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(false);
    ToolBar1->setEnabled(true);
    B_Sair->setEnabled(true);
    return;
  }
  if (SpeedButton10->text() == kAbrir && ModoBalanca()) {
    b_Liga->setChecked(true);
    SpeedButton10->setText(kEncerrar);
    SpeedButton10->setStyleSheet(QStringLiteral("color: %1;").arg(kVermelho));
    Pesando = true;
    return;
  }
  b_Liga->setChecked(false);
  SpeedButton10->setText(kAbrir);
  SpeedButton10->setStyleSheet(QStringLiteral("color: %1;").arg(kVerde));
  Pesando = false;
  const bool gancheira = ModoBalanca() || (FormaEntrada() == feManual && Funcionario("PERMITE_PESAGEM_DESOSSA_MANUAL"));
  cbGancheira->setEnabled(gancheira);
  SpinGancheira->setEnabled(gancheira);
  if (FormaEntrada() == feManual || ChkPesagemManual->isChecked()) {
    Edit2->setReadOnly(false);
    B_Confirma->setEnabled(true);
    SpeedButton10->setEnabled(false);
    Edit2->setFocus();
    cbGancheira->setChecked(false);
  }
}

void TF_PesagemDesossaDetalhe::B_ConfirmaClick(QObject* sender) {
  const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
  if (prix && sender != ComDataPacketBalanca) {
    if (!Pesando) {
      TocarSom(1);
      MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("É Necessário abrir a pesagem! "));
      return;
    }
    Nova_Pesagem = true;
    Pesando = false;
    if (ComPortBalanca && ComPortBalanca->isOpen())
      ComPortBalanca->write(QByteArray(1, char(parametroPeriferico.ComandoLeituraPrix)));
    return;
  }
  // The gate checks, weight rules and the recording block come with the
  // confirmation itself; what the capture relies on is the cycle below.
  Nova_Pesagem = false;
  Label28->show();
  Timer1->start();
  emit PesagemConfirmada(Peso_Gravar);
}

// The weighing screen: its construction, the handlers it connects and its
// set-up on show. The other concerns have their own files:
//   TF_PesagemDesossaDetalheLayout.cpp       widgets and panels
//   TF_PesagemDesossaDetalheFormas.cpp       entry modes, F1, the file-fed switch
//   TF_PesagemDesossaDetalheCaptura.cpp      scale list, connections, readings
//   TF_PesagemDesossaDetalheConfirmacao.cpp  the confirmation
//   TF_PesagemDesossaDetalheTeclas.cpp       keys and toolbar clicks
//   TF_PesagemDesossaDetalheTotais.cpp       totals, the weighing grid, LimpaDados
//   TF_PesagemDesossaDetalheTaras.cpp        the mode switch and the tares
//   TF_PesagemDesossaDetalheSelecoes.cpp     product and lot choice
//   TCicloPesagem                            the weighing cycle, without widgets
#include "station/ValidacaoEtiqueta.h"
#include "station/TF_PesagemDesossaDetalhe.h"

#include <QDateEdit>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/Sons.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "host/Log.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "scale/U_RotinaBalanca.h"
#include "station/EstadoDispositivos.h"
#include "station/GravacaoPesagem.h"
#include "station/PinturaPeso.h"
#include "station/SqlPesagemDesossaDetalhe.h"

using namespace pintura_peso;
namespace sql = sql_pesagem_desossa_detalhe;

TF_PesagemDesossaDetalhe* F_PesagemDesossaDetalhe = nullptr;

namespace {
// How often the scale's silence is looked at: well inside any bound.
constexpr int kIntervaloVigiaMs = 100;
// How often the database is asked whether it is still there.
constexpr int kIntervaloVigiaBancoMs = 2000;
}  // namespace

TF_PesagemDesossaDetalhe::TF_PesagemDesossaDetalhe(const TContextoEstacao& contexto, QWidget* parent)
    : TCF_PesagemDesossaDetalhe(parent), contexto_(contexto) {
  AjustaSeparadores();
  PastaTemp = PastaConfiguracao();
  Label8->setText(QStringLiteral("0"));
  CriaTotais();
  CriaControlesTara();
  CriaControlesSelecao();
  ConectaEventos();
  ConectaBotoesDaBarra();
  CriaImpressora();
  PintaStatus(lblStatusImpressora, TextoStatusImpressora(false), true);
  PintaStatus(lblStatusBanco, TextoStatusBanco(TEstadoConexao::Conectado), true);
  vigiaBalanca = new QTimer(this);
  vigiaBalanca->setObjectName(QStringLiteral("vigiaBalanca"));
  vigiaBalanca->setInterval(kIntervaloVigiaMs);
  ConectaProtegido(vigiaBalanca, &QTimer::timeout, this, [this] { VigiaBalanca(); });
  vigiaBalanca->start();
  vigiaBanco = new QTimer(this);
  vigiaBanco->setObjectName(QStringLiteral("vigiaBanco"));
  vigiaBanco->setInterval(kIntervaloVigiaBancoMs);
  ConectaProtegido(vigiaBanco, &QTimer::timeout, this, [this] { VigiaBanco(); });
  vigiaBanco->start();
}

// The server may go away while the operator is between pieces: a short
// statement now and then finds out, and opens the connection again once
// the server is back, so the next piece is recorded without an error.
void TF_PesagemDesossaDetalhe::VigiaBanco() {
  if (confirmando_) return;
  QSqlDatabase db = DataBase();
  if (TransacaoAtiva(db)) return;
  try {
    TQuery(QStringLiteral("select /*vigia*/ 1"), db).Exec();
    PintaStatus(lblStatusBanco, TextoStatusBanco(TEstadoConexao::Conectado), true);
  } catch (const EConexaoPerdida&) {
    PintaStatus(lblStatusBanco, TextoStatusBanco(TEstadoConexao::Perdido), false);
  }
}

void TF_PesagemDesossaDetalhe::PintaStatus(QLabel* rotulo, const QString& texto, bool bom) {
  if (rotulo->text() == texto) return;
  rotulo->setText(texto);
  rotulo->setStyleSheet(QStringLiteral("font: bold 10pt; padding: 0px 8px; border: 1px solid #808080; %1")
                            .arg(bom ? QString() : QStringLiteral("background: %1; color: white;").arg(kVermelho)));
}

TF_PesagemDesossaDetalhe::~TF_PesagemDesossaDetalhe() {
  ComPortLeitor->disconnect(this);
  FechaBalancas();
  // Hiding the closing dialog takes the focus from the edit holding it: its
  // exit handler would then read members already gone.
  for (QWidget* w : findChildren<QWidget*>()) w->disconnect(this);
  // The grid's model reads the totals' dataset, a member that goes before the widgets.
  delete DBGrid1->model();
}

void TF_PesagemDesossaDetalhe::ConectaEventos() {
  ConectaProtegido(B_Confirma, &QToolButton::clicked, this, [this] { B_ConfirmaClick(); });
  ConectaProtegido(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  ConectaProtegido(cmbBalanca, &QComboBox::activated, this, [this](int i) {
    qryBalanca->VaiPara(i);
    cmbBalancaClick();
  });
  ConectaProtegido(cxRadioGroup1, &QButtonGroup::idClicked, this, [this](int id) {
    forma_ = TFormaEntrada(id);
    cxRadioGroup1Click();
  });
  ConectaProtegido(b_Liga, &QCheckBox::toggled, this, [this](bool ligado) { ligado ? b_LigaOn() : b_LigaOff(); });
  ConectaProtegido(CheckBox1, &QCheckBox::toggled, this, [this] { AtualizaChavesCaptura(); });
  ConectaProtegido(ChkPesagemManual, &QCheckBox::toggled, this, [this] { AtualizaChavesCaptura(); });
  ConectaTaras();
  ConectaSelecoes();
  ConectaLeitor();
}

// The order chosen, as the station's order list holds it: the combo shows
// and the screen records against the same row.
QVariant TF_PesagemDesossaDetalhe::Ordem(const char* campo) const {
  return Q_OrdemProducao->Valor(QString::fromLatin1(campo));
}

QVariant TF_PesagemDesossaDetalhe::Empresa() const { return contexto_.linha.codigoEmpresa; }

bool TF_PesagemDesossaDetalhe::Funcionario(const char* campo) const {
  return Q_Funcionario->TemRegistro() && Q_Funcionario->Valor(QString::fromLatin1(campo)).toInt() == 1;
}

void TF_PesagemDesossaDetalhe::AjustaSeparadores() {
  // "." decimal and "," thousands for this screen's own fields only; the
  // process locale belongs to the host.
  setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TF_PesagemDesossaDetalhe::TocarSom(int Tipo) { ::TocaSom(Tipo == 0 ? TSom::Ok : TSom::Erro); }

void TF_PesagemDesossaDetalhe::closeEvent(QCloseEvent* evento) {
  TCF_PesagemDesossaDetalhe::closeEvent(evento);
  if (evento->isAccepted()) {
    ComPortLeitor->Fecha();
    FechaBalancas();
  }
}

// ---- Set-up -------------------------------------------------------------------

void TF_PesagemDesossaDetalhe::FormShow() {
  TF_DetailGrid5::FormShow();
  AbreOrdens();
  setWindowState(windowState() | Qt::WindowMaximized);
  btnOp->hide();

  const bool controlaTerminal = contexto_.controlaProducaoTerminal != 0;
  lblTerminal->setVisible(controlaTerminal);
  txtTerminal->setVisible(controlaTerminal);
  txtTerminal->setText(contexto_.aliasTerminal);
  Label28->hide();
  Timer1->stop();
  MostraImpressora();
  Panel_Etiqueta->hide();
  codigoProdutoOld.clear();

  versaoControleEstoque = BuscaConfig("VERSAO_CONTROLE_ESTOQUE").toInt();
  utiliza_rendimento = BuscaConfig("coalesce(utiliza_rendimento,0)").toInt();
  exigeMateriaPrimaOP = ParametroProducao("EXIGE_PRODUTO_MATERIA_PRIMA_OP").toInt();
  utiliza_controle_producao = ParametroProducao("UTILIZA_CONTROLE_PRODUCAO").toInt();

  nomeTerminal = NomeTerminal();
  ResolveGravacoesPreparadas();
  qryBalanca->Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa()).Bind(QStringLiteral("ESTACAO"), contexto_.terminal);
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
      Empresa().toInt(), contexto_.terminal,
      qryBalanca->TemRegistro() ? qryBalanca->Valor(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt() : 0);
  CriaListaBalancas();

  for (TDataSet* parametros : {Q_Parametros, Q_ParametrosVendas, Q_ParametroNumeroEtiqueta}) {
    parametros->Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
    parametros->Open();
  }
  const QVariant etqQuarteio = BuscaConfig("imprimir_etq_quarteio");
  ProcessoEtiqueta = etqQuarteio.isNull() || etqQuarteio.toInt() != 0;
  AbreEnderecamento();
  Q_Funcionario->Open();

  AplicaFormaEntradaInicial();
  AplicaPermissoes();

  if (Q_Parametros->TemRegistro() && !Q_Parametros->Valor(QStringLiteral("PECAS_MAXIMA_GANCHEIRA")).isNull())
    SpinGancheira->setMaximum(Q_Parametros->Valor(QStringLiteral("PECAS_MAXIMA_GANCHEIRA")).toInt());
  Usuario_conectado = RetornaUsuario();
  HabilitaF1(false);

  tarasPesagem.NumEdit1 = 3.3;
  tarasPesagem.edtTaraGancheira = 0;
  CarregaTaraFixa();
  Label8->setText(QStringLiteral("0.0"));
  MostraTara();
  HabilitaConfirma(false);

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
  AbreGradePesagens();

  habilitadoUE = verifica_habilitado_ue();
  cxRadioGroup1Click();
  AplicaReclassificacao();

  pnlMensagem->hide();
  txtOrdemProducao->setText(Ordem("ID_TABELA_PCP").toString());
  AbreListasSelecao();
  const bool retorno = contexto_.linha.utilizaRetornoMateriaPrima == 1;
  btnRetornarMateriaPrima->setVisible(retorno);
  btnRetornarMateriaPrima->setEnabled(retorno);
  pnlParar->setVisible(contexto_.utilizaControleParadas);
  pnlDadosEspecie->setVisible(Ordem("ORIGEM").toString() != QLatin1String("I"));
}

// What this station (or a station that is gone) left prepared when it last
// ended is settled before the first weighing: a weighing whose label was
// printed stays, one whose label's fate is unknown stays with its label
// printed again on this station's printer, one that never printed goes.
void TF_PesagemDesossaDetalhe::ResolveGravacoesPreparadas() {
  try {
    for (const TGravacaoResolvida& r : TGravacaoPesagem::Recupera(DataBase(), nomeTerminal, PortaImpressora()))
      if (!r.erro.isEmpty())
        qCWarning(logPrint).noquote() << "second copy of" << r.gid << "not printed, tried again at the next start:" << r.erro;
  } catch (const std::exception& e) {
    // The server is away: the next start settles them.
    qCWarning(logDb).noquote() << "prepared recordings not resolved:" << e.what();
  }
}

void TF_PesagemDesossaDetalhe::AplicaFormaEntradaInicial() {
  const QString padrao = contexto_.linha.formaEntradaPadrao;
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
  automaticaPermitida_ = Funcionario("PERMITIR_PESAGEM_DESOSSA_AUT") && parametroPeriferico.protocoloBalancaPrix != 1;
  CheckBox1->setVisible(automaticaPermitida_);
  CheckBox1->setChecked(automaticaPermitida_);
}

// Reclassifying plants choose the product at the scale: the product edit
// opens and automatic weighing waits for the choice.
void TF_PesagemDesossaDetalhe::AplicaReclassificacao() {
  const bool reclassifica = contexto_.reclasProdutosEntrDesossa == 1;
  bool produtoEditavel = reclassifica;
  if (versaoControleEstoque == 2) {
    gbFormaEntrada->hide();
    Edit4->setReadOnly(true);
    Edit4->setStyleSheet(QStringLiteral("background: #D4D0C8;"));
    SpeedButton12->setEnabled(false);
    produtoEditavel = reclassifica || Ordem("OPERACAO").toString() == QLatin1String("R") ||
                      Ordem("FORMA_MOVIMENTACAO").toString() == QLatin1String("S");
  }
  if (!produtoEditavel) {
    if (versaoControleEstoque == 2) {
      Edit3->setReadOnly(true);
      Edit3->setStyleSheet(QStringLiteral("background: #D4D0C8;"));
      btnProduto->setEnabled(false);
      SpeedButton1->setEnabled(false);
    }
    return;
  }
  Edit3->setReadOnly(false);
  Edit3->setStyleSheet(QString());
  btnProduto->setEnabled(true);
  SpeedButton1->setEnabled(true);
  if (automaticaPermitida_) {
    CheckBox1->setEnabled(true);
    CheckBox1->setChecked(false);
  }
}

// The production warehouse's addresses, the line's own chosen.
void TF_PesagemDesossaDetalhe::AbreEnderecamento() {
  Q_Enderecamento->Bind(QStringLiteral("CODIGO_ALMOXARIFADO"), contexto_.linha.codigoAlmoxarifadoProducao);
  Q_Enderecamento->Open();
  const QSignalBlocker bloqueio(DBLookupComboBox4);
  DBLookupComboBox4->clear();
  const int id = Q_Enderecamento->IndiceCampo(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
  const int descricao = Q_Enderecamento->IndiceCampo(QStringLiteral("DESCRICAO"));
  for (int i = 0; i < Q_Enderecamento->Linhas(); ++i)
    DBLookupComboBox4->addItem(Q_Enderecamento->ValorNaLinha(i, descricao).toString(),
                               Q_Enderecamento->ValorNaLinha(i, id).toDouble());
  DBLookupComboBox4->setCurrentIndex(DBLookupComboBox4->findData(contexto_.linha.idEnderecoAlmoxarifado.toDouble()));
}

QString TF_PesagemDesossaDetalhe::ListaProcedenciasOrdem(double id_ordem_producao) {
  return ::ListaProcedenciasOrdem(id_ordem_producao);
}

QVariant TF_PesagemDesossaDetalhe::ParametroProducao(const char* coluna) {
  try {
    TSavepoint ponto;
    TQuery q(sql::ParametroProducao(coluna));
    q.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
    const QVariant valor = q.Open() && !q.Value(0).isNull() ? q.Value(0) : QVariant(0);
    ponto.Libera();
    return valor;
  } catch (const EBancoDados&) {
    return 0;
  }
}

void TF_PesagemDesossaDetalhe::AtualizaNumeroCarcaca() {
  TQuery q(sql::NumeroCarcaca);
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), Ordem("ID_ORDEM_PRODUCAO"));
  numero_carcaca = q.Open() ? q.Value(0).toDouble() : 1;
}

bool TF_PesagemDesossaDetalhe::verifica_habilitado_ue() {
  TQuery q(sql::HabilitadoUE);
  q.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
  return q.Open() && q.Value(0).toInt() == 1;
}

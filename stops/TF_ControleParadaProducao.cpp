/*
 * Watches a workstation for idleness, records its production stops in the database and holds a red
 * full-screen dialog up until a reason is given. The base class builds the widgets and the SQL;
 * the derived one drives them, with controle_ deciding what is allowed at each moment.
 * gerenciarParada has to run first, since it loads the idle limit, starts the watching and takes
 * up a stop still open. Input then re-arms TimerOcioso; its timeout or ativaParadaProducao leads
 * to IniciaParadaEntrada, which writes the row and shows the dialog, and done() writes the end and
 * resumes the watching.
 */
#include "stops/TF_ControleParadaProducao.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "framework/AtividadeEstacao.h"
#include "framework/ServicoDialogos.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "platform/Workstation.h"

const QString TCF_ControleParadaProducao::Q_Parametros = QStringLiteral(
    R"(SELECT TEMPO_OCIOSO_CTRL_PARADAS FROM TERVA_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)");

// Open stops of a station, oldest first. MAX over the alias keeps one row per stop when the
// station has several scale rows, and the left join keeps a stop whose line is not found, with
// both descriptions null.
const QString TCF_ControleParadaProducao::Q_ControleParadaProducao = QStringLiteral(
    R"(SELECT CPP.ID_CONTROLE_PARADA_PRODUCAO, CPP.ID_LINHA_PRODUCAO, CPP.ID_TABELA_PCP, CPP.ESTACAO_TRABALHO,
       CPP.DATA_HORA_INICIO, CPP.OPERADOR, CPP.ORIGEM_PARADA, CPP.DATA_HORA_FINAL, CPP.ID_CATEGORIA_PARADA_MOTIVO,
       LP.DESCRICAO DESCRICAO_LINHA_PRODUCAO,
       (SELECT MAX(PB.NOME_ALIAS) FROM TERVA_PCP.PARAMETRO_BALANCA PB
         WHERE PB.ESTACAO = CPP.ESTACAO_TRABALHO AND PB.CODIGO_EMPRESA = LP.CODIGO_EMPRESA) DESCRICAO_ESTACAO_TRABALHO
  FROM TERVA_PCP.CONTROLE_PARADA_PRODUCAO CPP
  LEFT JOIN TERVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = CPP.ID_LINHA_PRODUCAO
 WHERE CPP.ESTACAO_TRABALHO = CAST(:ESTACAO_TRABALHO AS varchar)
   AND CPP.DATA_HORA_FINAL IS NULL
 ORDER BY CPP.DATA_HORA_INICIO, CPP.ID_CONTROLE_PARADA_PRODUCAO)");

// The newest weighing of this terminal on this line whose order is still open names the order to
// stop. With ID_TABELA_PCP 0 only today's weighings count; with another value that order is taken
// whatever the day it was weighed.
const QString TCF_ControleParadaProducao::Q_PesquisaOPAtivaEntradaProducao = QStringLiteral(
    R"(SELECT OP.CODIGO_EMPRESA, T.ID_LINHA_PRODUCAO, T.ID_TABELA_PCP, L.DESCRICAO DESCRICAO_LINHA_PRODUCAO
  FROM TERVA_PEC.PESAGEM_DESOSSA PD
  JOIN TERVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
  JOIN TERVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP
  JOIN TERVA_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
 WHERE PD.NOME_TERMINAL = CAST(:NOME_TERMINAL AS varchar)
   AND ((CAST(:ID_TABELA_PCP AS numeric) = 0 AND date_trunc('day', PD.DATA_MOVIMENTO) = date_trunc('day', localtimestamp))
        OR T.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric))
   AND T.DATA_ENCERRAMENTO IS NULL
   AND T.ID_LINHA_PRODUCAO = CAST(:ID_LINHA_PRODUCAO AS numeric)
 ORDER BY PD.DATA_MOVIMENTO DESC
 LIMIT 1)");

// The operator of a stop is the login of the session that records it.
const QString TCF_ControleParadaProducao::Q_InsereParada = QStringLiteral(
    R"(INSERT INTO TERVA_PCP.CONTROLE_PARADA_PRODUCAO
       (ID_CONTROLE_PARADA_PRODUCAO, ID_LINHA_PRODUCAO, ID_TABELA_PCP, ESTACAO_TRABALHO, DATA_HORA_INICIO, OPERADOR,
        ORIGEM_PARADA)
VALUES (nextval('terva_pcp.sq_controle_parada_producao'), :ID_LINHA_PRODUCAO, :ID_TABELA_PCP, :ESTACAO_TRABALHO,
        :DATA_HORA_INICIO, upper(session_user), :ORIGEM_PARADA)
RETURNING ID_CONTROLE_PARADA_PRODUCAO)");

// Only the operator changes: the start and the origin stay as recorded, so the stop keeps its full
// length.
const QString TCF_ControleParadaProducao::Q_AssumeParada = QStringLiteral(
    R"(UPDATE TERVA_PCP.CONTROLE_PARADA_PRODUCAO SET OPERADOR = upper(session_user)
 WHERE ID_CONTROLE_PARADA_PRODUCAO = :ID_CONTROLE_PARADA_PRODUCAO)");

// greatest keeps the end from falling before the start, which can happen when the start came from
// the workstation's clock: a start of 10:00:07 ended at server time 10:00:05 is closed with
// 10:00:07.
const QString TCF_ControleParadaProducao::Q_EncerraParada = QStringLiteral(
    R"(UPDATE TERVA_PCP.CONTROLE_PARADA_PRODUCAO
   SET OPERADOR = upper(session_user),
       DATA_HORA_FINAL = greatest(DATA_HORA_INICIO, date_trunc('second', clock_timestamp())::timestamp),
       ID_CATEGORIA_PARADA_MOTIVO = :ID_CATEGORIA_PARADA_MOTIVO
 WHERE ID_CONTROLE_PARADA_PRODUCAO = :ID_CONTROLE_PARADA_PRODUCAO)");

const QString TCF_ControleParadaProducao::Q_CategoriaParada = QStringLiteral(
    R"(SELECT id_categoria_parada, descricao FROM terva_pcp.categoria_parada ORDER BY descricao)");

const QString TCF_ControleParadaProducao::Q_CategoriaParadaMotivo = QStringLiteral(
    R"(SELECT 0 selecionado, id_categoria_parada_motivo, descricao
  FROM terva_pcp.categoria_parada_motivo
 WHERE id_categoria_parada = :id_categoria_parada
 ORDER BY descricao)");

const QString TCF_ControleParadaProducao::Q_AgoraServidor =
    QStringLiteral("SELECT date_trunc('second', clock_timestamp())::timestamp AGORA");

namespace {

constexpr int kLinhasMotivos = 5;
constexpr int kColunasMotivos = 3;
const QString kCorTile = QStringLiteral("#FFCECE");
const QString kCorEscolhido = QStringLiteral("yellow");

QLabel* Texto(const QString& nome, const QString& texto, QWidget* pai, int pontos) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(nome);
  l->setStyleSheet(QStringLiteral("color: white; font: bold %1pt;").arg(pontos));
  return l;
}

// The #name selector limits the background to the frame itself; a bare rule would pass on to the
// labels and buttons inside. The name must therefore not be empty.
QFrame* Painel(const QString& nome, QWidget* pai) {
  auto* p = new QFrame(pai);
  p->setObjectName(nome);
  p->setStyleSheet(QStringLiteral("#%1 { background: #8C0000; }").arg(nome));
  return p;
}

QPushButton* Tile(const QString& nome, const QString& texto, double id, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setProperty("id", id);
  b->setMinimumHeight(56);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void Pinta(QPushButton* tile, bool escolhido) {
  tile->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; font: bold 12pt; border: 1px solid "
                                     "#8C0000; }")
                          .arg(escolhido ? kCorEscolhido : kCorTile));
}

}  // namespace

TCF_ControleParadaProducao::TCF_ControleParadaProducao(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ControleParadaProducao"));
  setWindowTitle(QStringLiteral("Controle Parada Produção"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setStyleSheet(QStringLiteral("#F_ControleParadaProducao { background: #EC0000; }"));
  // The template's "&Sair" is not a way out of a stop: "&Voltar" is.
  Panel_ToolBar->hide();

  auto* corpo = new QVBoxLayout(Corpo());
  pnlTitulo = Texto(QStringLiteral("pnlTitulo"), QStringLiteral("Estação de Trabalho Parada"), Corpo(), 28);
  pnlTitulo->setAlignment(Qt::AlignCenter);
  pnlTitulo->setStyleSheet(pnlTitulo->styleSheet() + QStringLiteral("background: #8C0000; padding: 10px;"));
  corpo->addWidget(pnlTitulo);

  pnlDadosEstacao = Painel(QStringLiteral("pnlDadosEstacao"), Corpo());
  auto* dados = new QGridLayout(pnlDadosEstacao);
  int linha = 0;
  // Each pair carries the address of a label member, so the loop both creates the value label and
  // stores it in the class.
  for (auto [rotulo, campo] : {std::pair{QStringLiteral("Operador"), &lblOperador},
                               std::pair{QStringLiteral("Estação de Trabalho"), &lblEstacaoTrabalho},
                               std::pair{QStringLiteral("Linha de Produção"), &lblLinhaProducao}}) {
    dados->addWidget(Texto(QString(), rotulo, pnlDadosEstacao, 12), linha, 0);
    *campo = Texto(QString(), QString(), pnlDadosEstacao, 14);
    dados->addWidget(*campo, linha++, 1);
  }
  lblOperador->setObjectName(QStringLiteral("OPERADOR"));
  lblEstacaoTrabalho->setObjectName(QStringLiteral("DESCRICAO_ESTACAO_TRABALHO"));
  lblLinhaProducao->setObjectName(QStringLiteral("DESCRICAO_LINHA_PRODUCAO"));
  dados->setColumnStretch(1, 1);
  corpo->addWidget(pnlDadosEstacao);

  auto* meio = new QHBoxLayout;
  DBCtrlGrid1 = Painel(QStringLiteral("DBCtrlGrid1"), Corpo());
  layoutCategorias_ = new QVBoxLayout(DBCtrlGrid1);
  DBCtrlGrid1->setMinimumWidth(260);
  meio->addWidget(DBCtrlGrid1);

  auto* centro = new QVBoxLayout;
  Panel4 = Painel(QStringLiteral("Panel4"), Corpo());
  auto* desde = new QVBoxLayout(Panel4);
  desde->addWidget(Texto(QStringLiteral("lblParadoDesde"), QStringLiteral("Parado desde"), Panel4, 12));
  lblDataHoraInicio = Texto(QStringLiteral("DATA_HORA_INICIO"), QString(), Panel4, 16);
  desde->addWidget(lblDataHoraInicio);
  centro->addWidget(Panel4);
  lblCronometro = Texto(QStringLiteral("lblCronometro"), QStringLiteral("00:00:00"), Corpo(), 36);
  lblCronometro->setAlignment(Qt::AlignCenter);
  centro->addWidget(lblCronometro);
  centro->addStretch();
  meio->addLayout(centro);

  DBCtrlGrid2 = Painel(QStringLiteral("DBCtrlGrid2"), Corpo());
  layoutMotivos_ = new QGridLayout(DBCtrlGrid2);
  meio->addWidget(DBCtrlGrid2, 2);
  corpo->addLayout(meio, 1);

  pnlToolBar = Painel(QStringLiteral("pnlToolBar"), Corpo());
  auto* barra = new QHBoxLayout(pnlToolBar);
  B_Logoff = new QPushButton(QStringLiteral("&Logoff"), pnlToolBar);
  B_Logoff->setObjectName(QStringLiteral("B_Logoff"));
  SpeedButton1 = new QPushButton(QStringLiteral("&Voltar"), pnlToolBar);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  for (QPushButton* b : {B_Logoff, SpeedButton1}) {
    b->setMinimumSize(140, 48);
    b->setStyleSheet(QStringLiteral("font: bold 12pt;"));
    barra->addWidget(b);
  }
  barra->addStretch();
  corpo->addWidget(pnlToolBar);

  TimerOcioso = new QTimer(this);
  TimerOcioso->setObjectName(QStringLiteral("TimerOcioso"));
  TimerOcioso->setSingleShot(true);
  cronoTimer = new QTimer(this);
  cronoTimer->setObjectName(QStringLiteral("cronoTimer"));
  cronoTimer->setInterval(1000);
}

TF_ControleParadaProducao::TF_ControleParadaProducao(QWidget* parent)
    : TCF_ControleParadaProducao(parent), EncerraAplicacao(platform::EncerraProcessoProprio), conexao_(QStringLiteral("Parada")) {
  relogio_.start();
  ConectaProtegido(TimerOcioso, &QTimer::timeout, this, &TF_ControleParadaProducao::TimerOciosoTimer);
  ConectaProtegido(cronoTimer, &QTimer::timeout, this, &TF_ControleParadaProducao::cronoTimerTimer);
  // close() reaches done() through the dialog's reject, so leaving by this button is subject to
  // the reason check there.
  ConectaProtegido(SpeedButton1, &QPushButton::clicked, this, [this] { close(); });
  ConectaProtegido(B_Logoff, &QPushButton::clicked, this, &TF_ControleParadaProducao::B_LogoffClick);
}

TF_ControleParadaProducao::~TF_ControleParadaProducao() {
  if (observando_) qApp->removeEventFilter(this);
}

// Order matters here: the idle limit is set before the timer is first armed, and an open stop is
// looked for last, so that taking it up can stop that timer. A station without an open stop
// returns halfway and just watches.
void TF_ControleParadaProducao::gerenciarParada(TPrograma programa, double linha) {
  nomeTerminal = NomeTerminal().trimmed();
  programaAtivo = programa;
  vIdLinhaProducaoAtiva = linha;
  {
    TQuery parametros(Q_Parametros, Banco());
    parametros.Bind(QStringLiteral("CODIGO_EMPRESA"), RetornaEmpresa());
    controle_.DefineIntervaloOcioso(
        IntervaloOciosoMs(parametros.Open() ? parametros.Value(QStringLiteral("TEMPO_OCIOSO_CTRL_PARADAS")) : QVariant()));
  }
  // A second call refreshes the limit, terminal and line but must not connect again, or each
  // Atividade signal would be noted twice.
  if (!observando_) {
    observando_ = true;
    qApp->installEventFilter(this);
    ConectaProtegido(&TAtividadeEstacao::Instancia(), &TAtividadeEstacao::Atividade, this,
                     [this] { RegistraAtividade(); });
  }
  RegistraAtividade();
  // A stop left open by an earlier run (the program ended, the end failed
  // to save): the station is still stopped, now under this operator.
  TQuery aberta(Q_ControleParadaProducao, Banco());
  aberta.Bind(QStringLiteral("ESTACAO_TRABALHO"), nomeTerminal);
  if (!aberta.Open()) return;
  idParada_ = aberta.Value(QStringLiteral("ID_CONTROLE_PARADA_PRODUCAO")).toDouble();
  dataInicial = aberta.Value(QStringLiteral("DATA_HORA_INICIO")).toDateTime();
  {
    TTransacao transacao(Banco());
    TQuery(Q_AssumeParada, Banco()).Bind(QStringLiteral("ID_CONTROLE_PARADA_PRODUCAO"), idParada_).Exec();
    transacao.Commit();
  }
  // From here ReiniciaTimerOcioso does nothing, because the state is no longer Observando; input
  // on the stop screen cannot start a second stop.
  controle_.Iniciada();
  TimerOcioso->stop();
  CarregaDadosParada();
  // Once the list is on screen: this runs inside its showing.
  DisparaProtegido(0, this, [this] { MostraParada(); });
}

void TF_ControleParadaProducao::atualizaLinhaProducao(double linha) {
  vIdLinhaProducaoAtiva = linha;
  RegistraAtividade();
}

void TF_ControleParadaProducao::setIdTabelaPCP(double idTabelaPcp) { vIdTabelaPCP = idTabelaPcp; }

// The time already idle still counts: with 20 s gone, a new limit of 60 s leaves 40 s and one of
// 15 s fires at once.
void TF_ControleParadaProducao::DefineIntervaloOcioso(qint64 ms) {
  controle_.DefineIntervaloOcioso(ms);
  ReiniciaTimerOcioso();
}

// A stop by hand is dated now, not from the last activity, and passes true so that the operator
// learns when no open order was found.
void TF_ControleParadaProducao::ativaParadaProducao() {
  if (!controle_.PodeIniciar()) return;
  dataInicial = AgoraServidor();
  IniciaParadaEntrada(true);
}

// One press can arrive several times as it passes from window to widget; noting it again only
// re-arms the timer. Mouse moves are left out, so they do not hold off a stop.
bool TF_ControleParadaProducao::eventFilter(QObject* alvo, QEvent* evento) {
  switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
      RegistraAtividade();
      break;
    default:
      break;
  }
  // Installed on the application: it only watches, every event goes on.
  Q_UNUSED(alvo);
  return false;
}

void TF_ControleParadaProducao::RegistraAtividade() {
  controle_.Atividade(relogio_.elapsed());
  ReiniciaTimerOcioso();
}

// Arms the timer for what is left of the limit: 300000 ms with the last activity 120000 ms ago
// gives 180000. An overdue limit gives 0, and the upper clamp keeps the value within the int that
// QTimer takes.
void TF_ControleParadaProducao::ReiniciaTimerOcioso() {
  if (!observando_ || controle_.Estado() != TControleParada::TEstado::Observando) return;
  const qint64 restante = controle_.IntervaloOcioso() - controle_.DesdeAtividade(relogio_.elapsed());
  TimerOcioso->start(int(std::clamp<qint64>(restante, 0, std::numeric_limits<int>::max())));
}

// The timeout is a hint and the rules decide: a coarse timer may fire a little early, and then the
// rest is waited out. An accepted idle stop is dated back, so 300000 ms of idleness seen at
// 10:05:00 starts it at 10:00:00.
void TF_ControleParadaProducao::TimerOciosoTimer() {
  const qint64 agora = relogio_.elapsed();
  if (!controle_.PodeIniciar()) return;
  if (!controle_.Ocioso(agora)) {
    ReiniciaTimerOcioso();
    return;
  }
  // Dated from the last key press, click, frame or code.
  dataInicial = AgoraServidor().addMSecs(-controle_.DesdeAtividade(agora));
  // If the old activity time stayed, the delay would come out as 0 and the timer would fire again
  // and again.
  if (!IniciaParadaEntrada(false)) {
    // Nothing recorded: the count starts over, as after any activity.
    controle_.Atividade(agora);
    ReiniciaTimerOcioso();
  }
}

// Finds the order, writes the stop and only then changes the state, returning false when the stop
// was not recorded. The caller must set dataInicial beforehand, as it is bound as the start. A
// missing order is reported only on request, which spares an idle station a warning at each
// interval; a database error is reported in both cases.
bool TF_ControleParadaProducao::IniciaParadaEntrada(bool avisaSemOrdem) {
  if (nomeTerminal.isEmpty()) nomeTerminal = NomeTerminal().trimmed();
  QVariant linha, tabela;
  try {
    TQuery ativa(Q_PesquisaOPAtivaEntradaProducao, Banco());
    ativa.Bind(QStringLiteral("NOME_TERMINAL"), nomeTerminal)
        .Bind(QStringLiteral("ID_LINHA_PRODUCAO"), vIdLinhaProducaoAtiva)
        .Bind(QStringLiteral("ID_TABELA_PCP"), vIdTabelaPCP);
    if (ativa.Open()) {
      linha = ativa.Value(QStringLiteral("ID_LINHA_PRODUCAO"));
      tabela = ativa.Value(QStringLiteral("ID_TABELA_PCP"));
    }
    if (tabela.isNull()) {
      if (avisaSemOrdem) Aviso(QStringLiteral("ATENÇÃO! Não existe Ordem de Produção Ativa."));
      return false;
    }
    TTransacao transacao(Banco());
    TQuery insere(Q_InsereParada, Banco());
    insere.Bind(QStringLiteral("ID_LINHA_PRODUCAO"), linha)
        .Bind(QStringLiteral("ID_TABELA_PCP"), tabela)
        .Bind(QStringLiteral("ESTACAO_TRABALHO"), nomeTerminal)
        .Bind(QStringLiteral("DATA_HORA_INICIO"), dataInicial)
        .Bind(QStringLiteral("ORIGEM_PARADA"), programaAtivo == TPrograma::EntradaProducao ? 0 : 1);
    // Open rather than Exec, since RETURNING hands back a row with the new key.
    insere.Open();
    const double id = insere.Value(0).toDouble();
    transacao.Commit();
    // Taken over only after the commit, so a failed insert leaves the previous idParada_ and the
    // Observando state as they were.
    idParada_ = id;
  } catch (const ETerva& e) {
    qWarning("Stop not recorded: %s", e.what());
    Aviso(QStringLiteral("Erro na inserção da Parada!"));
    return false;
  }
  controle_.Iniciada();
  TimerOcioso->stop();
  CarregaDadosParada();
  MostraParada();
  return true;
}

// Runs the action at once when the shared connection has no open transaction, otherwise looks
// again every 500 ms: one that closes after 1200 ms lets it run at the 1500 ms look. The action
// may thus run long after the caller returned and must own what it captures.
void TF_ControleParadaProducao::QuandoSemTransacao(std::function<void()> acao) {
  if (!TransacaoAtiva(DataBase())) {
    acao();
    return;
  }
  DisparaProtegido(500, this, [this, acao = std::move(acao)]() mutable { QuandoSemTransacao(std::move(acao)); });
}

void TF_ControleParadaProducao::Aviso(const QString& texto) {
  QuandoSemTransacao([texto] { MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"), texto); });
}

void TF_ControleParadaProducao::MostraParada() {
  QuandoSemTransacao([this] {
    // Tested again when the wait is over: the stop may have ended meanwhile, and two waiting calls
    // must not open the dialog twice.
    if (controle_.PodeMostrar(TransacaoAtiva(DataBase())) && !isVisible()) ExecutaDialogo(*this);
  });
}

// dataInicial is replaced by the stored start, which the elapsed time is then counted from, so
// this has to run before the dialog shows.
void TF_ControleParadaProducao::CarregaDadosParada() {
  TQuery q(Q_ControleParadaProducao, Banco());
  q.Bind(QStringLiteral("ESTACAO_TRABALHO"), nomeTerminal);
  q.Exec();
  while (q.Next()) {
    if (q.Value(QStringLiteral("ID_CONTROLE_PARADA_PRODUCAO")).toDouble() != idParada_) continue;
    lblOperador->setText(q.Value(QStringLiteral("OPERADOR")).toString());
    lblEstacaoTrabalho->setText(q.Value(QStringLiteral("DESCRICAO_ESTACAO_TRABALHO")).toString());
    lblLinhaProducao->setText(q.Value(QStringLiteral("DESCRICAO_LINHA_PRODUCAO")).toString());
    dataInicial = q.Value(QStringLiteral("DATA_HORA_INICIO")).toDateTime();
    lblDataHoraInicio->setText(dataInicial.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    return;
  }
}

void TF_ControleParadaProducao::showEvent(QShowEvent* evento) {
  TCF_ControleParadaProducao::showEvent(evento);
  setWindowState(windowState() | Qt::WindowFullScreen);
  CarregaCategorias();
  // The server's clock once, then a steady clock: a tick never waits on the server.
  segundosAoMostrar_ = dataInicial.secsTo(AgoraServidor());
  decorrido_.start();
  cronoTimerTimer();
  cronoTimer->start();
}

// With 90 s at showing and a tick at 1996 ms, (1996 + 500) / 1000 gives 2 and the label reads
// 00:01:32; without the 500 it would still read 00:01:31.
void TF_ControleParadaProducao::cronoTimerTimer() {
  // A tick may come a little early: the nearest second, not the one before.
  lblCronometro->setText(TextoCronometro(segundosAoMostrar_ + (decorrido_.elapsed() + 500) / 1000));
}

// Falls back on the workstation's clock when the query fails or gives no row, so a stop can still
// be dated; a database error here does not reach the caller.
QDateTime TF_ControleParadaProducao::AgoraServidor() {
  try {
    TQuery q(Q_AgoraServidor, Banco());
    if (q.Open()) return q.Value(0).toDateTime();
  } catch (const EBancoDados& e) {
    qWarning("Server time not read for a stop, the workstation's is used: %s", e.what());
  }
  return QDateTime::currentDateTime();
}

void TF_ControleParadaProducao::CarregaCategorias() {
  qDeleteAll(categorias_);
  categorias_.clear();
  TQuery q(Q_CategoriaParada, Banco());
  q.Exec();
  while (q.Next()) {
    const double id = q.Value(QStringLiteral("id_categoria_parada")).toDouble();
    QPushButton* tile = Tile(QStringLiteral("lblDescricaoCategoriaParada"), q.Value(QStringLiteral("descricao")).toString(),
                             id, DBCtrlGrid1);
    ConectaProtegido(tile, &QPushButton::clicked, this, [this, id] { lblDescricaoCategoriaParadaClick(id); });
    layoutCategorias_->addWidget(tile);
    categorias_ << tile;
  }
  layoutCategorias_->addStretch();
  // The first category's reasons are shown, but showing them does not choose it: EscolheMotivo
  // ignores a reason until the operator has clicked a category.
  CarregaMotivos(categorias_.isEmpty() ? 0 : categorias_.first()->property("id").toDouble());
}

// Called from a category's click, it deletes only reason tiles, so the button whose signal is
// running survives.
void TF_ControleParadaProducao::CarregaMotivos(double idCategoria) {
  qDeleteAll(motivos_);
  motivos_.clear();
  TQuery q(Q_CategoriaParadaMotivo, Banco());
  q.Bind(QStringLiteral("id_categoria_parada"), idCategoria);
  q.Exec();
  for (int i = 0; q.Next(); ++i) {
    const double id = q.Value(QStringLiteral("id_categoria_parada_motivo")).toDouble();
    QPushButton* tile =
        Tile(QStringLiteral("lblDescricaoMotivo"), q.Value(QStringLiteral("descricao")).toString(), id, DBCtrlGrid2);
    ConectaProtegido(tile, &QPushButton::clicked, this, [this, id] { lblDescricaoMotivoClick(id); });
    // Filled row by row, three across: the fifth reason, i = 4, goes to row 1, column 1.
    layoutMotivos_->addWidget(tile, (i / kColunasMotivos) % kLinhasMotivos, i % kColunasMotivos);
    motivos_ << tile;
  }
  PintaEscolhas();
}

void TF_ControleParadaProducao::PintaEscolhas() {
  for (QPushButton* t : categorias_) Pinta(t, t->property("id").toDouble() == controle_.Categoria());
  for (QPushButton* t : motivos_) Pinta(t, t->property("id").toDouble() == controle_.Motivo());
}

void TF_ControleParadaProducao::lblDescricaoCategoriaParadaClick(double idCategoria) {
  // Compared before EscolheCategoria stores the new id; afterwards the two would be equal and the
  // reasons would not reload.
  const bool outra = idCategoria != controle_.Categoria();
  controle_.EscolheCategoria(idCategoria);
  if (outra) CarregaMotivos(idCategoria);
  PintaEscolhas();
}

void TF_ControleParadaProducao::lblDescricaoMotivoClick(double idMotivo) {
  controle_.EscolheMotivo(idMotivo);
  PintaEscolhas();
}

// Gate on leaving the dialog. Returning without calling the base keeps it open, which is how a
// missing reason holds the operator; a logoff or a state other than Parado passes straight
// through. A failed write does not hold the operator: the message is shown and the dialog closes
// all the same.
void TF_ControleParadaProducao::done(int resultado) {
  if (encerrando_ || controle_.Estado() != TControleParada::TEstado::Parado) {
    TCF_ControleParadaProducao::done(resultado);
    return;
  }
  if (controle_.PedeSaida() == TControleParada::TSaida::FaltaMotivo) {
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("ATENÇÃO! É obrigatório informar o motivo da parada!"));
    return;
  }
  try {
    TTransacao transacao(Banco());
    TQuery(Q_EncerraParada, Banco())
        .Bind(QStringLiteral("ID_CATEGORIA_PARADA_MOTIVO"), controle_.Motivo())
        .Bind(QStringLiteral("ID_CONTROLE_PARADA_PRODUCAO"), idParada_)
        .Exec();
    transacao.Commit();
  } catch (const ETerva& e) {
    // The stop stays open in the database and comes back at the next start.
    qWarning("End of stop %.0f not recorded: %s", idParada_, e.what());
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("Erro ao gravar o motivo da parada!"));
  }
  cronoTimer->stop();
  idParada_ = 0;
  // Must follow the write, since it clears the reason that was bound above, and precede the
  // re-arming, which works only in the Observando state.
  controle_.Encerrada(relogio_.elapsed());
  ReiniciaTimerOcioso();
  TCF_ControleParadaProducao::done(resultado);
}

// encerrando_ is set before the end is asked for, so that a done() called while the program closes
// neither demands a reason nor writes an end.
void TF_ControleParadaProducao::B_LogoffClick() {
  if (MensagemSistema(QMessageBox::Question, QStringLiteral("Confirmação"),
                      QStringLiteral("Confirma o Logoff da Aplicação?"),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The stop stays open: the next operator to start the program ends it.
  encerrando_ = true;
  cronoTimer->stop();
  TimerOcioso->stop();
  if (EncerraAplicacao) EncerraAplicacao();
}

// station-load: N deboning stations weighing at once against one PostgreSQL.
// Each station is a process of its own (this program with --station) with its
// own database connection, its own scale-sim and its own printer-sim on
// loopback ports, running the station's real capture (TConexaoBalanca,
// TCicloPesagem) and confirmation (TConfirmacaoPesagem: the gate checks, the
// limits, the recording under the order's lock and the line's layout label
// over TCP). The coordinating process copies the test template into a fresh
// database (or uses --db), starts the stations, gathers their figures and
// then checks what must hold in the database and at the printers.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include "scale/TConexaoBalanca.h"
#include "station/CargaPallet.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/TCicloPesagem.h"
#include "tools/IdasVoltas.h"
#include "tools/InvariantesEstoque.h"

namespace {

[[noreturn]] void Falha(const QString& texto) {
  std::fprintf(stderr, "station-load: %s\n", qPrintable(texto));
  std::exit(2);
}

QString Ferramenta(const QString& nome) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + nome; }

// The checkout's cluster, as scripts/db.sh recorded it; PGHOST/PGPORT win.
QString Ambiente(const char* chave) {
  if (!qEnvironmentVariableIsEmpty(chave)) return qEnvironmentVariable(chave);
  QFile env(QStringLiteral(DEBONING_SOURCE_DIR "/.local/pg/env"));
  if (env.open(QIODevice::ReadOnly))
    for (const QByteArray& linha : env.readAll().split('\n'))
      if (linha.startsWith(QByteArray(chave) + '=')) return QString::fromUtf8(linha.mid(int(qstrlen(chave)) + 1));
  return {};
}

QSqlDatabase Conecta(const QString& conexao, const QString& banco, const QString& usuario) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conexao);
  db.setHostName(Ambiente("PGHOST"));
  db.setPort(Ambiente("PGPORT").toInt());
  db.setDatabaseName(banco);
  db.setUserName(usuario);
  if (!qEnvironmentVariableIsEmpty("DEBONING_DB_PASSWORD") && usuario == QLatin1String("terva"))
    db.setPassword(qEnvironmentVariable("DEBONING_DB_PASSWORD"));
  if (!db.open()) Falha(QStringLiteral("cannot open %1: %2").arg(banco, db.lastError().text()));
  return db;
}

QString Superusuario() { return geteuid() == 0 ? QStringLiteral("postgres") : qEnvironmentVariable("USER"); }

void ExecutaSql(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) Falha(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

// A child simulator that dies with the station, however the station ends.
std::unique_ptr<QProcess> Simulador(const QString& programa, const QStringList& argumentos) {
  auto p = std::make_unique<QProcess>();
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  p->start(Ferramenta(programa), argumentos);
  if (!p->waitForStarted(30000) || !p->waitForReadyRead(30000)) Falha(programa + QStringLiteral(" did not start"));
  return p;
}

quint16 PortaTcp(QProcess& p) {
  for (;;) {
    const QByteArray linha = p.readLine().trimmed();
    if (linha.startsWith("tcp ")) return quint16(linha.mid(linha.lastIndexOf(':') + 1).toUInt());
    if (linha.isEmpty() && !p.waitForReadyRead(30000)) Falha(QStringLiteral("a simulator gave no TCP address"));
  }
}

// ---------------------------------------------------------------- station

struct TOpcoesEstacao {
  int numero = 1;
  QString banco;
  QString pasta;
  int pesagens = 25;
  int intervaloMs = 20;
  bool faseAleatoria = false;   // start somewhere within the first piece's period
  bool pallets = false;         // read the run's rail pallets, weighing each as one load
  QStringList falhaImpressora;  // printer-sim's failure switches
};

QString Terminal(int numero) { return QStringLiteral("LOAD-%1").arg(numero, 3, 10, QLatin1Char('0')); }

// One line per step, written straight to the file so a killed station leaves
// every line it wrote.
class TDiario {
 public:
  explicit TDiario(const QString& caminho)
      : fd_(::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}
  ~TDiario() { ::close(fd_); }
  void Escreve(const char* passo, const QList<TPecaGravada>& pecas) {
    QByteArray linha(passo);
    linha += ' ';
    for (int i = 0; i < pecas.size(); ++i)
      linha += (i ? "," : "") + QByteArray::number(qint64(pecas[i].idPesagemDesossa));
    linha += '\n';
    if (::write(fd_, linha.constData(), size_t(linha.size())) != linha.size()) Falha(QStringLiteral("journal write failed"));
  }

 private:
  int fd_;
};

// What the station left prepared when it last ended, resolved as a station
// does at its start; a label printed again is journaled as a second copy.
void Recupera(QSqlDatabase& db, int numero, const QString& porta, TDiario& diario) {
  for (const TGravacaoResolvida& r : TGravacaoPesagem::Recupera(db, Terminal(numero), porta)) {
    if (r.acao != TGravacaoResolvida::Reimpressa || !r.erro.isEmpty()) continue;
    QList<TPecaGravada> pecas;
    for (double id : r.pesagens) {
      TPecaGravada peca;
      peca.idPesagemDesossa = id;
      pecas << peca;
    }
    diario.Escreve("segunda-via", pecas);
  }
}

using TRelogio = std::chrono::steady_clock;

// The run's rail pallets are numbered from here on (P5001, P5002, ...).
constexpr int kPrimeiroPalletCarga = 5000;

// The first of the run's rail pallets still on its stand: the stations of
// a run walk the pallets from there (those an earlier, killed run left
// unweighed first).
int PrimeiroPalletPorPesar(QSqlDatabase& db) {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT coalesce(min(id_pallet), %1 + 1) FROM terva_pcp.pallet "
                             "WHERE id_pallet > %1 AND data_desmontagem IS NULL")
                  .arg(kPrimeiroPalletCarga)) ||
      !q.next())
    Falha(QStringLiteral("cannot read the run's pallets: %1").arg(q.lastError().text()));
  return q.value(0).toInt();
}

// Round trips are counted over each station's first weighings: the trace
// costs the station time of its own.
constexpr int kAmostraIdas = 50;

// What a station's screen holds for each weighing: order 1 of the demo plant
// (Picanha, a plain weighing) and order 15 (a Traseiro quartered
// automatically: a quartering, its box, its stock entry and the box consumed
// at once), the scale giving the two cuts in turns, on line 1, with the
// line's label.
struct TPlantaCarga {
  struct TOrdem {
    double id = 0;
    double idTabelaPcp = 0;
    QString codigoProduto;
    QString origem;
  };
  TOrdem ordens[2];
  QVariant limitePesoMinimo, limitePesoMaximo;
  int versaoControleEstoque = 0;
  int exigeMateriaPrimaOp = 0;
  std::optional<TDadosEtiquetaLinha> etiquetaLinha;
};

QSqlQuery Le(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next()) Falha(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
  return q;
}

TPlantaCarga LePlanta(QSqlDatabase& db) {
  TPlantaCarga p;
  const double ids[] = {1, 15};
  for (int i = 0; i < 2; ++i) {
    QSqlQuery q = Le(db, QStringLiteral("select o.id_tabela_pcp, pr.codigo_produto, coalesce(t.origem, '') "
                                        "from terva_pcp.ordem_producao o join terva_pcp.tabela_pcp t using (id_tabela_pcp) "
                                        "join terva_ven.produto pr using (sequencial_produto) where o.id_ordem_producao = %1")
                             .arg(ids[i]));
    p.ordens[i] = {ids[i], q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString()};
  }
  QSqlQuery par = Le(db, QStringLiteral("select p.limite_peso_minimo, p.limite_peso_maximo, "
                                        "coalesce(p.exige_produto_materia_prima_op, 0), "
                                        "(select coalesce(max(versao_controle_estoque), 0) from terva.config_terva) "
                                        "from terva_pcp.parametros p where p.codigo_empresa = 1 order by p.id_parametros limit 1"));
  p.limitePesoMinimo = par.value(0);
  p.limitePesoMaximo = par.value(1);
  p.exigeMateriaPrimaOp = par.value(2).toInt();
  p.versaoControleEstoque = par.value(3).toInt();
  QSqlQuery linha = Le(db, QStringLiteral("select l.localiza_op_said_prod_codbarra, l.id_layout_etq_entrada_desossa, "
                                          "le.ativo, le.descricao from terva_pcp.linha_producao l "
                                          "left join terva_ven.layout_exp le on le.id_layout_exp = l.id_layout_etq_entrada_desossa "
                                          "where l.id_linha_producao = 1"));
  if (linha.value(0).toInt() == 1)
    p.etiquetaLinha = TDadosEtiquetaLinha{linha.value(1), linha.value(2), linha.value(3).toString(), QVariant()};
  return p;
}

TInstantaneoConfirmacao Instantaneo(const TOpcoesEstacao& o, const TPlantaCarga& planta, double peso,
                                    const QString& porta) {
  // The operator weighs a Traseiro for its order and a Picanha for the other.
  const TPlantaCarga::TOrdem& ordem = planta.ordens[peso > 20 ? 1 : 0];
  TInstantaneoConfirmacao e;
  e.idOrdemProducao = ordem.id;
  e.idTabelaPcp = ordem.idTabelaPcp;
  e.codigoProduto = ordem.codigoProduto;
  e.portao.modo = TModoEntrada::Balanca;
  e.portao.codigoProduto = ordem.codigoProduto;
  e.portao.idTabelaPcp = ordem.idTabelaPcp;
  e.familia.codigoProduto = ordem.codigoProduto;
  e.familia.versaoControleEstoque = planta.versaoControleEstoque;
  e.familia.idTabelaPcp = ordem.idTabelaPcp;
  e.peso.modo = TModoEntrada::Balanca;
  e.peso.pesoGravar = peso;
  e.novaPesagem = true;
  e.restantes.origem = ordem.origem;
  e.restantes.exigeProdutoMateriaPrimaOp = planta.exigeMateriaPrimaOp;
  e.restantes.versaoControleEstoque = planta.versaoControleEstoque;
  e.totais.ID_TABELA_PCP = ordem.idTabelaPcp;
  e.totais.ID_ORDEM_PRODUCAO = ordem.id;
  e.totais.Edit3 = ordem.codigoProduto;
  e.totais.CODIGO_PRODUTO_PRINCIPAL = ordem.codigoProduto;
  e.totais.TIPO_LINHA = ordem.origem;
  e.totais.DATA_PRODUCAO = QDate::currentDate();
  e.limitePesoMinimo = planta.limitePesoMinimo;
  e.limitePesoMaximo = planta.limitePesoMaximo;
  e.pesagem.formaEntrada = QLatin1Char('B');
  e.pesagem.idLinhaProducao = 1;
  e.pesagem.idParametroLote = 1;
  e.pesagem.idEnderecoAlmoxarifado = 101;
  e.pesagem.usuario = QStringLiteral("TERVA");
  e.pesagem.nomeTerminal = Terminal(o.numero);
  e.pesagem.dataDesossa = QDate::currentDate();
  e.etiquetaDestino.dataProducao = QDate::currentDate().startOfDay();
  e.etiquetaLinha = planta.etiquetaLinha;
  if (e.etiquetaLinha) e.etiquetaLinha->idOrdemProducao = ordem.id;
  e.portaImpressora = porta;
  return e;
}

class TEstacao {
 public:
  explicit TEstacao(TOpcoesEstacao o)
      : o_(std::move(o)),
        db_(Conecta(QStringLiteral("estacao"), o_.banco, QStringLiteral("terva"))),
        diario_(QDir(o_.pasta).filePath(QStringLiteral("diario-%1-%2.txt").arg(o_.numero).arg(::getpid()))),
        cargas_(QDir(o_.pasta).filePath(QStringLiteral("cargas-%1-%2.txt").arg(o_.numero).arg(::getpid()))) {
    ExecutaSql(db_, QStringLiteral("select terva.set_nls_parameters()"));
    ExecutaSql(db_, QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
    IniciaSimuladores();
    planta_ = LePlanta(db_);
    if (o_.pallets) palletLido_ = PrimeiroPalletPorPesar(db_) - 1;
    porta_ = QStringLiteral("tcp://127.0.0.1:%1").arg(portaImpressora_);
    Recupera(db_, o_.numero, porta_, diario_);
    // The journal around the printer, and the moment the printer had taken the label.
    unidade_.DefineDiarioImpressao([this](const char* passo, const QList<TPecaGravada>& pecas) {
      diario_.Escreve(passo, pecas);
      if (qstrcmp(passo, "impresso") == 0) etiquetaEm_ = TRelogio::now();
    });
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = QStringLiteral("I");
    p.balancaIP = QStringLiteral("127.0.0.1");
    p.balancaIpPorta = portaBalanca_;
    p.TipoRotinaBalanca = QStringLiteral("G");
    p.CaracterInicio = 2;
    p.CaracterFim = 3;
    p.PosicoesInicioEstab = 2;
    p.CaracterEstab = QStringLiteral("E");
    p.PosicoesInicioPeso = 3;
    p.TamanhoString = 6;
    p.NumeroDecimais = 3;
    p.UtilizaEstabilizacaoBalanca = 1;
    balanca_ = std::make_unique<TConexaoBalanca>(p);
    balanca_->Configura(p, {});
    balanca_->Ativa(true);
    // Nothing raised by a weighing may end the station unreported: it fails the run with its text.
    QObject::connect(balanca_.get(), &TConexaoBalanca::Leitura, balanca_.get(), [this](const TLeituraBalanca& l) {
      try {
        Leitura(l);
      } catch (const std::exception& e) {
        Falha(QStringLiteral("station %1: %2").arg(o_.numero).arg(QString::fromUtf8(e.what())));
      }
    });
    ciclo_.chaves.PesagemAutomatica = true;
    ciclo_.chaves.PesoMinimoBalanca = 0.5;
    ciclo_.Abre();
  }

  ~TEstacao() {
    for (QProcess* simulador : {balancaSim_.get(), impressoraSim_.get()}) {
      simulador->kill();
      simulador->waitForFinished(3000);
    }
  }

  int Executa() {
    contador_ = std::make_unique<TContadorIdasVoltas>(
        db_, QDir(o_.pasta).filePath(QStringLiteral("trace-%1-%2.txt").arg(o_.numero).arg(::getpid())));
    // Stations of a plant never start in step: each one's first piece
    // comes at its own moment within a piece's period.
    if (o_.faseAleatoria) QThread::msleep(QRandomGenerator::global()->bounded(2 * o_.intervaloMs + 1));
    if (!balanca_->Abre()) Falha(QStringLiteral("the scale did not open"));
    std::printf("pronto %d\n", o_.numero);
    std::fflush(stdout);
    inicioEpoca_ = QDateTime::currentMSecsSinceEpoch();
    const int r = QCoreApplication::exec();
    if (contador_) EncerraContagem();
    Relata();
    return r;
  }

 private:
  void IniciaSimuladores() {
    roteiro_.open();
    // An emptied scale, then a piece settling: every second frame frees one weighing.
    // Each order's pieces within its product's weight limits (Picanha about 2 kg, Traseiro about 62 kg).
    // A rail pallet of three Traseiro boxes weighs three pieces' worth.
    const QStringList pesos = o_.pallets ? QStringList{QStringLiteral("186450"), QStringLiteral("176205")}
                                         : QStringList{QStringLiteral("001955"), QStringLiteral("062150"),
                                                       QStringLiteral("002240"), QStringLiteral("058735")};
    for (const QString& peso : pesos) roteiro_.write(QStringLiteral("\\x02I000000\\x03\n\\x02E%1\\x03\n").arg(peso).toLatin1());
    roteiro_.flush();
    balancaSim_ = Simulador(QStringLiteral("scale-sim"),
                            {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--script"), roteiro_.fileName(),
                             QStringLiteral("--interval"), QString::number(o_.intervaloMs)});
    portaBalanca_ = PortaTcp(*balancaSim_);
    QStringList argumentos{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"),
                           QDir(o_.pasta).filePath(QStringLiteral("jobs-%1-%2").arg(o_.numero).arg(::getpid()))};
    impressoraSim_ = Simulador(QStringLiteral("printer-sim"), argumentos + o_.falhaImpressora);
    portaImpressora_ = PortaTcp(*impressoraSim_);
  }

  void EncerraContagem() {
    idas_ = contador_->Encerra();
    pecasAmostra_ = pecas_;
    contador_.reset();
  }

  void Leitura(const TLeituraBalanca& l) {
    const auto quadroEm = TRelogio::now();
    // Frames already read when the last weighing ended are not weighed any more.
    if (feitas_ >= o_.pesagens) return;
    const TResultadoLeitura r = ciclo_.Recebe(l, {});
    if (!r.ConfirmaAgora) return;
    const TResultadoConfirmacao g = o_.pallets ? Pallet(ciclo_.captura.Peso_Gravar)
                                               : unidade_.Confirma(Instantaneo(o_, planta_, ciclo_.captura.Peso_Gravar, porta_));
    const auto fim = TRelogio::now();
    ciclo_.Confirmada();
    if (o_.pallets && !g.Confirmada() && PerdidaParaOutra(g)) {
      ++disputadas_;
    } else if (!g.Confirmada()) {
      ++falhas_;
      std::fprintf(stderr, "station %d: %s\n", o_.numero,
                   qPrintable(!g.erro.isEmpty() ? g.erro.simplified()
                                                : g.recusa ? g.recusa->mensagem : QStringLiteral("nothing recorded")));
    } else {
      diario_.Escreve("commit", g.pecas);
      if (o_.pallets) {
        ++cargasGravadas_;
        const QByteArray passo = QByteArray("carga ") + QByteArray::number(Gramas(ciclo_.captura.Peso_Gravar));
        cargas_.Escreve(passo.constData(), g.pecas);
      }
      pecas_ += int(g.pecas.size());
      if (contador_ && pecas_ >= kAmostraIdas) EncerraContagem();
      ateEtiqueta_.push_back(std::chrono::duration<double, std::milli>(etiquetaEm_ - quadroEm).count());
      ateCommit_.push_back(std::chrono::duration<double, std::milli>(fim - quadroEm).count());
      commitsEm_.push_back(double(QDateTime::currentMSecsSinceEpoch()));
    }
    if (++feitas_ >= o_.pesagens) {
      fimEpoca_ = QDateTime::currentMSecsSinceEpoch();
      QCoreApplication::quit();
    }
  }

  // The next rail pallet of the run, read and weighed as a station reads and
  // weighs one: every station of the scenario walks the same pallets, so
  // most of them find the pallet taken by another one.
  TResultadoConfirmacao Pallet(double peso) {
    TEntradaValidacao v;
    v.modo = TModoEntrada::LeitorBalanca;
    v.codigoEmpresa = 1;
    v.idLinhaProducao = 1;
    v.idTabelaPcp = planta_.ordens[1].idTabelaPcp;
    v.idOrdemProducaoLinha = planta_.ordens[1].id;
    v.idOrdemProducao = planta_.ordens[1].id;
    v.operacao = QStringLiteral("D");
    v.dataOrdem = QDate::currentDate();
    v.versaoControleEstoque = planta_.versaoControleEstoque;
    v.tipoLeitor = QStringLiteral("S");
    PreencheParametrosValidacao(v, db_);
    TLeituraPallet leitura(db_);
    const QString codigo = QStringLiteral("P%1").arg(++palletLido_);
    TResultadoConfirmacao r;
    const TLeituraCarga lida = leitura.LePallet(DecodificaCodigo(codigo), v, 0, QString());
    if (lida.recusa || !lida.carga) {
      r.recusa = TRecusaConfirmacao{lida.recusa ? lida.recusa->mensagem : QStringLiteral("não é pallet de tendal"), 20};
      return r;
    }
    const TCaixasValidadas caixas = leitura.Valida(*lida.carga, v, Gramas(peso));
    if (caixas.recusa) {
      r.recusa = TRecusaConfirmacao{caixas.recusa->mensagem, 20};
      return r;
    }
    TInstantaneoConfirmacao e = Instantaneo(o_, planta_, peso, porta_);
    e.portao.modo = TModoEntrada::LeitorBalanca;
    e.peso.modo = TModoEntrada::LeitorBalanca;
    e.pesagem.formaEntrada = QLatin1Char('A');
    e.pesagem.carga = caixas.caixas;
    return unidade_.ConfirmaCarga(e, {lida.carga->idPallet});
  }

  // Another station took the pallet first: found empty, a box already read
  // or gone from stock, or consumed while this one recorded it.
  static bool PerdidaParaOutra(const TResultadoConfirmacao& g) {
    if (!g.recusa || !g.erro.isEmpty()) return false;
    const QString& m = g.recusa->mensagem;
    return m == MSG_PALLET_CONSUMIDO || m == MSG_PALLET_NAO_ENCONTRADO ||
           m == QStringLiteral("Etiqueta já lida na Desossa!") || m == QLatin1String("Etiqueta Inexistente!") ||
           m.startsWith(QStringLiteral("Não foi encontrado o Pallet"));
  }

  // One line the coordinator reads: counts, round trips, time span, then the
  // latencies to the label and to the commit.
  void Relata() const {
    QByteArray linha = QByteArray("resultado ") + QByteArray::number(o_.numero) + ' ' + QByteArray::number(pecas_) + ' ' +
                       QByteArray::number(falhas_) + ' ' + QByteArray::number(idas_) + ' ' + QByteArray::number(pecasAmostra_) + ' ' +
                       QByteArray::number(inicioEpoca_) + ' ' + QByteArray::number(fimEpoca_);
    for (const std::vector<double>* serie : {&ateEtiqueta_, &ateCommit_, &commitsEm_}) {
      linha += ' ';
      for (size_t i = 0; i < serie->size(); ++i) linha += (i ? "," : "") + QByteArray::number((*serie)[i], 'f', 3);
    }
    std::printf("%s\n", linha.constData());
    if (o_.pallets) std::printf("cargas %d %d %d\n", o_.numero, cargasGravadas_, disputadas_);
    std::fflush(stdout);
  }

  TOpcoesEstacao o_;
  QSqlDatabase db_;
  TDiario diario_;
  TDiario cargas_;  // "carga GRAMS ids" of each load committed
  int palletLido_ = 0, cargasGravadas_ = 0, disputadas_ = 0;
  QTemporaryFile roteiro_;
  std::unique_ptr<QProcess> balancaSim_, impressoraSim_;
  quint16 portaBalanca_ = 0, portaImpressora_ = 0;
  TPlantaCarga planta_;
  QString porta_;
  TConfirmacaoPesagem unidade_{db_};
  TRelogio::time_point etiquetaEm_;
  std::unique_ptr<TConexaoBalanca> balanca_;
  std::unique_ptr<TContadorIdasVoltas> contador_;
  TCicloPesagem ciclo_;
  int feitas_ = 0, falhas_ = 0, pecas_ = 0;
  int idas_ = 0, pecasAmostra_ = 0;  // round trips over the first pieces
  qint64 inicioEpoca_ = 0, fimEpoca_ = 0;  // the station's span, comparable across processes
  std::vector<double> ateEtiqueta_, ateCommit_;
  std::vector<double> commitsEm_;  // ms since the epoch of each commit
};

// A station started only to resolve what it left prepared, with a printer of its own.
int RecuperaEstacao(const TOpcoesEstacao& o) {
  QSqlDatabase db = Conecta(QStringLiteral("recuperacao"), o.banco, QStringLiteral("terva"));
  ExecutaSql(db, QStringLiteral("select terva.set_nls_parameters()"));
  ExecutaSql(db, QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  auto impressora = Simulador(QStringLiteral("printer-sim"),
                              {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"),
                               QDir(o.pasta).filePath(QStringLiteral("jobs-%1-%2").arg(o.numero).arg(::getpid()))});
  const quint16 porta = PortaTcp(*impressora);
  TDiario diario(QDir(o.pasta).filePath(QStringLiteral("diario-%1-%2.txt").arg(o.numero).arg(::getpid())));
  Recupera(db, o.numero, QStringLiteral("tcp://127.0.0.1:%1").arg(porta), diario);
  impressora->kill();
  impressora->waitForFinished(3000);
  return 0;
}

// ---------------------------------------------------------------- coordinator

double Percentil(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

std::vector<double> Serie(const QByteArray& texto) {
  std::vector<double> v;
  for (const QByteArray& x : texto.split(','))
    if (!x.isEmpty()) v.push_back(x.toDouble());
  return v;
}

struct TTotaisCarga {
  int estacoes = 0, pecas = 0, falhas = 0, mortas = 0, semResultado = 0, pecasAmostra = 0;
  qint64 idas = 0;
  qint64 inicio = std::numeric_limits<qint64>::max(), fim = 0;
  std::vector<double> ateEtiqueta, ateCommit;
  // The time every station was weighing: from the last first commit to the first last commit.
  double todasDesde = 0, todasAte = std::numeric_limits<double>::max();
  std::vector<double> commitsEm;
};

// Weighings per second while every station was weighing, so the stations'
// staggered start and end do not dilute the figure; 0 when they never all overlapped.
double VazaoComTodas(const TTotaisCarga& t) {
  if (t.todasAte <= t.todasDesde) return 0;
  const auto n = std::count_if(t.commitsEm.begin(), t.commitsEm.end(),
                               [&](double em) { return em > t.todasDesde && em <= t.todasAte; });
  return double(n) * 1000.0 / (t.todasAte - t.todasDesde);
}

QString CopiaModelo(const QString& modelo) {
  const QString nome = QStringLiteral("deboning_load_%1").arg(::getpid());
  {
    QSqlDatabase admin = Conecta(QStringLiteral("admin"), QStringLiteral("postgres"), Superusuario());
    ExecutaSql(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER terva_owner").arg(nome, modelo));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin"));
  {
    // The plant of the run: line 1 prints its box label, and both orders
    // have pieces left for every weighing of the run.
    QSqlDatabase db = Conecta(QStringLiteral("planta"), nome, Superusuario());
    ExecutaSql(db, QStringLiteral("UPDATE terva_pcp.linha_producao SET localiza_op_said_prod_codbarra = 1 "
                                  "WHERE id_linha_producao = 1"));
    ExecutaSql(db, QStringLiteral("UPDATE terva_pcp.ordem_producao SET quantidade = 100000000, "
                                  "codigo_unidade_medida = 'KG' WHERE id_ordem_producao IN (1, 15)"));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("planta"));
  return nome;
}

// The rail pallets the pallet stations read: `pallets` of three Traseiro
// boxes of 60 kg each, numbered after those of earlier runs on the same
// database, and the runs' own record of which box they put on which pallet
// (the pallet's boxes leave it when it is dismantled).
void CriaPallets(const QString& banco, int pallets) {
  {
    QSqlDatabase db = Conecta(QStringLiteral("pallets"), banco, Superusuario());
    ExecutaSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS public.carga_pallet_caixa (id_pallet numeric, "
                                  "id_lote_entrada numeric)"));
    ExecutaSql(db, QStringLiteral("INSERT INTO terva_pcp.pallet (id_pallet, codigo_empresa, desmontar_automatico, "
                                  "data_montagem) SELECT u.ultimo + n, 1, 0, localtimestamp FROM generate_series(1, %2) n, "
                                  "(SELECT greatest(%1, max(id_pallet)) AS ultimo FROM terva_pcp.pallet) u")
                       .arg(kPrimeiroPalletCarga)
                       .arg(pallets));
    ExecutaSql(db, QStringLiteral(
        "INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, "
        "tara_total, tara_caixa, tara_embalagem, tipo_embalagem, data_producao, data_abate, data_validade, data_etiqueta, "
        "data_impressa, codigo_almoxarifado, id_endereco_almoxarifado, codigo_sif, tipo_movimento, especie_movimento, "
        "origem, liberado, cancelado, expedido, bloqueado, reimpressao, producao, reprocessamento, desossa, quarteio, "
        "segunda_via, id_pallet, id_parametro_lote, id_linha_producao, nome_terminal, usuario_criacao) "
        "SELECT 90000000 + n * 10 + k, '9' || lpad((n * 10 + k)::text, 7, '0'), 101, 60.000, 1, 1.200, 0, 0, 1, "
        "current_date - 1, current_date - 1, current_date + 14, localtimestamp, current_date - 1, 10, 103, '1234', "
        "100, 'ENP', 'P', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, %1 + n, 1, 1, 'CAMARA-01', 'TERVA' "
        "FROM (SELECT p.id_pallet - %1 AS n FROM terva_pcp.pallet p WHERE p.id_pallet > %1 "
        "      AND NOT EXISTS (SELECT 1 FROM public.carga_pallet_caixa c WHERE c.id_pallet = p.id_pallet)) x, "
        "generate_series(1, 3) k")
                       .arg(kPrimeiroPalletCarga));
    ExecutaSql(db, QStringLiteral(
        "INSERT INTO terva_ven.conta_corrente_produto (sequencial_conta_corrente, id_lote_entrada, sequencial_produto, "
        "codigo_almoxarifado, codigo_tipo_movimentacao, especie, operacao, quantidade, quantidade2, data_saldo, "
        "data_digitacao, documento, historico, usuario, origem) "
        "SELECT l.id_lote_entrada, l.id_lote_entrada, l.sequencial_produto, l.codigo_almoxarifado, l.tipo_movimento, "
        "l.especie_movimento, 'E', l.peso, 1, l.data_producao, l.data_etiqueta, l.numero_caixa, 'CAIXA ' || l.numero_caixa, "
        "'TERVA', 'PCP' FROM terva_pcp.lote_entrada l WHERE l.id_pallet > %1 "
        "AND NOT EXISTS (SELECT 1 FROM public.carga_pallet_caixa c WHERE c.id_pallet = l.id_pallet)")
                       .arg(kPrimeiroPalletCarga));
    ExecutaSql(db, QStringLiteral("INSERT INTO public.carga_pallet_caixa SELECT l.id_pallet, l.id_lote_entrada "
                                  "FROM terva_pcp.lote_entrada l WHERE l.id_pallet > %1 "
                                  "AND NOT EXISTS (SELECT 1 FROM public.carga_pallet_caixa c WHERE c.id_pallet = l.id_pallet)")
                       .arg(kPrimeiroPalletCarga));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("pallets"));
}

void ApagaBanco(const QString& nome) {
  {
    QSqlDatabase admin = Conecta(QStringLiteral("admin"), QStringLiteral("postgres"), Superusuario());
    ExecutaSql(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

void RecuperaMortas(const QString& pasta, const QString& banco, size_t estacoes) {
  for (size_t i = 1; i <= estacoes; ++i)
    for (int vez = 1; vez <= 3; ++vez) {
      QProcess recuperacao;
      recuperacao.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      if (vez > 1) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(QStringLiteral("DEBONING_KILL_AT"));
        recuperacao.setProcessEnvironment(ambiente);
      }
      recuperacao.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--station"), QString::number(i), QStringLiteral("--db"), banco,
                         QStringLiteral("--dir"), pasta, QStringLiteral("--recover")});
      recuperacao.waitForFinished(-1);
      if (recuperacao.exitStatus() == QProcess::NormalExit && recuperacao.exitCode() == 0) break;
      std::printf("recovery of station %zu ended abruptly (attempt %d)\n", i, vez);
    }
}

int Coordena(const QCommandLineParser& p) {
  const int estacoes = p.value(QStringLiteral("stations")).toInt();
  if (estacoes < 1) Falha(QStringLiteral("--stations needs a number >= 1"));
  const QString pasta = QDir(p.value(QStringLiteral("dir"))).absolutePath();
  if (!QDir().mkpath(pasta)) Falha(QStringLiteral("cannot create %1").arg(pasta));
  const bool bancoProprio = !p.isSet(QStringLiteral("db"));
  if (bancoProprio && !p.isSet(QStringLiteral("template")))
    Falha(QStringLiteral("give --db NAME or --template NAME (bash scripts/db.sh template prints it)"));
  const QString banco = bancoProprio ? CopiaModelo(p.value(QStringLiteral("template"))) : p.value(QStringLiteral("db"));

  // Two frames free a weighing: a rate of N pieces a minute is a frame every 30000/N ms.
  const int intervalo = p.isSet(QStringLiteral("rate"))
                            ? std::max(1, 30000 / std::max(1, p.value(QStringLiteral("rate")).toInt()))
                            : p.value(QStringLiteral("interval")).toInt();
  const int estacoesPallet = std::min(estacoes, p.value(QStringLiteral("pallet-stations")).toInt());
  if (estacoesPallet > 0) CriaPallets(banco, p.value(QStringLiteral("weighings")).toInt());
  std::vector<std::unique_ptr<QProcess>> filhos;
  for (int i = 1; i <= estacoes; ++i) {
    QStringList argumentos{QStringLiteral("--station"), QString::number(i), QStringLiteral("--db"), banco,
                           QStringLiteral("--dir"), pasta};
    argumentos << QStringLiteral("--weighings") << p.value(QStringLiteral("weighings")) << QStringLiteral("--interval")
               << QString::number(intervalo);
    if (p.isSet(QStringLiteral("rate"))) argumentos << QStringLiteral("--random-phase");
    if (i <= estacoesPallet) argumentos << QStringLiteral("--pallets");
    if (p.isSet(QStringLiteral("printer-fault")))
      argumentos << QStringLiteral("--printer-fault") << p.value(QStringLiteral("printer-fault"));
    auto filho = std::make_unique<QProcess>();
    filho->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho->start(QCoreApplication::applicationFilePath(), argumentos);
    filhos.push_back(std::move(filho));
  }
  // A kill at a random moment of the run (the first station), as a power cut would.
  if (p.isSet(QStringLiteral("kill-after-ms"))) {
    QProcess& alvo = *filhos.front();
    if (alvo.waitForReadyRead(30000)) {
      QThread::msleep(p.value(QStringLiteral("kill-after-ms")).toULong());
      ::kill(pid_t(alvo.processId()), SIGKILL);
    }
  }
  TTotaisCarga t;
  t.estacoes = estacoes;
  int cargasGravadas = 0, cargasDisputadas = 0;
  for (auto& filho : filhos) {
    filho->waitForFinished(-1);
    if (filho->exitStatus() == QProcess::CrashExit)
      ++t.mortas;
    else if (filho->exitCode() != 0)
      ++t.semResultado;
    for (const QByteArray& linha : filho->readAllStandardOutput().split('\n')) {
      const QList<QByteArray> c = linha.split(' ');
      if (c.size() == 4 && c[0] == "cargas") {
        cargasGravadas += c[2].toInt();
        cargasDisputadas += c[3].toInt();
      }
      if (c.size() < 8 || c[0] != "resultado") continue;
      t.pecas += c[2].toInt();
      t.falhas += c[3].toInt();
      t.idas += c[4].toLongLong();
      t.pecasAmostra += c[5].toInt();
      t.inicio = std::min(t.inicio, c[6].toLongLong());
      t.fim = std::max(t.fim, c[7].toLongLong());
      const auto etiqueta = Serie(c.value(8)), commit = Serie(c.value(9)), commitsEm = Serie(c.value(10));
      if (!commitsEm.empty()) {
        t.todasDesde = std::max(t.todasDesde, commitsEm.front());
        t.todasAte = std::min(t.todasAte, commitsEm.back());
        t.commitsEm.insert(t.commitsEm.end(), commitsEm.begin(), commitsEm.end());
      }
      t.ateEtiqueta.insert(t.ateEtiqueta.end(), etiqueta.begin(), etiqueta.end());
      t.ateCommit.insert(t.ateCommit.end(), commit.begin(), commit.end());
    }
  }

  // A station killed on purpose is started again, as its operator would:
  // its start resolves what it left prepared (itself killed once more when
  // the run asks for a kill during the recovery). So is one whose printer
  // failed, once the printer works: its start prints the second copies of
  // labels whose fate the failure left unknown.
  if (t.mortas > 0 || p.isSet(QStringLiteral("printer-fault"))) RecuperaMortas(pasta, banco, filhos.size());
  std::printf("stations %d, database %s, weighings recorded %d, failed %d, stations killed %d, stations failed %d\n",
              t.estacoes, qPrintable(banco), t.pecas, t.falhas, t.mortas, t.semResultado);
  if (estacoesPallet > 0)
    std::printf("pallet stations %d: rail pallets weighed as one load %d, found taken by another station %d\n",
                estacoesPallet, cargasGravadas, cargasDisputadas);
  if (t.pecas > 0) {
    // From the first station ready to the last one done, every station's set-up after its start included.
    const double segundos = double(t.fim - t.inicio) / 1000.0;
    std::printf("throughput %.1f weighings/s over %.2f s; %.1f weighings/s while every station was weighing\n",
                t.pecas / segundos, segundos, VazaoComTodas(t));
    std::printf("latency stable frame -> label bytes at printer-sim: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n",
                Percentil(t.ateEtiqueta, 0.5), Percentil(t.ateEtiqueta, 0.99), Percentil(t.ateEtiqueta, 0.999));
    std::printf("latency stable frame -> commit: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n", Percentil(t.ateCommit, 0.5),
                Percentil(t.ateCommit, 0.99), Percentil(t.ateCommit, 0.999));
    std::printf("database round trips per weighing %.2f (libpq protocol trace of each station's first %d weighings: "
                "Sync and Query messages)\n",
                t.pecasAmostra ? double(t.idas) / t.pecasAmostra : 0.0, kAmostraIdas);
  }
  int saida = 0;
  {
    QSqlDatabase db = Conecta(QStringLiteral("verificacao"), banco, Superusuario());
    const TResultadoInvariantes r =
        VerificaInvariantes(db, QStringLiteral("LOAD-"), pasta, p.isSet(QStringLiteral("allow-kills")));
    std::printf("%s", qPrintable(r.Texto()));
    if (!r.Ok()) saida = 1;
  }
  QSqlDatabase::removeDatabase(QStringLiteral("verificacao"));
  const bool esperadas = p.isSet(QStringLiteral("allow-kills"));
  if (t.semResultado > 0 || (t.mortas > 0 && !esperadas) || (t.falhas > 0 && !p.isSet(QStringLiteral("allow-failures")))) saida = 1;
  if (bancoProprio && !p.isSet(QStringLiteral("keep"))) ApagaBanco(banco);
  std::fflush(stdout);
  return saida;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "N deboning stations recording weighings at once, each a process with its own database connection, scale-sim "
      "and printer-sim, running the station's capture cycle and confirmation (gate checks, limits, the recording "
      "and the line's layout label). Reports weighings/s, the latency from the "
      "stable frame to the label bytes at printer-sim and to the commit (p50/p99), the database round trips per "
      "weighing (libpq protocol trace), then checks and prints the invariants of the database and the printers. "
      "Exits 1 when an invariant fails (or a station failed or died unexpectedly), 2 on a set-up error.\n"
      "The scale gives a Picanha (order 1) and a Traseiro quartered automatically (order 15) in turns, of the demo "
      "plant; terminals are named LOAD-NNN.\n"
      "DEBONING_KILL_AT=name:n[,name:n] kills a station at the n-th passage of a named moment of the recording "
      "(antes-transacao, antes-bloco, apos-bloco, antes-impressao, antes-prepare, apos-prepare, apos-impressao, "
      "antes-commit-preparado, apos-commit; antes-commit without prepared transactions) or of the recovery at its "
      "start (recuperacao). A killed station is started again to resolve what it left prepared."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("stations"), QStringLiteral("Stations (default 4)."), QStringLiteral("n"), QStringLiteral("4")},
      {QStringLiteral("weighings"), QStringLiteral("Weighings per station (default 25)."), QStringLiteral("n"),
       QStringLiteral("25")},
      {QStringLiteral("interval"), QStringLiteral("ms between scale frames; two frames free a weighing (default 20)."),
       QStringLiteral("ms"), QStringLiteral("20")},
      {QStringLiteral("template"), QStringLiteral("Copy this database into a fresh one for the run."), QStringLiteral("name")},
      {QStringLiteral("db"), QStringLiteral("Use this database as it is (kept; checks span every earlier run)."),
       QStringLiteral("name")},
      {QStringLiteral("keep"), QStringLiteral("Keep the fresh database after the run.")},
      {QStringLiteral("dir"), QStringLiteral("Folder for printer jobs, journals and traces (default ./station-load)."),
       QStringLiteral("dir"), QStringLiteral("station-load")},
      {QStringLiteral("printer-fault"), QStringLiteral("A printer-sim failure for every station: refuse, drop-after=N or stall."),
       QStringLiteral("fault")},
      {QStringLiteral("kill-after-ms"), QStringLiteral("SIGKILL the first station this long after it is ready."),
       QStringLiteral("ms")},
      {QStringLiteral("allow-kills"), QStringLiteral("Stations killed on purpose: a label whose weighing the kill rolled "
                                                     "back is reported, not failed.")},
      {QStringLiteral("allow-failures"), QStringLiteral("Recordings that fail (printer faults) do not fail the run.")},
      {QStringLiteral("rate"), QStringLiteral("Pieces per station per minute, each station starting at a random "
                                              "phase (instead of --interval)."),
       QStringLiteral("n")},
      {QStringLiteral("pallet-stations"),
       QStringLiteral("The first N stations read rail pallets of three Traseiro boxes (P5001, P5002, ..., as many as "
                      "--weighings) and weigh each as one load, all walking the same pallets, while the others weigh "
                      "single pieces (default 0)."),
       QStringLiteral("n"), QStringLiteral("0")},
      {QStringLiteral("station"), QStringLiteral("Internal: run as station N."), QStringLiteral("n")},
      {QStringLiteral("pallets"), QStringLiteral("Internal: read the run's rail pallets.")},
      {QStringLiteral("random-phase"), QStringLiteral("Internal: start at a random phase.")},
      {QStringLiteral("recover"), QStringLiteral("Internal: only resolve what station N left prepared.")},
  });
  p.process(app);
  if (!p.isSet(QStringLiteral("station"))) return Coordena(p);

  TOpcoesEstacao o;
  o.numero = p.value(QStringLiteral("station")).toInt();
  o.banco = p.value(QStringLiteral("db"));
  o.pasta = QDir(p.value(QStringLiteral("dir"))).absolutePath();
  o.pesagens = p.value(QStringLiteral("weighings")).toInt();
  o.intervaloMs = p.value(QStringLiteral("interval")).toInt();
  o.faseAleatoria = p.isSet(QStringLiteral("random-phase"));
  o.pallets = p.isSet(QStringLiteral("pallets"));
  if (p.isSet(QStringLiteral("recover"))) return RecuperaEstacao(o);
  if (p.isSet(QStringLiteral("printer-fault"))) {
    const QStringList falha = p.value(QStringLiteral("printer-fault")).split(QLatin1Char('='));
    o.falhaImpressora << QStringLiteral("--") + falha.first();
    if (falha.size() > 1) o.falhaImpressora << falha.at(1);
  }
  TEstacao estacao(o);
  return estacao.Executa();
}

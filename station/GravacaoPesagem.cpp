#include "station/GravacaoPesagem.h"

#include "host/Log.h"
#include "host/Query.h"
#include "labels/PortaImpressora.h"
#include "station/PontoInterrupcao.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <cfenv>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// One call per piece: every lookup and the recording block run on the server.
const QString Q_GravaPeca = QStringLiteral(R"(SELECT /*PRG #4801*/ r.* FROM terva_pec.pkg_pesagem_desossa__grava_peca(
  p_id_pesagem_desossa => :ID_PESAGEM_DESOSSA, p_peso => :PESO, p_quantidade_pecas => :QUANTIDADE_PECAS,
  p_id_ordem_producao => :ID_ORDEM_PRODUCAO, p_sequencial_produto => :SEQUENCIAL_PRODUTO,
  p_forma_entrada => :FORMA_ENTRADA, p_usuario => :USUARIO, p_nome_terminal => :NOME_TERMINAL,
  p_id_linha_producao => :ID_LINHA_PRODUCAO, p_id_qualidade_carcaca => :ID_QUALIDADE_CARCACA,
  p_id_tipificacao_gado => :ID_TIPIFICACAO_GADO, p_id_especie_gado => :ID_ESPECIE_GADO,
  p_id_parametro_lote => :ID_PARAMETRO_LOTE, p_id_local_producao => :ID_LOCAL_PRODUCAO,
  p_id_lote_entrada => :ID_LOTE_ENTRADA, p_id_lote_entrada_etiqueta => :ID_LOTE_ENTRADA_ETIQUETA,
  p_id_endereco_almoxarifado => :ID_ENDERECO_ALMOXARIFADO,
  p_id_endereco_almoxarifado_leitura => :ID_ENDERECO_ALMOXARIFADO_LEITURA,
  p_id_registro_abate => :ID_REGISTRO_ABATE, p_id_carcaca_pesagem => :ID_CARCACA_PESAGEM, p_banda => :BANDA,
  p_tipo_peca => :TIPO_PECA, p_etiqueta_rastreabilidade => :ETIQUETA_RASTREABILIDADE,
  p_tara_gancheira => :TARA_GANCHEIRA, p_tara_carretilha => :TARA_CARRETILHA, p_tara_balancim => :TARA_BALANCIM,
  p_tara_gancheira_produto => :TARA_GANCHEIRA_PRODUTO, p_tara_carretilha_produto => :TARA_CARRETILHA_PRODUTO,
  p_tara_exibida => :TARA, p_atualiza_tara_gancheira => :ATUALIZA_TARA_GANCHEIRA,
  p_id_recipiente_industrial => :ID_RECIPIENTE_INDUSTRIAL, p_peso_recipiente => :PESO_RECIPIENTE,
  p_qtde_vara => :QTDE_VARA, p_tara_total_vara => :TARA_TOTAL_VARA, p_id_tabela_pcp_tendal => :ID_TABELA_PCP_TENDAL,
  p_id_lote_entrada_composto => :ID_LOTE_ENTRADA_COMPOSTO, p_data_desossa => :DATA_DESOSSA,
  p_tag_rfid => :TAG_RFID, p_agora => :AGORA,
  p_pesagens_anteriores => string_to_array(:PESAGENS_ANTERIORES, ',')::numeric[]) r)");

double ArredondaMilesimo(double valor) {
  const int modo = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(valor * 1000.0) / 1000.0;
  std::fesetround(modo);
  return r;
}

// Whole numbers separated by commas, as the server splits them.
QString Ids(const QList<double>& valores) {
  QStringList itens;
  for (double v : valores) itens << QString::number(v, 'f', 0);
  return itens.join(QLatin1Char(','));
}

// The weighings already written by this confirmation, as a list the server splits.
QString IdsPesagens(const QList<TPecaGravada>& pecas) {
  QList<double> ids;
  for (const TPecaGravada& peca : pecas) ids << peca.idPesagemDesossa;
  return Ids(ids);
}

// ---- Prepared recordings ------------------------------------------------------
//
// A recording's transaction id reads "pesagem:STATION:ORDER:TIME:PROCESS:N",
// the station percent-encoded (the id is written into the statement's text,
// which takes no parameter), so whoever finds it prepared knows whose it is.

// The key class of the stations' session locks: a station that holds its
// lock is alive, and nobody else resolves what it left prepared.
constexpr int kClasseEstacao = 20318;

QString EstacaoNoId(const QString& estacao) {
  return QString::fromLatin1(QUrl::toPercentEncoding(estacao, QByteArray(), QByteArrayLiteral("~"))).left(96);
}

QString NovoId(const TPesagemConfirmada& p, int processo) {
  static QAtomicInt contador;
  return QStringLiteral("pesagem:%1:%2:%3:%4:%5")
      .arg(EstacaoNoId(p.nomeTerminal), QString::number(p.idOrdemProducao, 'f', 0),
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")))
      .arg(processo)
      .arg(contador.fetchAndAddRelaxed(1) + 1);
}

QString ListaNumerica(const QList<double>& valores) { return QLatin1Char('{') + Ids(valores) + QLatin1Char('}'); }

// The boxes a recording created (what a second copy of its label marks).
QList<double> CaixasNovas(const QList<TPecaGravada>& pecas) {
  QList<double> caixas;
  for (const TPecaGravada& peca : pecas)
    if (peca.idLoteEntradaNovo != 0) caixas << peca.idLoteEntradaNovo;
  return caixas;
}

// The journal row written in the same exchange as PREPARE TRANSACTION, in a
// transaction of its own: only hex digits, numbers and the checked id.
// It follows the PREPARE in the same message and so commits on its own
// before the order's lock is let go: a station that takes the lock next
// counts its pieces among the order's.
QString LinhaDiario(const QString& gid, const QString& estacao, const QByteArray& etiqueta, double idOrdemProducao,
                    const QList<TPecaGravada>& pecas) {
  QList<double> pesagens;
  qint64 gramas = 0;
  for (const TPecaGravada& peca : pecas) {
    if (peca.idPesagemDesossa == 0) continue;
    pesagens << peca.idPesagemDesossa;
    gramas += std::llround(peca.peso * 1000.0);
  }
  const QList<double> caixas = CaixasNovas(pecas);
  return QStringLiteral("INSERT INTO terva_pec.diario_impressao "
                        "(gid, estacao, passo, etiqueta, pesagens, caixas, id_ordem_producao, peso) "
                        "VALUES ('%1', convert_from(decode('%2', 'hex'), 'UTF8'), 'I', decode('%3', 'hex'), "
                        "'%4'::numeric[], '%5'::numeric[], %6, %7 / 1000.0)")
      .arg(gid, QString::fromLatin1(estacao.left(60).toUtf8().toHex()), QString::fromLatin1(etiqueta.toHex()),
           ListaNumerica(pesagens), ListaNumerica(caixas), QString::number(idOrdemProducao, 'f', 0))
      .arg(gramas);
}

// What the recorder keeps per session: the piece statement prepared once,
// whether the server takes prepared transactions, and the recordings whose
// labels went out while their COMMIT PREPARED could not reach the server.
struct TSessaoGravacao {
  int processo = 0;
  std::shared_ptr<TQuery> peca;
  std::optional<bool> duasFases;
};

QHash<QString, TSessaoGravacao>& Sessoes() {
  thread_local QHash<QString, TSessaoGravacao> sessoes;
  return sessoes;
}

QHash<QString, QStringList>& Pendentes() {
  thread_local QHash<QString, QStringList> pendentes;
  return pendentes;
}

// The session's state, forgotten when the connection is on a new server
// process (nothing prepared on the old one exists there). Asked before any
// transaction opens: a statement dropped here tells the server so.
TSessaoGravacao& Sessao(QSqlDatabase& db) {
  TSessaoGravacao& s = Sessoes()[db.connectionName()];
  const int processo = ProcessoServidor(db);
  if (s.processo != processo) {
    s.peca.reset();
    s.duasFases.reset();
    s.processo = processo;
  }
  return s;
}

void ExecutaPreparada(QSqlDatabase& db, const char* comando, const QString& gid) {
  if (!IdPreparadaValido(gid)) throw ETerva(QStringLiteral("Identificador de transação inválido: %1").arg(gid));
  TQuery(QStringLiteral("%1 '%2'").arg(QLatin1String(comando), gid), db).Exec();
}

bool Existe(QSqlDatabase& db, const QString& sql, const QString& gid) {
  return TQuery(sql, db).Bind(QStringLiteral("GID"), gid).Open();
}

// COMMIT PREPARED after the printer took the labels. A session the server
// ended meanwhile is opened again and the commit tried once more; when the
// server stays away the recording waits for the next one (or for the
// station's start), the journal saying its label was printed.
void ConcluiPreparada(QSqlDatabase& db, const QString& gid) {
  for (int tentativa = 1;; ++tentativa) {
    try {
      TQuery(QStringLiteral("UPDATE terva_pec.diario_impressao SET passo = 'P', data_passo = localtimestamp "
                            "WHERE gid = :GID AND passo = 'I'"),
             db)
          .Reutiliza()
          .Bind(QStringLiteral("GID"), gid)
          .Exec();
      PontoInterrupcao("antes-commit-preparado");
      ExecutaPreparada(db, "COMMIT PREPARED", gid);
      return;
    } catch (const EConexaoPerdida&) {
      if (tentativa >= 2) throw;
    } catch (const EBancoDados& e) {
      // Resolved by another station meanwhile: it committed what was printed.
      if (e.SqlState() == QLatin1String("42704") &&
          !Existe(db, QStringLiteral("SELECT 1 FROM pg_prepared_xacts WHERE gid = :GID"), gid))
        return;
      throw;
    }
  }
}

void MarcaPasso(QSqlDatabase& db, const QString& gid, const char* passo) {
  TQuery(QStringLiteral("UPDATE terva_pec.diario_impressao SET passo = :PASSO, data_passo = localtimestamp "
                        "WHERE gid = :GID"),
         db)
      .Bind(QStringLiteral("PASSO"), QString::fromLatin1(passo))
      .Bind(QStringLiteral("GID"), gid)
      .Exec();
}

// The boxes of a label printed again marked as a second copy; the journal
// (when the recording was prepared) then says the copy went out.
void MarcaSegundaVia(QSqlDatabase& db, const QString& gid, const QString& caixas, const QString& estacao) {
  TTransacao marca(db);
  TQuery(QStringLiteral("SELECT terva_pec.pkg_pesagem_desossa__marca_segunda_via("
                        "string_to_array(nullif(:CAIXAS, ''), ',')::numeric[], :ESTACAO)"),
         db)
      .Bind(QStringLiteral("CAIXAS"), caixas)
      .Bind(QStringLiteral("ESTACAO"), estacao)
      .Exec();
  if (!gid.isEmpty()) MarcaPasso(db, gid, "S");
  marca.Commit();
}

// ROLLBACK PREPARED of a recording none of whose labels went out. Its
// journal row goes first: a recording left prepared without a row is one
// that never reached the printer, and a station's start rolls it back,
// whereas a row left saying "being printed" would have it committed and its
// label printed. A session the server ended is opened again and the rollback
// tried once more.
void DesfazPreparada(QSqlDatabase& db, const QString& gid) {
  for (int tentativa = 1;; ++tentativa) {
    try {
      TQuery(QStringLiteral("DELETE FROM terva_pec.diario_impressao WHERE gid = :GID"), db)
          .Reutiliza()
          .Bind(QStringLiteral("GID"), gid)
          .Exec();
      ExecutaPreparada(db, "ROLLBACK PREPARED", gid);
      return;
    } catch (const EConexaoPerdida&) {
      if (tentativa >= 2) throw;
    }
  }
}

// Printed recordings of this connection whose commit is still owed.
void ConcluiPendentes(QSqlDatabase& db) {
  QStringList& pendentes = Pendentes()[db.connectionName()];
  while (!pendentes.isEmpty()) {
    ConcluiPreparada(db, pendentes.first());
    qCWarning(logDb).noquote() << "printed recording committed late:" << pendentes.first();
    pendentes.removeFirst();
  }
}

}  // namespace

bool TGravacaoPesagem::DuasFases(QSqlDatabase db) {
  TSessaoGravacao& s = Sessao(db);
  if (!s.duasFases) {
    TQuery q(QStringLiteral("SELECT current_setting('max_prepared_transactions')::integer"), db);
    s.duasFases = q.Open() && q.Value(0).toInt() > 0;
    static std::once_flag avisado;
    if (!*s.duasFases)
      std::call_once(avisado, [] {
        qCWarning(logDb) << "the server has max_prepared_transactions = 0: each recording commits after its labels, "
                            "and a station that ends between the two leaves labels without their weighing";
      });
  }
  return *s.duasFases;
}

TGravacaoPesagem::TGravacaoPesagem(TSaidaEtiqueta& saida, QSqlDatabase db) : saida_(saida), db_(std::move(db)) {}

QList<double> TGravacaoPesagem::DividePeso(double pesoGravar, int quantidade) {
  QList<double> pesos;
  if (quantidade < 1) return pesos;
  const double porPeca = ArredondaMilesimo(pesoGravar / quantidade);
  double acumulado = 0;
  for (int i = 1; i < quantidade; ++i) {
    pesos << porPeca;
    acumulado += porPeca;
  }
  pesos << ArredondaMilesimo(pesoGravar - acumulado);
  return pesos;
}

std::optional<TRecusaGravacao> TGravacaoPesagem::RecusaTaras(const TPesagemConfirmada& p) const {
  if (p.taraGancheira < 0)
    return TRecusaGravacao{QStringLiteral("Valor da tara gancheira não pode ser menor que zero!"), 20,
                           QStringLiteral("TaraGancheira"), {}};
  if (p.taraCarretilha < 0)
    return TRecusaGravacao{QStringLiteral("Valor da tara carretilha não pode ser menor que zero!"), 20,
                           QStringLiteral("TaraCarretilha"), {}};
  return std::nullopt;
}

TQuery& TGravacaoPesagem::PreparaPeca(const TPesagemConfirmada& p, int indice, double peso, double idPesagem,
                                      const QList<TPecaGravada>& anteriores) {
  const bool resumo = p.formaEntrada == QLatin1Char('A') && p.quantidade > 1 && p.resumoGancheira.size() >= indice;
  const bool leitor = p.formaEntrada == QLatin1Char('L') || p.formaEntrada == QLatin1Char('A');
  auto id = [](double v) { return v != 0 ? QVariant(v) : NuloNumero(); };

  TSessaoGravacao& sessao = Sessoes()[db_.connectionName()];
  if (!sessao.peca) {
    sessao.peca = std::make_shared<TQuery>(Q_GravaPeca, db_);
    sessao.peca->Reutiliza();
  }
  TQuery& q = *sessao.peca;
  q.Bind(QStringLiteral("ID_PESAGEM_DESOSSA"), id(idPesagem))
      .Bind(QStringLiteral("PESO"), peso)
      .Bind(QStringLiteral("QUANTIDADE_PECAS"), p.quantidade)
      .Bind(QStringLiteral("FORMA_ENTRADA"), QString(p.formaEntrada))
      .Bind(QStringLiteral("USUARIO"), p.usuario)
      .Bind(QStringLiteral("NOME_TERMINAL"), p.nomeTerminal)
      .Bind(QStringLiteral("ID_LINHA_PRODUCAO"), p.idLinhaProducao)
      .Bind(QStringLiteral("ID_PARAMETRO_LOTE"), p.idParametroLote)
      .Bind(QStringLiteral("ID_LOCAL_PRODUCAO"), p.idLocalProducao)
      .Bind(QStringLiteral("ID_LOTE_ENTRADA_ETIQUETA"), p.idLoteEntradaEtiqueta)
      .Bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), p.idEnderecoAlmoxarifado)
      .Bind(QStringLiteral("TARA_CARRETILHA"), p.taraCarretilha)
      .Bind(QStringLiteral("TARA_BALANCIM"), p.taraBalancim)
      .Bind(QStringLiteral("TARA_GANCHEIRA_PRODUTO"), p.taraGancheiraProduto)
      .Bind(QStringLiteral("TARA_CARRETILHA_PRODUTO"), p.taraCarretilhaProduto)
      .Bind(QStringLiteral("TARA"), p.taraExibida)
      .Bind(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL"), p.idRecipienteIndustrial)
      .Bind(QStringLiteral("PESO_RECIPIENTE"), p.pesoRecipiente ? QVariant(*p.pesoRecipiente) : NuloNumero())
      .Bind(QStringLiteral("QTDE_VARA"), p.qtdeVara)
      .Bind(QStringLiteral("TARA_TOTAL_VARA"), p.taraTotalVara)
      .Bind(QStringLiteral("ID_TABELA_PCP_TENDAL"), p.idTabelaPcpTendal)
      .Bind(QStringLiteral("ID_LOTE_ENTRADA_COMPOSTO"), p.idLoteEntradaComposto)
      .Bind(QStringLiteral("DATA_DESOSSA"), p.dataDesossa.startOfDay())
      .Bind(QStringLiteral("TAG_RFID"), p.utilizaTagRfid ? p.ultimaTagRfid : QString())
      .Bind(QStringLiteral("AGORA"), horaServidor_ ? QVariant(*horaServidor_) : NuloDataHora())
      .Bind(QStringLiteral("PESAGENS_ANTERIORES"), IdsPesagens(anteriores));

  if (resumo) {
    const TPecaGancheira& g = p.resumoGancheira.at(indice - 1);
    const bool especie = p.especieVisivel;
    q.Bind(QStringLiteral("SEQUENCIAL_PRODUTO"), g.sequencialProduto)
        .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), g.idOrdemProducao)
        .Bind(QStringLiteral("ID_QUALIDADE_CARCACA"), especie ? g.idQualidadeCarcaca : 0.0)
        .Bind(QStringLiteral("ID_TIPIFICACAO_GADO"), especie ? g.idTipificacaoGado : 0.0)
        .Bind(QStringLiteral("ID_ESPECIE_GADO"), especie ? g.idEspecieGado : 0.0)
        .Bind(QStringLiteral("ETIQUETA_RASTREABILIDADE"), g.codbarEtiqueta)
        .Bind(QStringLiteral("ID_CARCACA_PESAGEM"), g.idCarcacaPesagem)
        .Bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_LEITURA"), g.idEnderecoAlmoxarifado)
        .Bind(QStringLiteral("ID_REGISTRO_ABATE"), g.idRegistroAbate)
        .Bind(QStringLiteral("BANDA"), g.banda)
        .Bind(QStringLiteral("TIPO_PECA"), g.tipoPeca)
        // The piece's own quartering box, found again on the server.
        .Bind(QStringLiteral("ID_LOTE_ENTRADA"), 0.0)
        .Bind(QStringLiteral("ATUALIZA_TARA_GANCHEIRA"), 1)
        .Bind(QStringLiteral("TARA_GANCHEIRA"), p.taraGancheira / p.quantidade);
    return q;
  }
  q.Bind(QStringLiteral("SEQUENCIAL_PRODUTO"), p.sequencialProduto)
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), p.idOrdemProducao)
      .Bind(QStringLiteral("ID_QUALIDADE_CARCACA"), p.especieVisivel ? p.idQualidadeCarcaca : 0.0)
      .Bind(QStringLiteral("ID_TIPIFICACAO_GADO"), p.especieVisivel ? p.idTipificacaoGado : 0.0)
      .Bind(QStringLiteral("ID_ESPECIE_GADO"), p.especieVisivel ? p.idEspecieGado : 0.0)
      .Bind(QStringLiteral("ETIQUETA_RASTREABILIDADE"), leitor ? p.etiquetaRastreabilidade : QString())
      .Bind(QStringLiteral("ID_CARCACA_PESAGEM"), p.idCarcacaPesagem)
      .Bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_LEITURA"), p.idEnderecoAlmoxarifadoLeitura)
      .Bind(QStringLiteral("ID_REGISTRO_ABATE"), p.idRegistroAbate)
      .Bind(QStringLiteral("BANDA"), p.banda)
      .Bind(QStringLiteral("TIPO_PECA"), p.tipoPeca)
      .Bind(QStringLiteral("ID_LOTE_ENTRADA"), p.idLoteEntrada)
      .Bind(QStringLiteral("ATUALIZA_TARA_GANCHEIRA"), 0)
      .Bind(QStringLiteral("TARA_GANCHEIRA"), p.quantidade <= 1 ? p.taraGancheira : 0.0);
  return q;
}

namespace {
// The piece of a load's box: the box, its label, its product, one piece.
TPesagemConfirmada PecaDaCarga(const TPesagemConfirmada& p, const TCaixaCarga& caixa) {
  TPesagemConfirmada peca = p;
  peca.carga.clear();
  peca.quantidade = 1;
  peca.pesoGravar = caixa.peso;
  peca.idLoteEntrada = caixa.idLoteEntrada;
  peca.idLoteEntradaEtiqueta = caixa.idLoteEntrada;
  peca.etiquetaRastreabilidade = caixa.numeroCaixa;
  peca.sequencialProduto = caixa.sequencialProduto;
  // Nothing of a label read before the load goes with its boxes.
  peca.idLoteEntradaComposto = 0;
  peca.idEnderecoAlmoxarifadoLeitura = 0;
  peca.idRegistroAbate = 0;
  peca.idCarcacaPesagem = 0;
  peca.banda = 0;
  peca.tipoPeca = 0;
  peca.resumoGancheira.clear();
  return peca;
}
}  // namespace

TResultadoGravacao TGravacaoPesagem::GravaPecas(const TPesagemConfirmada& p) {
  TResultadoGravacao resultado;
  const QList<double> pesos = p.carga.isEmpty() ? DividePeso(p.pesoGravar, p.quantidade) : QList<double>();
  double idPesagem = p.idPesagemDesossa;
  for (int i = 1; i <= p.Pecas(); ++i) {
    // Every refusal is decided before the piece writes anything, so the
    // pieces already written and the transaction itself stay as they are.
    if ((resultado.recusa = RecusaTaras(p))) break;
    const std::optional<TPesagemConfirmada> daCarga =
        p.carga.isEmpty() ? std::nullopt : std::optional(PecaDaCarga(p, p.carga.at(i - 1)));
    TQuery& q = daCarga ? PreparaPeca(*daCarga, 1, daCarga->pesoGravar, idPesagem, resultado.pecas)
                        : PreparaPeca(p, i, pesos.at(i - 1), idPesagem, resultado.pecas);
    PontoInterrupcao("antes-bloco");
    if (!q.Open()) throw ETerva(QStringLiteral("A gravação da pesagem não retornou resultado."));
    PontoInterrupcao("apos-bloco");
    const QString situacao = q.Value(QStringLiteral("situacao")).toString();
    if (situacao != QLatin1String("OK")) {
      resultado.recusa = TRecusaGravacao{q.Value(QStringLiteral("mensagem")).toString(),
                                         q.Value(QStringLiteral("tamanho_fonte")).toInt(),
                                         situacao == QLatin1String("TARA_PRODUTO") ? QString() : QStringLiteral("Etiqueta"),
                                         situacao};
      break;
    }
    TPecaGravada peca;
    peca.idPesagemDesossa = NumeroOuZero(q.Value(QStringLiteral("id_pesagem_desossa")));
    peca.numero = NumeroOuZero(q.Value(QStringLiteral("numero")));
    peca.peso = NumeroOuZero(q.Value(QStringLiteral("peso")));
    peca.idLoteEntrada = NumeroOuZero(q.Value(QStringLiteral("id_lote_entrada")));
    peca.idLoteEntradaNovo = NumeroOuZero(q.Value(QStringLiteral("id_lote_entrada_novo")));
    peca.numeroCaixa = q.Value(QStringLiteral("numero_caixa")).toString();
    peca.idQuarteio = NumeroOuZero(q.Value(QStringLiteral("id_quarteio")));
    peca.dataMovimento = q.Value(QStringLiteral("data_movimento")).toDateTime();
    resultado.pecas << peca;
    // Each box of a load has its label, built while its weighing is the
    // order's newest (the layouts label the order's last weighing).
    if (daCarga) resultado.etiquetasCarga += saida_.Monta(*daCarga, {peca}, db_);
    idPesagem = 0;  // later pieces take a new weighing id
  }
  return resultado;
}

void TGravacaoPesagem::BloqueiaOrdem(double idOrdemProducao, bool daSessao) {
  TQuery(QStringLiteral("SELECT terva_pec.pkg_pesagem_desossa__bloqueia_ordem(:ID_ORDEM_PRODUCAO, :ESPERA_MS, "
                        "CAST(:DA_SESSAO AS boolean))"),
         db_)
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao)
      .Bind(QStringLiteral("ESPERA_MS"), esperaBloqueioMs_)
      .Bind(QStringLiteral("DA_SESSAO"), daSessao)
      .Exec();
}

namespace {
QString LiberaOrdem(double idOrdemProducao) {
  return QStringLiteral("SELECT pg_advisory_unlock(%1::bigint)").arg(QString::number(idOrdemProducao, 'f', 0));
}

// The order's session lock let go on a path that did not prepare.
void LiberaOrdemSeTomada(QSqlDatabase& db, double idOrdemProducao, bool tomada) {
  if (!tomada) return;
  try {
    TQuery(LiberaOrdem(idOrdemProducao), db).Exec();
  } catch (const std::exception&) {
    // A session that is gone holds no lock.
  }
}
}  // namespace

// The order's numbers for the pieces, taken and committed before the
// recording opens its transaction: no station waits for another one's label.
// A two-phase recording takes the order's session lock first, in the same
// statement.
void TGravacaoPesagem::BloqueiaEReserva(const TPesagemConfirmada& p, bool bloqueia, bool reserva) {
  if (!bloqueia && !reserva) return;
  TQuery(QStringLiteral("SELECT terva_pec.pkg_pesagem_desossa__bloqueia_e_reserva(:ID_ORDEM_PRODUCAO, :QUANTIDADE, "
                        ":ESPERA_MS, CAST(:BLOQUEIA AS boolean), CAST(:RESERVA AS boolean))"),
         db_)
      .Reutiliza()
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), p.idOrdemProducao)
      .Bind(QStringLiteral("QUANTIDADE"), std::max(1, p.Pecas()))
      .Bind(QStringLiteral("ESPERA_MS"), esperaBloqueioMs_)
      .Bind(QStringLiteral("BLOQUEIA"), bloqueia)
      .Bind(QStringLiteral("RESERVA"), reserva)
      .Exec();
}

namespace {
TRecusaGravacao CaixaConsumida() {
  return TRecusaGravacao{QStringLiteral("Esta caixa já foi consumida por outra pesagem! Realize a leitura de outra etiqueta."),
                         20, QStringLiteral("Etiqueta"), QStringLiteral("CONSUMIDA")};
}
}  // namespace

std::optional<TRecusaGravacao> TGravacaoPesagem::ReservaCaixas(const TPesagemConfirmada& p) {
  QList<double> ids = p.caixasCortadas;
  if (ids.isEmpty())
    for (const TCaixaCarga& caixa : p.carga) ids << caixa.idLoteEntrada;
  TQuery q(QStringLiteral("SELECT terva_pcp.pkg_pallet__reserva_caixas(string_to_array(:IDS, ',')::numeric[])"), db_);
  q.Bind(QStringLiteral("IDS"), Ids(ids));
  if (q.Open() && q.Value(0).toInt() == 0) return std::nullopt;
  return CaixaConsumida();
}

std::optional<TPesagemConfirmada> TGravacaoPesagem::CortaAgrupado(const TPesagemConfirmada& p) {
  const QString rotina = AgrupadaDeOrdem(p.tipoEtqAgrupada)
                             ? QStringLiteral("terva_pcp.pkg_lote_entrada__corta_agrupado")
                             : QStringLiteral("terva_ven.pkg_item_recepcao_produto__corta_agrupado");
  TQuery q(QStringLiteral("SELECT id_lote_entrada, numero_caixa FROM %1(string_to_array(:IDS, ',')::numeric[], :PESO)")
               .arg(rotina),
           db_);
  q.Bind(QStringLiteral("IDS"), Ids(p.caixasCortadas)).Bind(QStringLiteral("PESO"), p.carga.first().peso);
  if (!q.Open() || q.Value(0).isNull()) return std::nullopt;
  TPesagemConfirmada cortada = p;
  cortada.carga.first().idLoteEntrada = q.Value(0).toDouble();
  cortada.carga.first().numeroCaixa = q.Value(1).toString();
  return cortada;
}

TResultadoGravacao TGravacaoPesagem::Falha(const std::exception& e) const {
  const auto* banco = dynamic_cast<const EBancoDados*>(&e);
  const bool esperaEsgotada = banco && banco->SqlState() == QLatin1String("55P03");
  TResultadoGravacao falha;
  falha.erro = (esperaEsgotada ? kOrdemEmUso : QString::fromUtf8(e.what())) + QLatin1Char('\r') + kErroConfirmacao;
  return falha;
}

TResultadoGravacao TGravacaoPesagem::Grava(const TPesagemConfirmada& p) { return GravaCom(p, {}); }

TResultadoGravacao TGravacaoPesagem::GravaOutra(const TPesagemConfirmada& p, const TEscrita& escreve) {
  return GravaCom(p, escreve);
}

TResultadoGravacao TGravacaoPesagem::GravaCom(const TPesagemConfirmada& p, const TEscrita& escreve) {
  std::optional<TTransacao> transacao;
  QString gid;
  QList<QByteArray> etiquetas;
  TResultadoGravacao resultado;
  bool ordemDaSessao = false;  // the order's session lock is held
  try {
    const bool propria = !TransacaoAtiva(db_);
    if (propria) {
      Sessao(db_);
      ConcluiPendentes(db_);
    }
    const bool duasFases = propria && DuasFases(db_);
    PontoInterrupcao("antes-transacao");
    // A two-phase recording holds the order's lock from its numbers to its
    // label's data and lets it go with its PREPARE: a layout that reads the
    // order's last weighing reads this one (a station that reserved later
    // writes a higher number), the remaining-pieces check sees every piece
    // before it, and no station waits for another one's printer.
    // A lock that timed out was never taken; one taken before a failing
    // reservation is let go like any other.
    ordemDaSessao = duasFases;
    BloqueiaEReserva(p, duasFases, propria && !escreve);
    transacao.emplace(db_);
    // A refusal before the labels: nothing of the weighing stays.
    const auto recusada = [&](std::optional<TRecusaGravacao> recusa) {
      transacao->Rollback();
      LiberaOrdemSeTomada(db_, p.idOrdemProducao, ordemDaSessao);
      TResultadoGravacao r;
      r.recusa = std::move(recusa);
      return r;
    };
    if (verificacao_) {
      if (!ordemDaSessao) BloqueiaOrdem(p.idOrdemProducao, false);
      if (std::optional<TRecusaGravacao> recusa = verificacao_()) return recusada(std::move(recusa));
    }
    std::optional<TPesagemConfirmada> cortada;
    if (!p.carga.isEmpty())
      if (std::optional<TRecusaGravacao> recusa = ReservaCaixas(p)) return recusada(std::move(recusa));
    if (!p.caixasCortadas.isEmpty() && !(cortada = CortaAgrupado(p))) return recusada(CaixaConsumida());
    resultado = escreve ? escreve() : GravaPecas(cortada ? *cortada : p);
    // A load is kept whole or not at all.
    if (!p.carga.isEmpty() && resultado.recusa) return recusada(std::move(resultado.recusa));
    if (aposPecas_ && !resultado.recusa) aposPecas_();
    // The pieces written before a refusal are committed too, so they get
    // their labels like any other weighing.
    PontoInterrupcao("antes-impressao");
    if (!p.carga.isEmpty())
      etiquetas = resultado.etiquetasCarga;
    else if (!resultado.pecas.isEmpty())
      etiquetas = saida_.Monta(p, resultado.pecas, db_);
    if (!transacao->Dono()) {
      // A label reading's transaction: its owner commits after the labels.
      for (const QByteArray& etiqueta : etiquetas) {
        saida_.Envia(etiqueta);
        resultado.impresso += etiqueta;
      }
      return resultado;
    }
    if (etiquetas.isEmpty()) {
      transacao->Commit();
      LiberaOrdemSeTomada(db_, p.idOrdemProducao, ordemDaSessao);
      return resultado;
    }
    if (duasFases) {
      gid = NovoId(p, ProcessoServidor(db_));
      PontoInterrupcao("antes-prepare");
      QString depois = LinhaDiario(gid, p.nomeTerminal, etiquetas.join(), p.idOrdemProducao, resultado.pecas);
      if (ordemDaSessao) depois += QStringLiteral("; ") + LiberaOrdem(p.idOrdemProducao);
      transacao->Prepara(gid, depois);
      ordemDaSessao = false;
      PontoInterrupcao("apos-prepare");
    }
  } catch (const std::exception& e) {
    if (transacao && !transacao->Dono()) throw;
    if (transacao) transacao->Rollback();
    LiberaOrdemSeTomada(db_, p.idOrdemProducao, ordemDaSessao);
    // A PREPARE whose journal row failed leaves the transaction prepared:
    // nothing of it was printed.
    if (!gid.isEmpty()) try {
        DesfazPreparada(db_, gid);
      } catch (const std::exception&) {
        // Left prepared without a journal row: the station's start rolls it back.
      }
    return Falha(e);
  }
  return Imprime(gid, etiquetas, std::move(resultado), transacao, p.nomeTerminal);
}

TResultadoGravacao TGravacaoPesagem::Imprime(const QString& gid, const QList<QByteArray>& etiquetas,
                                             TResultadoGravacao resultado, std::optional<TTransacao>& transacao,
                                             const QString& estacao) {
  if (aviso_) aviso_("imprimindo", resultado.pecas);
  QString falhaEnvio;
  // The labels from the one whose write failed after the printer took part
  // of it: whether that one printed is unknown.
  QByteArray incertas;
  for (qsizetype i = 0; i < etiquetas.size(); ++i) {
    try {
      saida_.Envia(etiquetas[i]);
    } catch (const EEtiquetaIncerta& e) {
      falhaEnvio = QString::fromUtf8(e.what());
      for (qsizetype j = i; j < etiquetas.size(); ++j) incertas += etiquetas[j];
      break;
    } catch (const std::exception& e) {
      falhaEnvio = QString::fromUtf8(e.what());
      break;
    }
    resultado.impresso += etiquetas[i];
  }
  if (!incertas.isEmpty()) return ComSegundaVia(gid, incertas, falhaEnvio, std::move(resultado), transacao, estacao);
  try {
    if (resultado.impresso.isEmpty()) {
      // No label went out: nothing of the weighing stays. Once one did, a
      // box is labelled and its weighing stays, also for a load whose later
      // label did not print: the operator is told not every label printed.
      if (gid.isEmpty())
        transacao->Rollback();
      else
        DesfazPreparada(db_, gid);
      TResultadoGravacao falha;
      falha.erro = falhaEnvio + QLatin1Char('\r') + kVerifiqueImpressora + QLatin1Char('\r') + kErroConfirmacao;
      falha.erroImpressora = true;
      return falha;
    }
    if (aviso_) aviso_("impresso", resultado.pecas);
    PontoInterrupcao("apos-impressao");
    if (gid.isEmpty()) {
      PontoInterrupcao("antes-commit");
      transacao->Commit();
    } else {
      try {
        ConcluiPreparada(db_, gid);
      } catch (const EConexaoPerdida&) {
        // The labels are out and the journal says so: the weighing is owed
        // to the server, committed by the next recording or the next start.
        qCWarning(logDb).noquote() << "printed recording left prepared, server away:" << gid;
        Pendentes()[db_.connectionName()] << gid;
      }
    }
    PontoInterrupcao("apos-commit");
  } catch (const std::exception& e) {
    return Falha(e);
  }
  if (!falhaEnvio.isEmpty())
    resultado.recusa =
        TRecusaGravacao{kEtiquetaIncompleta + falhaEnvio + QLatin1Char('\r') + kVerifiqueImpressora, 20, {}, {}};
  return resultado;
}

// A label whose fate is unknown: the box and its label must exist together,
// so the recording is committed (the journal first saying a second copy is
// due) and the label sent again at once, its boxes marked as a second copy.
// When the copy does not go out either, a station's start prints it.
TResultadoGravacao TGravacaoPesagem::ComSegundaVia(const QString& gid, const QByteArray& incertas,
                                                   const QString& falhaEnvio, TResultadoGravacao resultado,
                                                   std::optional<TTransacao>& transacao, const QString& estacao) {
  bool copiaDevida = false;  // the journal says so
  try {
    if (gid.isEmpty()) {
      transacao->Commit();
    } else {
      MarcaPasso(db_, gid, "R");
      copiaDevida = true;
      ConcluiPreparada(db_, gid);
    }
  } catch (const EConexaoPerdida&) {
    // The journal says a second copy is due: the next recording commits it,
    // the station's start prints the copy.
    qCWarning(logDb).noquote() << "label of unknown fate, server away; second copy left to the station's start:" << gid;
    if (copiaDevida) Pendentes()[db_.connectionName()] << gid;
    resultado.recusa = TRecusaGravacao{kEtiquetaIncompleta + falhaEnvio + QLatin1Char('\r') + kVerifiqueImpressora,
                                       20, {}, {}};
    return resultado;
  } catch (const std::exception& e) {
    return Falha(e);
  }
  QString copia;
  try {
    saida_.Envia(incertas);
    MarcaSegundaVia(db_, gid, Ids(CaixasNovas(resultado.pecas)), estacao);
    resultado.impresso += incertas;
    qCWarning(logDb).noquote() << "label of unknown fate printed again as a second copy:" << falhaEnvio;
  } catch (const std::exception& e) {
    copia = QString::fromUtf8(e.what());
  }
  if (!copia.isEmpty())
    resultado.recusa =
        TRecusaGravacao{kEtiquetaIncompleta + copia + QLatin1Char('\r') + kVerifiqueImpressora, 20, {}, {}};
  return resultado;
}

// ---- Recovery at a station's start ---------------------------------------------------

namespace {

const QString Q_Preparadas = QStringLiteral(R"(SELECT /*PRG #4802*/ x.gid, d.passo, d.etiqueta,
       array_to_string(d.caixas, ',') AS caixas, coalesce(d.estacao, '') AS estacao,
       split_part(x.gid, ':', 2) = :ESTACAO AS propria,
       x.prepared < now() - make_interval(secs => :LIMITE) AS antiga, array_to_string(d.pesagens, ',') AS pesagens
  FROM pg_prepared_xacts x
  LEFT JOIN terva_pec.diario_impressao d ON d.gid = x.gid
 WHERE x.database = current_database() AND x.gid LIKE 'pesagem:%'
UNION ALL
SELECT d.gid, d.passo, d.etiqueta, array_to_string(d.caixas, ','), d.estacao, true, false,
       array_to_string(d.pesagens, ',')
  FROM terva_pec.diario_impressao d
 WHERE d.estacao = :NOME AND d.passo = 'R'
   AND NOT EXISTS (SELECT 1 FROM pg_prepared_xacts x WHERE x.gid = d.gid)
 ORDER BY 1)");

// Takes the station's session lock; false when a live session holds it.
bool TomaEstacao(QSqlDatabase& db, const QString& estacao) {
  TQuery q(QStringLiteral("SELECT pg_try_advisory_lock(:CLASSE, hashtext(:ESTACAO))"), db);
  q.Bind(QStringLiteral("CLASSE"), kClasseEstacao).Bind(QStringLiteral("ESTACAO"), estacao);
  return q.Open() && q.Value(0).toBool();
}

// Another station is gone when nobody holds its lock.
bool EstacaoAusente(QSqlDatabase& db, const QString& estacao) {
  TQuery q(QStringLiteral("SELECT pg_try_advisory_lock(:CLASSE, hashtext(:ESTACAO)) "
                          "AND pg_advisory_unlock(:CLASSE, hashtext(:ESTACAO))"),
           db);
  q.Bind(QStringLiteral("CLASSE"), kClasseEstacao).Bind(QStringLiteral("ESTACAO"), estacao);
  return q.Open() && q.Value(0).toBool();
}

// The label whose fate is unknown, sent again and marked as a second copy
// with its boxes; the journal then says the copy went out.
void ImprimeSegundaVia(QSqlDatabase& db, const QString& gid, const QByteArray& etiqueta, const QString& caixas,
                       const QString& estacao, const QString& porta) {
  EscrevePorta(porta, etiqueta);
  MarcaSegundaVia(db, gid, caixas, estacao);
}

}  // namespace

QList<TGravacaoResolvida> TGravacaoPesagem::Recupera(QSqlDatabase db, const QString& estacao, const QString& porta,
                                                     int limiteS) {
  QList<TGravacaoResolvida> resolvidas;
  if (!DuasFases(db)) return resolvidas;
  const bool estacaoLivre = TomaEstacao(db, estacao);
  struct TPreparada {
    QString gid, passo, caixas, estacao;
    QByteArray etiqueta;
    bool propria = false, antiga = false;
    QString pesagens;
  };
  QList<TPreparada> preparadas;
  {
    TQuery q(Q_Preparadas, db);
    q.Bind(QStringLiteral("ESTACAO"), EstacaoNoId(estacao))
        .Bind(QStringLiteral("NOME"), estacao)
        .Bind(QStringLiteral("LIMITE"), limiteS);
    for (q.Exec(); q.Next();)
      preparadas << TPreparada{q.Value(0).toString(), q.Value(1).toString(), q.Value(3).toString(),
                               q.Value(4).toString(), q.Value(2).toByteArray(), q.Value(5).toBool(),
                               q.Value(6).toBool(), q.Value(7).toString()};
  }
  for (const TPreparada& x : preparadas) {
    // A station's own recordings while no other session of the same name
    // lives; another station's once it is gone and they are old.
    const bool resolve = x.propria ? estacaoLivre || x.antiga
                                   : x.antiga && EstacaoAusente(db, x.estacao.isEmpty() ? x.gid : x.estacao);
    if (!resolve) continue;
    TGravacaoResolvida r{x.gid, x.estacao, {}, TGravacaoResolvida::Desfeita, {}};
    for (const QString& id : x.pesagens.split(QLatin1Char(','), Qt::SkipEmptyParts)) r.pesagens << id.toDouble();
    const bool ainda = Existe(db, QStringLiteral("SELECT 1 FROM pg_prepared_xacts WHERE gid = :GID"), x.gid);
    if (x.passo.isEmpty()) {
      ExecutaPreparada(db, "ROLLBACK PREPARED", x.gid);
    } else if (x.passo == QLatin1String("P")) {
      ExecutaPreparada(db, "COMMIT PREPARED", x.gid);
      r.acao = TGravacaoResolvida::Confirmada;
    } else {
      // Being printed when the station ended: the box stays, with its label again.
      if (x.passo == QLatin1String("I")) MarcaPasso(db, x.gid, "R");
      PontoInterrupcao("recuperacao");
      if (ainda) ExecutaPreparada(db, "COMMIT PREPARED", x.gid);
      r.acao = TGravacaoResolvida::Reimpressa;
      try {
        ImprimeSegundaVia(db, x.gid, x.etiqueta, x.caixas, x.estacao.isEmpty() ? estacao : x.estacao, porta);
      } catch (const EFalhaPorta& e) {
        r.erro = e.Mensagem();
      }
    }
    qCWarning(logDb).noquote() << "prepared recording" << x.gid << "resolved:"
                               << (r.acao == TGravacaoResolvida::Desfeita     ? "rolled back, never printed"
                                   : r.acao == TGravacaoResolvida::Confirmada ? "committed, printed"
                                                                              : "committed, label printed again")
                               << r.erro;
    resolvidas << r;
  }
  TQuery(QStringLiteral("DELETE FROM terva_pec.diario_impressao d WHERE d.estacao = :ESTACAO AND d.passo <> 'R' "
                        "AND d.data_passo < localtimestamp - interval '1 day' "
                        "AND NOT EXISTS (SELECT 1 FROM pg_prepared_xacts x WHERE x.gid = d.gid)"),
         db)
      .Bind(QStringLiteral("ESTACAO"), estacao)
      .Exec();
  return resolvidas;
}

TSaidaEtiquetaPorta::TSaidaEtiquetaPorta(QString porta) : porta_(std::move(porta)) {}

QByteArray TSaidaEtiquetaPorta::Trabalho(const TPesagemConfirmada& pesagem, const QList<TPecaGravada>& pecas) {
  QByteArray dados;
  for (const TPecaGravada& peca : pecas)
    dados += QStringLiteral("%1;%2;%3;%4\n")
                 .arg(peca.numeroCaixa, QString::number(peca.idPesagemDesossa, 'f', 0),
                      QString::number(pesagem.sequencialProduto, 'f', 0), QString::number(peca.peso, 'f', 3))
                 .toUtf8();
  return dados;
}

QList<QByteArray> TSaidaEtiquetaPorta::Monta(const TPesagemConfirmada& pesagem, const QList<TPecaGravada>& pecas,
                                             QSqlDatabase&) {
  return {Trabalho(pesagem, pecas)};
}

void TSaidaEtiquetaPorta::Envia(const QByteArray& etiqueta) {
  try {
    EscrevePorta(porta_, etiqueta);
  } catch (const EFalhaPorta& e) {
    const QString texto = QStringLiteral("Erro ao enviar a etiqueta para a impressora (%1): %2").arg(porta_, e.Mensagem());
    if (e.AlgoChegou()) throw EEtiquetaIncerta(texto);
    throw ETerva(texto);
  }
}

#include "station/GravacaoPesagem.h"

#include "labels/PortaImpressora.h"
#include "station/PontoInterrupcao.h"

#include <QStringList>

#include <cfenv>
#include <cmath>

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

double Numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The weighings already written by this confirmation, as a list the server splits.
QString IdsPesagens(const QList<TPecaGravada>& pecas) {
  QStringList ids;
  for (const TPecaGravada& peca : pecas) ids << QString::number(peca.idPesagemDesossa, 'f', 0);
  return ids.join(QLatin1Char(','));
}

}  // namespace

TGravacaoPesagem::TGravacaoPesagem(TSaidaEtiqueta& saida, QSqlDatabase db)
    : saida_(saida), db_(std::move(db)), peca_(Q_GravaPeca, db_) {}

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
                           QStringLiteral("TaraGancheira")};
  if (p.taraCarretilha < 0)
    return TRecusaGravacao{QStringLiteral("Valor da tara carretilha não pode ser menor que zero!"), 20,
                           QStringLiteral("TaraCarretilha")};
  return std::nullopt;
}

TQuery& TGravacaoPesagem::PreparaPeca(const TPesagemConfirmada& p, int indice, double peso, double idPesagem,
                                      const QList<TPecaGravada>& anteriores) {
  const bool resumo = p.formaEntrada == QLatin1Char('A') && p.quantidade > 1 && p.resumoGancheira.size() >= indice;
  const bool leitor = p.formaEntrada == QLatin1Char('L') || p.formaEntrada == QLatin1Char('A');
  auto id = [](double v) { return v != 0 ? QVariant(v) : NuloNumero(); };

  TQuery& q = peca_;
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

TResultadoGravacao TGravacaoPesagem::GravaPecas(const TPesagemConfirmada& p) {
  TResultadoGravacao resultado;
  const QList<double> pesos = DividePeso(p.pesoGravar, p.quantidade);
  double idPesagem = p.idPesagemDesossa;
  for (int i = 1; i <= pesos.size(); ++i) {
    // Every refusal is decided before the piece writes anything, so the
    // pieces already written and the transaction itself stay as they are.
    if ((resultado.recusa = RecusaTaras(p))) break;
    TQuery& q = PreparaPeca(p, i, pesos.at(i - 1), idPesagem, resultado.pecas);
    PontoInterrupcao("antes-bloco");
    if (!q.Open()) throw ETerva(QStringLiteral("A gravação da pesagem não retornou resultado."));
    PontoInterrupcao("apos-bloco");
    const QString situacao = q.Value(QStringLiteral("situacao")).toString();
    if (situacao != QLatin1String("OK")) {
      resultado.recusa = TRecusaGravacao{q.Value(QStringLiteral("mensagem")).toString(),
                                         q.Value(QStringLiteral("tamanho_fonte")).toInt(),
                                         situacao == QLatin1String("TARA_PRODUTO") ? QString() : QStringLiteral("Etiqueta")};
      break;
    }
    TPecaGravada peca;
    peca.idPesagemDesossa = Numero(q.Value(QStringLiteral("id_pesagem_desossa")));
    peca.numero = Numero(q.Value(QStringLiteral("numero")));
    peca.peso = Numero(q.Value(QStringLiteral("peso")));
    peca.idLoteEntrada = Numero(q.Value(QStringLiteral("id_lote_entrada")));
    peca.idLoteEntradaNovo = Numero(q.Value(QStringLiteral("id_lote_entrada_novo")));
    peca.numeroCaixa = q.Value(QStringLiteral("numero_caixa")).toString();
    peca.idQuarteio = Numero(q.Value(QStringLiteral("id_quarteio")));
    peca.dataMovimento = q.Value(QStringLiteral("data_movimento")).toDateTime();
    resultado.pecas << peca;
    idPesagem = 0;  // later pieces take a new weighing id
  }
  return resultado;
}

void TGravacaoPesagem::BloqueiaOrdem(double idOrdemProducao) {
  TQuery(QStringLiteral("SELECT terva_pec.pkg_pesagem_desossa__bloqueia_ordem(:ID_ORDEM_PRODUCAO, :ESPERA_MS)"), db_)
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao)
      .Bind(QStringLiteral("ESPERA_MS"), esperaBloqueioMs_)
      .Exec();
}

TResultadoGravacao TGravacaoPesagem::Grava(const TPesagemConfirmada& p) {
  std::optional<TTransacao> transacao;
  try {
    PontoInterrupcao("antes-transacao");
    transacao.emplace(db_);
    BloqueiaOrdem(p.idOrdemProducao);
    if (verificacao_)
      if (std::optional<TRecusaGravacao> recusa = verificacao_()) {
        transacao->Rollback();
        TResultadoGravacao recusada;
        recusada.recusa = std::move(recusa);
        return recusada;
      }
    TResultadoGravacao resultado = GravaPecas(p);
    // The pieces written before a refusal are committed too, so they get
    // their labels like any other weighing.
    PontoInterrupcao("antes-impressao");
    if (!resultado.pecas.isEmpty()) saida_.Imprime(p, resultado.pecas, db_);
    PontoInterrupcao("antes-commit");
    transacao->Commit();
    PontoInterrupcao("apos-commit");
    return resultado;
  } catch (const std::exception& e) {
    if (transacao && !transacao->Dono()) throw;
    if (transacao) transacao->Rollback();
    const auto* banco = dynamic_cast<const EBancoDados*>(&e);
    const bool esperaEsgotada = banco && banco->SqlState() == QLatin1String("55P03");
    TResultadoGravacao falha;
    falha.erro = (esperaEsgotada ? kOrdemEmUso : QString::fromUtf8(e.what())) + QLatin1Char('\r') + kErroConfirmacao;
    return falha;
  }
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

void TSaidaEtiquetaPorta::Imprime(const TPesagemConfirmada& pesagem, const QList<TPecaGravada>& pecas, QSqlDatabase&) {
  try {
    EscrevePorta(porta_, Trabalho(pesagem, pecas));
  } catch (const EFalhaPorta& e) {
    throw ETerva(QStringLiteral("Erro ao enviar a etiqueta para a impressora (%1): %2").arg(porta_, e.Mensagem()));
  }
}

/*
 * Turns one label that stands for many boxes into a load, and later turns that load into the
 * weights to record. A Le method checks the entry mode and the label and returns either a refusal
 * or a TCarga; Valida or ValidaAgrupado then runs its boxes through TValidacaoEtiqueta and returns
 * them with their weights, or a refusal with no boxes. The scale may be awaited between the two
 * steps, so rail pallets and grouped labels are tested for a block in both. Weights are split and
 * compared in whole grams and go back to kilograms at the end. The methods share the connection
 * db_ and keep nothing else between calls.
 */
#include "station/CargaPallet.h"

#include <QHash>
#include <algorithm>

#include "framework/FormatoExibicao.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/DivisaoCarga.h"

// A const at namespace scope is private to its source file by default; the extern declarations in
// the header are what let other units link to these texts.
const QString MSG_PALLET_LEITOR =
    QStringLiteral("É Necessário informar a Forma de Entrada Leitor para a leitura de Pallet! ");
const QString MSG_GANCHEIRA_LEITOR =
    QStringLiteral("É Necessário informar a Forma de Entrada Leitor para a leitura de Etiqueta de Gancheira! ");
const QString MSG_AGRUPADO_LEITOR_BALANCA = QStringLiteral(
    "É Necessário informar a Forma de Entrada Leitor e Balança para a leitura de Produtos Agrupados por Lote! ");
const QString MSG_PALLET_NAO_ENCONTRADO = QStringLiteral("Pallet não Encontrado!");
const QString MSG_AGRUPADO_SEM_ETIQUETAS =
    QStringLiteral("Não Existe(m) mais Etiqueta(s) para ser(em) lida(s) nesta O.P. Por favor verifique!");
const QString MSG_AGRUPADO_MENOR =
    QStringLiteral("O Peso da Etiqueta informada é menor do que o peso informadado na pesagem!");
// Shown by the confirmation unit in place of the recording's own message when a box of the load is
// reported as "CONSUMIDA".
const QString MSG_PALLET_CONSUMIDO = QStringLiteral(
    "Caixas desta leitura foram consumidas por outra estação enquanto era pesada! Nada foi gravado. "
    "Leia a etiqueta novamente.");

namespace {

// Counts the pallet's boxes of origin 'T' that have no weighing yet. A box already weighed drops
// out of the count, which PalletTendal then compares with the number of boxes loaded.
const QString Q_ValidaPalletTendal = QStringLiteral(
    "select /*Q_ValidaPalletTendal*/ count(*) from terva_pcp.lote_entrada l"
    " join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto"
    " join terva_ven.linha li on li.sequencial_linha = p.sequencial_linha"
    " where l.id_pallet = :id_pallet and li.origem = 'T'"
    " and not exists (select 1 from terva_pec.pesagem_desossa d where d.id_lote_entrada = l.id_lote_entrada)");

// A table id of 0 switches the table filter off, and a terminal control other than 1 switches the
// terminal filter off. When several orders fit, the lowest id is taken.
const QString Q_OrdemAlimentador = QStringLiteral(
    "select /*Q_OrdemAlimentador*/ o.id_ordem_producao from terva_pcp.ordem_producao o"
    " where o.sequencial_produto = :sequencial_produto and o.data::date = cast(:data as date)"
    " and (cast(:id_tabela_pcp as numeric) = 0 or o.id_tabela_pcp = cast(:id_tabela_pcp as numeric))"
    " and (cast(:controla_terminal as numeric) <> 1 or exists (select 1 from terva_pcp.ordem_producao_terminal t"
    " join terva_pcp.parametro_balanca b on b.id_parametro_balanca = t.id_parametro_balanca"
    " where t.id_ordem_producao = o.id_ordem_producao and upper(b.estacao) = upper(cast(:estacao as varchar))))"
    " order by o.id_ordem_producao limit 1");

TRecusaEtiqueta RecusaCarga(const QString& mensagem, int tamanho) {
  return {mensagem, tamanho, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta};
}

TLeituraCarga Recusada(const QString& mensagem, int tamanho) { return {RecusaCarga(mensagem, tamanho), std::nullopt}; }

// The products of the pallet outside the line's yield family, each named once.
QString ForaDaFamilia(const QVector<TCaixaPallet>& caixas) {
  // A product is compared with the last one named only, so it appears once as long as its boxes
  // stand together in the list: A, A, B gives "A, B".
  QStringList produtos;
  for (const TCaixaPallet& c : caixas)
    if (c.existe_produto_rendimento != 1 && (produtos.isEmpty() || produtos.last() != c.codigo_produto))
      produtos << c.codigo_produto;
  return produtos.join(QStringLiteral(", "));
}

}  // namespace

std::optional<double> OrdemDoAlimentador(const TCarga& carga, const TEntradaOrdemAlimentador& e, QSqlDatabase db) {
  if (e.validandoPallet || carga.caixas.isEmpty()) return std::nullopt;
  // The load carries no product sequence that can be relied on here, so the first box is looked up
  // by its number to learn its product.
  const std::optional<TLoteEntrada> caixa = LoteEntrada(carga.caixas.first().numero_caixa, e.codigoEmpresa, db);
  if (!caixa) return std::nullopt;
  const TCodigoRastreabilidade codigo = DecodificaCodigo(carga.codigo);
  // The label's key is an order table only for an order label; for the others 0 leaves the query
  // open to every table.
  const double idTabelaPcp = AgrupadaDeOrdem(carga.tipoEtqAgrupada) ? double(codigo.idChave) : 0;
  TQuery q(Q_OrdemAlimentador, db);
  q.Bind(QStringLiteral("sequencial_produto"), caixa->sequencial_produto)
      .Bind(QStringLiteral("data"), e.dataDesossa)
      .Bind(QStringLiteral("id_tabela_pcp"), idTabelaPcp)
      .Bind(QStringLiteral("controla_terminal"), e.controlaProducaoTerminal)
      .Bind(QStringLiteral("estacao"), e.terminal);
  if (!q.Open()) return std::nullopt;
  return q.Value(0).toDouble();
}

void desmontarPallet(double idPallet, QSqlDatabase db) {
  TQuery(QStringLiteral("SELECT terva_pcp.pkg_pallet__desmontar_pallet(:ID_PALLET, 1)"), db)
      .Reutiliza()
      .Bind(QStringLiteral("ID_PALLET"), idPallet)
      .Exec();
}

bool TLeituraPallet::DesmontaAutomatico(const TLoteEntrada& caixa) {
  // A pallet id of 0 means the box stands in no pallet, so there is nothing to dismantle. True
  // tells the caller that the dismantling was run.
  if (caixa.desmontar_automatico != 1 || caixa.id_pallet == 0) return false;
  desmontarPallet(caixa.id_pallet, db_);
  return true;
}

QString TLeituraPallet::BloqueioPallet(const QVector<TCaixaPallet>& caixas) {
  QList<double> ids;
  for (const TCaixaPallet& c : caixas) ids << c.id_lote_entrada;
  return TValidacaoEtiqueta(db_).BloqueioPallet(ids);
}

bool TLeituraPallet::PalletTendal(double idPallet, int caixas) {
  TQuery q(Q_ValidaPalletTendal, db_);
  q.Bind(QStringLiteral("id_pallet"), idPallet);
  // With 12 boxes loaded, all 12 must be counted; 11 means one is weighed or not a rail product,
  // and the pallet is not a rail one. The test for zero comes first because an empty pallet would
  // otherwise match a count of 0.
  return caixas > 0 && q.Open() && q.Value(0).toInt() == caixas;
}

TLeituraCarga TLeituraPallet::LePallet(const TCodigoRastreabilidade& codigo, const TEntradaValidacao& e,
                                       double idFamilia, const QString& descFamilia) {
  // The order of the checks matters: a rail pallet must be recognised before the mode checks,
  // which would refuse it under stock versions 1 and 2 for not being in "Leitor".
  if (codigo.Recusado()) return Recusada(codigo.erro, 20);
  const double idPallet = double(codigo.idPallet);
  TCarga carga;
  carga.codigo = codigo.CodBarra;
  carga.idPallet = idPallet;
  carga.caixas = Pallet(idPallet, idFamilia, db_);
  if (e.modo == TModoEntrada::LeitorBalanca) {
    // This stands before the rail test so that first() below has a box to read. A pallet that
    // turns out not to be a rail one falls through to the mode checks.
    if (carga.caixas.isEmpty()) return Recusada(MSG_PALLET_NAO_ENCONTRADO, 20);
    if (PalletTendal(idPallet, int(carga.caixas.size()))) {
      // Its boxes are not checked one by one for a block as a box label's
      // are: a blocked box refuses the whole pallet here, and again at its
      // weighing.
      if (carga.caixas.first().bloqueado == 1) return Recusada(BloqueioPallet(carga.caixas), 20);
      // This type makes EsperaBalanca true and later sends the boxes through the rail branch of
      // Valida.
      carga.tipo = TTipoCarga::PalletTendal;
      return {std::nullopt, carga};
    }
  }
  if (e.modo != TModoEntrada::Leitor && e.versaoControleEstoque == 1) return Recusada(MSG_PALLET_LEITOR, 20);
  if (e.modo != TModoEntrada::Leitor && e.versaoControleEstoque == 2)
    return Recusada(QStringLiteral("É Necessário Informar Ignorar Pesagem na Matéria-Prima da O.P, para a leitura de "
                                   "Pallet! "),
                    20);
  // An empty pallet gives an empty text and passes this check, so the refusal further down can
  // name the pallet that was not found.
  if (const QString fora = ForaDaFamilia(carga.caixas); !fora.isEmpty())
    return Recusada(QStringLiteral("O(s) Produto(s) ") + fora + QStringLiteral(" não pertence à Família ") + descFamilia,
                    27);
  if (carga.caixas.isEmpty())
    return Recusada(QStringLiteral("Não foi encontrado o Pallet ") + TextoInteiro(idPallet) +
                        QStringLiteral(", verifique se o mesmo foi desmontado!"),
                    16);
  return {std::nullopt, carga};
}

TLeituraCarga TLeituraPallet::LeGancheira(const TCodigoRastreabilidade& codigo, const TEntradaValidacao& e) {
  if (e.modo != TModoEntrada::Leitor) return Recusada(MSG_GANCHEIRA_LEITOR, 20);
  const std::optional<TGancheira> gancheira = VerificaGancheira(double(codigo.idGancheira), db_);
  if (!gancheira) return Recusada(QStringLiteral("A Etiqueta de Gancheira não Encontrada no Sistema! "), 20);
  // A null dismantling date means the rack is still assembled; any date refuses the label and
  // names who dismantled it.
  if (!gancheira->data_desmontagem.isNull())
    return Recusada(QStringLiteral("Etiqueta da Gancheira já foi desmontada em ") +
                        gancheira->data_desmontagem.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                        QStringLiteral(" pelo usuário ") + gancheira->usuario_desmontagem + QStringLiteral("! "),
                    18);
  TCarga carga;
  carga.tipo = TTipoCarga::Gancheira;
  carga.codigo = codigo.CodBarra;
  for (const QString& numero : EtiquetasGancheira(double(codigo.idGancheira), db_)) {
    // Only the number is filled in. That is enough, because Valida takes the weight, product and
    // id of each box from the validation's answer and not from this list.
    TCaixaPallet caixa;
    caixa.numero_caixa = numero;
    carga.caixas << caixa;
  }
  if (carga.caixas.isEmpty()) return Recusada(QStringLiteral("A Etiqueta de Gancheira não Encontrada no Sistema! "), 20);
  return {std::nullopt, carga};
}

TCaixasValidadas TLeituraPallet::Valida(const TCarga& carga, const TEntradaValidacao& e,
                                        std::optional<qint64> pesoCarga) {
  // Works in three steps: validate every box and gather its weight in grams, settle the part each
  // box records, then write the parts back. Any refusal empties the box list, so a load is never
  // handed on in part.
  TCaixasValidadas r;
  TValidacaoEtiqueta validacao(db_);
  QList<qint64> pesos;
  QList<double> ids;
  bool bloqueada = false;  // a box blocked since the pallet was read
  for (const TCaixaPallet& c : carga.caixas) {
    TEntradaValidacao caixa = e;
    caixa.CodBarra = c.numero_caixa;
    caixa.lendoPallet = carga.tipo != TTipoCarga::Gancheira;
    caixa.lendoGancheira = carga.tipo == TTipoCarga::Gancheira;
    // A rail pallet's boxes are checked as pallet boxes at the weighing; the
    // boxes read one by one pass the whole rule list of a box label.
    const TVereditoEtiqueta v = carga.tipo == TTipoCarga::PalletTendal ? validacao.validarEtiqueta(caixa)
                                                                       : validacao.validarEtiquetaCaixa(caixa);
    if (v.recusa) {
      r.recusa = v.recusa;
      r.caixas.clear();
      return r;
    }
    const TLoteEntrada& lote = v.caixa.lote;
    bloqueada = bloqueada || lote.bloqueado == 1;
    ids << lote.id_lote_entrada;
    if (r.codigoProduto.isEmpty()) r.codigoProduto = lote.codigo_produto;
    r.caixas << TCaixaCarga{lote.id_lote_entrada, lote.numero_caixa, lote.sequencial_produto, lote.peso};
    // Kept in step with r.caixas: index i must name the same box in both lists, for the message
    // about a weightless box and for the final weights.
    pesos << Gramas(lote.peso);
  }
  // Tested after the loop so that the refusal can be built from the ids of all the boxes, not just
  // those up to the first blocked one.
  if (carga.tipo == TTipoCarga::PalletTendal && bloqueada) {
    r.recusa = RecusaCarga(validacao.BloqueioPallet(ids), 20);
    r.caixas.clear();
    return r;
  }
  // With no load weight given, the label weights themselves are the parts and nothing is marked as
  // weightless yet.
  const TDivisaoCarga divisao = pesoCarga ? DividePesoCarga(pesos, *pesoCarga) : TDivisaoCarga{pesos, {}, false};
  std::optional<int> semPeso = divisao.caixaSemPeso;
  // Label weights have not been through the division, so they are checked here. For 12000, 0 and
  // 9000 grams the loop stops with index 1, and the message names the second box.
  for (int i = 0; !semPeso && !pesoCarga && i < pesos.size(); ++i)
    if (pesos[i] <= 0) semPeso = i;
  if (divisao.cargaSemPeso) {
    r.recusa = RecusaCarga(QStringLiteral("O Peso deve ser maior que zero!"), 20);
  } else if (semPeso) {
    r.recusa = RecusaCarga(QStringLiteral("A caixa ") + r.caixas.at(*semPeso).numeroCaixa +
                               QStringLiteral(" não tem peso! Nenhuma caixa desta leitura foi gravada."),
                           20);
  }
  if (r.recusa) {
    // The list is emptied only now because the message above reads the box number from it.
    r.caixas.clear();
    return r;
  }
  for (int i = 0; i < r.caixas.size(); ++i) r.caixas[i].peso = double(divisao.partes.at(i)) / 1000.0;
  return r;
}

TLeituraCarga TLeituraPallet::LeAgrupado(const TCodigoRastreabilidade& codigo, const TEntradaValidacao& e,
                                         double idRastreioOrigem) {
  if (e.modo != TModoEntrada::LeitorBalanca) return Recusada(MSG_AGRUPADO_LEITOR_BALANCA, 20);
  if (codigo.Recusado()) return Recusada(codigo.erro, 20);
  TCarga carga;
  carga.tipo = TTipoCarga::Agrupado;
  carga.codigo = codigo.CodBarra;
  // Kept with the load because AgrupadaDeOrdem is asked again later, when the feeder's order is
  // looked up and when the weighed quantity is cut.
  carga.tipoEtqAgrupada = codigo.CodBarra.left(2);
  carga.caixas = PalletAgrupadoPorLote(codigo, idRastreioOrigem, db_);
  if (carga.caixas.isEmpty()) return Recusada(MSG_PALLET_NAO_ENCONTRADO, 20);
  // The label's total is read from its first box. It is rounded to grams before the test, so a
  // remainder of 0.0004 kg counts as nothing left.
  if (Gramas(carga.caixas.first().peso_total) <= 0) return Recusada(MSG_AGRUPADO_SEM_ETIQUETAS, 20);
  // Its boxes are validated as pallet boxes, which do not check a block one
  // by one: a blocked box refuses the whole label here, and again at its
  // weighing, as a rail pallet's does.
  if (carga.caixas.first().bloqueado == 1) return Recusada(BloqueioPallet(carga.caixas), 20);
  return {std::nullopt, carga};
}

TCaixasValidadas TLeituraPallet::ValidaAgrupado(const TCarga& carga, const TEntradaValidacao& e, qint64 quantidade) {
  // A refusal uses no box of the label.
  const auto recusada = [](TRecusaEtiqueta recusa) {
    // Starts from an empty result, so boxes, cut ids and pallets gathered before the refusal are
    // not returned with it.
    TCaixasValidadas nenhuma;
    nenhuma.recusa = std::move(recusa);
    return nenhuma;
  };
  if (quantidade <= 0) return recusada(RecusaCarga(QStringLiteral("O Peso deve ser maior que zero!"), 20));
  QList<qint64> pesos;
  for (const TCaixaPallet& c : carga.caixas) pesos << Gramas(c.peso);
  // The cut is worked out from the weights read with the label, before any validation; its result
  // holds positions in carga.caixas, so both lists must keep the same order.
  const TCorteAgrupado corte = CortaAgrupado(pesos, quantidade);
  if (corte.insuficiente) return recusada(RecusaCarga(MSG_AGRUPADO_MENOR, 16));
  TValidacaoEtiqueta validacao(db_);
  const bool daOrdem = AgrupadaDeOrdem(carga.tipoEtqAgrupada);
  TCaixasValidadas r;
  QHash<double, qint64> usadoDoPallet;
  // Overwritten for each box used, so the last one in the order of the cut lends its product to
  // the box recorded.
  TCaixaCarga pesada;
  bool bloqueada = false;  // a box blocked since the label was read
  for (int i : corte.caixas) {
    const TCaixaPallet& c = carga.caixas.at(i);
    TEntradaValidacao caixa = e;
    caixa.CodBarra = c.numero_caixa;
    caixa.lendoPallet = true;
    const TVereditoEtiqueta v = validacao.validarEtiqueta(caixa);
    if (v.recusa) return recusada(*v.recusa);
    const TLoteEntrada& lote = v.caixa.lote;
    bloqueada = bloqueada || lote.bloqueado == 1;
    if (r.codigoProduto.isEmpty()) r.codigoProduto = lote.codigo_produto;
    // The box cut takes after the newest box used.
    pesada = TCaixaCarga{lote.id_lote_entrada, lote.numero_caixa, lote.sequencial_produto, double(quantidade) / 1000.0};
    r.cortadas << lote.id_lote_entrada;
    // Adds up the grams used from each pallet of an order label. For a pallet of 30000 g with
    // boxes of 10000 and 20000, the first leaves it standing and the second brings the sum to
    // 30000 and lists it for dismantling.
    if (daOrdem && c.id_pallet != 0 && (usadoDoPallet[c.id_pallet] += pesos.at(i)) >= Gramas(c.peso_total_pallet))
      r.palletsDesmontar << c.id_pallet;
  }
  if (bloqueada) return recusada(RecusaCarga(validacao.BloqueioPallet(r.cortadas), 20));
  if (corte.inteira) {
    // One box weighs exactly the quantity: it is weighed as it stands.
    r.cortadas.clear();
    r.palletsDesmontar.clear();
  } else {
    // The loop gathered the ids in order of use; from here on they stand in ascending order.
    std::sort(r.cortadas.begin(), r.cortadas.end());
    pesada.idLoteEntrada = 0;  // the box is numbered when it is cut
    pesada.numeroCaixa.clear();
  }
  r.caixas << pesada;
  return r;
}

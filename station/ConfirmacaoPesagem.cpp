/*
 * Decides whether a weighing may be recorded and, if so, hands it to TGravacaoPesagem. Confirma
 * takes a single weighing through the gate, label layout, lot, weight and yield checks, while
 * ConfirmaCarga takes a load through a shorter list; both stop at the first refusal and end in
 * Grava. One query answers many of the checks, and its result stays in lidas_ while a confirmation
 * runs. Layouts and limits are settled before the recording starts, so the operator is not asked
 * anything while rows are locked. The outcome, including what the screen should do next, travels
 * in TResultadoConfirmacao.
 */
#include "station/ConfirmacaoPesagem.h"

#include <QHash>
#include <QLocale>
#include <cmath>

#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"
#include "platform/TDateTime.h"
#include "station/CargaPallet.h"
#include "station/SelecaoProduto.h"
#include "station/SqlConfirmacaoPesagem.h"
#include "station/ValidacaoEtiqueta.h"
#include "traceability/CodigoRastreabilidade.h"

namespace sql = sql_confirmacao_pesagem;

namespace {

// FloatToStr with "." as the decimal separator.
QString TextoNumero(double v) { return QString::number(v, 'g', 15); }

// The default size 27 suits the short messages; the longer ones pass a smaller size.
TRecusaConfirmacao RecusaConfirmacao(const QString& mensagem, int fonte = 27) {
  return TRecusaConfirmacao{mensagem, fonte};
}

// The same refusal with its third field set, as the weight, lot and yield checks return it.
TRecusaConfirmacao Formulario(const QString& mensagem, int fonte) { return TRecusaConfirmacao{mensagem, fonte, true}; }

// 10^n for the scales used here.
qint64 Potencia10(int n) {
  // An n of 0 or less gives 1. The largest power that fits a qint64 is 10^18; the callers here use
  // 3 and 6.
  qint64 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// A limit in kilograms for the screen: grams x per cent x 10^6 / 10^8 / 1000.
double Quilos(qint64 gramasEscalados) { return double(gramasEscalados) / 1e11; }

// The labels of a confirmation, by the destination's layout and by the
// line's, built on the recording's connection inside its transaction (they
// read the rows just written) and sent once it is prepared.
class TSaidaLayouts : public TSaidaEtiqueta {
 public:
  TSaidaLayouts(const std::optional<TDadosEtiquetaDestino>& destino, const std::optional<TDadosEtiquetaLinha>& linha,
                QString porta)
      : destino_(destino), linha_(linha), porta_(std::move(porta)) {}
  // The weighing and its pieces are not needed, as the label data was fixed beforehand. The
  // destination's label comes before the line's, and the list is empty when neither is wanted.
  QList<QByteArray> Monta(const TPesagemConfirmada&, const QList<TPecaGravada>&, QSqlDatabase& db) override {
    QList<QByteArray> etiquetas;
    if (destino_) etiquetas << EtiquetaLayoutDestino(db, *destino_);
    if (linha_) etiquetas << EtiquetaLayoutLinha(db, *linha_);
    return etiquetas;
  }
  void Envia(const QByteArray& etiqueta) override { EnviarBytesAnsi(etiqueta, porta_); }

 private:
  // The two sets of label data are references, so they must outlive this object. Grava creates it
  // on its stack from data its callers hold until it returns.
  const std::optional<TDadosEtiquetaDestino>& destino_;
  const std::optional<TDadosEtiquetaLinha>& linha_;
  QString porta_;
};

}  // namespace

// Rounds to the nearest gram, halves away from zero: 12.3456 kg gives 12346. Comparing whole grams
// avoids the small errors of binary fractions.
qint64 Gramas(double quilos) { return std::llround(quilos * 1000.0); }

// Turns decimal text into a whole number scaled by 10^casas without passing through a double. With
// 3 places, "12.3456" gives 12000 + 345 = 12345, and the next digit, 6, rounds it up to 12346.
// Null and empty text give 0.
qint64 DecimalEscalado(const QVariant& valor, int casas) {
  if (valor.isNull()) return 0;
  const QString texto = valor.toString().trimmed();
  const bool negativo = texto.startsWith(QLatin1Char('-'));
  // The sign is taken off first and put back at the end, so rounding works on the absolute value:
  // "-1.2345" with 3 places becomes -1235.
  const QString absoluto = negativo || texto.startsWith(QLatin1Char('+')) ? texto.mid(1) : texto;
  const int ponto = absoluto.indexOf(QLatin1Char('.'));
  const QString inteira = ponto < 0 ? absoluto : absoluto.left(ponto);
  const QString fracao = ponto < 0 ? QString() : absoluto.mid(ponto + 1);
  bool ok = true;
  for (const QChar c : inteira + fracao) ok = ok && c.isDigit();
  if (!ok || texto.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
    // Not plain decimal text (a binary number in exponent form): the
    // nearest value on the scale.
    return std::llround(valor.toDouble() * double(Potencia10(casas)));
  }
  qint64 r = inteira.isEmpty() ? 0 : inteira.toLongLong();
  r *= Potencia10(casas);
  // A short fraction is padded on the right so that its digits keep their place: "5" with 3 places
  // must count as 500, not 5.
  const QString parte = fracao.left(casas).leftJustified(casas, QLatin1Char('0'));
  if (casas > 0) r += parte.toLongLong();
  // Rounded half up on the first digit left out.
  if (fracao.size() > casas && fracao.at(casas).digitValue() >= 5) ++r;
  return negativo ? -r : r;
}

namespace {
// A key that was not asked for fits anything. One that was asked for must have been used in the
// kept read too, either null in both or with the same value; an absent key and a null key are
// therefore different things.
bool Serve(const std::optional<QVariant>& pedida, const std::optional<QVariant>& lida) {
  return !pedida || (lida && pedida->isNull() == lida->isNull() && (pedida->isNull() || *pedida == *lida));
}
// The query has a fixed set of parameters, so a key that is absent and one that is null are both
// bound as a null number.
QVariant NumeroOuNulo(const std::optional<QVariant>& v) { return !v || v->isNull() ? NuloNumero() : *v; }
}  // namespace

// Answers from the kept read when every key asked for agrees with it, else runs the query with
// just the keys given. A read made here is not kept; TLeiturasDaConfirmacao does that. During
// Confirma, asking by table alone is served by the read made with order, table, family and
// product.
TConfirmacaoPesagem::TLeiturasPeca TConfirmacaoPesagem::Le(const TChavesLeitura& c) {
  if (lidas_) {
    const TChavesLeitura& l = lidas_->first;
    if (Serve(c.ordem, l.ordem) && Serve(c.tabela, l.tabela) && Serve(c.familia, l.familia) &&
        (!c.codigo || (l.codigo && *c.codigo == *l.codigo)))
      return lidas_->second;
  }
  TQuery q(sql::LeiturasDaPeca, db_);
  q.Reutiliza()
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), NumeroOuNulo(c.ordem))
      .Bind(QStringLiteral("ID_TABELA_PCP"), NumeroOuNulo(c.tabela))
      .Bind(QStringLiteral("CODIGO"), c.codigo ? *c.codigo : NuloTexto())
      .Bind(QStringLiteral("ID_FAMILIA"), NumeroOuNulo(c.familia));
  TLeiturasPeca l;
  // When no row comes back, the result is returned as constructed, so callers must be able to work
  // with its initial values.
  if (!q.Open()) return l;
  l.sequencialProduto = q.Value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
  l.pesoBruto = q.Value(QStringLiteral("PESO_BRUTO"));
  l.tabelaConcluida = q.Value(QStringLiteral("TABELA_CONCLUIDA")).toBool();
  l.recepcoes = q.Value(QStringLiteral("RECEPCOES"));
  l.recebido = q.Value(QStringLiteral("RECEBIDO")).toBool();
  l.sobra = q.Value(QStringLiteral("SOBRA")).toBool();
  l.daFamilia = q.Value(QStringLiteral("DA_FAMILIA")).toBool();
  l.etiqueta.imprime = q.Value(QStringLiteral("IMPRIME_ETIQUETA")).toInt() == 1;
  l.etiqueta.layout = q.Value(QStringLiteral("LAYOUT"));
  l.etiqueta.ativo = q.Value(QStringLiteral("ATIVO"));
  return l;
}

// The reads of one confirmation, kept while it runs.
class TConfirmacaoPesagem::TLeiturasDaConfirmacao {
 public:
  TLeiturasDaConfirmacao(TConfirmacaoPesagem& unidade, const TChavesLeitura& chaves) : unidade_(unidade) {
    // The old read is dropped first, because Le would otherwise answer from it and the new
    // confirmation would start with stale data.
    unidade_.lidas_.reset();
    unidade_.lidas_.emplace(chaves, unidade_.Le(chaves));
  }
  // Clearing in the destructor covers every early return of a confirmation, so the next one reads
  // the database afresh.
  ~TLeiturasDaConfirmacao() { unidade_.lidas_.reset(); }
  // A copy would clear the kept read when it is destroyed, while the confirmation is still using
  // it.
  TLeiturasDaConfirmacao(const TLeiturasDaConfirmacao&) = delete;
  TLeiturasDaConfirmacao& operator=(const TLeiturasDaConfirmacao&) = delete;

 private:
  TConfirmacaoPesagem& unidade_;
};

bool TConfirmacaoPesagem::Existe(const QString& sql,
                                 std::initializer_list<std::pair<const char*, QVariant>> parametros) {
  TQuery q(sql, db_);
  for (const auto& [nome, valor] : parametros) q.Bind(QLatin1String(nome), valor);
  // The answer is whether the query found a row; its columns are not looked at.
  return q.Open();
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::Portao(const TEntradaPortao& e) {
  // The checks run from here in a fixed order and the first that fails gives the message. Without
  // an order table there is nothing that could be finished, so this one is skipped.
  if (!e.idTabelaPcp.isNull() && Le({.tabela = e.idTabelaPcp}).tabelaConcluida)
    return RecusaConfirmacao(QStringLiteral("Operação não Permitida! Ordem de Produção já conclúida! "));
  // A field that is empty or still shows its default text counts as no label read. This matters
  // only while the label panel is visible, and either the field accepts focus or the keyboard
  // reader is off.
  const QString etiqueta = e.etiqueta.trimmed();
  if ((etiqueta.isEmpty() || etiqueta == e.etiquetaPadrao) && e.painelEtiquetaVisivel &&
      (e.etiquetaAceitaFoco || !e.leitorTecladoAtivo))
    return RecusaConfirmacao(
        QStringLiteral("Operação não Permitida! Realize a leitura da etiqueta antes de realizar a pesagem! "));
  // In this mode one of four things must hold: a traceability label, a composite product label, a
  // grouped pallet already read, or a non-zero utilizaQuebraFrioDesossa.
  if (e.modo == TModoEntrada::LeitorBalanca && !e.etiquetaRastreabilidade && !e.etiquetaProdutoComposto &&
      !e.palletAgrupadoLido && e.utilizaQuebraFrioDesossa == 0)
    return RecusaConfirmacao(QStringLiteral(
        "É necessário informar o codigo de barras de rastreabilidade para a forma entrada Leitor/Balança!"));
  // A missing mode also differs from LeitorBalanca, so a composite label with no mode chosen is
  // refused here and not by the last check.
  if (e.etiquetaProdutoComposto && e.modo != TModoEntrada::LeitorBalanca)
    return RecusaConfirmacao(
        QStringLiteral("É necessário informar a forma entrada Leitor/Balança para ler uma etiqueta de terceiro com "
                       "produto composto!"));
  if (e.codigoProduto.trimmed().isEmpty()) return RecusaConfirmacao(QStringLiteral("É necessário informar o produto!"));
  if (!e.confirmaHabilitado) {
    // The confirmation stops, but the refusal is marked silent and carries no text.
    TRecusaConfirmacao silenciosa;
    silenciosa.silenciosa = true;
    return silenciosa;
  }
  if (!e.modo) return RecusaConfirmacao(QStringLiteral("Informe a \"Forma de Entrada\" para continuar !"), 20);
  return std::nullopt;
}

// Only a hook rack or a manual entry with its quantity panel visible can yield more than one
// piece. A manual 2.9 becomes 2, and 0.5 or a negative value becomes 1.
int TConfirmacaoPesagem::Quantidade(const TEntradaPeso& e) {
  if (e.gancheira) return e.spinGancheira;
  if (e.modo == TModoEntrada::Manual && e.painelQtdManualVisivel) {
    const int inteira = int(e.qtdManual);  // truncated
    return inteira <= 0 ? 1 : inteira;
  }
  return 1;
}

double TConfirmacaoPesagem::PesoAGravar(const TEntradaPeso& e) {
  // Manual and reader entries, and a weighing flagged as manual, use the typed weight; the rest
  // use the weight held in pesoGravar.
  const bool digitado = e.modo == TModoEntrada::Manual || e.modo == TModoEntrada::Leitor || e.pesagemManual;
  return digitado ? e.pesoDigitado : e.pesoGravar;
}

double TConfirmacaoPesagem::PesoPorPeca(double pesoGravar, int quantidade) {
  // The first piece's weight is the weight per piece: the last one only
  // takes the remainder.
  return TGravacaoPesagem::DividePeso(pesoGravar, quantidade).value(0);
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::Restantes(const TEntradaRestantes& e) {
  const bool industrializado = e.origem == QLatin1String("I");
  // Origin "I" is exhausted once nothing remains, whatever the quantity. For the others the
  // quantity must fit: 2 left for 3 pieces is refused, 3 for 3 passes.
  const bool esgotada = industrializado ? e.restantes <= 0 : e.qtdeRestanteProduto < e.quantidade;
  // An exhausted count refuses only when the order requires its products or under stock version 2;
  // otherwise it is ignored.
  if (esgotada && (e.exigeProdutoMateriaPrimaOp == 1 || e.versaoControleEstoque == 2))
    return RecusaConfirmacao(QStringLiteral("Operação não Permitida! Quantidade de peças esgotada! "));
  return std::nullopt;
}

double TConfirmacaoPesagem::SequencialProduto(const QString& codigoProduto) {
  return Le({.codigo = codigoProduto}).sequencialProduto;
}

// Standard weight and limits become whole numbers, with percentages scaled by 10^6. For a 20 kg
// standard and a minimum of 95, 20000 x 95000000 = 1.9 x 10^12, which Quilos shows as 19 kg.
TLimitesPeso TConfirmacaoPesagem::LimitesDoPadrao(const QVariant& pesoBruto, const QVariant& limitePesoMinimo,
                                                   const QVariant& limitePesoMaximo) {
  TLimitesPeso l;
  l.padraoGramas = DecimalEscalado(pesoBruto, 3);
  l.minimoMilionesimos = DecimalEscalado(limitePesoMinimo, 6);
  l.maximoMilionesimos = DecimalEscalado(limitePesoMaximo, 6);
  l.padrao = double(l.padraoGramas) / 1000.0;
  l.minimo = Quilos(l.padraoGramas * l.minimoMilionesimos);
  // The maximum is a percentage added on top of the standard, unlike the minimum, which is a
  // percentage of it. With 20 kg and 5 per cent, 2 x 10^12 + 10^11 gives 21 kg.
  l.maximo = Quilos(l.padraoGramas * 100'000'000 + l.padraoGramas * l.maximoMilionesimos);
  return l;
}

TLimitesPeso TConfirmacaoPesagem::Limites(const QString& codigoProduto, const QVariant& limitePesoMinimo,
                                          const QVariant& limitePesoMaximo) {
  return LimitesDoPadrao(Le({.codigo = codigoProduto}).pesoBruto, limitePesoMinimo, limitePesoMaximo);
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::AvaliaPeso(TModoEntrada modo, int quantidade, double pesoPorPeca,
                                                                  const TLimitesPeso& limites) {
  // Only weights that come from the scale are held to the limits; typed weights and label weights
  // pass.
  if (modo == TModoEntrada::Manual || modo == TModoEntrada::Leitor) return std::nullopt;
  if (quantidade > 1) return std::nullopt;  // a hook rack of several pieces
  // grams x 10^8 against grams x per cent x 10^6: whole numbers, compared exactly.
  const qint64 peso = Gramas(pesoPorPeca) * 100'000'000;
  // Both limits are inclusive. With limits of 19 and 21 kg, a piece of exactly 19 kg passes and
  // one of 18.999 kg is refused.
  const bool abaixo = peso < limites.padraoGramas * limites.minimoMilionesimos;
  const bool acima = peso > limites.padraoGramas * 100'000'000 + limites.padraoGramas * limites.maximoMilionesimos;
  if (!abaixo && !acima) return std::nullopt;
  // The locale is fixed so that the weight shows a decimal point and two places whatever the
  // workstation's settings.
  const QString texto = QLocale(QLocale::English, QLocale::UnitedStates).toString(pesoPorPeca, 'f', 2);
  if (abaixo)
    return Formulario(QStringLiteral("Peso Inválido !!! ") + texto + QStringLiteral(" abaixo do peso mínimo ") +
                          TextoNumero(limites.minimo),
                      16);
  return Formulario(QStringLiteral("Peso Inválido !!! ") + texto + QStringLiteral(" acima do peso máximo ") +
                        TextoNumero(limites.maximo),
                    16);
}

QString TConfirmacaoPesagem::Mensagem(double idPesagem, double numeroCarcaca, double pesoPorPeca, bool pesoInvalido) {
  // The numbers are written with up to 15 significant digits, which keeps ids of that length free
  // of exponents. The text is cut at 250 characters.
  const QString inicio = pesoInvalido ? QStringLiteral("PESO INVÁLIDO - ID_PESAGEM: ") : QStringLiteral(" ID_PESAGEM: ");
  return (inicio + TextoNumero(idPesagem) + QStringLiteral(" NÚMERO: ") + TextoNumero(numeroCarcaca) +
          QStringLiteral(" PESO: ") + TextoNumero(pesoPorPeca) + QLatin1Char(' '))
      .left(250);
}

void TConfirmacaoPesagem::GravaLog(const TLogPesagem& log) {
  TQuery q(sql::GravaLog, db_);
  // A log line may stand without a weighing or an order; an empty id is then bound as a null
  // number.
  q.Bind(QStringLiteral("ID_PESAGEM_DESOSSA"), log.idPesagemDesossa.isNull() ? NuloNumero() : log.idPesagemDesossa)
      .Bind(QStringLiteral("USERNAME"), log.usuario)
      .Bind(QStringLiteral("DESCRICAO"), log.descricao)
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), log.idOrdemProducao.isNull() ? NuloNumero() : log.idOrdemProducao)
      .Exec();
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaProdutoRecepcao(const QString& codigoProduto,
                                                                             const QVariant& idOrdemProducao,
                                                                             const QVariant& idTabelaPcp) {
  const TLeiturasPeca l = Le({.ordem = idOrdemProducao, .tabela = idTabelaPcp, .codigo = codigoProduto});
  // No reception tied to the order means no restriction on the product. Otherwise the product must
  // be among those received.
  if (l.recepcoes.isNull() || l.recebido) return std::nullopt;
  return RecusaConfirmacao(QStringLiteral("Produto não permitido!\rO lote de matéria prima ") +
                               idOrdemProducao.toString() + QStringLiteral(" da Ordem de Produção ") +
                               idTabelaPcp.toString() + QStringLiteral(" está relacionado à recepção [") +
                               l.recepcoes.toString() + QStringLiteral("] e este produto não foi recepcionado!"),
                           18);
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaProdutoFamilia(const TEntradaFamilia& e) {
  // The rule belongs to stock version 1 and needs a family; in other cases the product is accepted
  // without a read.
  if (e.versaoControleEstoque != 1 || e.idFamilia.isNull()) return std::nullopt;
  const bool porRendimento = e.utilizaRendimento == 1;
  const TLeiturasPeca l = Le({.tabela = e.idTabelaPcp, .familia = e.idFamilia, .codigo = e.codigoProduto});
  // A leftover product is exempt from the family, but not when the yield control is on.
  if (!porRendimento && l.sobra) return std::nullopt;
  if (l.daFamilia) return std::nullopt;
  return RecusaConfirmacao(QStringLiteral("O Produto ") + e.codigoProduto + QStringLiteral(" não pertence à Família ") +
                           e.descFamilia);
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaDataAbate(const TEntradaDataAbate& e) {
  // The order's date and the box's date can only conflict when both are known. The tests that need
  // the database come after this one, and each can still let a difference through.
  if (!e.dataAbateOrdem || !e.dataAbateCaixa || *e.dataAbateOrdem == *e.dataAbateCaixa) return std::nullopt;
  if (Existe(sql::CaixaDeQuarteio, {{"NUMERO_CAIXA", e.numeroCaixa}})) return std::nullopt;
  // Only the two fields this rule is asked with are filled in; it is the validator used for label
  // readings that decides whether the dates must match.
  TEntradaValidacao regra;
  regra.dataAbateMercadoDestino = e.dataAbateMercadoDestino;
  regra.idOrdemProducao = e.idOrdemProducao;
  if (!TValidacaoEtiqueta(db_).exigeDataAbateIgual(regra)) return std::nullopt;
  return RecusaConfirmacao(QStringLiteral("Data de Abate lido(") + platform::DataParaTexto(*e.dataAbateCaixa) +
                               QStringLiteral(") diferente da Matéria-Prima Informada na OP!"),
                           15);
}

TConfirmacaoPesagem::TEtiquetaDestino TConfirmacaoPesagem::EtiquetaDestino(const QVariant& idOrdemProducao) {
  return Le({.ordem = idOrdemProducao}).etiqueta;
}

bool TConfirmacaoPesagem::LotePermitido(const TEntradaLote& e) {
  // An unknown lot (id 0) would match every lot of the user: it must name one.
  if (e.idParametroLote == 0) return false;
  // This is the product selection unit's lot query, narrowed to one lot. The lot passes when the
  // query still returns it for this company, user, species and family.
  TQuery q(sql_selecao::Q_Lote, db_);
  q.Bind(QStringLiteral("codigo_empresa"), e.codigoEmpresa.isNull() ? NuloNumero() : e.codigoEmpresa)
      .Bind(QStringLiteral("usuario"), e.usuario)
      .Bind(QStringLiteral("id_especie_gado"), e.idEspecieGado.isNull() ? NuloNumero() : e.idEspecieGado)
      .Bind(QStringLiteral("id_parametro_lote"), e.idParametroLote)
      .Bind(QStringLiteral("id_familia"), e.idFamilia.isNull() ? NuloNumero() : e.idFamilia);
  return q.Open();
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaLote(const TEntradaLote& e) {
  // A lot is demanded only under yield control, and not for origin "T".
  if (e.utilizaRendimento != 1 || e.origem == QLatin1String("T")) return std::nullopt;
  if (e.numeroLote.trimmed().isEmpty()) return Formulario(QStringLiteral("É necessário informar o Lote!!!"), 20);
  if (LotePermitido(e)) return std::nullopt;
  return Formulario(
      QStringLiteral("Lote Inexistente ou não permitido para o usuário ou Espécie de Gado. Checar Cadastro de Lote!!!"), 12);
}

// Each carcass of a hook rack brings its own species: the lot must be one
// the user may use for every one of them.
std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaLoteGancheira(const TEntradaLote& lote,
                                                                           const QList<TPecaGancheira>& pecas) {
  if (lote.utilizaRendimento != 1) return std::nullopt;
  for (const TPecaGancheira& peca : pecas) {
    // Everything but the species stays as in the lot being checked, so a refusal can name the
    // species that caused it.
    TEntradaLote daPeca = lote;
    daPeca.idEspecieGado = peca.idEspecieGado;
    if (!LotePermitido(daPeca))
      return RecusaConfirmacao(
          QStringLiteral("Lote Informado não permitido para o usuário ou Espécie de Gado código ") +
              TextoNumero(peca.idEspecieGado) +
              QStringLiteral(" Checar Cadastro de permissões do Lote e Espécies de Gado!!!"),
          20);
  }
  return std::nullopt;
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaRendimento(const QString& codigoProduto, TModoEntrada modo,
                                                                        const TEntradaRendimento& e) {
  if (e.utilizaRendimento != 1) return std::nullopt;
  // There are two separate checks below. A read and weighed piece with a known piece type is
  // tested against that type's family; any other weighing is tested against the list's yield
  // family.
  const int tipo = TipoPecaRendimento(e.tipoPeca);
  if (modo == TModoEntrada::LeitorBalanca && e.tipoPeca != 0) {
    static const QHash<int, QString> familias{
        {1, QStringLiteral(" não pertence a família do Traseiro!. Verifique nos Parâmetros de Rendimento!!")},
        {2, QStringLiteral(" não pertence a família da PA!. Verifique nos Parâmetros de Rendimento!!")},
        {3, QStringLiteral(" não pertence a família do Dianteiro!. Verifique nos Parâmetros de Rendimento!!")}};
    TQuery q(sql::ProdutoDoRendimento, db_);
    q.Bind(QStringLiteral("CODIGO"), codigoProduto).Bind(QStringLiteral("TIPO_PECA"), tipo);
    // A type outside 1 to 3 has no family to test and is accepted before the query is run.
    if (!familias.contains(tipo) || (q.Open() && q.Value(QStringLiteral("PERTENCE")).toBool())) return std::nullopt;
    return Formulario(QStringLiteral("O produto ") + codigoProduto + QStringLiteral(" - ") +
                          q.Value(QStringLiteral("DESCRICAO")).toString() + familias.value(tipo),
                      14);
  }
  // The family check does not apply without a family, for operation "R", for movement form "S", or
  // for a box that belongs to an order item.
  if (e.idFamilia.isNull() || e.operacao == QLatin1String("R") || e.formaMovimentacaoProduto == QLatin1String("S") ||
      e.caixaDeItemPcp)
    return std::nullopt;
  if (Le({.familia = e.idFamilia, .codigo = codigoProduto}).daFamilia) return std::nullopt;
  return Formulario(QStringLiteral("Produto não permitido porque não pertence à Família ") + e.descFamilia +
                        QLatin1Char('!'),
                    12);
}

// ---- The sequence ----------------------------------------------------------------

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::PassaPortao(const TInstantaneoConfirmacao& e,
                                                                   TPesagemConfirmada& pesagem) {
  // The product is checked against the reception and the family before the gate looks at the label
  // and the mode.
  if (auto r = ValidaProdutoRecepcao(e.codigoProduto, e.idOrdemProducao, e.idTabelaPcp)) return r;
  if (auto r = ValidaProdutoFamilia(e.familia)) return r;
  if (auto r = Portao(e.portao)) return r;
  const bool leitor = e.portao.modo == TModoEntrada::Leitor || e.portao.modo == TModoEntrada::LeitorBalanca;
  // What follows concerns the carcass behind a label, so entries by hand or by scale alone are
  // done here.
  if (!leitor) return std::nullopt;
  const TVereditoDestino destino = TRequisitosDestino(db_).Valida(e.carcaca);
  if (!destino.aceito) return RecusaConfirmacao(destino.mensagem, destino.tamanhoFonte);
  // A carcass the label did not name but its box's quartering did: the
  // weighing is recorded against the slaughter record the check went by.
  if (pesagem.idRegistroAbate == 0 && destino.idRegistroAbate != 0) {
    // Written to the caller's copy of the weighing, which is the one later recorded; the snapshot
    // itself stays as it was.
    pesagem.idRegistroAbate = destino.idRegistroAbate;
    pesagem.idCarcacaPesagem = destino.idCarcacaPesagem;
  }
  return ValidaDataAbate(e.dataAbate);
}

// A layout that cannot give a label is known now, before anything is
// written, and refused like a gate check: the operator answers it with no
// transaction open.
std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::RecusaLayouts(const TInstantaneoConfirmacao& e,
                                                                     std::optional<TDadosEtiquetaDestino>& destino) {
  const TEtiquetaDestino d = EtiquetaDestino(e.idOrdemProducao);
  if (d.imprime) {
    // destino is filled only when the order's destination prints a label, and an empty one later
    // means no such label. The layout and its active flag come from the database read, the
    // remaining data from the snapshot.
    destino = e.etiquetaDestino;
    destino->layout = d.layout;
    destino->ativo = d.ativo;
    if (const auto texto = RecusaLayoutDestino(*destino)) return RecusaConfirmacao(*texto, 15);
  }
  if (e.etiquetaLinha)
    if (const auto texto = RecusaLayoutLinha(*e.etiquetaLinha)) return RecusaConfirmacao(*texto, 15);
  return std::nullopt;
}

TResultadoConfirmacao TConfirmacaoPesagem::Confirma(const TInstantaneoConfirmacao& e) {
  TResultadoConfirmacao r;
  // Must come before the first check, because the checks below are served from this read. It has
  // to live until the method returns.
  const TLeiturasDaConfirmacao lidas(
      *this, {.ordem = e.idOrdemProducao, .tabela = e.idTabelaPcp, .familia = e.familia.idFamilia, .codigo = e.codigoProduto});
  // A copy, since the gate may fill in the slaughter record while the snapshot is const.
  TPesagemConfirmada pesagem = e.pesagem;
  if ((r.recusa = PassaPortao(e, pesagem))) return r;
  std::optional<TDadosEtiquetaDestino> destino;
  if ((r.recusa = RecusaLayouts(e, destino))) return r;
  // The optional callback can still refuse the reading, after the gate and the layouts have
  // passed.
  if (validadeLeitura_ && (r.recusa = validadeLeitura_(e))) return r;

  const int quantidade = Quantidade(e.peso);
  const double pesoGravar = PesoAGravar(e.peso);
  const double pesoPorPeca = PesoPorPeca(pesoGravar, quantidade);
  // The lot is checked before the weight; a refusal closes the weighing and sends the focus to the
  // lot field.
  if ((r.recusa = ValidaLote(e.lote))) {
    r.fechaPesagem = true;
    r.foco = QStringLiteral("Lote");
    return r;
  }

  r.limites = Limites(e.codigoProduto, e.limitePesoMinimo, e.limitePesoMaximo);
  // The weighing id is the sequence's next value either way: taken here when
  // a refusal's log text names it, else by the recording itself.
  const auto idPesagem = [this] {
    TQuery id(QStringLiteral("SELECT nextval('terva_pec.sq_pesagem_desossa')"), db_);
    return id.Open() ? id.Value(0).toDouble() : 0;
  };
  // The gate has already refused a missing mode, so the fallback only satisfies the type.
  const TModoEntrada modo = e.portao.modo.value_or(TModoEntrada::Balanca);
  if ((r.recusa = AvaliaPeso(modo, quantidade, pesoPorPeca, r.limites))) {
    // The form has no release button: closing it refuses the weight.
    r.fechaPesagem = true;
    r.mensagemLog = Mensagem(idPesagem(), e.numeroCarcaca, pesoPorPeca, true);
    r.reiniciaCiclo = true;
    return r;
  }
  // A weight that is not a new weighing is not recorded twice, unless it was entered by hand. Like
  // a weight of zero or less, it restarts the cycle without a refusal.
  const bool repetida = !e.novaPesagem && !e.peso.pesagemManual;
  if (repetida || pesoPorPeca <= 0) {
    r.reiniciaCiclo = true;
    return r;
  }
  // Carcasses of several species can hang on one rack, so the single lot check above is not enough
  // when the rack lists its pieces.
  const bool resumoGancheira = modo == TModoEntrada::LeitorBalanca && quantidade > 1 && !e.pesagem.resumoGancheira.isEmpty();
  if (resumoGancheira && (r.recusa = ValidaLoteGancheira(e.lote, e.pesagem.resumoGancheira))) return r;
  if ((r.recusa = ValidaRendimento(e.codigoProduto, modo, e.rendimento))) {
    // The family refusal closes the weighing for another lot; the yield
    // refusal is logged like a weight refusal.
    const bool familia = !(modo == TModoEntrada::LeitorBalanca && e.rendimento.tipoPeca != 0);
    r.fechaPesagem = familia;
    if (familia) r.foco = QStringLiteral("Lote");
    r.mensagemLog = Mensagem(idPesagem(), e.numeroCarcaca, pesoPorPeca, false);
    return r;
  }
  Grava(e, pesagem, r, quantidade, pesoGravar, destino);
  return r;
}

void TConfirmacaoPesagem::Grava(const TInstantaneoConfirmacao& e, TPesagemConfirmada p, TResultadoConfirmacao& r,
                                int quantidade, double pesoGravar, const std::optional<TDadosEtiquetaDestino>& destino,
                                std::function<void()> aposPecas) {
  // The weighing arrives by value, so these fields can be completed without touching the caller's
  // data.
  p.idOrdemProducao = e.idOrdemProducao.toDouble();
  p.sequencialProduto = SequencialProduto(e.codigoProduto);
  p.pesoGravar = pesoGravar;
  p.quantidade = quantidade;
  p.idPesagemDesossa = 0;  // the recording takes it

  TSaidaLayouts saida(destino, e.etiquetaLinha, e.portaImpressora);
  TGravacaoPesagem gravacao(saida, db_);
  gravacao.DefineAvisoImpressao(diario_);
  gravacao.DefineEsperaBloqueioMs(esperaBloqueioMs_);
  // The extra work of a load is handed on here; a single weighing passes none.
  if (aposPecas) gravacao.DefineAposPecas(std::move(aposPecas));
  // What remains of the product is read again once this station holds the
  // order: another station may have recorded the last piece meanwhile.
  const bool contaRestantes = e.restantes.exigeProdutoMateriaPrimaOp == 1 || e.restantes.versaoControleEstoque == 2;
  // Set by the check below so that, after the recording, an exhausted order can be told apart from
  // other refusals.
  bool esgotada = false;
  if (contaRestantes)
    gravacao.DefineVerificacaoSobBloqueio([&]() -> std::optional<TRecusaGravacao> {
      TTotaisPesagem totais(db_);
      const TTotais t = totais.LeTotais(e.totais);
      // Only the counts and the quantity are replaced with fresh values; the rules that decide
      // whether they matter stay those of the snapshot.
      TEntradaRestantes restantes = e.restantes;
      restantes.qtdeRestanteProduto = t.PRODUTO.QTDE_RESTANTE;
      restantes.restantes = t.RESTANTES;
      restantes.quantidade = quantidade;
      const auto recusa = Restantes(restantes);
      if (!recusa) return std::nullopt;
      esgotada = true;
      return TRecusaGravacao{recusa->mensagem, recusa->tamanhoFonte, {}, {}};
    });
  // Set before the call, so that the caller sees the recording was reached even when it fails or
  // refuses.
  r.chegouAGravacao = true;
  const TResultadoGravacao g = gravacao.Grava(p);
  // A failure is reported as an error, not as a refusal, and leaves the piece pending; no pieces
  // are passed on.
  if (g.Falhou()) {
    r.erro = g.erro;
    r.erroImpressora = g.erroImpressora;
    r.pecaPendente = true;
    return;
  }
  // Copied before the refusal is looked at, because ConfirmaCarga needs to know whether a refused
  // load recorded any piece.
  r.pecas = g.pecas;
  r.etiqueta = g.impresso;
  if (g.recusa) {
    // A box of a load consumed by another station meanwhile refuses the load as a whole.
    const bool cargaConsumida = !p.carga.isEmpty() && g.recusa->situacao == QLatin1String("CONSUMIDA");
    r.recusa = cargaConsumida ? RecusaConfirmacao(MSG_PALLET_CONSUMIDO, 20)
                              : RecusaConfirmacao(g.recusa->mensagem, g.recusa->tamanhoFonte);
    r.foco = g.recusa->foco;
    // Weighing is switched off only when the count ran out, not for the other refusals of the
    // recording.
    r.desligaPesando = esgotada;
  }
}

TResultadoConfirmacao TConfirmacaoPesagem::ConfirmaCarga(const TInstantaneoConfirmacao& e,
                                                         const QList<double>& palletsDesmontar, bool limitesPorCaixa) {
  // The gate, lot and yield checks of Confirma are not run here, so the boxes must arrive already
  // validated, as TLeituraPallet returns them.
  TResultadoConfirmacao r;
  const TLeiturasDaConfirmacao lidas(*this, {.ordem = e.idOrdemProducao, .codigo = e.codigoProduto});
  std::optional<TDadosEtiquetaDestino> destino;
  if ((r.recusa = RecusaLayouts(e, destino))) return r;
  if (validadeLeitura_ && (r.recusa = validadeLeitura_(e))) return r;
  if (e.pesagem.carga.isEmpty()) {
    r.recusa = RecusaConfirmacao(QStringLiteral("Pallet não Encontrado!"), 20);
    return r;
  }
  // The limits are asked of every box before the transaction opens: no
  // question waits for the operator while the boxes are locked.
  const TModoEntrada modo = e.portao.modo.value_or(TModoEntrada::Leitor);
  // One set of limits, taken from the load's product, serves all its boxes.
  r.limites = Limites(e.codigoProduto, e.limitePesoMinimo, e.limitePesoMaximo);
  double pesoCarga = 0;
  for (const TCaixaCarga& caixa : e.pesagem.carga) {
    pesoCarga += caixa.peso;
    // Each box is judged as one piece. Passing the number of boxes instead would make AvaliaPeso
    // skip the check. The first box outside the limits refuses the whole load.
    if (limitesPorCaixa && (r.recusa = AvaliaPeso(modo, 1, caixa.peso, r.limites))) {
      r.fechaPesagem = true;
      // The log text carries id 0, as no weighing id is drawn for a load that is refused.
      r.mensagemLog = Mensagem(0, e.numeroCarcaca, caixa.peso, true);
      r.reiniciaCiclo = true;
      return r;
    }
  }
  // The list of pallets is copied into the function, which the recording runs after the pieces on
  // the same connection. An id of 0 stands for no pallet and is skipped.
  auto desmonta = [this, palletsDesmontar] {
    for (double idPallet : palletsDesmontar)
      if (idPallet != 0) desmontarPallet(idPallet, db_);
  };
  Grava(e, e.pesagem, r, int(e.pesagem.carga.size()), pesoCarga, destino, desmonta);
  // When a load is refused with nothing recorded, weighing is switched off whatever the reason.
  if (r.recusa && r.pecas.isEmpty()) r.desligaPesando = true;
  return r;
}

#include "station/ConfirmacaoPesagem.h"

#include <QLocale>

#include "station/GravacaoPesagem.h"
#include "station/SqlConfirmacaoPesagem.h"

namespace sql = sql_confirmacao_pesagem;

namespace {

// FloatToStr with "." as the decimal separator.
QString Numero(double v) { return QString::number(v, 'g', 15); }

TRecusaConfirmacao Recusa(const QString& mensagem, int fonte = 27) { return TRecusaConfirmacao{mensagem, fonte}; }

}  // namespace

bool TConfirmacaoPesagem::Existe(const QString& sql,
                                 std::initializer_list<std::pair<const char*, QVariant>> parametros) {
  TQuery q(sql, db_);
  for (const auto& [nome, valor] : parametros) q.Bind(QLatin1String(nome), valor);
  return q.Open();
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::Portao(const TEntradaPortao& e) {
  if (!e.idTabelaPcp.isNull() && Existe(sql::TabelaConcluida, {{"ID_TABELA_PCP", e.idTabelaPcp}}))
    return Recusa(QStringLiteral("Operação não Permitida! Ordem de Produção já conclúida! "));
  const QString etiqueta = e.etiqueta.trimmed();
  if ((etiqueta.isEmpty() || etiqueta == e.etiquetaPadrao) && e.painelEtiquetaVisivel &&
      (e.etiquetaAceitaFoco || !e.leitorTecladoAtivo))
    return Recusa(QStringLiteral("Operação não Permitida! Realize a leitura da etiqueta antes de realizar a pesagem! "));
  if (e.modo == TModoEntrada::LeitorBalanca && !e.etiquetaRastreabilidade && !e.etiquetaProdutoComposto &&
      !e.palletAgrupadoLido && e.utilizaQuebraFrioDesossa == 0)
    return Recusa(QStringLiteral(
        "É necessário informar o codigo de barras de rastreabilidade para a forma entrada Leitor/Balança!"));
  if (e.etiquetaProdutoComposto && e.modo != TModoEntrada::LeitorBalanca)
    return Recusa(QStringLiteral(
        "É necessário informar a forma entrada Leitor/Balança para ler uma etiqueta de terceiro com produto composto!"));
  if (e.codigoProduto.trimmed().isEmpty()) return Recusa(QStringLiteral("É necessário informar o produto!"));
  if (!e.confirmaHabilitado) {
    TRecusaConfirmacao silenciosa;
    silenciosa.silenciosa = true;
    return silenciosa;
  }
  if (!e.modo) return Recusa(QStringLiteral("Informe a \"Forma de Entrada\" para continuar !"), 20);
  return std::nullopt;
}

int TConfirmacaoPesagem::Quantidade(const TEntradaPeso& e) {
  if (e.gancheira) return e.spinGancheira;
  if (e.modo == TModoEntrada::Manual && e.painelQtdManualVisivel) {
    const int inteira = int(e.qtdManual);  // truncated
    return inteira <= 0 ? 1 : inteira;
  }
  return 1;
}

double TConfirmacaoPesagem::PesoAGravar(const TEntradaPeso& e) {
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
  const bool esgotada = industrializado ? e.restantes <= 0 : e.qtdeRestanteProduto < e.quantidade;
  if (esgotada && (e.exigeProdutoMateriaPrimaOp == 1 || e.versaoControleEstoque == 2))
    return Recusa(QStringLiteral("Operação não Permitida! Quantidade de peças esgotada! "));
  return std::nullopt;
}

double TConfirmacaoPesagem::SequencialProduto(const QString& codigoProduto) {
  TQuery q(sql::Produto, db_);
  return q.Bind(QStringLiteral("CODIGO"), codigoProduto).Open() ? q.Value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble()
                                                               : 0;
}

TLimitesPeso TConfirmacaoPesagem::Limites(const QString& codigoProduto, double limitePesoMinimo,
                                          double limitePesoMaximo) {
  TLimitesPeso l;
  TQuery q(sql::Produto, db_);
  if (q.Bind(QStringLiteral("CODIGO"), codigoProduto).Open()) l.padrao = q.Value(QStringLiteral("PESO_BRUTO")).toDouble();
  l.minimo = limitePesoMinimo * l.padrao / 100;
  l.maximo = l.padrao + limitePesoMaximo * l.padrao / 100;
  return l;
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::AvaliaPeso(TModoEntrada modo, int quantidade, double pesoPorPeca,
                                                                  const TLimitesPeso& limites) {
  if (modo == TModoEntrada::Manual || modo == TModoEntrada::Leitor) return std::nullopt;
  if (quantidade > 1) return std::nullopt;  // a hook rack of several pieces
  if (pesoPorPeca >= limites.minimo && pesoPorPeca <= limites.maximo) return std::nullopt;
  const QString peso = QLocale(QLocale::English, QLocale::UnitedStates).toString(pesoPorPeca, 'f', 2);
  QString texto = QStringLiteral("Peso Inválido !!!");
  if (pesoPorPeca < limites.minimo)
    texto = QStringLiteral("Peso Inválido !!! ") + peso + QStringLiteral(" abaixo do peso mínimo ") + Numero(limites.minimo);
  else if (pesoPorPeca > limites.maximo)
    texto = QStringLiteral("Peso Inválido !!! ") + peso + QStringLiteral(" acima do peso máximo ") + Numero(limites.maximo);
  TRecusaConfirmacao r = Recusa(texto, 16);
  r.formulario = true;
  return r;
}

QString TConfirmacaoPesagem::Mensagem(double idPesagem, double numeroCarcaca, double pesoPorPeca, bool pesoInvalido) {
  const QString inicio = pesoInvalido ? QStringLiteral("PESO INVÁLIDO - ID_PESAGEM: ") : QStringLiteral(" ID_PESAGEM: ");
  return (inicio + Numero(idPesagem) + QStringLiteral(" NÚMERO: ") + Numero(numeroCarcaca) + QStringLiteral(" PESO: ") +
          Numero(pesoPorPeca) + QLatin1Char(' '))
      .left(250);
}

void TConfirmacaoPesagem::GravaLog(const TLogPesagem& log) {
  TQuery q(sql::GravaLog, db_);
  q.Bind(QStringLiteral("ID_PESAGEM_DESOSSA"), log.idPesagemDesossa.isNull() ? NuloNumero() : log.idPesagemDesossa)
      .Bind(QStringLiteral("USERNAME"), log.usuario)
      .Bind(QStringLiteral("DESCRICAO"), log.descricao)
      .Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), log.idOrdemProducao.isNull() ? NuloNumero() : log.idOrdemProducao)
      .Exec();
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaProdutoRecepcao(const QString& codigoProduto,
                                                                             const QVariant& idOrdemProducao,
                                                                             const QVariant& idTabelaPcp) {
  TQuery q(sql::RecepcoesDoProduto, db_);
  q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao.isNull() ? NuloNumero() : idOrdemProducao)
      .Bind(QStringLiteral("ID_TABELA_PCP"), idTabelaPcp.isNull() ? NuloNumero() : idTabelaPcp)
      .Bind(QStringLiteral("CODIGO"), codigoProduto);
  if (!q.Open() || q.Value(QStringLiteral("RECEPCOES")).isNull() || q.Value(QStringLiteral("RECEBIDO")).toBool())
    return std::nullopt;
  return Recusa(QStringLiteral("Produto não permitido!\rO lote de matéria prima ") + idOrdemProducao.toString() +
                    QStringLiteral(" da Ordem de Produção ") + idTabelaPcp.toString() +
                    QStringLiteral(" está relacionado à recepção [") + q.Value(QStringLiteral("RECEPCOES")).toString() +
                    QStringLiteral("] e este produto não foi recepcionado!"),
                18);
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaProdutoFamilia(const TEntradaFamilia& e) {
  if (e.versaoControleEstoque != 1 || e.idFamilia.isNull()) return std::nullopt;
  const bool porRendimento = e.utilizaRendimento == 1;
  const bool sobra = Existe(sql::ProdutoSobra, {{"ID_TABELA_PCP", e.idTabelaPcp.isNull() ? NuloNumero() : e.idTabelaPcp},
                                                {"CODIGO", e.codigoProduto}});
  if (!porRendimento && sobra) return std::nullopt;
  if (Existe(sql::ProdutoDaFamilia, {{"CODIGO", e.codigoProduto}, {"ID_FAMILIA", e.idFamilia}})) return std::nullopt;
  return Recusa(QStringLiteral("O Produto ") + e.codigoProduto + QStringLiteral(" não pertence à Família ") +
                e.descFamilia);
}

std::optional<TRecusaConfirmacao> TConfirmacaoPesagem::ValidaDataAbate(const TEntradaDataAbate& e) {
  if (!e.dataAbateOrdem || !e.dataAbateCaixa || !e.regraDestinoAplica || *e.dataAbateOrdem == *e.dataAbateCaixa)
    return std::nullopt;
  if (Existe(sql::CaixaDeQuarteio, {{"NUMERO_CAIXA", e.numeroCaixa}})) return std::nullopt;
  return Recusa(QStringLiteral("Data de Abate lido(") + e.dataAbateCaixa->toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral(") diferente da Matéria-Prima Informada na OP!"),
                15);
}

TConfirmacaoPesagem::TEtiquetaDestino TConfirmacaoPesagem::EtiquetaDestino(const QVariant& idOrdemProducao) {
  TEtiquetaDestino d;
  TQuery q(sql::EtiquetaDestino, db_);
  if (!q.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao.isNull() ? NuloNumero() : idOrdemProducao).Open())
    return d;
  d.imprime = q.Value(QStringLiteral("IMPRIME_ETIQUETA")).toInt() == 1;
  d.layout = q.Value(QStringLiteral("LAYOUT"));
  d.ativo = q.Value(QStringLiteral("ATIVO"));
  return d;
}

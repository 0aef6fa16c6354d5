/*
 * Builds the label of a weighing from a layout and the values the screen supplies, then optionally
 * writes it to the port. Destination and line labels follow the same path: refusal check, label
 * lines, conversion to bytes, and sending only in the Imprimir functions. Each stage is a public
 * function, so a caller can stop at the lines or at the bytes. Refusals come back as text from the
 * Recusa functions and become exceptions only when a label is built.
 */
#include "labels/EtiquetaPesagem.h"

#include "host/Erros.h"
#include "host/Query.h"
#include "labels/SaidaImpressora.h"
#include "labels/TextoLayout.h"

namespace {

// Fifteen significant digits keep a large id readable: 1234567 stays "1234567", where the default
// of six would give "1.23457e+06".
QString Id(const QVariant& id) { return QString::number(id.toDouble(), 'g', 15); }

// An unset date travels as a null of date type rather than as an invalid QDateTime.
QVariant DataOuNulo(const QDateTime& data) { return data.isValid() ? QVariant(data) : NuloDataHora(); }

TValoresParametros ValoresDestino(const TDadosEtiquetaDestino& d) {
  // Only a null lote becomes a null parameter; an empty string that is not null is passed on as
  // text.
  return {{QStringLiteral("LOTE"), d.lote.isNull() ? NuloTexto() : QVariant(d.lote)},
          {QStringLiteral("DATA_PRODUCAO"), DataOuNulo(d.dataProducao)},
          {QStringLiteral("DATA_ABATE"), DataOuNulo(d.dataAbate)},
          {QStringLiteral("DIA"), d.dia.isNull() ? NuloNumero() : QVariant(d.dia.toDouble())}};
}

TValoresParametros ValoresLinha(const TDadosEtiquetaLinha& d) {
  return {{QStringLiteral("ID_ORDEM_PRODUCAO"),
           d.idOrdemProducao.isNull() ? NuloNumero() : QVariant(d.idOrdemProducao.toDouble())}};
}

// The whole label is built before anything is sent, so a failing layout
// sends nothing; errors keep their own text. A layout whose query finds no
// row gives no label: a box without its label must not be recorded.
QByteArray Trabalho(const QStringList& linhas, const QString& descricaoLayout) {
  if (linhas.isEmpty())
    throw ETerva(QStringLiteral("O Layout (") + descricaoLayout +
                 QStringLiteral(") não gerou nenhuma etiqueta para esta pesagem! Por favor, verifique! "));
  return TrabalhoAnsi(linhas);
}

QByteArray Envia(const QByteArray& etiqueta, const QString& porta) {
  EnviarBytesAnsi(etiqueta, porta);
  return etiqueta;
}

// Turns the text of a refusal into the exception that stops the build before the layout's query
// runs.
void ExigeLayout(const std::optional<QString>& recusa) {
  if (recusa) throw ETerva(*recusa);
}

}  // namespace

std::optional<QString> RecusaLayoutDestino(const TDadosEtiquetaDestino& dados) {
  if (dados.layout.isNull())
    return QStringLiteral("É necessário configurar o Layout de Etiqueta no cadastro Destino do Abate!!!");
  // Only an explicit 0 counts as inactive; a null ativo lets the layout through.
  if (!dados.ativo.isNull() && dados.ativo.toInt() == 0)
    return QStringLiteral("O Layout (") + Id(dados.layout) +
           QStringLiteral(") encontra-se inativo! Por favor, verifique! ");
  return std::nullopt;
}

std::optional<QString> RecusaLayoutLinha(const TDadosEtiquetaLinha& dados) {
  if (dados.idLayout.isNull())
    return QStringLiteral("É necessário configurar o Layout de Etiqueta no Cadastro de Linha de Produção!!!");
  if (!dados.etiquetaAtiva.isNull() && dados.etiquetaAtiva.toInt() == 0)
    return QStringLiteral("O Layout (") + dados.descricaoEtiqueta +
           QStringLiteral(") encontra-se inativo! Por favor, verifique! ");
  return std::nullopt;
}

QStringList LinhasEtiquetaDestino(QSqlDatabase db, const TDadosEtiquetaDestino& dados) {
  return LinhasEtiquetaRegistros(std::move(db), dados.layout.toDouble(), ValoresDestino(dados), true);
}

QStringList LinhasEtiquetaLinha(QSqlDatabase db, const TDadosEtiquetaLinha& dados) {
  return LinhasEtiquetaRegistros(std::move(db), dados.idLayout.toDouble(), ValoresLinha(dados), true);
}

QByteArray EtiquetaLayoutDestino(QSqlDatabase db, const TDadosEtiquetaDestino& dados) {
  ExigeLayout(RecusaLayoutDestino(dados));
  return Trabalho(LinhasEtiquetaDestino(std::move(db), dados), Id(dados.layout));
}

QByteArray EtiquetaLayoutLinha(QSqlDatabase db, const TDadosEtiquetaLinha& dados) {
  ExigeLayout(RecusaLayoutLinha(dados));
  // The description only serves the error text; without one, the id identifies the layout.
  const QString descricao = dados.descricaoEtiqueta.isEmpty() ? Id(dados.idLayout) : dados.descricaoEtiqueta;
  return Trabalho(LinhasEtiquetaLinha(std::move(db), dados), descricao);
}

QByteArray ImprimirEtiquetaLayoutDestino(QSqlDatabase db, const TDadosEtiquetaDestino& dados, const QString& porta) {
  // The label is complete before Envia starts, so an exception while building it leaves the port
  // untouched.
  return Envia(EtiquetaLayoutDestino(std::move(db), dados), porta);
}

QByteArray ImprimirEtiquetaLayoutLinha(QSqlDatabase db, const TDadosEtiquetaLinha& dados, const QString& porta) {
  return Envia(EtiquetaLayoutLinha(std::move(db), dados), porta);
}

#include "labels/EtiquetaPesagem.h"

#include "framework/ServicoDialogos.h"
#include "framework/TF_Mensagem.h"
#include "host/Erros.h"
#include "host/Query.h"
#include "labels/SaidaImpressora.h"
#include "labels/TextoLayout.h"

namespace {

void MostraRecusa(const QString& texto) {
  TF_Mensagem mensagem;
  mensagem.DefinePainel(texto, 15);
  ExecutaDialogo(mensagem);
}

QString Id(const QVariant& id) { return QString::number(id.toDouble(), 'g', 15); }

QVariant DataOuNulo(const QDateTime& data) { return data.isValid() ? QVariant(data) : NuloDataHora(); }

TValoresParametros ValoresDestino(const TDadosEtiquetaDestino& d) {
  return {{QStringLiteral("LOTE"), d.lote.isNull() ? NuloTexto() : QVariant(d.lote)},
          {QStringLiteral("DATA_PRODUCAO"), DataOuNulo(d.dataProducao)},
          {QStringLiteral("DATA_ABATE"), DataOuNulo(d.dataAbate)},
          {QStringLiteral("DIA"), d.dia.isNull() ? NuloNumero() : QVariant(d.dia.toDouble())}};
}

TValoresParametros ValoresLinha(const TDadosEtiquetaLinha& d) {
  return {{QStringLiteral("ID_ORDEM_PRODUCAO"),
           d.idOrdemProducao.isNull() ? NuloNumero() : QVariant(d.idOrdemProducao.toDouble())}};
}

// Builds the whole label first, so a failing layout sends nothing; errors
// keep their own text.
TResultadoEtiqueta Imprime(const QStringList& linhas, const QString& porta, QByteArray* impresso) {
  TSaidaLinhas saida(porta);
  for (const QString& linha : linhas) saida.EscreveLinha(linha);
  const QByteArray dados = saida.Fecha();
  if (impresso) *impresso += dados;
  return TResultadoEtiqueta::Impressa;
}

}  // namespace

QStringList LinhasEtiquetaDestino(const TDadosEtiquetaDestino& dados) {
  return LinhasEtiquetaRegistros(DataBase(), dados.layout.toDouble(), ValoresDestino(dados), true);
}

QStringList LinhasEtiquetaLinha(const TDadosEtiquetaLinha& dados) {
  return LinhasEtiquetaRegistros(DataBase(), dados.idLayout.toDouble(), ValoresLinha(dados), true);
}

TResultadoEtiqueta ImprimirEtiquetaLayoutDestino(const TDadosEtiquetaDestino& dados, const QString& porta,
                                                 QByteArray* impresso) {
  if (dados.layout.isNull()) {
    MostraRecusa(QStringLiteral("É necessário configurar o Layout de Etiqueta no cadastro Destino do Abate!!!"));
    return TResultadoEtiqueta::Recusada;
  }
  if (!dados.ativo.isNull() && dados.ativo.toInt() == 0) {
    MostraRecusa(QStringLiteral("O Layout (") + Id(dados.layout) +
                 QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
    return TResultadoEtiqueta::Recusada;
  }
  return Imprime(LinhasEtiquetaDestino(dados), porta, impresso);
}

TResultadoEtiqueta ImprimirEtiquetaLayoutLinha(const TDadosEtiquetaLinha& dados, const QString& porta,
                                               QByteArray* impresso) {
  if (dados.idLayout.isNull()) {
    MostraRecusa(
        QStringLiteral("É necessário configurar o Layout de Etiqueta no Cadastro de Linha de Produção!!!"));
    return TResultadoEtiqueta::Recusada;
  }
  if (!dados.etiquetaAtiva.isNull() && dados.etiquetaAtiva.toInt() == 0) {
    MostraRecusa(QStringLiteral("O Layout (") + dados.descricaoEtiqueta +
                 QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
    return TResultadoEtiqueta::Recusada;
  }
  return Imprime(LinhasEtiquetaLinha(dados), porta, impresso);
}

/*
 * Turns one frame of text from a scale into a reading, through either the configurable parser or a
 * fixed routine. The periferal's settings pick the route, and the same test picks where the frame
 * delimiters come from, so splitting and reading agree. For the generic route,
 * ConfiguraObjetoBalanca has to prepare the parser before InterpretaQuadro uses it.
 */
#include "scale/InterpretacaoQuadro.h"

namespace {

// Code 0 means no delimiter and gives an empty string, not a string holding a null character.
QString TextoDelimitador(int codigo) { return codigo == 0 ? QString() : QString(QChar(char16_t(codigo))); }

bool Generica(const TParametrizacaoPeriferico& parametros) {
  return parametros.TipoRotinaBalanca == QLatin1String("G");
}

}  // namespace

void ConfiguraObjetoBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& parametros) {
  // Starting from a fresh object keeps the settings and last reading of an earlier item from
  // carrying over.
  balanca = TBalanca();
  balanca.PosicaoCaracterEstabilizacao = parametros.PosicoesInicioEstab;
  balanca.CaracterPesoEstavel = parametros.CaracterEstab;
  balanca.PosicaoInicioPeso = parametros.PosicoesInicioPeso;
  balanca.TamanhoPeso = parametros.TamanhoString;
  balanca.CasasDecimaisPeso = parametros.NumeroDecimais;
  balanca.UtilizaEstabilizacaoBalanca = parametros.UtilizaEstabilizacaoBalanca;
  balanca.QuantidadeVerificacoesPeso = parametros.QuantidadeVerificacaoPeso;
  balanca.UtilizaProtocoloPrt1 = parametros.protocoloBalancaPrix == 1;
}

TParametrosRotinaFixa RotinaFixaDaLinha(const std::function<QVariant(const char*)>& campo, bool temLinha) {
  TParametrosRotinaFixa rotina;
  if (!temLinha) return rotina;
  rotina.Balanca = campo("BALANCA").toString();
  rotina.InicioString = campo("INICIO_STRING").toInt();
  rotina.FimString = campo("FIM_STRING").toInt();
  rotina.PosicoesEstab = campo("POSICOES_ESTAB").toInt();
  rotina.PosicoesPeso = campo("POSICOES_PESO").toInt();
  rotina.TamanhoString = campo("TAMANHO_STRING").toInt();
  rotina.CaracterEstab = campo("CARACTER_ESTAB").toString();
  // The null test is needed because toInt() would turn a null into 0, which is itself a valid
  // number of decimals.
  const QVariant decimais = campo("NUMERO_DECIMAIS");
  rotina.NumeroDecimais = decimais.isNull() ? 2 : decimais.toInt();
  return rotina;
}

QPair<QString, QString> DelimitadoresQuadro(const TParametrizacaoPeriferico& parametros,
                                            const TParametrosRotinaFixa& rotinaFixa) {
  const bool generica = Generica(parametros);
  return {TextoDelimitador(generica ? parametros.CaracterInicio : rotinaFixa.InicioString),
          TextoDelimitador(generica ? parametros.CaracterFim : rotinaFixa.FimString)};
}

TLeituraBalanca InterpretaQuadro(TBalanca& balanca, const TParametrizacaoPeriferico& parametros,
                                 const TParametrosRotinaFixa& rotinaFixa, const QString& quadro) {
  TLeituraBalanca leitura;
  leitura.Quadro = quadro;
  leitura.RotinaGenerica = Generica(parametros);
  // Only the generic route touches `balanca` and fills Peso, Estavel and PesoLido; the other fills
  // Fixa. Callers should look at RotinaGenerica to know which part of the reading applies.
  if (leitura.RotinaGenerica) {
    balanca.processarString(quadro);
    leitura.Peso = balanca.Peso;
    leitura.Estavel = balanca.PesoEstavel;
    leitura.PesoLido = balanca.PesoLido;
  } else {
    leitura.Fixa = AplicaRotinaFixa(rotinaFixa, quadro);
  }
  return leitura;
}

/*
 * Turns the scale's state, and the flags that go with it, into the operator's messages. The state
 * is tested before stability, because a stable flag means nothing while the scale is silent or in
 * error. Each function breaks out of its switch for the normal state and gives that text after it.
 */
#include "station/EstadoDispositivos.h"

TAvisoBalanca AvisoBalanca(bool pesoDaBalanca, bool pesando, TEstadoBalanca estado, bool estavel) {
  // Without a scale as the source of the weight there is nothing to report, whatever the state
  // says.
  if (!pesoDaBalanca) return {};
  switch (estado) {
    case TEstadoBalanca::Aguardando:
      return {QStringLiteral("AGUARDANDO A BALANÇA"), TCorPeso::Amarelo, 18, false};
    case TEstadoBalanca::SemComunicacao:
      return {QStringLiteral("BALANÇA SEM COMUNICAÇÃO"), TCorPeso::Vermelho, 20, true};
    case TEstadoBalanca::Erro:
      return {QStringLiteral("ERRO NA BALANÇA - VERIFIQUE O INDICADOR"), TCorPeso::Vermelho, 18, true};
    case TEstadoBalanca::Comunicando: break;
  }
  // A communicating scale gets a banner only during a weighing; a lost or failing one was already
  // reported above, weighing or not.
  if (!pesando) return {};
  return estavel ? TAvisoBalanca{QStringLiteral("ESTÁVEL"), TCorPeso::Verde, 18, false}
                 : TAvisoBalanca{QStringLiteral("EM MOVIMENTO"), TCorPeso::Amarelo, 18, false};
}

QString MotivoPesoVelho(TEstadoBalanca estado) {
  switch (estado) {
    case TEstadoBalanca::SemComunicacao:
    case TEstadoBalanca::Aguardando:
      return QStringLiteral("Balança sem comunicação! Peso não confirmado. Verifique se a balança está ligada e "
                            "conectada.");
    case TEstadoBalanca::Erro:
      return QStringLiteral("A balança indica erro! Peso não confirmado. Verifique o indicador da balança.");
    case TEstadoBalanca::Comunicando: break;
  }
  // Reached when the scale communicates, so the one reason left for the refusal is movement.
  return QStringLiteral("Peso não estabilizado! Aguarde o peso estabilizar na balança.");
}

QString TextoStatusBalanca(bool pesoDaBalanca, TEstadoBalanca estado, bool reconectando) {
  if (!pesoDaBalanca) return QStringLiteral("Balança: não usada");
  switch (estado) {
    case TEstadoBalanca::Aguardando: return QStringLiteral("Balança: aguardando");
    case TEstadoBalanca::SemComunicacao:
      // Reconnecting changes the text only in this state; the others ignore the flag.
      return reconectando ? QStringLiteral("Balança: SEM COMUNICAÇÃO - reconectando")
                          : QStringLiteral("Balança: SEM COMUNICAÇÃO");
    case TEstadoBalanca::Erro: return QStringLiteral("Balança: ERRO");
    case TEstadoBalanca::Comunicando: break;
  }
  return QStringLiteral("Balança: comunicando");
}

QString TextoStatusImpressora(bool falhou) {
  return falhou ? QStringLiteral("Impressora: FALHOU - verifique se está ligada e conectada")
                : QStringLiteral("Impressora: sem falhas");
}

QString TextoStatusBanco(TEstadoConexao estado) {
  switch (estado) {
    case TEstadoConexao::Perdido: return QStringLiteral("Banco de dados: SEM CONEXÃO");
    case TEstadoConexao::Reconectando: return QStringLiteral("Banco de dados: reconectando");
    case TEstadoConexao::Conectado: break;
  }
  return QStringLiteral("Banco de dados: conectado");
}

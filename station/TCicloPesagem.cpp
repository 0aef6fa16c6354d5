/*
 * Turns scale frames into the weight to show and the decision whether it may be confirmed. Recebe
 * passes a readable frame to LeituraGenerica or LeituraFixa, which keep the steady gross and net
 * in captura and return what the screen has to paint. Both call Libera only while Nova_Pesagem is
 * on, and Confirmada turns it off. Abre must run before a weight is shown. Estado, PesoFresco and
 * EsqueceSeSilenciosa measure age, so their argument must come from the same clock as RecebidaEm.
 */
#include "station/TCicloPesagem.h"

#include <cmath>

namespace {

// The answer of a PRT1 scale is the weight the operator asked for: it is
// confirmed whatever it is, and the confirmation's own rules judge it.
void RespostaPrt1(TCicloPesagem::TCaptura& captura, TResultadoLeitura& r) {
  if (!captura.AguardandoPrt1) return;
  captura.AguardandoPrt1 = false;
  r.ConfirmaAgora = true;
  r.RespostaPrt1 = true;
}

}  // namespace

// Leaves Nova_Pesagem on, so later steady frames free the piece again until Confirmada or Desliga
// runs.
TResultadoLeitura TCicloPesagem::Libera(TResultadoLeitura r) {
  r.Liberada = true;
  r.ConfirmaHabilitado = true;
  r.ConfirmaAgora = chaves.PesagemAutomatica;
  return r;
}

TResultadoLeitura TCicloPesagem::Recebe(const TLeituraBalanca& leitura, const TTaras& taras) {
  if (!leitura.Legivel()) {
    ++captura.quadrosIlegiveis;
    // The weight shown stays, but it is no longer confirmed by the scale.
    TResultadoLeitura r;
    r.ConfirmaHabilitado = ConfirmaSemBalanca();
    return r;
  }
  captura.quadrosIlegiveis = 0;
  captura.ultimaLeituraEm = leitura.RecebidaEm;
  return leitura.RotinaGenerica ? LeituraGenerica(leitura.Peso, leitura.Estavel, taras)
                                : LeituraFixa(leitura.Fixa, taras);
}

TResultadoLeitura TCicloPesagem::LeituraGenerica(double peso, bool estavel, const TTaras& taras) {
  TResultadoLeitura r;
  r.ConfirmaHabilitado = ConfirmaSemBalanca();
  if (!captura.Pesando) {
    // Closed: only the emptied scale is noticed, nothing is shown.
    if (!captura.Nova_Pesagem && peso - taras.SemRecipiente() <= chaves.PesoMinimoBalanca) captura.Nova_Pesagem = true;
    return r;
  }
  r.Mostra = true;
  r.Bruto = peso;
  if (estavel) {
    r.Liquido = peso - std::abs(taras.Total());
    r.Cor = r.Liquido < 0 ? TCorPeso::Vermelho : TCorPeso::Verde;
    if (peso > 0) {
      captura.brutoEstavel = peso;
      captura.Peso_Gravar = r.Liquido;
      if (captura.Nova_Pesagem && r.Liquido > 0) r = Libera(r);
    }
    RespostaPrt1(captura, r);
    return r;
  }
  // A moving weight must not be recorded: without the steady gross, PesoFresco refuses and Retara
  // does nothing.
  captura.brutoEstavel.reset();
  r.Liquido = peso - taras.Total();
  r.Cor = peso >= chaves.PesoMinimoBalanca ? TCorPeso::Amarelo : TCorPeso::Vermelho;
  if (!captura.Nova_Pesagem && (r.Liquido <= 1 || r.Liquido <= chaves.PesoMinimoBalanca)) captura.Nova_Pesagem = true;
  return r;
}

TResultadoLeitura TCicloPesagem::LeituraFixa(const TLeituraFixa& leitura, const TTaras& taras) {
  TResultadoLeitura r;
  if (!captura.Pesando || !leitura.QuadroAceito) return r;
  r.ConfirmaHabilitado = ConfirmaSemBalanca();
  const double g = leitura.PesoValido ? leitura.Peso : 0;
  if (leitura.PesoValido) {
    r.Mostra = true;
    r.Bruto = g;
    r.Liquido = g - taras.Total();
    r.Cor = g < chaves.PesoMinimoBalanca ? TCorPeso::Vermelho
            : leitura.Estavel             ? TCorPeso::Verde
                                          : TCorPeso::Amarelo;
  }
  if (!leitura.Estavel) {
    captura.brutoEstavel.reset();
    ZeraComparacao();
    captura.Nova_Pesagem = true;
    return r;
  }
  if (g < 1) {
    ZeraComparacao();
    captura.Nova_Pesagem = true;
  }
  const double liquido = g - std::abs(taras.Total());
  if (g > 0) {
    captura.brutoEstavel = g;
    captura.Peso_Gravar = liquido;
    ++captura.contador;
    if (captura.contador == 1) captura.nPeso1 = g;
    if (captura.contador == 2) {
      captura.nPeso2 = g;
      captura.contador = 0;
    }
  }
  // The two slots are filled in turn: 50, 51, 51 ends with 51 in both and frees the piece, while
  // 50, 51 does not.
  if (captura.Nova_Pesagem && liquido > 0 && captura.nPeso1 > 0 && captura.nPeso1 == captura.nPeso2) r = Libera(r);
  RespostaPrt1(captura, r);
  return r;
}

void TCicloPesagem::Abre() { captura.Pesando = true; }

void TCicloPesagem::Fecha() {
  captura.Pesando = false;
  // Otherwise a request left open would confirm the first steady frame after the next Abre.
  captura.AguardandoPrt1 = false;
}

// The start values differ from each other, so a reset pair cannot pass as two equal readings.
void TCicloPesagem::ZeraComparacao() {
  captura.contador = 0;
  captura.nPeso1 = 1;
  captura.nPeso2 = 2;
  captura.nPeso3 = 3;
}

void TCicloPesagem::Desliga() { captura.Nova_Pesagem = false; }

bool TCicloPesagem::SolicitaPrt1() {
  if (!captura.Pesando || captura.AguardandoPrt1) return false;
  captura.Nova_Pesagem = true;
  captura.AguardandoPrt1 = true;
  // The old weight goes before the answer comes, so it cannot be taken for the new one.
  captura.Peso_Gravar = 0;
  captura.brutoEstavel.reset();
  return true;
}

// A steady gross of 50 with the tare raised from 5 to 6 changes Peso_Gravar from 45 to 44.
void TCicloPesagem::Retara(const TTaras& taras) {
  if (captura.Pesando && captura.brutoEstavel) captura.Peso_Gravar = *captura.brutoEstavel - std::abs(taras.Total());
}

void TCicloPesagem::Escuta(qint64 agora) {
  captura.escutandoDesde = agora;
  captura.ultimaLeituraEm.reset();
  captura.quadrosIlegiveis = 0;
  captura.brutoEstavel.reset();
}

TEstadoBalanca TCicloPesagem::Estado(qint64 agora) const {
  // A PRT1 scale speaks only when asked, and its answer is confirmed the
  // moment it arrives.
  if (chaves.Prt1) return TEstadoBalanca::Comunicando;
  // With a limit of 1000, a scale taken up at 5000 is Aguardando through 6000 and SemComunicacao
  // from 6001.
  if (!captura.ultimaLeituraEm)
    return captura.escutandoDesde && agora - *captura.escutandoDesde <= chaves.LimiteSemLeituraMs
               ? TEstadoBalanca::Aguardando
               : TEstadoBalanca::SemComunicacao;
  if (agora - *captura.ultimaLeituraEm > chaves.LimiteSemLeituraMs) return TEstadoBalanca::SemComunicacao;
  if (captura.quadrosIlegiveis >= kQuadrosIlegiveisErro) return TEstadoBalanca::Erro;
  return TEstadoBalanca::Comunicando;
}

bool TCicloPesagem::PesoFresco(qint64 agora) const {
  return Estado(agora) == TEstadoBalanca::Comunicando && captura.brutoEstavel.has_value();
}

bool TCicloPesagem::EsqueceSeSilenciosa(qint64 agora) {
  // A PRT1 scale is exempt, because Estado reports it as Comunicando at any age.
  if (Estado(agora) == TEstadoBalanca::Comunicando) return false;
  const bool sabia = captura.brutoEstavel.has_value() || captura.Peso_Gravar != 0;
  captura.brutoEstavel.reset();
  captura.Peso_Gravar = 0;
  ZeraComparacao();
  return sabia;
}

// Nova_Pesagem comes back on with an emptied scale, an unsteady fixed-routine frame or
// SolicitaPrt1.
void TCicloPesagem::Confirmada() { captura.Nova_Pesagem = false; }

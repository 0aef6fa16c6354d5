/*
 * Turns frames into Peso and PesoEstavel. processarString guards processa, which first refuses a
 * frame of the wrong length, then handles numbered weighings, then takes either the bracketed
 * protocol or the fixed-position one. The previous weights and the counters carry over from frame
 * to frame, so frames must be passed in order of arrival. geraStringLeitura keeps its own
 * accumulated text and does not touch the results.
 */
#include "scale/TBalanca.h"

#include <cmath>
#include <exception>

#include "scale/TextoBalanca.h"

namespace {

const QChar CR(u'\r'), LF(u'\n');

QString SemQuebras(const QString& quadro) {
  QString c = quadro;
  c.remove(CR);
  c.remove(LF);
  return c;
}

constexpr qsizetype kTamanhoMaximoAcumulado = 200;

}  // namespace

QString TBalanca::lerCaracterEstabilizacao(const QString& quadro) const {
  return Copia(quadro, PosicaoCaracterEstabilizacao, 1);
}

double TBalanca::fatorCasasDecimais() const { return std::pow(10.0, CasasDecimaisPeso); }

// The first comma and the first point are dropped as mere separators; for a weight the decimals
// come from CasasDecimaisPeso. "12,50" becomes 1250, and two decimals make it 12.5. A minus sign
// or a letter fails the comparison.
bool TBalanca::leCampoNumerico(const QString& campo, double& valor) const {
  QString f = RemovePrimeiro(RemovePrimeiro(campo, u','), u'.');
  // Only digits, blanks and one remaining point may be left.
  QString semPontoEBrancos = RemovePrimeiro(f, u'.');
  semPontoEBrancos.remove(u' ');
  if (SomenteNumeros(f) != semPontoEBrancos) return false;
  return LeReal(f, valor);
}

bool TBalanca::lerPeso(const QString& quadro, double& peso) const {
  const QString f = Copia(SemQuebras(quadro), PosicaoInicioPeso, TamanhoPeso);
  double valor;
  if (!leCampoNumerico(f, valor)) return false;
  peso = valor / fatorCasasDecimais();
  return true;
}

// Moves PosicaoInicioPeso as a side effect, so it must run before lerPeso: in "12 0345" with the
// number at position 1, the field takes 3 characters, blank included, and the weight starts at 4.
// An unreadable number returns the previous one, so no new weighing is seen.
double TBalanca::lerIndicadorPesagem(const QString& quadro) {
  const QString c = SemQuebras(quadro);
  const QString resto = CopiaAteFim(c, PosicaoInicioIndicadorPesagem);
  TamanhoIndicadorPesagem = int(Posicao(u' ', resto));
  PosicaoInicioPeso = PosicaoInicioIndicadorPesagem + TamanhoIndicadorPesagem;
  double valor;
  if (!leCampoNumerico(Copia(c, PosicaoInicioIndicadorPesagem, TamanhoIndicadorPesagem), valor))
    return vSeqPesagemAnterior;
  return valor;
}

double TBalanca::lerPesoTruTest(const QString& quadro) {
  QString t = RemovePrimeiro(RemovePrimeiro(SemQuebras(quadro), u'['), u']');
  PesoEstavel = !t.isEmpty() && (t[0] == u'-' || (t[0] >= u'0' && t[0] <= u'9'));
  if (t.startsWith(u'U')) t.remove(0, 1);
  double x;
  if (!LeReal(t, x)) return FPesoAnterior;
  PesoLido = true;
  QuantidadeVezesPesoVerificado = (x == FPesoAnterior) ? QuantidadeVezesPesoVerificado + 1 : 0;
  if (UtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < QuantidadeVerificacoesPeso)
    PesoEstavel = false;
  if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0) PesoEstavel = false;
  // Peso still holds the value from before this frame, as the caller assigns the result later;
  // processa falls back on it.
  FPesoAnterior = Peso;
  return x;
}

void TBalanca::mantemValorAnterior() {
  Peso = FPesoAnterior;
  PesoEstavel = FPesoEstavelAnterior;
}

bool TBalanca::quadroTruTestValido(const QString& quadro) const {
  QString t = RemovePrimeiro(RemovePrimeiro(quadro, u'['), u']');
  if (t.contains(u'[') || t.contains(u']')) return false;
  t = RemovePrimeiro(t, u'.');
  if (t.contains(u'.')) return false;
  if (t.indexOf(u'U') > 0) return false;
  t = RemovePrimeiro(t, u'U');
  return !t.contains(u'U');
}

void TBalanca::processarString(const QVariant& stringBalanca) {
  try {
    processa(stringBalanca.toString());
  } catch (const std::exception&) {
    mantemValorAnterior();
  }
}

void TBalanca::processa(const QString& quadro) {
  StringProcessada = false;
  PesoLido = false;
  if (TamanhoBuffer > 0 && quadro.size() != TamanhoBuffer) {
    mantemValorAnterior();
    return;
  }
  if (FormaEnvioPeso == 1) {
    const double sequencia = lerIndicadorPesagem(quadro);
    // A new number first reports a settled 0; the weight is taken from the next frame with the
    // same number.
    if (sequencia != vSeqPesagemAnterior) {
      FPesoAnterior = Peso;
      PesoEstavel = true;
      Peso = 0;
      QuantidadeVezesPesoVerificado = 0;
      StringProcessada = true;
      vSeqPesagemAnterior = sequencia;
      PesoLido = true;
      return;
    }
  }
  if (ProtocoloCapturaPeso == 2) {
    if (!quadroTruTestValido(quadro)) {
      mantemValorAnterior();
      return;
    }
    StringProcessada = true;
    Peso = lerPesoTruTest(quadro);
    // Two repeats are needed: when the weight changes to 12.5, the first two frames leave Peso as
    // it was and the third shows 12.5.
    QuantidadeChecagemPeso = (Peso == FPesoAnteriorChecagem) ? QuantidadeChecagemPeso + 1 : 0;
    FPesoAnteriorChecagem = Peso;
    if (QuantidadeChecagemPeso >= 2) {
      StringProcessada = true;
    } else {
      Peso = FPesoAnterior;
      FPesoEstavelAnterior = PesoEstavel;
      StringProcessada = false;
    }
    return;
  }

  // An unreadable weight keeps what was shown, but it neither renews the
  // reading nor counts as one more equal weight towards stability.
  if (!lerPeso(quadro, Peso)) {
    mantemValorAnterior();
    StringProcessada = true;
    return;
  }
  PesoLido = true;
  // Must come before FPesoAnterior is updated below. With QuantidadeVerificacoesPeso at 3, equal
  // weights after a change count 0, 1, 2, 3, and the fourth frame is stable.
  QuantidadeVezesPesoVerificado = (Peso == FPesoAnterior) ? QuantidadeVezesPesoVerificado + 1 : 0;

  if (FormaEnvioPeso == 1)
    PesoEstavel = true;
  else if (UtilizaEstabilizacaoBalanca == 1 && lerCaracterEstabilizacao(quadro) == CaracterPesoEstavel)
    PesoEstavel = true;
  else if (UtilizaEstabilizacaoBalanca != 0)
    PesoEstavel = false;
  else
    PesoEstavel = QuantidadeVezesPesoVerificado >= QuantidadeVerificacoesPeso;
  // Zero checks would otherwise be met by the very first frame. The PRT1 line has to stay last,
  // since it overrides the verdicts above it.
  if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0) PesoEstavel = false;
  if (UtilizaProtocoloPrt1) PesoEstavel = true;
  FPesoAnterior = Peso;
  FPesoEstavelAnterior = PesoEstavel;
  StringProcessada = true;
}

QString TBalanca::geraStringLeitura(const QString& pedaco) {
  try {
    const qsizetype n = TamanhoBuffer > 0 ? TamanhoBuffer : 25;
    FStringSerial += pedaco;
    if (FStringSerial.size() < n) return {};
    QString quadro;
    const qsizetype p = Posicao(CaracterInicioString, FStringSerial);
    if (p > 0) {
      quadro = Copia(FStringSerial, p + 1, n);
      if (quadro.size() < n) {
        // The start character is kept so that the next piece can complete the frame.
        FStringSerial.remove(0, p - 1);
        quadro.clear();
      } else {
        // Removes the start character and the n after it: "x@12345y" with n = 5 leaves "y" for the
        // next call.
        FStringSerial.remove(0, p + n);
      }
    }
    if (FStringSerial.size() > kTamanhoMaximoAcumulado)
      FStringSerial.remove(0, FStringSerial.size() - kTamanhoMaximoAcumulado);
    return quadro;
  } catch (const std::exception&) {
    FStringSerial.clear();
    return {};
  }
}

// Scale frames are outside input: whatever a device or a noisy line sends,
// the parsers must neither crash nor return impossible results.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "scale/RotinasFixas.h"
#include "scale/TBalanca.h"

namespace {

void Verifica(bool condicao) {
  if (!condicao) std::abort();
}

// The first bytes choose a realistic configuration; the rest is the stream.
struct TLeitorBytes {
  const uint8_t* dados;
  size_t tamanho;
  uint8_t Proximo() {
    if (tamanho == 0) return 0;
    --tamanho;
    return *dados++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  TLeitorBytes bytes{dados, tamanho};
  TBalanca balanca;
  balanca.PosicaoCaracterEstabilizacao = bytes.Proximo() % 40;
  balanca.CaracterPesoEstavel = QString(QChar(char16_t(bytes.Proximo())));
  balanca.PosicaoInicioPeso = bytes.Proximo() % 40;
  balanca.TamanhoPeso = bytes.Proximo() % 16;
  balanca.CasasDecimaisPeso = bytes.Proximo() % 7;
  balanca.UtilizaEstabilizacaoBalanca = bytes.Proximo() % 3;
  balanca.QuantidadeVerificacoesPeso = bytes.Proximo() % 6;
  balanca.UtilizaProtocoloPrt1 = bytes.Proximo() & 1;
  balanca.ProtocoloCapturaPeso = bytes.Proximo() % 3;
  balanca.CaracterInicioString = QChar(char16_t(bytes.Proximo()));
  balanca.TamanhoBuffer = bytes.Proximo() % 64;
  balanca.FormaEnvioPeso = bytes.Proximo() % 2;
  balanca.PosicaoInicioIndicadorPesagem = bytes.Proximo() % 20;

  TParametrosRotinaFixa fixa;
  fixa.InicioString = bytes.Proximo();
  fixa.FimString = bytes.Proximo();
  fixa.PosicoesEstab = bytes.Proximo() % 40;
  fixa.PosicoesPeso = bytes.Proximo() % 40;
  fixa.TamanhoString = bytes.Proximo() % 16;
  fixa.CaracterEstab = QString(QChar(char16_t(bytes.Proximo())));
  fixa.NumeroDecimais = bytes.Proximo() % 7;

  const QString fluxo = QString::fromLatin1(reinterpret_cast<const char*>(bytes.dados), qsizetype(bytes.tamanho));
  const qsizetype tamanhoQuadro = balanca.TamanhoBuffer > 0 ? balanca.TamanhoBuffer : 25;

  // The stream in small chunks, as a serial port delivers it.
  for (qsizetype i = 0; i < fluxo.size(); i += 7) {
    const QString quadro = balanca.geraStringLeitura(fluxo.mid(i, 7));
    Verifica(quadro.isEmpty() || quadro.size() == tamanhoQuadro);
    if (!quadro.isEmpty()) balanca.processarString(quadro);
    Verifica(std::isfinite(balanca.Peso));
  }
  // Every line of the stream as a frame of its own.
  for (const QString& linha : fluxo.split(QLatin1Char('\n'))) {
    balanca.processarString(linha);
    Verifica(std::isfinite(balanca.Peso));
    for (const char* modelo : {"TOLEDO", "LIDER", "DIGITRON", "OUTRA"}) {
      fixa.Balanca = QLatin1String(modelo);
      const TLeituraFixa leitura = AplicaRotinaFixa(fixa, linha);
      Verifica(std::isfinite(leitura.Peso));
      Verifica(leitura.PesoValido || leitura.Peso == 0);
      Verifica(leitura.QuadroAceito || leitura.TextoPeso.isEmpty());
    }
  }
  return 0;
}

/*
 * Cuts a weight and a stability text out of one frame, with a layout chosen by the model name. The
 * delimiters are checked first; then the branch for the model fills the texts, and a common tail
 * turns them into a number and a verdict. Positions count from 1, and 0 means not found.
 */
#include "scale/RotinasFixas.h"

#include <cmath>

#include "scale/TextoBalanca.h"

// Each pass drops the text through the first end mark, so a later frame replaces an earlier one:
// "<12><34" yields "12", as the unfinished "<34" ends the loop.
QString ExtraiUltimoQuadro(QChar inicio, QChar fim, const QString& texto) {
  QString resto = texto;
  QString resultado;
  for (;;) {
    const qsizetype a = Posicao(fim, resto);
    const qsizetype b = Posicao(inicio, resto);
    if (a == 0 || b == 0 || a == b) break;
    if (a > b) resultado = Copia(resto, b + 1, a - b - 1);
    resto.remove(0, a);
  }
  return resultado;
}

TLeituraFixa AplicaRotinaFixa(const TParametrosRotinaFixa& parametros, const QString& quadro) {
  TLeituraFixa leitura;
  const QChar inicio(char16_t(parametros.InicioString));
  const QChar fim(char16_t(parametros.FimString));
  const qsizetype pI = Posicao(inicio, quadro);
  const qsizetype pF = Posicao(fim, quadro);
  const bool digitron = parametros.Balanca == QLatin1String("DIGITRON");
  // Only DIGITRON may lack the start mark (pI is 0 then); a missing end mark fails pI < pF for
  // every model.
  if (!(pI < pF && (pI > 0 || digitron))) return leitura;
  leitura.QuadroAceito = true;

  if (parametros.Balanca == QLatin1String("TOLEDO")) {
    leitura.Estabilizacao = Copia(quadro, pI + 2, 1);
    leitura.Linha = Copia(quadro, pI + 4, pF - pI - 2);
    leitura.TextoPeso = Copia(leitura.Linha, 1, 6);
  } else if (parametros.Balanca == QLatin1String("LIDER")) {
    leitura.Linha = ExtraiUltimoQuadro(inicio, fim, quadro);
    leitura.Estabilizacao = leitura.Linha.right(1);
    // The weight is what stands before the stability character: "12,5E" gives "E" and "12.5".
    const qsizetype p = leitura.Estabilizacao.isEmpty() ? 0 : Posicao(leitura.Estabilizacao, leitura.Linha);
    leitura.TextoPeso = Apara(SubstituiCaracter(Copia(leitura.Linha, 1, p - 1), u',', u'.'));
  } else if (digitron) {
    leitura.Estabilizacao = Copia(quadro, parametros.PosicoesEstab, 1);
    leitura.Linha = Copia(quadro, pI, pF - 1);
    leitura.TextoPeso =
        SomenteNumeros(Apara(Copia(leitura.Linha, parametros.PosicoesPeso, parametros.TamanhoString)));
  } else {
    leitura.Linha = quadro;
  }

  double valor;
  if (LeReal(leitura.TextoPeso, valor)) {
    leitura.PesoValido = true;
    // "001250" with 2 decimals gives 12.5.
    leitura.Peso = valor / std::pow(10.0, parametros.NumeroDecimais);
  }
  leitura.Estavel = leitura.Estabilizacao == parametros.CaracterEstab;
  return leitura;
}

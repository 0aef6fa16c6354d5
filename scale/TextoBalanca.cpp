/*
 * Cuts, searches and converts device text without indexing past its ends. Posicao returns the same
 * 1-based positions that Copia and CopiaAteFim take, with 0 for absent; those two treat 0 as 1, so
 * a caller has to test for 0 first. LeReal trims with Apara and checks the form of the number
 * itself before converting it.
 */
#include "scale/TextoBalanca.h"

#include <cmath>

QString Copia(const QString& texto, qsizetype posicao, qsizetype quantidade) {
  // Only the start moves, the count stays: position 0 with count 3 on "12345" gives "123".
  if (posicao < 1) posicao = 1;
  if (quantidade <= 0 || posicao > texto.size()) return {};
  return texto.mid(posicao - 1, quantidade);
}

QString CopiaAteFim(const QString& texto, qsizetype posicao) {
  if (posicao < 1) posicao = 1;
  if (posicao > texto.size()) return {};
  return texto.mid(posicao - 1);
}

qsizetype Posicao(QChar procurado, const QString& texto) { return texto.indexOf(procurado) + 1; }

qsizetype Posicao(const QString& procurado, const QString& texto) {
  // indexOf finds an empty string at index 0, which would come back as position 1.
  if (procurado.isEmpty()) return 0;
  return texto.indexOf(procurado) + 1;
}

QString RemovePrimeiro(const QString& texto, QChar procurado) {
  const qsizetype i = texto.indexOf(procurado);
  if (i < 0) return texto;
  QString resultado = texto;
  resultado.remove(i, 1);
  return resultado;
}

QString Apara(const QString& texto) {
  qsizetype inicio = 0, fim = texto.size();
  while (inicio < fim && texto[inicio].unicode() <= ' ') ++inicio;
  while (fim > inicio && texto[fim - 1].unicode() <= ' ') --fim;
  return texto.mid(inicio, fim - inicio);
}

QString SomenteNumeros(const QString& texto) {
  QString resultado;
  resultado.reserve(texto.size());
  for (QChar c : texto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) resultado += c;
  return resultado;
}

QString SubstituiCaracter(const QString& texto, QChar caracter, QChar substituto) {
  QString resultado = texto;
  resultado.replace(caracter, substituto);
  return resultado;
}

bool LeReal(const QString& texto, double& valor) {
  const QString t = Apara(texto);
  const qsizetype n = t.size();
  qsizetype i = 0;
  auto digito = [&](qsizetype k) { return k < n && t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
  if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  qsizetype digitos = 0;
  while (digito(i)) ++i, ++digitos;
  if (i < n && t[i] == QLatin1Char('.')) {
    ++i;
    while (digito(i)) ++i, ++digitos;
  }
  // Refuses "-" and "."; ".5" passes with its one digit.
  if (digitos == 0) return false;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    ++i;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    if (!digito(i)) return false;
    while (digito(i)) ++i;
  }
  if (i != n) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // An overflow such as "1e999" ends here, with valor untouched as on the other failures.
  if (!ok || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

bool TestaReal(const QString& Linha) {
  double descartado;
  return LeReal(Linha, descartado);
}

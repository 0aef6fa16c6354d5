/*
 * Builds the byte frames a simulated scale sends and plays the sequence of readings that feeds
 * them. A name selects the format, Quadro renders one reading in that format, and a TSessaoPesagem
 * hands out readings one at a time, starting over after the last. Rendering keeps no state between
 * calls; the session holds its list of steps and the current index.
 */
#include "tools/FormatosBalanca.h"

#include <QStringList>
#include <cmath>

namespace {

const QList<QPair<QString, TFormato>>& Formatos() {
  static const QList<QPair<QString, TFormato>> formatos{
      {QStringLiteral("generic"), TFormato::Generico}, {QStringLiteral("toledo"), TFormato::Toledo},
      {QStringLiteral("lider"), TFormato::Lider},      {QStringLiteral("digitron"), TFormato::Digitron},
      {QStringLiteral("sequence"), TFormato::Sequencia}, {QStringLiteral("bracketed"), TFormato::Colchetes},
      {QStringLiteral("prt1"), TFormato::Prt1}};
  return formatos;
}

// Scales, rounds and pads with zeros: 1.25 with 3 decimals in 6 characters gives 001250. The sign
// is dropped, and a longer number is cut to the width, which keeps the field fixed.
QByteArray Digitos(double peso, int decimais, int tamanho) {
  const auto inteiro = std::llround(std::fabs(peso) * std::pow(10.0, decimais));
  return QByteArray::number(inteiro).rightJustified(tamanho, '0', true);
}

QByteArray Generico(const TLayoutQuadro& l, double peso, bool estavel) {
  // Positions count from 1, so the furthest one is the length: the defaults give max(2, 3 + 6 - 1,
  // 1) = 8 before the end character.
  const int tamanho = std::max({l.posicaoEstab, l.posicaoPeso + l.tamanhoPeso - 1, l.inicio > 0 ? 1 : 0});
  QByteArray q(tamanho, ' ');
  if (l.inicio > 0) q[0] = char(l.inicio);
  if (l.posicaoEstab > 0) q[l.posicaoEstab - 1] = estavel ? l.estavel : l.instavel;
  if (l.posicaoPeso > 0) q.replace(l.posicaoPeso - 1, l.tamanhoPeso, Digitos(peso, l.decimais, l.tamanhoPeso));
  if (l.fim > 0) q += char(l.fim);
  return q;
}

}  // namespace

bool FormatoDoNome(const QString& nome, TFormato& formato) {
  for (const auto& [texto, valor] : Formatos())
    if (texto == nome.toLower()) {
      formato = valor;
      return true;
    }
  return false;
}

QString NomesFormatos() {
  QStringList nomes;
  for (const auto& par : Formatos()) nomes << par.first;
  return nomes.join(QStringLiteral(", "));
}

QByteArray Quadro(const TLayoutQuadro& l, double peso, bool estavel, int sequencia) {
  switch (l.formato) {
    case TFormato::Generico:
    case TFormato::Prt1:
      return Generico(l, peso, estavel);
    // The literals "\x02" and "1" stay apart because a hex escape would take the 1 as another of
    // its digits.
    case TFormato::Toledo:
      // STX, status words A B C (B says "in motion"), weight, tare, CR.
      return "\x02" "1" + QByteArray(1, estavel ? '0' : '8') + "0" + Digitos(peso, l.decimais, 6) + "000000\r";
    case TFormato::Lider: {
      QByteArray texto = QByteArray::number(peso, 'f', l.decimais).replace('.', ',');
      return "\x02" + texto.rightJustified(8, ' ') + QByteArray(1, estavel ? l.estavel : l.instavel) + "\x03";
    }
    case TFormato::Digitron:
      return "\x02" + QByteArray(1, estavel ? l.estavel : l.instavel) + " " + Digitos(peso, l.decimais, 6) + "\r";
    case TFormato::Sequencia:
      if (!estavel || peso <= 0) return {};
      return QByteArray::number(sequencia).rightJustified(4, '0') + " " + Digitos(peso, l.decimais, 6) + "\r\n";
    case TFormato::Colchetes:
      return "[" + QByteArray(estavel ? "" : "U") + QByteArray::number(peso, 'f', l.decimais) + "]\r\n";
  }
  return {};
}

TSessaoPesagem::TSessaoPesagem(QList<double> pesos) {
  // The default piece keeps the step list from being empty; Proxima indexes it and divides by its
  // size.
  if (pesos.isEmpty()) pesos << 1.25;
  int peca = 0;
  for (double alvo : pesos) {
    ++peca;
    for (int i = 0; i < 3; ++i) passos_.append({0, true, 0});
    // For 1.25 these are 0.375, 0.875, 1.375 and 1.225: the reading overshoots before it settles.
    for (double fracao : {0.3, 0.7, 1.1, 0.98}) passos_.append({alvo * fracao, false, peca});
    for (int i = 0; i < 6; ++i) passos_.append({alvo, true, peca});
    passos_.append({alvo * 0.4, false, peca});
  }
}

TLeituraSimulada TSessaoPesagem::Proxima() {
  const TLeituraSimulada leitura = passos_[indice_];
  indice_ = (indice_ + 1) % passos_.size();
  return leitura;
}

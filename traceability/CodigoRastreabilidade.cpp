/*
 * Reads the text of a label into typed fields without touching the database. DecodificaCodigo
 * trims the code, lets TipoDe pick the kind from its first letters and hands the record to one
 * reader per kind, which fills the fields or sets erro. Callers must check Recusado before using
 * the ids, because a refused code leaves them at zero. Box labels carry no fields here; their
 * number is cut later by CortaNumeroCaixa from a layout the caller supplies.
 */
#include "traceability/CodigoRastreabilidade.h"

#include <algorithm>

#include "scale/TextoBalanca.h"

const QString MSG_CODIGO_INVALIDO = QStringLiteral("Código de Barras Inválido!");

namespace {

constexpr int TAMANHO_QUARTEIO = 16;
// Two letters, nine digits of key and eight of product code: 2 + 9 + 8 = 19.
constexpr int TAMANHO_AGRUPADO = 19;
// Keys of the stock tables hold at most 15 digits.
constexpr int DIGITOS_CHAVE = 15;

// A key written as plain digits (leading zeros allowed); nothing when the text
// is empty, holds anything else or names no key a table can hold.
std::optional<qint64> LeChave(const QString& texto) {
  if (texto.isEmpty()) return std::nullopt;
  qint64 valor = 0;
  int significativos = 0;
  for (const QChar c : texto) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // Leading zeros do not count towards the limit, so eighteen characters ending in 42 still read
    // as 42, and a text of zeros gives 0 instead of nothing.
    if (valor == 0 && c == QLatin1Char('0')) continue;
    // Fifteen digits fit a qint64 and also stay exact when a query binds the key as a double.
    if (++significativos > DIGITOS_CHAVE) return std::nullopt;
    valor = valor * 10 + (c.unicode() - '0');
  }
  return valor;
}

std::optional<int> LeDigito(QChar c) {
  if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return c.unicode() - '0';
}

TTipoCodigo TipoDe(const QString& codigo) {
  if (codigo.startsWith(QLatin1String("OP"))) return TTipoCodigo::AgrupadoOrdem;
  // "RP" must be tested before the single "R", or a grouped reception would be read as a quarter.
  if (codigo.startsWith(QLatin1String("RP"))) return TTipoCodigo::AgrupadoRecepcao;
  if (codigo.startsWith(QLatin1Char('G'))) return TTipoCodigo::Gancheira;
  if (codigo.startsWith(QLatin1Char('P'))) return TTipoCodigo::Pallet;
  if (codigo.startsWith(QLatin1Char('R'))) return TTipoCodigo::Quarteio;
  return TTipoCodigo::Caixa;
}

void LeGancheira(TCodigoRastreabilidade& r) {
  const auto id = LeChave(Apara(Copia(r.CodBarra, 2, 15)));
  if (!id) r.erro = MSG_CODIGO_INVALIDO;
  else r.idGancheira = *id;
}

void LePallet(TCodigoRastreabilidade& r) {
  const auto id = LeChave(CopiaAteFim(r.CodBarra, 2));
  if (!id) r.erro = MSG_CODIGO_INVALIDO;
  else r.idPallet = *id;
}

// "OP00000012300003001" gives key 123 and product 3001.
void LeAgrupado(TCodigoRastreabilidade& r) {
  const auto chave = LeChave(Copia(r.CodBarra, 3, 9));
  const auto produto = LeChave(Copia(r.CodBarra, 12, 8));
  if (r.CodBarra.size() != TAMANHO_AGRUPADO || !chave || !produto) {
    r.erro = MSG_CODIGO_INVALIDO;
    return;
  }
  r.idChave = *chave;
  r.codigoProduto = *produto;
}

// Piece first, then side, then slaughter record: the order in which the
// quarter processing refuses them.
void LeQuarteio(TCodigoRastreabilidade& r) {
  if (r.CodBarra.size() != TAMANHO_QUARTEIO) {
    r.erro = MSG_CODIGO_INVALIDO + QStringLiteral("\nCodBar deve ter 16 posições!");
    return;
  }
  // Must run before the side is read: LeDigito would refuse the letter "A" that becomes "1" here.
  r.CodBarra = NormalizaBandaQuarteio(r.CodBarra);
  const QChar peca = r.CodBarra[15], banda = r.CodBarra[14];
  const QString registro = Copia(r.CodBarra, 2, 13);
  const auto tipoPeca = LeDigito(peca);
  const auto lado = LeDigito(banda);
  const auto idRegistro = LeChave(registro);
  if (!tipoPeca) r.erro = QStringLiteral("Código de Barras com Origem (%1) Inválida!").arg(peca);
  else if (!lado) r.erro = QStringLiteral("Código de Barras com Banda (%1) Inválida!").arg(banda);
  else if (!idRegistro) r.erro = QStringLiteral("Registro Abate(%1) Inválido!").arg(registro);
  // Leaving before the assignments keeps a refused quarter from carrying some of its fields.
  if (r.Recusado()) return;
  r.tipoPeca = *tipoPeca;
  r.banda = *lado;
  r.idRegistroAbate = *idRegistro;
}

}  // namespace

QString NormalizaBandaQuarteio(const QString& codigo) {
  // The length check guarantees that index 14 exists; the kind check keeps "RP" codes untouched.
  if (TipoDe(codigo) != TTipoCodigo::Quarteio || codigo.size() < 15) return codigo;
  QString normalizado = codigo;
  normalizado[14] = SubstituiCaracter(SubstituiCaracter(codigo.mid(14, 1), u'A', u'1'), u'B', u'2')[0];
  return normalizado;
}

QString CompletarCodigoEtiqueta(const QString& codigo) {
  constexpr int kTamanhoEtiqueta = 16;
  // "R123" lacks 12 characters and becomes "R000000000000123"; "123" lacks 13, one of them the
  // "R", and ends up the same.
  const int qtd_dig = kTamanhoEtiqueta - int(codigo.size());
  if (qtd_dig <= 0) return codigo;
  if (codigo.startsWith(u'R') || codigo.startsWith(u'A'))
    return codigo.left(1) + QString(qtd_dig, u'0') + codigo.mid(1);
  return QStringLiteral("R") + QString(qtd_dig - 1, u'0') + codigo;
}

TCodigoRastreabilidade DecodificaCodigo(const QString& codigo) {
  TCodigoRastreabilidade r;
  r.CodBarra = Apara(codigo);
  r.tipo = TipoDe(r.CodBarra);
  switch (r.tipo) {
    case TTipoCodigo::Gancheira: LeGancheira(r); break;
    case TTipoCodigo::Pallet: LePallet(r); break;
    case TTipoCodigo::AgrupadoOrdem:
    case TTipoCodigo::AgrupadoRecepcao: LeAgrupado(r); break;
    case TTipoCodigo::Quarteio: LeQuarteio(r); break;
    case TTipoCodigo::Caixa:
      if (r.CodBarra.isEmpty()) r.erro = MSG_CODIGO_INVALIDO;
      break;
  }
  return r;
}

bool BandaValida(int banda) { return banda == 1 || banda == 2; }
bool PecaValida(int tipoPeca) { return tipoPeca >= PECA_TRASEIRO && tipoPeca <= PECA_DIANTEIRO; }
int TipoPecaRendimento(int tipoPeca) { return tipoPeca == PECA_PA_RENDIMENTO ? PECA_PA : tipoPeca; }

int TamanhoNumeroCaixa(const TLayoutNumeroCaixa& layout) {
  if (!layout.numeroCaixa) return 0;
  int tamanho = layout.numeroCaixa->qtdDigitos;
  // A negative digit count must not shorten the box number.
  if (layout.imprimeEmpresa && layout.codigoFabrica) tamanho += std::max(0, layout.codigoFabrica->qtdDigitos);
  return tamanho;
}

QString CortaNumeroCaixa(const QString& codigo, const TLayoutNumeroCaixa& layout) {
  // A positive length implies that numeroCaixa is set, so it may be dereferenced after the first
  // test.
  const int tamanho = TamanhoNumeroCaixa(layout);
  // A layout starting before the code would otherwise cut from its first character.
  if (tamanho <= 0 || layout.numeroCaixa->posicao < 1) return {};
  const QString numero = Copia(Apara(codigo), layout.numeroCaixa->posicao, tamanho);
  // Start 5 and length 8 on a ten-character code yield only six characters, so the result is empty
  // rather than a truncated number.
  return numero.size() == tamanho ? numero : QString();
}

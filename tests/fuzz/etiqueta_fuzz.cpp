// Traceability codes are outside input: whatever a reader or an operator
// sends, the decoder must neither crash nor return fields the code cannot
// carry, and a box-number cut must be a piece of the code of the right size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "scale/TextoBalanca.h"
#include "traceability/CodigoRastreabilidade.h"

namespace {

void Verifica(bool condicao) {
  if (!condicao) std::abort();
}

constexpr qint64 MAIOR_CHAVE = 999999999999999;

void VerificaCodigo(const QString& codigo) {
  const TCodigoRastreabilidade r = DecodificaCodigo(codigo);
  Verifica(r.CodBarra.size() <= codigo.size());
  if (r.Recusado()) return;
  Verifica(r.idGancheira >= 0 && r.idGancheira <= MAIOR_CHAVE);
  Verifica(r.idPallet >= 0 && r.idPallet <= MAIOR_CHAVE);
  switch (r.tipo) {
    case TTipoCodigo::Quarteio:
      Verifica(r.CodBarra.size() == 16 && r.CodBarra[0] == QLatin1Char('R'));
      Verifica(r.banda >= 0 && r.banda <= 9 && r.tipoPeca >= 0 && r.tipoPeca <= 9);
      Verifica(r.idRegistroAbate >= 0 && r.idRegistroAbate <= 9999999999999);
      Verifica(TipoPecaRendimento(r.tipoPeca) != 9);
      break;
    case TTipoCodigo::AgrupadoOrdem:
    case TTipoCodigo::AgrupadoRecepcao:
      Verifica(r.CodBarra.size() == 19 && r.idChave <= 999999999 && r.codigoProduto <= 99999999);
      break;
    case TTipoCodigo::Caixa:
      Verifica(!r.CodBarra.isEmpty());
      break;
    default:
      break;
  }
  // Both spellings of a quarter's side read as one quarter.
  const TCodigoRastreabilidade normalizado = DecodificaCodigo(NormalizaBandaQuarteio(r.CodBarra));
  Verifica(normalizado.CodBarra == r.CodBarra && normalizado.banda == r.banda && normalizado.tipoPeca == r.tipoPeca &&
           normalizado.idRegistroAbate == r.idRegistroAbate);
}

void VerificaCorte(const QString& codigo, const TLayoutNumeroCaixa& layout) {
  const QString numero = CortaNumeroCaixa(codigo, layout);
  if (numero.isEmpty()) return;
  Verifica(numero.size() == TamanhoNumeroCaixa(layout));
  Verifica(Apara(codigo).mid(layout.numeroCaixa->posicao - 1, numero.size()) == numero);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  // The first bytes choose a barcode layout (signed, so broken layouts come too).
  TLayoutNumeroCaixa layout;
  if (tamanho >= 4) {
    if (dados[0] & 1) layout.numeroCaixa = TCampoCodigoBarras{int8_t(dados[0]) >> 1, int8_t(dados[1])};
    if (dados[2] & 1) layout.codigoFabrica = TCampoCodigoBarras{0, int8_t(dados[2]) >> 1};
    layout.imprimeEmpresa = dados[3] & 1;
    dados += 4;
    tamanho -= 4;
  }
  const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
  for (const QString& codigo : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
    VerificaCodigo(codigo);
    VerificaCorte(codigo, layout);
  }
  return 0;
}

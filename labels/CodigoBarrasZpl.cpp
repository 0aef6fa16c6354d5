/*
 * Produces the module grid and interpretation text of a bar code symbol. CodificaSimboloZpl
 * prepares the data, sets up a zint symbol, encodes and copies zint's packed bits into one byte
 * per module. SimboloCode128Zpl fills the same structure without zint, from the values and modules
 * of Code128Zpl. DadosQrZpl is a separate step that splits ^BQ field data into the correction
 * level and the payload, which a caller can then pass to the encoder.
 */
#include "labels/CodigoBarrasZpl.h"

#include "labels/Code128Zpl.h"

#include <zint.h>

#include <memory>

namespace {

// Lets unique_ptr free the symbol with zint's own function on each return path, the failed
// encodings included.
struct TLiberaZint {
  void operator()(zint_symbol* simbolo) const { ZBarcode_Delete(simbolo); }
};
using TSimboloZint = std::unique_ptr<zint_symbol, TLiberaZint>;

int SimbologiaZint(TTipoCodigoZpl tipo) {
  switch (tipo) {
    case TTipoCodigoZpl::Code128: return BARCODE_CODE128;
    case TTipoCodigoZpl::Gs1_128: return BARCODE_GS1_128;
    case TTipoCodigoZpl::Interleaved2de5: return BARCODE_C25INTER;
    case TTipoCodigoZpl::Code39: return BARCODE_CODE39;
    case TTipoCodigoZpl::Ean13: return BARCODE_EANX;
    case TTipoCodigoZpl::QrCode: return BARCODE_QRCODE;
    case TTipoCodigoZpl::DataMatrix: return BARCODE_DATAMATRIX;
  }
  return BARCODE_CODE128;
}

void ConfiguraSimbolo(zint_symbol& simbolo, TTipoCodigoZpl tipo, const TOpcoesSimboloZpl& opcoes) {
  simbolo.symbology = SimbologiaZint(tipo);
  // DATA_MODE takes the bytes as they are, without a character set conversion. GS1-128 replaces it
  // below: application identifiers come in parentheses and their contents are not validated.
  simbolo.input_mode = DATA_MODE;
  switch (tipo) {
    case TTipoCodigoZpl::Gs1_128:
      simbolo.input_mode = GS1_MODE | GS1PARENS_MODE | GS1NOCHECK_MODE;
      break;
    case TTipoCodigoZpl::Interleaved2de5:
    case TTipoCodigoZpl::Code39:
      simbolo.option_2 = opcoes.DigitoVerificador ? 1 : 0;
      break;
    case TTipoCodigoZpl::QrCode:
      simbolo.option_1 = opcoes.NivelCorrecaoQr;
      break;
    default:
      break;
  }
}

// EAN-13 takes twelve digits and the printer computes the thirteenth; shorter
// data is padded with zeros on the left as the printer does.
QByteArray DadosEan13(const QByteArray& dados) {
  // "789-123" becomes "000000789123". A thirteenth digit in the data is cut, so zint computes the
  // check digit itself. Data without digits becomes twelve zeros, so EAN-13 does not reach the
  // "sem dados" error.
  QByteArray digitos;
  for (char c : dados)
    if (c >= '0' && c <= '9') digitos += c;
  digitos.truncate(12);
  return digitos.rightJustified(12, '0');
}

}  // namespace

TSimboloZpl CodificaSimboloZpl(TTipoCodigoZpl tipo, const QByteArray& dados, const TOpcoesSimboloZpl& opcoes) {
  TSimboloZpl resultado;
  const QByteArray entrada = tipo == TTipoCodigoZpl::Ean13 ? DadosEan13(dados) : dados;
  if (entrada.isEmpty()) {
    resultado.Erro = QStringLiteral("sem dados");
    return resultado;
  }
  TSimboloZint simbolo(ZBarcode_Create());
  if (!simbolo) {
    resultado.Erro = QStringLiteral("zint sem memória");
    return resultado;
  }
  ConfiguraSimbolo(*simbolo, tipo, opcoes);
  const int retorno = ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char*>(entrada.constData()),
                                      int(entrada.size()));
  // zint's warnings rank below ZINT_ERROR, so a symbol encoded with a warning is still accepted.
  if (retorno >= ZINT_ERROR || simbolo->width <= 0 || simbolo->rows <= 0) {
    resultado.Erro = QString::fromLatin1(simbolo->errtxt);
    return resultado;
  }
  resultado.Largura = simbolo->width;
  resultado.Linhas = simbolo->rows;
  resultado.Modulos.resize(size_t(resultado.Largura) * size_t(resultado.Linhas));
  // zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
  for (int linha = 0; linha < resultado.Linhas; ++linha)
    for (int coluna = 0; coluna < resultado.Largura; ++coluna)
      resultado.Modulos[size_t(linha) * size_t(resultado.Largura) + size_t(coluna)] =
          (simbolo->encoded_data[linha][coluna >> 3] >> (coluna & 7)) & 1;
  resultado.TextoLegivel = QString::fromUtf8(reinterpret_cast<const char*>(simbolo->text));
  resultado.Valido = true;
  return resultado;
}

TSimboloZpl SimboloCode128Zpl(const QByteArray& campo) {
  const TCode128Zpl codigo = CodificaCode128Zpl(campo);
  TSimboloZpl resultado;
  resultado.Modulos = ModulosCode128(codigo.Valores);
  resultado.Largura = int(resultado.Modulos.size());
  resultado.Linhas = 1;
  resultado.TextoLegivel = QString::fromLatin1(codigo.Legivel);
  // Here Erro can be filled while Valido is true: it carries the warning about omitted characters,
  // and the symbol can still be drawn.
  resultado.Erro = codigo.Aviso;
  resultado.Valido = true;
  return resultado;
}

TDadosQrZpl DadosQrZpl(const QByteArray& campo, int nivelPadrao) {
  TDadosQrZpl qr;
  qr.NivelCorrecao = nivelPadrao;
  const qsizetype virgula = campo.indexOf(',');
  // A header has at most two characters, so a first comma further along belongs to the data:
  // "ABC,1" is kept whole, with the default level.
  if (virgula < 0 || virgula > 2) {
    qr.Dados = campo;
    return qr;
  }
  const QByteArray cabecalho = campo.left(virgula).toUpper();
  if (!cabecalho.isEmpty()) {
    switch (cabecalho[0]) {
      case 'L': qr.NivelCorrecao = 1; break;
      case 'M': qr.NivelCorrecao = 2; break;
      case 'Q': qr.NivelCorrecao = 3; break;
      case 'H': qr.NivelCorrecao = 4; break;
      default: break;
    }
  }
  QByteArray resto = campo.mid(virgula + 1);
  const bool manual = cabecalho.size() > 1 && cabecalho[1] == 'M';
  if (manual && !resto.isEmpty()) {
    const char modo = char(QChar::toUpper(uint(uchar(resto[0]))));
    // Byte mode carries a four-digit count before the data.
    if (modo == 'B') resto = resto.mid(5);
    else if (modo == 'N' || modo == 'A' || modo == 'K') resto = resto.mid(1);
  }
  qr.Dados = resto;
  return qr;
}

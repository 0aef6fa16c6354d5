#include "labels/GraficoZpl.h"

#include <zlib.h>

#include <algorithm>

namespace {

// The repeat count a compression letter adds: G-Y are 1-19, g-z are 20-400.
int Repeticao(char c) {
  if (c >= 'G' && c <= 'Y') return c - 'G' + 1;
  if (c >= 'g' && c <= 'z') return (c - 'g' + 1) * 20;
  return 0;
}

class TLinhasNibbles {
 public:
  TLinhasNibbles(qsizetype total, qsizetype porLinha) : total_(total), porLinha_(porLinha) { nibbles_.reserve(total); }

  bool Cheio() const { return nibbles_.size() >= total_; }
  void Acrescenta(char nibble, qsizetype vezes) {
    nibbles_.append(std::min(vezes, total_ - nibbles_.size()), nibble);
  }
  // ',' and '!' fill to the end of the row; at the start of a row, the whole row.
  void CompletaLinha(char nibble) {
    const qsizetype posicao = nibbles_.size() % porLinha_;
    Acrescenta(nibble, porLinha_ - posicao);
  }
  void RepeteLinhaAnterior() {
    const qsizetype posicao = nibbles_.size() % porLinha_;
    const qsizetype inicioAnterior = nibbles_.size() - posicao - porLinha_;
    if (inicioAnterior < 0) {
      CompletaLinha('0');
      return;
    }
    const QByteArray resto = nibbles_.mid(inicioAnterior + posicao, porLinha_ - posicao);
    nibbles_.append(resto.left(total_ - nibbles_.size()));
  }
  QByteArray Nibbles() const { return nibbles_; }

 private:
  QByteArray nibbles_;
  qsizetype total_;
  qsizetype porLinha_;
};

QByteArray BytesDeNibbles(const QByteArray& nibbles, qsizetype totalBytes) {
  QByteArray bytes(totalBytes, '\0');
  for (qsizetype i = 0; i < nibbles.size() && i / 2 < totalBytes; ++i)
    bytes[i / 2] = char(bytes[i / 2] | (ValorHexZpl(nibbles[i]) << (i % 2 ? 0 : 4)));
  return bytes;
}

// Inflates at most limite bytes: a label may declare a small graphic and carry
// a stream that would expand to gigabytes, and the screen previews every
// label it prints. What the stream holds beyond the declared size is never made.
QByteArray InflaAte(const QByteArray& comprimido, qsizetype limite) {
  QByteArray saida(limite, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.constData()));
  z.avail_in = uInt(comprimido.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = uInt(limite);
  int r = Z_OK;
  while (r == Z_OK && z.avail_out > 0) r = inflate(&z, Z_NO_FLUSH);
  const qsizetype feito = limite - qsizetype(z.avail_out);
  inflateEnd(&z);
  saida.truncate(feito);
  return saida;
}

// ":Z64:<base64 of a zlib stream>:<crc>" or ":B64:<base64>:<crc>".
QByteArray DecodificaBase64Zpl(const QByteArray& dados, qsizetype totalBytes) {
  const bool comprimido = dados.startsWith(":Z64:");
  QByteArray corpo = dados.mid(5);
  const qsizetype fim = corpo.indexOf(':');
  if (fim >= 0) corpo.truncate(fim);
  QByteArray bytes = QByteArray::fromBase64(corpo);
  if (comprimido) return InflaAte(bytes, totalBytes);
  bytes.truncate(totalBytes);
  return bytes;
}

}  // namespace

int ValorHexZpl(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

QByteArray ExpandeHexZpl(const QByteArray& dados, qsizetype totalBytes, qsizetype bytesPorLinha) {
  TLinhasNibbles linhas(totalBytes * 2, bytesPorLinha * 2);
  qsizetype repeticao = 0;
  for (char c : dados) {
    if (linhas.Cheio()) break;
    if (const int vezes = Repeticao(c)) {
      repeticao += vezes;
    } else if (ValorHexZpl(c) >= 0) {
      linhas.Acrescenta(c, std::max<qsizetype>(repeticao, 1));
      repeticao = 0;
    } else if (c == ',') {
      linhas.CompletaLinha('0');
    } else if (c == '!') {
      linhas.CompletaLinha('F');
    } else if (c == ':') {
      linhas.RepeteLinhaAnterior();
    }
  }
  return BytesDeNibbles(linhas.Nibbles(), totalBytes);
}

QImage DecodificaGraficoZpl(const QByteArray& dados, qsizetype totalBytes, qsizetype bytesPorLinha, bool binario) {
  if (totalBytes <= 0 || bytesPorLinha <= 0 || totalBytes > MaximoBytesGraficoZpl || bytesPorLinha > 4096)
    return {};
  const qsizetype linhas = totalBytes / bytesPorLinha;
  if (linhas <= 0) return {};
  QByteArray bytes;
  if (dados.startsWith(":Z64:") || dados.startsWith(":B64:")) bytes = DecodificaBase64Zpl(dados, totalBytes);
  else if (binario) bytes = dados.left(totalBytes);
  else bytes = ExpandeHexZpl(dados, totalBytes, bytesPorLinha);
  bytes.resize(totalBytes, '\0');

  QImage imagem(int(bytesPorLinha * 8), int(linhas), QImage::Format_Mono);
  if (imagem.isNull()) return {};
  // Format_Mono is 1 bit per pixel MSB first, as ZPL sends it; index 1 prints.
  imagem.setColorTable({qRgba(255, 255, 255, 0), qRgba(0, 0, 0, 255)});
  for (qsizetype linha = 0; linha < linhas; ++linha)
    std::copy_n(bytes.constData() + linha * bytesPorLinha, bytesPorLinha, imagem.scanLine(int(linha)));
  return imagem;
}

/*
 * Turns a stream of ZPL commands into greyscale label images, one pixel per printer dot. Renderiza
 * cuts the bytes into commands, and Executa hands each to a handler that changes the current
 * format or the field being built. FechaCampo stores a finished field with a copy of the format it
 * was read under. At ^XZ, FechaEtiqueta turns each stored field into a drawing in its own frame,
 * places it on the label in reading order and passes the image to the caller's callback. ^XA
 * resets the per-label state, while label size, code page, ^LR, the command characters and stored
 * graphics carry over to the next label.
 */
#include "labels/PreviaZpl.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

#include "labels/CodigoBarrasZpl.h"
#include "labels/GraficoZpl.h"

namespace {

Q_LOGGING_CATEGORY(lcImpressao, "deboning.print")

constexpr int MaximoAvisos = 100;
// No field measure of a real label reaches this; larger values are clipped
// so that a damaged file cannot ask for gigantic paths or images.
constexpr int MaximoMedida = 8000;
// The printer takes at most this much data in one field.
constexpr qsizetype MaximoDadosCampo = 3072;
// Bitmap bytes of graphics one label or the stored graphics may hold.
constexpr qsizetype MaximoBytesGraficosEtiqueta = 16 * 1024 * 1024;

// ----------------------------------------------------------------- parameters

class TParametros {
 public:
  // Splitting an empty string still gives one empty entry, which Tem then reports as absent.
  TParametros(const QByteArray& texto, char delimitador) : lista_(texto.split(delimitador)) {}

  // A blank parameter counts as missing, so "^BY,,50" leaves the first two values at their
  // defaults. The index must not be negative, as just the upper end is checked.
  bool Tem(int i) const { return i < lista_.size() && !lista_[i].trimmed().isEmpty(); }
  QByteArray Texto(int i) const { return i < lista_.size() ? lista_[i] : QByteArray(); }
  // Reads through double, so "2.6" becomes 3. Blank text or text that is not wholly a number, such
  // as "12x", gives padrao exactly as passed, without clamping. A readable number outside the
  // range is moved to the nearest limit: 9000 becomes 8000 under the default limits.
  int Inteiro(int i, int padrao, int minimo = -MaximoMedida, int maximo = MaximoMedida) const {
    bool ok = false;
    const double valor = Tem(i) ? lista_[i].trimmed().toDouble(&ok) : 0;
    if (!ok || !std::isfinite(valor)) return padrao;
    return int(std::clamp(std::lround(valor), long(minimo), long(maximo)));
  }
  // Same rules as Inteiro without the rounding: a ^BY ratio of 5 read with limits 2.0 and 3.0
  // comes back as 3.0.
  double Real(int i, double padrao, double minimo, double maximo) const {
    bool ok = false;
    const double valor = Tem(i) ? lista_[i].trimmed().toDouble(&ok) : 0;
    if (!ok || !std::isfinite(valor)) return padrao;
    return std::clamp(valor, minimo, maximo);
  }
  // Looks at the first character after trimming and raises it to upper case, so handlers compare
  // against capitals alone.
  char Letra(int i, char padrao) const {
    const QByteArray texto = Texto(i).trimmed();
    return texto.isEmpty() ? padrao : char(QChar::toUpper(uint(uchar(texto[0]))));
  }

 private:
  QList<QByteArray> lista_;
};

// ---------------------------------------------------------------------- text

// Code page 850 (the printer's single-byte default) above 0x7F.
constexpr char16_t PaginaCodigo850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};
// Windows-1252 (the ANSI code page, ^CI27) where it differs from Latin-1.
constexpr char16_t PaginaCodigo1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Any ci without a case of its own falls through to the single-byte loop, where 27 picks
// Windows-1252 and the rest use page 850.
QString DecodificaPaginaCodigo(const QByteArray& bytes, int ci) {
  switch (ci) {
    case 28: return QString::fromUtf8(bytes);
    case 29:
    case 30: {
      QString texto;
      // Two bytes make one UTF-16 unit, and an odd byte left at the end is dropped instead of
      // being read past the array.
      for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const uchar a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        // 29 puts the high byte first and 30 the low byte first: the bytes 00 41 give "A" under
        // 29, and 41 00 give it under 30.
        texto += QChar(char16_t(ci == 29 ? (a << 8) | b : (b << 8) | a));
      }
      return texto;
    }
    default: break;
  }
  QString texto;
  texto.reserve(bytes.size());
  for (char c : bytes) {
    const uchar b = uchar(c);
    // Below 0x80 the pages agree with ASCII. Above it the tables are indexed from 0x80, and the
    // 1252 table has 32 entries, so bytes from 0xA0 up must take the Latin-1 path to stay inside
    // it.
    if (b < 0x80) texto += QChar(b);
    else if (ci == 27) texto += QChar(b < 0xA0 ? PaginaCodigo1252[b - 0x80] : char16_t(b));
    else texto += QChar(PaginaCodigo850[b - 0x80]);
  }
  return texto;
}

// ^FH: the indicator and two hex digits stand for one byte.
QByteArray DecodificaHexCampo(const QByteArray& dados, char indicador) {
  QByteArray bytes;
  bytes.reserve(dados.size());
  for (qsizetype i = 0; i < dados.size(); ++i) {
    // Both digits must still lie inside the data, so "_4" at the end is kept as text. An indicator
    // followed by anything but two hex digits is also kept as it stands.
    if (dados[i] == indicador && i + 2 < dados.size()) {
      const int alto = ValorHexZpl(dados[i + 1]);
      const int baixo = ValorHexZpl(dados[i + 2]);
      if (alto >= 0 && baixo >= 0) {
        bytes += char(alto * 16 + baixo);
        // Together with the loop's own step this passes all three characters: "_41" adds the
        // single byte 0x41.
        i += 2;
        continue;
      }
    }
    bytes += dados[i];
  }
  return bytes;
}

// ---------------------------------------------------------------------- fonts

struct TFonteZpl {
  char Nome = 'A';
  int Altura = 0;  // dots; 0 takes the font's own
  // 0 derives the width from the height when PreparaFonte runs.
  int Largura = 0;
};

struct TMatrizFonte {
  char Nome;
  int Altura;
  int Largura;
  int Espaco;
};
// The printer's bitmap fonts: cell height and width and the gap between characters, in dots.
constexpr TMatrizFonte MatrizesFonte[] = {{'A', 9, 5, 1},   {'B', 11, 7, 2},  {'C', 18, 10, 2}, {'D', 18, 10, 2},
                                          {'E', 28, 15, 5}, {'F', 26, 13, 3}, {'G', 60, 40, 8}, {'H', 21, 13, 6}};

// Gives null for a name that is not in the table, which is how PreparaFonte knows to use the
// scalable font. Names must already be in upper case, as Letra and Renderiza leave them.
const TMatrizFonte* MatrizDaFonte(char nome) {
  for (const TMatrizFonte& matriz : MatrizesFonte)
    if (matriz.Nome == nome) return &matriz;
  return nullptr;
}

// A printer font drawn with the fonts at hand: a monospace font stretched to
// the bitmap font's cell, a bold condensed sans for the scalable font 0.
struct TFonteDesenho {
  QFont Fonte;
  // Horizontal stretch on top of the font's own shape. Largura and DesenhaLinhaTexto must both
  // apply it, or wrapping and centring would use widths that differ from what is drawn.
  double EscalaX = 1;
  double AlturaCelula = 9;
  double LinhaBase = 7;  // from the top of the cell

  double Largura(const QString& texto) const { return QFontMetricsF(Fonte).horizontalAdvance(texto) * EscalaX; }
};

TFonteDesenho PreparaFonte(const TFonteZpl& fonteZpl);

// One line of text with the top of its cell at (x, y).
void DesenhaLinhaTexto(QPainter& pintor, const TFonteDesenho& fonte, double x, double y, const QString& linha) {
  pintor.save();
  // drawText takes the baseline, so the cell's top is moved down by LinhaBase first.
  pintor.translate(x, y + fonte.LinhaBase);
  // Scaling after the translation stretches the glyphs and leaves x and y in label dots.
  pintor.scale(fonte.EscalaX, 1);
  pintor.setFont(fonte.Fonte);
  pintor.drawText(QPointF(0, 0), linha);
  pintor.restore();
}

// Chooses the face, then its pixel size from the cell height, then the horizontal stretch from the
// wanted width. The stretch has to come last because the measured width depends on the pixel size.
TFonteDesenho PreparaFonte(const TFonteZpl& fonteZpl) {
  TFonteDesenho desenho;
  double avancoDesejado = 0;  // per character, monospace fonts only
  double largura = 0;
  if (const TMatrizFonte* matriz = MatrizDaFonte(fonteZpl.Nome)) {
    // Bitmap fonts grow in whole multiples of their cell. Font A at height 20 gives 20 / 9 = 2.2,
    // so magnification 2: a cell 18 dots high and, with no width given, (5 + 1) * 2 = 12 dots per
    // character.
    const int ampliacaoAltura = fonteZpl.Altura > 0 ? std::max(1, int(std::lround(double(fonteZpl.Altura) / matriz->Altura))) : 1;
    const int ampliacaoLargura =
        fonteZpl.Largura > 0 ? std::max(1, int(std::lround(double(fonteZpl.Largura) / matriz->Largura))) : ampliacaoAltura;
    desenho.AlturaCelula = matriz->Altura * ampliacaoAltura;
    avancoDesejado = (matriz->Largura + matriz->Espaco) * ampliacaoLargura;
    desenho.Fonte = QFont(QStringLiteral("DejaVu Sans Mono"));
    desenho.Fonte.setStyleHint(QFont::Monospace);
  } else {
    // With no height the scalable font gets a 15 dot cell, and with no width it is as wide as it
    // is high.
    desenho.AlturaCelula = fonteZpl.Altura > 0 ? fonteZpl.Altura : 15;
    largura = fonteZpl.Largura > 0 ? fonteZpl.Largura : desenho.AlturaCelula;
    desenho.Fonte = QFont(QStringLiteral("DejaVu Sans"));
    desenho.Fonte.setBold(true);
    desenho.Fonte.setStretch(QFont::Condensed);
  }
  desenho.Fonte.setHintingPreference(QFont::PreferNoHinting);
  // Capitals fill about three quarters of the cell, as the printer's do.
  desenho.Fonte.setPixelSize(100);
  // The capitals are measured at a trial size of 100 pixels and the real size follows in
  // proportion, which keeps the result independent of the font the system supplies. If they
  // measured 73 pixels, a 40 dot cell would need 100 * 0.74 * 40 / 73, rounded to 41. The lower
  // bound of 1 avoids dividing by zero.
  const double capitais = std::max(1.0, QFontMetricsF(desenho.Fonte).capHeight());
  desenho.Fonte.setPixelSize(std::max(1, int(std::lround(100 * 0.74 * desenho.AlturaCelula / capitais))));
  const QFontMetricsF medidas(desenho.Fonte);
  desenho.LinhaBase = desenho.AlturaCelula * 0.8;
  // A bitmap font is stretched until its "0" advances by the cell width plus gap. The scalable
  // font uses the ratio of width to height: 40 high and 20 wide gives 0.95 * 20 / 40 = 0.475.
  if (avancoDesejado > 0)
    desenho.EscalaX = avancoDesejado / std::max(1.0, medidas.horizontalAdvance(QLatin1Char('0')));
  else
    desenho.EscalaX = 0.95 * largura / desenho.AlturaCelula;
  return desenho;
}

// -------------------------------------------------------------------- fields

enum class TTipoCampo { Nenhum, Texto, CodigoBarras, Caixa, Circulo, Elipse, Diagonal, Imagem };

// The ^FB settings. A width of 0 is accepted and makes QuebraLinhas put each word on its own line.
struct TBlocoTexto {
  int Largura = 0;
  int Linhas = 1;
  int Espaco = 0;
  char Alinhamento = 'L';
  // Hanging indent in dots for the lines after the first. Wrapping and drawing both apply it from
  // the second line on, and the two have to agree.
  int Recuo = 0;
};

// Settings of one bar code, with the ^BY values copied in when the bar code command is read.
struct TCodigoCampo {
  TTipoCodigoZpl Tipo = TTipoCodigoZpl::Code128;
  int Modulo = 2;
  double Razao = 3;
  int Altura = 10;
  bool Legivel = true;
  bool LegivelAcima = false;
  bool DigitoVerificador = false;
  int Ampliacao = 2;  // 2D symbols: dots per module
  // 1 to 4 for the levels L, M, Q and H, so the default is Q.
  int NivelCorrecaoQr = 3;
  char ModoCode128 = 'N';
};

// The field under construction. It reaches the label when it has both an origin and a type; the
// commands between one ^FS and the next may fill the rest in any order that DefineOrigem does not
// cut short.
struct TCampo {
  TTipoCampo Tipo = TTipoCampo::Nenhum;
  bool TemOrigem = false;
  QPointF Origem;
  bool OrigemNaBase = false;  // ^FT: the baseline or bottom left
  bool AlinhadoDireita = false;
  // The rotation used for drawing. FechaCampo fills it for text and bar codes from OrientacaoTexto
  // or the ^FW default; boxes, circles, ellipses, diagonals and images stay at 'N'.
  char Orientacao = 'N';
  // Empty means the ^CF font in force when the field closes.
  std::optional<TFonteZpl> Fonte;
  std::optional<char> OrientacaoTexto;
  std::optional<TBlocoTexto> Bloco;
  bool Reverso = false;
  std::optional<char> IndicadorHex;
  // Bytes as received; ^FH and the code page are applied when the field is measured or drawn, not
  // here.
  QByteArray Dados;
  TCodigoCampo Codigo;
  // Boxes, circles, ellipses, diagonals.
  int Largura = 1;
  int Altura = 1;
  int Espessura = 1;
  bool Branco = false;
  int Arredondamento = 0;
  char Inclinacao = 'R';
  QImage Imagem;
  int AmpliacaoX = 1;
  int AmpliacaoY = 1;
};

// Everything a field needs from the format, fixed when the field ends.
struct TFormato {
  QPointF Home;
  int DeslocamentoX = 0;  // ^LS
  char OrientacaoPadrao = 'N';
  TFonteZpl FontePadrao;
  int Modulo = 2;
  double Razao = 3;
  int AlturaBarras = 10;
  int PaginaCodigo = 0;
  // Read from the format as it stands at the end of the label, not from the copies stored with the
  // fields, so it turns the whole label wherever it appears.
  bool Invertida = false;  // ^POI
  bool Reverso = false;    // ^LRY: every field reverses what lies under it
  QPointF ProximaPosicao;  // where a ^FT without coordinates continues
};

// A field ready to draw in its own frame: size, and the point the origin names.
struct TDesenhoCampo {
  // Size before rotation; TransformacaoCampo works out the rotated extent.
  QSizeF Tamanho;
  QPointF PontoBase;  // for ^FT
  // Draws with the field's top left at (0, 0), unrotated. It runs after the function that built it
  // has returned, so it must capture by value.
  std::function<void(QPainter&)> Desenha;
};

// Degrees turn clockwise because y grows downwards on the image. An unknown letter means no
// rotation.
double Rotacao(char orientacao) {
  switch (orientacao) {
    case 'R': return 90;
    case 'I': return 180;
    case 'B': return 270;
    default: return 0;
  }
}

// Field frame to label: ^FO names the top left of the rotated field, ^FT its
// base point, and a right-justified ^FO the top right.
QTransform TransformacaoCampo(const TCampo& campo, const TDesenhoCampo& desenho) {
  QTransform rotacao;
  rotacao.rotate(Rotacao(campo.Orientacao));
  QTransform transformacao;
  // Qt applies the last step first: the base point moves to zero, the field turns around it, and
  // the result moves to the origin. The base point therefore stays on the ^FT coordinates at every
  // orientation.
  if (campo.OrigemNaBase) {
    transformacao.translate(campo.Origem.x(), campo.Origem.y());
    transformacao.rotate(Rotacao(campo.Orientacao));
    transformacao.translate(-desenho.PontoBase.x(), -desenho.PontoBase.y());
    return transformacao;
  }
  // Rotation around (0, 0) can push the field to negative coordinates, so its new corner is
  // subtracted. A 100 by 20 field at 'R' covers x from -20 to 0 and y from 0 to 100, and moving it
  // by x + 20 puts its top left on the origin.
  const QRectF girado = rotacao.mapRect(QRectF(QPointF(0, 0), desenho.Tamanho));
  const double x = campo.AlinhadoDireita ? campo.Origem.x() - girado.width() : campo.Origem.x();
  transformacao.translate(x - girado.left(), campo.Origem.y() - girado.top());
  transformacao.rotate(Rotacao(campo.Orientacao));
  return transformacao;
}

// --------------------------------------------------------------- text fields

struct TLinhaBloco {
  QString Texto;
  bool FimParagrafo = false;  // a justified block leaves these lines ragged
};

// Greedy wrapping: words join the line until the next one would pass the block width. A paragraph
// gives at least one line even when empty, so consecutive "\&" marks leave blank lines. Spaces at
// the start of a line are lost.
QList<TLinhaBloco> QuebraLinhas(const QString& texto, const TFonteDesenho& fonte, const TBlocoTexto& bloco) {
  QList<TLinhaBloco> linhas;
  // Inside a field block "\&" ends a line and "\\" is a backslash.
  QString marcado = texto;
  // The escaped backslash is swapped for a private-use character before the split. Otherwise an
  // escaped backslash followed by "&" would be mistaken for a line end.
  marcado.replace(QLatin1String("\\\\"), QString(QChar(0xE000)));
  for (QString paragrafo : marcado.split(QLatin1String("\\&"))) {
    paragrafo.replace(QChar(0xE000), QLatin1Char('\\'));
    QString linha;
    for (const QString& palavra : paragrafo.split(QLatin1Char(' '))) {
      const QString candidata = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
      const double recuo = linhas.isEmpty() ? 0 : bloco.Recuo;
      // The test for an empty line lets a word wider than the block stand alone and overflow,
      // since words are not broken.
      if (!linha.isEmpty() && fonte.Largura(candidata) + recuo > bloco.Largura) {
        linhas.append({linha, false});
        linha = palavra;
      } else {
        linha = candidata;
      }
    }
    // The paragraph's last line is flagged, so justification does not stretch it.
    linhas.append({linha, true});
  }
  return linhas;
}

// Justified: the words' gaps stretched so the line meets both edges.
void DesenhaLinhaJustificada(QPainter& pintor, const TFonteDesenho& fonte, double x, double y, double largura,
                             const QString& linha) {
  const QStringList palavras = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A single word has no gap to stretch, and the division below would be by zero.
  if (palavras.size() < 2) {
    DesenhaLinhaTexto(pintor, fonte, x, y, linha);
    return;
  }
  double ocupado = 0;
  for (const QString& palavra : palavras) ocupado += fonte.Largura(palavra);
  // Four words filling 240 dots of a 300 dot line get (300 - 240) / 3 = 20 dots between them. The
  // gap does not shrink below a normal space, so a line that is too long runs over instead of
  // having its words touch.
  const double espaco = std::max(fonte.Largura(QStringLiteral(" ")), (largura - ocupado) / double(palavras.size() - 1));
  for (const QString& palavra : palavras) {
    DesenhaLinhaTexto(pintor, fonte, x, y, palavra);
    x += fonte.Largura(palavra) + espaco;
  }
}

TDesenhoCampo DesenhoTexto(const QString& texto, const TFonteZpl& fonteZpl, const std::optional<TBlocoTexto>& bloco) {
  const TFonteDesenho fonte = PreparaFonte(fonteZpl);
  TDesenhoCampo desenho;
  // Without ^FB the text is one line and "\&" has no special meaning. The width is at least 1, so
  // empty text still has a usable frame.
  if (!bloco) {
    desenho.Tamanho = QSizeF(std::max(1.0, fonte.Largura(texto)), fonte.AlturaCelula);
    desenho.PontoBase = QPointF(0, fonte.LinhaBase);
    desenho.Desenha = [=](QPainter& pintor) { DesenhaLinhaTexto(pintor, fonte, 0, 0, texto); };
    return desenho;
  }
  const QList<TLinhaBloco> linhas = QuebraLinhas(texto, fonte, *bloco);
  const int maximoLinhas = std::max(1, bloco->Linhas);
  const double passo = fonte.AlturaCelula + bloco->Espaco;
  // The gap after the last line is not part of the block: three lines of an 18 dot cell with 2
  // dots between them are 3 * 20 - 2 = 58 high. The height follows the lines allowed, not the
  // lines used.
  desenho.Tamanho = QSizeF(std::max(1, bloco->Largura), maximoLinhas * passo - bloco->Espaco);
  // ^FT names the baseline of the last line the block allows, so a shorter text sits higher than
  // the origin.
  desenho.PontoBase = QPointF(0, (maximoLinhas - 1) * passo + fonte.LinhaBase);
  const TBlocoTexto blocoTexto = *bloco;
  desenho.Desenha = [=](QPainter& pintor) {
    for (int i = 0; i < linhas.size(); ++i) {
      // Lines beyond the block's count print over its last line, as on the printer.
      const double y = std::min(i, maximoLinhas - 1) * passo;
      const TLinhaBloco& linha = linhas[i];
      // Negative when the line is wider than the block; centred text then overflows on both sides
      // and right-aligned text on the left.
      const double sobra = blocoTexto.Largura - fonte.Largura(linha.Texto);
      // The indent holds for left and justified text; centring and right alignment replace it.
      double x = i > 0 ? blocoTexto.Recuo : 0;
      if (blocoTexto.Alinhamento == 'C') x = sobra / 2;
      else if (blocoTexto.Alinhamento == 'R') x = sobra;
      if (blocoTexto.Alinhamento == 'J' && !linha.FimParagrafo)
        DesenhaLinhaJustificada(pintor, fonte, x, y, blocoTexto.Largura - x, linha.Texto);
      else
        DesenhaLinhaTexto(pintor, fonte, x, y, linha.Texto);
    }
  };
  return desenho;
}

// ------------------------------------------------------------ bar code fields

// The interpretation line grows with the module width, as the printer's does.
TFonteDesenho FonteLegivel(int modulo) {
  // Nine dots per module, held between 12 and 60: module 2 gives text 18 high and 18 * 4 / 5 = 14
  // wide, and module 1 is raised from 9 to 12.
  const int altura = int(std::clamp(9.0 * modulo, 12.0, 60.0));
  return PreparaFonte(TFonteZpl{'0', altura, altura * 4 / 5});
}

// Centres horizontally only; the text starts at the top of the area, and the area's height is not
// used.
void DesenhaTextoCentrado(QPainter& pintor, const QRectF& area, const QString& texto, const TFonteDesenho& fonte) {
  DesenhaLinhaTexto(pintor, fonte, area.left() + (area.width() - fonte.Largura(texto)) / 2, area.top(), texto);
}

// Widths of the bars and spaces in dots: for the two-width symbologies a wide
// element is the ^BY ratio times the narrow one.
QList<double> LargurasElementos(const TSimboloZpl& simbolo, const TCodigoCampo& codigo) {
  // In these two symbologies a run longer than one module just means "wide", so its module count
  // is ignored. With module 2 and ratio 2.5 narrow elements take 2 dots and wide ones 5. In the
  // others a run of 3 modules takes 3 * 2 = 6.
  const bool duasLarguras =
      codigo.Tipo == TTipoCodigoZpl::Interleaved2de5 || codigo.Tipo == TTipoCodigoZpl::Code39;
  QList<double> larguras;
  int coluna = 0;
  while (coluna < simbolo.Largura) {
    // A run of neighbouring columns of the same colour is one bar or space.
    int fim = coluna;
    while (fim < simbolo.Largura && simbolo.Escuro(0, fim) == simbolo.Escuro(0, coluna)) ++fim;
    const int modulos = fim - coluna;
    larguras << (duasLarguras ? (modulos > 1 ? std::round(codigo.Modulo * codigo.Razao) : codigo.Modulo)
                              : double(modulos * codigo.Modulo));
    coluna = fim;
  }
  return larguras;
}

TDesenhoCampo DesenhoLinear(const TSimboloZpl& simbolo, const TCodigoCampo& codigo, const QString& legivel) {
  const QList<double> larguras = LargurasElementos(simbolo, codigo);
  double larguraTotal = 0;
  for (double largura : larguras) larguraTotal += largura;
  const TFonteDesenho fonte = FonteLegivel(codigo.Modulo);
  const double alturaTexto = fonte.AlturaCelula;
  // Two dots separate bars and text. Without text the space is 0, which also keeps the bars at the
  // top when LegivelAcima is set.
  const double espacoTexto = codigo.Legivel ? alturaTexto + 2 : 0;
  const double topoBarras = codigo.LegivelAcima ? espacoTexto : 0;

  TDesenhoCampo desenho;
  desenho.Tamanho = QSizeF(larguraTotal, codigo.Altura + espacoTexto);
  // ^FT names the foot of the bars, so text below them hangs under the origin.
  desenho.PontoBase = QPointF(0, topoBarras + codigo.Altura);
  desenho.Desenha = [=](QPainter& pintor) {
    double x = 0;
    for (qsizetype i = 0; i < larguras.size(); ++i) {
      // Bars and spaces alternate, so even positions are bars as long as the symbol's first column
      // is dark.
      if (i % 2 == 0) pintor.fillRect(QRectF(x, topoBarras, larguras[i], codigo.Altura), Qt::black);
      x += larguras[i];
    }
    if (!codigo.Legivel) return;
    const double yTexto = codigo.LegivelAcima ? 0 : codigo.Altura + 2;
    DesenhaTextoCentrado(pintor, QRectF(0, yTexto, larguraTotal, alturaTexto), legivel, fonte);
  };
  return desenho;
}

// EAN-13 as printed: the first digit left of the bars, the guards longer,
// six digits under each half.
TDesenhoCampo DesenhoEan13(const TSimboloZpl& simbolo, const TCodigoCampo& codigo) {
  const int m = codigo.Modulo;
  const TFonteDesenho fonte = FonteLegivel(m);
  const double alturaTexto = fonte.AlturaCelula;
  // Nine modules to the left of the bars hold the first digit; at module 2 the first bar starts at
  // x = 18.
  const double margem = 9.0 * m;
  // The guard bars reach halfway into the digits' height, and stay level with the rest when there
  // is no text.
  const double descidaGuarda = codigo.Legivel ? alturaTexto / 2 : 0;
  const QString digitos = simbolo.TextoLegivel;

  TDesenhoCampo desenho;
  desenho.Tamanho = QSizeF(margem + simbolo.Largura * m, codigo.Altura + (codigo.Legivel ? alturaTexto + 2 : 0));
  desenho.PontoBase = QPointF(0, codigo.Altura);
  desenho.Desenha = [=](QPainter& pintor) {
    // In a 95 column symbol the guards are columns 0 to 2, 45 to 49 and 92 to 94. That leaves 42
    // columns for each half, starting at 3 and 50, the same numbers the digits below are centred
    // with.
    auto guarda = [](int coluna) { return coluna < 3 || (coluna >= 45 && coluna < 50) || coluna >= 92; };
    for (int coluna = 0; coluna < simbolo.Largura; ++coluna) {
      if (!simbolo.Escuro(0, coluna)) continue;
      const double altura = codigo.Altura + (guarda(coluna) ? descidaGuarda : 0);
      pintor.fillRect(QRectF(margem + coluna * m, 0, m, altura), Qt::black);
    }
    // The slices below need all 13 digits; with fewer, the bars are drawn without text.
    if (!codigo.Legivel || digitos.size() < 13) return;
    const double y = codigo.Altura + 2;
    DesenhaTextoCentrado(pintor, QRectF(0, y, margem - m, alturaTexto), digitos.left(1), fonte);
    DesenhaTextoCentrado(pintor, QRectF(margem + 3 * m, y, 42 * m, alturaTexto), digitos.mid(1, 6), fonte);
    DesenhaTextoCentrado(pintor, QRectF(margem + 50 * m, y, 42 * m, alturaTexto), digitos.mid(7, 6), fonte);
  };
  return desenho;
}

TDesenhoCampo DesenhoMatricial(const TSimboloZpl& simbolo, int ampliacao) {
  TDesenhoCampo desenho;
  desenho.Tamanho = QSizeF(simbolo.Largura * ampliacao, simbolo.Linhas * ampliacao);
  desenho.PontoBase = QPointF(0, desenho.Tamanho.height());
  desenho.Desenha = [=](QPainter& pintor) {
    for (int linha = 0; linha < simbolo.Linhas; ++linha)
      for (int coluna = 0; coluna < simbolo.Largura; ++coluna)
        if (simbolo.Escuro(linha, coluna))
          pintor.fillRect(QRectF(coluna * ampliacao, linha * ampliacao, ampliacao, ampliacao), Qt::black);
  };
  return desenho;
}

// ------------------------------------------------------------ graphic fields

TDesenhoCampo DesenhoContorno(const QPainterPath& contorno, QSizeF tamanho, bool branco) {
  TDesenhoCampo desenho;
  desenho.Tamanho = tamanho;
  desenho.PontoBase = QPointF(0, tamanho.height());
  desenho.Desenha = [=](QPainter& pintor) { pintor.fillPath(contorno, branco ? Qt::white : Qt::black); };
  return desenho;
}

TDesenhoCampo DesenhoCaixa(const TCampo& campo) {
  const double espessura = std::max(1, campo.Espessura);
  // A side is at least as long as the border is thick, so a ^GB 300 wide, 1 high and 3 thick comes
  // out as a line of 300 by 3.
  const double largura = std::max<double>(campo.Largura, espessura);
  const double altura = std::max<double>(campo.Altura, espessura);
  // Rounding 8 gives half the shorter side. A 100 by 40 box with rounding 4 gets 4 / 8 * 40 / 2 =
  // 10 dots of radius.
  const double raio = std::clamp(campo.Arredondamento, 0, 8) / 8.0 * std::min(largura, altura) / 2;
  QPainterPath contorno;
  contorno.setFillRule(Qt::OddEvenFill);
  contorno.addRoundedRect(QRectF(0, 0, largura, altura), raio, raio);
  // Under the odd-even rule the inner rectangle becomes a hole. When the borders meet, as in a 100
  // by 100 box with a border of 50, no hole is added and the box is solid.
  if (largura > 2 * espessura && altura > 2 * espessura) {
    // Taking the border off the radius keeps the ring equally thick around the corners; a radius
    // smaller than the border leaves the inner corners square.
    const double raioInterno = std::max(0.0, raio - espessura);
    contorno.addRoundedRect(QRectF(espessura, espessura, largura - 2 * espessura, altura - 2 * espessura),
                            raioInterno, raioInterno);
  }
  return DesenhoContorno(contorno, QSizeF(largura, altura), campo.Branco);
}

// Serves circles too, which arrive with equal sides. The hole follows the same rule as in a box,
// so a thick border gives a filled shape.
TDesenhoCampo DesenhoElipse(const TCampo& campo) {
  const double espessura = std::max(1, campo.Espessura);
  const double largura = std::max<double>(campo.Largura, 1);
  const double altura = std::max<double>(campo.Altura, 1);
  QPainterPath contorno;
  contorno.setFillRule(Qt::OddEvenFill);
  contorno.addEllipse(QRectF(0, 0, largura, altura));
  if (largura > 2 * espessura && altura > 2 * espessura)
    contorno.addEllipse(QRectF(espessura, espessura, largura - 2 * espessura, altura - 2 * espessura));
  return DesenhoContorno(contorno, QSizeF(largura, altura), campo.Branco);
}

// The line is a parallelogram whose thickness is measured horizontally. With width 100 and
// thickness 5, "/" covers x from 0 to 5 at the bottom and from 95 to 100 at the top.
TDesenhoCampo DesenhoDiagonal(const TCampo& campo) {
  const double espessura = std::max(1, campo.Espessura);
  const double largura = std::max<double>(campo.Largura, espessura);
  const double altura = std::max<double>(campo.Altura, 1);
  QPolygonF poligono;
  if (campo.Inclinacao == 'L')  // "\"
    poligono << QPointF(0, 0) << QPointF(espessura, 0) << QPointF(largura, altura) << QPointF(largura - espessura, altura);
  else  // "/"
    poligono << QPointF(0, altura) << QPointF(espessura, altura) << QPointF(largura, 0) << QPointF(largura - espessura, 0);
  QPainterPath contorno;
  contorno.addPolygon(poligono);
  return DesenhoContorno(contorno, QSizeF(largura, altura), campo.Branco);
}

TDesenhoCampo DesenhoImagem(const QImage& imagem, int ampliacaoX, int ampliacaoY) {
  TDesenhoCampo desenho;
  desenho.Tamanho = QSizeF(imagem.width() * ampliacaoX, imagem.height() * ampliacaoY);
  desenho.PontoBase = QPointF(0, desenho.Tamanho.height());
  // The target rectangle does the magnification, and no smoothing hint is set, so a dot becomes a
  // block of the same tone.
  desenho.Desenha = [=](QPainter& pintor) { pintor.drawImage(QRectF(QPointF(0, 0), desenho.Tamanho), imagem); };
  return desenho;
}

// ^FR: the field flips every dot it covers.
void DesenhaInvertendo(QImage& etiqueta, const QTransform& transformacao, const TDesenhoCampo& desenho) {
  // Clipped to the label, because the loop below writes straight into its rows and would otherwise
  // leave the image.
  const QRect area =
      transformacao.mapRect(QRectF(QPointF(0, 0), desenho.Tamanho)).toAlignedRect().intersected(etiqueta.rect());
  if (area.isEmpty()) return;
  // The field goes to a transparent layer first, so a dot touched by two overlapping strokes of
  // the same field is flipped once and not back again.
  QImage camada(area.size(), QImage::Format_ARGB32_Premultiplied);
  camada.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the layer's rows are read.
    QPainter pintor(&camada);
    pintor.setRenderHint(QPainter::TextAntialiasing, false);
    // The extra shift moves label coordinates to the layer's own top left corner.
    pintor.setTransform(transformacao * QTransform::fromTranslate(-area.left(), -area.top()));
    pintor.setPen(Qt::black);
    desenho.Desenha(pintor);
  }
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* origem = reinterpret_cast<const QRgb*>(camada.constScanLine(y));
    // Needs the label to be an 8-bit greyscale image: one byte is one dot, so the column can be
    // added directly.
    uchar* destino = etiqueta.scanLine(area.top() + y) + area.left();
    // Coverage alone decides, not colour, so a white box flips the dots under it just as a black
    // one does.
    for (int x = 0; x < area.width(); ++x)
      if (qAlpha(origem[x]) >= 128) destino[x] = uchar(255 - destino[x]);
  }
}

// "R:LOGO.GRF" becomes "LOGO". Drive and extension are dropped, so the same name on two drives is
// one graphic here. A colon further in than the second character is not treated as a drive mark.
QString ChaveGrafico(QByteArray nome) {
  nome = nome.trimmed().toUpper();
  const qsizetype doisPontos = nome.indexOf(':');
  if (doisPontos >= 0 && doisPontos <= 1) nome = nome.mid(doisPontos + 1);
  const qsizetype ponto = nome.lastIndexOf('.');
  if (ponto >= 0) nome.truncate(ponto);
  return QString::fromLatin1(nome);
}

// Commands that change only the printer's mechanics or memory: nothing to draw.
const QSet<QByteArray>& ComandosSemDesenho() {
  // Executa checks this list before the handlers and skips these codes without a warning, so a
  // code that gains drawing support must also leave the list.
  static const QSet<QByteArray> comandos = {"FX", "PQ", "PR", "MD", "SD", "MN", "MT", "MM", "LT", "JA", "JM", "JU",
                                            "JZ", "JS", "JT", "JB", "PM", "PF", "PP", "PH", "PS", "TA", "SS", "ST",
                                            "MU", "MF", "ML", "MP", "MW", "JJ", "JL", "JW", "JD", "JE", "JG", "JR",
                                            "KP", "KD", "HH", "HS", "HI", "HM", "HW", "HZ", "HG", "HT", "HV", "WD",
                                            "ID", "PA", "PN", "XS", "SZ", "NC", "NI", "NN", "NS", "NT", "NW", "SC",
                                            "SO", "SL", "SE", "FN"};
  return comandos;
}

}  // namespace

// ================================================================== renderer

struct TPreviaZpl::TImpl {
  TOpcoesPreviaZpl Opcoes;
  // Points at the list owned by TPreviaZpl. The constructor sets it before any command runs, and
  // Avisa uses it without testing for null.
  QStringList* Avisos = nullptr;
  QHash<QString, QImage> Graficos;
  // The three characters can be changed by ^CC, ^CT and ^CD, and such a change stays for later
  // labels and later calls.
  char Circunflexo = '^';
  char Til = '~';
  char Delimitador = ',';
  // 0 until ^PW or ^LL gives a value, when FechaEtiqueta uses the default size from the options.
  // ^XA does not reset either one.
  int LarguraEtiqueta = 0;
  int ComprimentoEtiqueta = 0;
  int PaginaCodigo = 0;
  bool Reverso = false;  // ^LR holds across labels, like the code page
  // The label being read.
  bool Aberta = false;
  // Number of labels delivered so far and the index of the next. A second Renderiza on the same
  // object goes on counting.
  int Indice = 0;
  TFormato Formato;
  TCampo Campo;
  // Each field travels with the format in force when it closed, so a later ^CF or ^CI does not
  // change fields already read.
  QList<std::pair<TCampo, TFormato>> Campos;
  QSet<QByteArray> AvisadosNaEtiqueta;
  // Two separate counters against the same limit: ^XA resets this one, while the one for stored
  // graphics runs on across labels.
  qsizetype BytesGraficosEtiqueta = 0;
  qsizetype BytesGraficosGuardados = 0;

  // Graphics are the one thing a small file can make large; both budgets are
  // far beyond any real label.
  bool CabeGrafico(qsizetype& gastos, const QImage& imagem) {
    // The amount is added only when the image fits, and reaching the limit exactly still fits. The
    // caller gives up the graphic when this returns false.
    const qsizetype bytes = imagem.sizeInBytes();
    if (gastos + bytes > MaximoBytesGraficosEtiqueta) {
      Avisa(QStringLiteral("gráficos além de %1 bytes: ignorados").arg(MaximoBytesGraficosEtiqueta));
      return false;
    }
    gastos += bytes;
    return true;
  }

  void Avisa(const QString& texto) {
    // Every warning is logged, but the list shown to the user stops at 100.
    qCInfo(lcImpressao).noquote() << "prévia ZPL:" << texto;
    if (Avisos->size() < MaximoAvisos) *Avisos << texto;
  }
  void AvisaUmaVez(const QByteArray& chave, const QString& texto) {
    // The key, not the text, decides what counts as repeated; ^XA empties the set, so the next
    // label may warn again.
    if (AvisadosNaEtiqueta.contains(chave)) return;
    AvisadosNaEtiqueta.insert(chave);
    Avisa(texto);
  }

  void Renderiza(const QByteArray& zpl, const TRecebeEtiqueta& recebe);
  qsizetype ProximoPrefixo(const QByteArray& zpl, qsizetype posicao) const {
    // Either prefix ends the previous command, whichever one opened it. With none left the result
    // is the size of the data, which the callers use as the end.
    for (qsizetype i = posicao; i < zpl.size(); ++i)
      if (zpl[i] == Circunflexo || zpl[i] == Til) return i;
    return zpl.size();
  }
  qsizetype LeGraficoCampo(const QByteArray& zpl, qsizetype posicao);
  void Executa(char prefixo, const QByteArray& codigo, const QByteArray& parametros, const TRecebeEtiqueta& recebe);
  bool ExecutaFormato(const QByteArray& codigo, const TParametros& p);
  bool ExecutaCampo(const QByteArray& codigo, const TParametros& p, const QByteArray& bruto);
  bool ExecutaCodigoBarras(const QByteArray& codigo, const TParametros& p);
  void DefineOrigem(const TParametros& p, bool naBase);
  void FechaCampo();
  void AbreEtiqueta();
  void FechaEtiqueta(const TRecebeEtiqueta& recebe);
  void ArmazenaGrafico(const QByteArray& parametros);
  std::optional<TDesenhoCampo> Desenho(const TCampo& campo, const TFormato& formato);
  QString TextoCampo(const TCampo& campo, const TFormato& formato) const;
};

TPreviaZpl::TPreviaZpl(const TOpcoesPreviaZpl& opcoes) : impl_(std::make_unique<TImpl>()) {
  impl_->Opcoes = opcoes;
  impl_->Opcoes.PontosPorMm = std::clamp(opcoes.PontosPorMm, 6, 24);
  impl_->Avisos = &avisos_;
}

// Defined here because destroying the unique_ptr needs TImpl to be a complete type.
TPreviaZpl::~TPreviaZpl() = default;

void TPreviaZpl::Renderiza(const QByteArray& zpl, const TRecebeEtiqueta& recebe) { impl_->Renderiza(zpl, recebe); }

void TPreviaZpl::TImpl::Renderiza(const QByteArray& zpl, const TRecebeEtiqueta& recebe) {
  qsizetype posicao = ProximoPrefixo(zpl, 0);
  // A prefix and two more characters must remain, so a command cut off at the end of the data is
  // dropped.
  while (posicao + 2 < zpl.size()) {
    const char prefixo = zpl[posicao];
    // The code is two characters, so "^A0N,30" splits into the code "A0" and the parameters
    // "N,30"; ExecutaCampo takes the font name from the code.
    const QByteArray codigo = zpl.mid(posicao + 1, 2).toUpper();
    posicao += 3;
    // Graphic data may contain the prefix bytes, so it must not go through the general branch,
    // which ends at the next prefix.
    if (prefixo == Circunflexo && codigo == "GF") {
      posicao = LeGraficoCampo(zpl, posicao);
    } else if (codigo == "CC" || codigo == "CT" || codigo == "CD") {
      // The new character is the whole parameter; what follows may already use it.
      Executa(prefixo, codigo, zpl.mid(posicao, 1), recebe);
      posicao += 1;
    } else {
      const qsizetype fim = ProximoPrefixo(zpl, posicao);
      QByteArray parametros = zpl.mid(posicao, fim - posicao);
      // The printer ignores line breaks in the stream.
      parametros.replace('\r', QByteArray()).replace('\n', QByteArray());
      Executa(prefixo, codigo, parametros, recebe);
      posicao = fim;
    }
    // Skips whatever lies between commands, such as line breaks after a ^GF or after a new command
    // character.
    posicao = ProximoPrefixo(zpl, posicao);
  }
  // Data that ends without ^XZ still delivers the label with the fields read so far.
  if (Aberta) {
    Avisa(QStringLiteral("etiqueta sem ^XZ no fim: desenhada até onde chegou"));
    FechaEtiqueta(recebe);
  }
}

// ^GFa,b,c,d,data: binary data ("B") holds exactly b bytes, which may contain
// the command prefix, so it is read by count; ASCII hex runs to the next command.
qsizetype TPreviaZpl::TImpl::LeGraficoCampo(const QByteArray& zpl, qsizetype posicao) {
  // Steps just past the fourth delimiter: for "A,100,100,10," the data starts 13 characters in. A
  // prefix before that ends the header early, and the missing numbers become 0.
  qsizetype inicioDados = posicao;
  for (int virgulas = 0; virgulas < 4 && inicioDados < zpl.size(); ++inicioDados) {
    if (zpl[inicioDados] == Circunflexo || zpl[inicioDados] == Til) break;
    if (zpl[inicioDados] == Delimitador) ++virgulas;
  }
  const TParametros p(zpl.mid(posicao, inicioDados - posicao), Delimitador);
  const char formato = p.Letra(0, 'A');
  const int bytesBinarios = p.Inteiro(1, 0, 0, int(MaximoBytesGraficoZpl));
  const int total = p.Inteiro(2, 0, 0, int(MaximoBytesGraficoZpl));
  const int porLinha = p.Inteiro(3, 0, 0, 4096);
  const bool binario = formato != 'A';
  qsizetype fim = ProximoPrefixo(zpl, inicioDados);
  QByteArray dados = zpl.mid(inicioDados, fim - inicioDados);
  // Data marked :Z64: or :B64: is text even in a binary format, so it keeps the end found at the
  // next command.
  if (binario && !dados.startsWith(":Z64:") && !dados.startsWith(":B64:")) {
    // A byte count larger than what is left stops at the end of the input.
    fim = std::min(zpl.size(), inicioDados + bytesBinarios);
    dados = zpl.mid(inicioDados, fim - inicioDados);
  }
  // Returning the end of the data matters even when nothing is drawn: otherwise its bytes would be
  // read as commands.
  if (formato == 'C' && !dados.startsWith(':')) {
    Avisa(QStringLiteral("^GF em binário comprimido não é desenhado"));
    return fim;
  }
  const QImage imagem = DecodificaGraficoZpl(dados, total, porLinha, binario);
  if (imagem.isNull()) {
    Avisa(QStringLiteral("^GF com tamanhos impossíveis (%1 bytes, %2 por linha) ignorado").arg(total).arg(porLinha));
    return fim;
  }
  if (!CabeGrafico(BytesGraficosEtiqueta, imagem)) return fim;
  // The field becomes an image only after decoding and budget have both passed; until then it
  // keeps what it had.
  Campo.Tipo = TTipoCampo::Imagem;
  Campo.Imagem = imagem;
  Campo.AmpliacaoX = Campo.AmpliacaoY = 1;
  return fim;
}

// The prefix is used just for the warning text, so the commands reaching this point work the same
// after either character.
void TPreviaZpl::TImpl::Executa(char prefixo, const QByteArray& codigo, const QByteArray& parametros,
                                 const TRecebeEtiqueta& recebe) {
  const TParametros p(parametros, Delimitador);
  if (codigo == "XA") {
    AbreEtiqueta();
    return;
  }
  if (codigo == "XZ") {
    if (Aberta) FechaEtiqueta(recebe);
    return;
  }
  if (codigo == "CC" || codigo == "CT" || codigo == "CD") {
    const char novo = parametros.isEmpty() ? 0 : parametros[0];
    // Accepts printable ASCII other than the space. Anything else, including a missing parameter,
    // leaves the current character in force.
    if (novo > ' ' && novo < 127) (codigo == "CC" ? Circunflexo : codigo == "CT" ? Til : Delimitador) = novo;
    return;
  }
  if (codigo == "DG") {
    // Gets the bytes unsplit, since the graphic data may itself contain the delimiter.
    ArmazenaGrafico(parametros);
    return;
  }
  if (ComandosSemDesenho().contains(codigo)) return;
  // Each handler returns true when it knows the code, even if it drew nothing, and the first to do
  // so ends the search. Reaching the lines below means that none knew it.
  if (ExecutaFormato(codigo, p) || ExecutaCampo(codigo, p, parametros) || ExecutaCodigoBarras(codigo, p))
    return;
  const QByteArray comando = QByteArray(1, prefixo) + codigo;
  if (Aberta)
    AvisaUmaVez(comando, QStringLiteral("comando %1 desconhecido na etiqueta %2: ignorado")
                             .arg(QString::fromLatin1(comando))
                             .arg(Indice + 1));
  else
    Avisa(QStringLiteral("comando %1 desconhecido: ignorado").arg(QString::fromLatin1(comando)));
}

// Commands that set the format for the fields after them.
bool TPreviaZpl::TImpl::ExecutaFormato(const QByteArray& codigo, const TParametros& p) {
  if (codigo == "LH") {
    // Negative or missing values become 0.
    Formato.Home = QPointF(p.Inteiro(0, 0, 0), p.Inteiro(1, 0, 0));
  } else if (codigo == "LS") {
    Formato.DeslocamentoX = p.Inteiro(0, 0, -9999, 9999);
  } else if (codigo == "PW") {
    LarguraEtiqueta = p.Inteiro(0, LarguraEtiqueta, 2, MaximoLarguraPontosZpl);
  } else if (codigo == "LL") {
    ComprimentoEtiqueta = p.Inteiro(0, ComprimentoEtiqueta, 1, MaximoComprimentoPontosZpl);
  } else if (codigo == "FW") {
    Formato.OrientacaoPadrao = p.Letra(0, Formato.OrientacaoPadrao);
  } else if (codigo == "CF") {
    Formato.FontePadrao.Nome = p.Letra(0, Formato.FontePadrao.Nome);
    Formato.FontePadrao.Altura = p.Inteiro(1, Formato.FontePadrao.Altura, 0, 4000);
    // A given width is used as it is. A height without a width sets 0, so the width follows the
    // new height. With neither, the earlier width stays.
    Formato.FontePadrao.Largura = p.Tem(2) ? p.Inteiro(2, 0, 0, 4000) : (p.Tem(1) ? 0 : Formato.FontePadrao.Largura);
  } else if (codigo == "BY") {
    // A missing value keeps the one from the previous ^BY in the label, so "^BY3" changes the
    // module and leaves ratio and height alone.
    Formato.Modulo = p.Inteiro(0, Formato.Modulo, 1, 10);
    Formato.Razao = p.Real(1, Formato.Razao, 2.0, 3.0);
    Formato.AlturaBarras = p.Inteiro(2, Formato.AlturaBarras, 1, MaximoComprimentoPontosZpl);
  } else if (codigo == "CI") {
    // Stored twice: in the format for this label's fields, and beside it so that AbreEtiqueta can
    // give it to the next label.
    PaginaCodigo = Formato.PaginaCodigo = p.Inteiro(0, 0, 0, 36);
    if (PaginaCodigo > 13 && PaginaCodigo != 27 && PaginaCodigo != 28)
      AvisaUmaVez("CI", QStringLiteral("^CI%1 desenhado como página 850").arg(PaginaCodigo));
  } else if (codigo == "LR") {
    Reverso = Formato.Reverso = p.Letra(0, 'N') == 'Y';
  } else if (codigo == "PO") {
    Formato.Invertida = p.Letra(0, 'N') == 'I';
  } else if (codigo == "DF" || codigo == "XF") {
    AvisaUmaVez(codigo, QStringLiteral("formatos guardados (^%1) não são desenhados").arg(QString::fromLatin1(codigo)));
  } else {
    return false;
  }
  return true;
}

// Commands that build the current field.
bool TPreviaZpl::TImpl::ExecutaCampo(const QByteArray& codigo, const TParametros& p, const QByteArray& bruto) {
  if (codigo == "FO" || codigo == "FT") {
    DefineOrigem(p, codigo == "FT");
  } else if (codigo == "FD" || codigo == "FV") {
    // Uses the unsplit parameters, because a comma inside the data is content: "1,5" must stay
    // whole.
    Campo.Dados = bruto.left(MaximoDadosCampo);
    if (bruto.size() > MaximoDadosCampo)
      AvisaUmaVez("FD", QStringLiteral("dados de campo além de %1 bytes cortados").arg(MaximoDadosCampo));
    // An earlier bar code or graphic command has already set the type; data makes a text field
    // only when none did.
    if (Campo.Tipo == TTipoCampo::Nenhum) Campo.Tipo = TTipoCampo::Texto;
  } else if (codigo == "SN") {
    // Takes the starting value alone, so the label shows the first number of the series.
    Campo.Dados = p.Texto(0);
    if (Campo.Tipo == TTipoCampo::Nenhum) Campo.Tipo = TTipoCampo::Texto;
  } else if (codigo == "FS") {
    FechaCampo();
  } else if (codigo == "FH") {
    // The underscore is the indicator when the command names none.
    Campo.IndicadorHex = bruto.isEmpty() ? '_' : bruto[0];
  } else if (codigo == "FR") {
    Campo.Reverso = true;
  } else if (codigo == "FB") {
    TBlocoTexto bloco;
    bloco.Largura = p.Inteiro(0, 0, 0);
    bloco.Linhas = p.Inteiro(1, 1, 1, 9999);
    bloco.Espaco = p.Inteiro(2, 0, -9999, 9999);
    bloco.Alinhamento = p.Letra(3, 'L');
    bloco.Recuo = p.Inteiro(4, 0, 0, 9999);
    Campo.Bloco = bloco;
  } else if (codigo.startsWith('A')) {
    TFonteZpl fonte = Formato.FontePadrao;
    // ^A@ names a font by file, and it is drawn with the scalable font 0.
    fonte.Nome = codigo[1] == '@' ? '0' : codigo[1];
    // ^Afo,h,w: the orientation rides on the first parameter.
    const QByteArray primeiro = p.Texto(0).trimmed();
    if (!primeiro.isEmpty()) Campo.OrientacaoTexto = char(QChar::toUpper(uint(uchar(primeiro[0]))));
    fonte.Altura = p.Inteiro(1, fonte.Altura, 0, 4000);
    // Unlike the height, a missing width is not taken from ^CF: 0 makes it follow this field's
    // height.
    fonte.Largura = p.Tem(2) ? p.Inteiro(2, 0, 0, 4000) : 0;
    Campo.Fonte = fonte;
  } else if (codigo == "GB" || codigo == "GC" || codigo == "GE" || codigo == "GD") {
    Campo.Espessura = p.Inteiro(codigo == "GC" ? 1 : 2, 1, 1, MaximoMedida);
    if (codigo == "GC") {
      Campo.Tipo = TTipoCampo::Circulo;
      Campo.Largura = Campo.Altura = p.Inteiro(0, 3, 3, MaximoMedida);
      Campo.Branco = p.Letra(2, 'B') == 'W';
    } else {
      Campo.Tipo = codigo == "GB" ? TTipoCampo::Caixa : codigo == "GE" ? TTipoCampo::Elipse : TTipoCampo::Diagonal;
      Campo.Largura = p.Inteiro(0, Campo.Espessura, 1, MaximoMedida);
      Campo.Altura = p.Inteiro(1, Campo.Espessura, 1, MaximoMedida);
      Campo.Branco = p.Letra(3, 'B') == 'W';
      Campo.Arredondamento = codigo == "GB" ? p.Inteiro(4, 0, 0, 8) : 0;
      // The fifth parameter is rounding for a box and direction for a diagonal; DesenhoCaixa and
      // DesenhoElipse do not read this value.
      Campo.Inclinacao = p.Letra(4, 'R');
    }
  } else if (codigo == "XG" || codigo == "IM") {
    const QString chave = ChaveGrafico(p.Texto(0));
    // Still returns true, since the command is known. The field gains no type from it, so
    // FechaCampo draws nothing unless another command sets one.
    if (!Graficos.contains(chave)) {
      Avisa(QStringLiteral("gráfico %1 não foi carregado (~DG): ignorado").arg(chave));
      return true;
    }
    Campo.Tipo = TTipoCampo::Imagem;
    Campo.Imagem = Graficos.value(chave);
    Campo.AmpliacaoX = codigo == "XG" ? p.Inteiro(1, 1, 1, 10) : 1;
    Campo.AmpliacaoY = codigo == "XG" ? p.Inteiro(2, 1, 1, 10) : 1;
  } else {
    return false;
  }
  return true;
}

bool TPreviaZpl::TImpl::ExecutaCodigoBarras(const QByteArray& codigo, const TParametros& p) {
  static const QHash<QByteArray, TTipoCodigoZpl> tipos = {{"BC", TTipoCodigoZpl::Code128},
                                                          {"B2", TTipoCodigoZpl::Interleaved2de5},
                                                          {"B3", TTipoCodigoZpl::Code39},
                                                          {"BE", TTipoCodigoZpl::Ean13},
                                                          {"BQ", TTipoCodigoZpl::QrCode},
                                                          {"BX", TTipoCodigoZpl::DataMatrix}};
  if (!tipos.contains(codigo)) return false;
  TCodigoCampo& c = Campo.Codigo;
  // Starts from the defaults, so a second bar code command in the same field inherits nothing from
  // the first.
  c = TCodigoCampo{};
  c.Tipo = tipos.value(codigo);
  // Module, ratio and height are taken now: a ^BY after this command and before ^FS does not reach
  // this field.
  c.Modulo = Formato.Modulo;
  c.Razao = Formato.Razao;
  Campo.OrientacaoTexto = p.Letra(0, Formato.OrientacaoPadrao);
  Campo.Tipo = TTipoCampo::CodigoBarras;
  switch (c.Tipo) {
    case TTipoCodigoZpl::QrCode:
      c.Ampliacao = p.Inteiro(2, Opcoes.PontosPorMm >= 12 ? 3 : 2, 1, 10);
      // The position in "LMQH" plus one gives 1 to 4. A letter not found gives -1 + 1 = 0, which
      // is raised to 1, level L.
      c.NivelCorrecaoQr = std::max(1, int(QByteArray("LMQH").indexOf(p.Letra(3, 'Q'))) + 1);
      if (p.Inteiro(1, 2, 1, 2) == 1) AvisaUmaVez("BQ1", QStringLiteral("QR modelo 1 desenhado como modelo 2"));
      break;
    case TTipoCodigoZpl::DataMatrix:
      // Without a size, a tenth of the ^BY height is used: height 50 gives 5 dots per module, and
      // the default height of 10 gives 1.
      c.Ampliacao = p.Inteiro(1, std::max(1, Formato.AlturaBarras / 10), 1, 100);
      break;
    case TTipoCodigoZpl::Code39:
      // Code 39 has its check digit before the height, so its later parameters sit one place
      // further on than in the default case.
      c.DigitoVerificador = p.Letra(1, 'N') == 'Y';
      c.Altura = p.Inteiro(2, Formato.AlturaBarras, 1, MaximoComprimentoPontosZpl);
      c.Legivel = p.Letra(3, 'Y') == 'Y';
      c.LegivelAcima = p.Letra(4, 'N') == 'Y';
      break;
    default:
      c.Altura = p.Inteiro(1, Formato.AlturaBarras, 1, MaximoComprimentoPontosZpl);
      c.Legivel = p.Letra(2, 'Y') == 'Y';
      c.LegivelAcima = p.Letra(3, 'N') == 'Y';
      c.DigitoVerificador = p.Letra(4, 'N') == 'Y';
      c.ModoCode128 = p.Letra(5, 'N');
      break;
  }
  return true;
}

void TPreviaZpl::TImpl::DefineOrigem(const TParametros& p, bool naBase) {
  // A new origin before ^FS ends the field it interrupts.
  if (Campo.TemOrigem && Campo.Tipo != TTipoCampo::Nenhum) FechaCampo();
  QPointF origem;
  // A ^FT with no coordinates continues where the last unrotated ^FT text of this label ended.
  if (naBase && !p.Tem(0) && !p.Tem(1)) {
    origem = Formato.ProximaPosicao;
  } else {
    // With ^LH20,10 and ^LS5, "^FO100,50" lands on x = 20 + 100 - 5 = 115 and y = 10 + 50 = 60.
    origem = Formato.Home + QPointF(p.Inteiro(0, 0, 0) - Formato.DeslocamentoX, p.Inteiro(1, 0, 0));
  }
  Campo.TemOrigem = true;
  Campo.Origem = origem;
  Campo.OrigemNaBase = naBase;
  // Justification is read for ^FO alone; there, 1 means right, and other values leave the field on
  // the left.
  Campo.AlinhadoDireita = !naBase && p.Inteiro(2, 0, 0, 2) == 1;
}

void TPreviaZpl::TImpl::FechaCampo() {
  if (Aberta && Campo.TemOrigem && Campo.Tipo != TTipoCampo::Nenhum) {
    // The ^FW default is looked up when the field closes, not when it opens.
    if (Campo.Tipo == TTipoCampo::Texto || Campo.Tipo == TTipoCampo::CodigoBarras)
      Campo.Orientacao = Campo.OrientacaoTexto.value_or(Formato.OrientacaoPadrao);
    Campos.append({Campo, Formato});
    if (Campo.Tipo == TTipoCampo::Texto && Campo.OrigemNaBase && Campo.Orientacao == 'N') {
      const TFonteDesenho fonte = PreparaFonte(Campo.Fonte.value_or(Formato.FontePadrao));
      // Text 80 dots wide at ^FT100,50 sets the next position to (180, 50). The format was copied
      // above already, so this affects later fields only.
      Formato.ProximaPosicao = Campo.Origem + QPointF(fonte.Largura(TextoCampo(Campo, Formato)), 0);
    }
  } else if (!Aberta && Campo.Tipo != TTipoCampo::Nenhum) {
    AvisaUmaVez("fora", QStringLiteral("campo fora de ^XA..^XZ: ignorado"));
  }
  // Runs whether or not the field was kept, so nothing leaks into the next one.
  Campo = TCampo{};
}

void TPreviaZpl::TImpl::AbreEtiqueta() {
  if (Aberta) Avisa(QStringLiteral("^XA dentro de uma etiqueta aberta"));
  Aberta = true;
  // A second ^XA before ^XZ throws away the fields read so far; that label is not delivered.
  Campos.clear();
  Campo = TCampo{};
  AvisadosNaEtiqueta.clear();
  // Home, shift, orientation, font, ^BY values and ^PO go back to their defaults here. Code page
  // and ^LR are the two format settings put back afterwards.
  Formato = TFormato{};
  Formato.PaginaCodigo = PaginaCodigo;
  Formato.Reverso = Reverso;
  BytesGraficosEtiqueta = 0;
}

QString TPreviaZpl::TImpl::TextoCampo(const TCampo& campo, const TFormato& formato) const {
  // Hex comes first, because several escaped bytes may form one character: "_C3_A9" under ^CI28 is
  // the single letter é.
  const QByteArray bytes = campo.IndicadorHex ? DecodificaHexCampo(campo.Dados, *campo.IndicadorHex) : campo.Dados;
  return DecodificaPaginaCodigo(bytes, formato.PaginaCodigo);
}

// Builds the drawing without painting it. An empty result leaves the field out while the rest of
// the label goes on.
std::optional<TDesenhoCampo> TPreviaZpl::TImpl::Desenho(const TCampo& campo, const TFormato& formato) {
  switch (campo.Tipo) {
    case TTipoCampo::Texto:
      return DesenhoTexto(TextoCampo(campo, formato), campo.Fonte.value_or(formato.FontePadrao), campo.Bloco);
    case TTipoCampo::Caixa: return DesenhoCaixa(campo);
    case TTipoCampo::Circulo:
    case TTipoCampo::Elipse: return DesenhoElipse(campo);
    case TTipoCampo::Diagonal: return DesenhoDiagonal(campo);
    case TTipoCampo::Imagem: return DesenhoImagem(campo.Imagem, campo.AmpliacaoX, campo.AmpliacaoY);
    case TTipoCampo::Nenhum: return std::nullopt;
    case TTipoCampo::CodigoBarras: break;
  }
  // Bar codes encode the bytes sent, after ^FH.
  const QByteArray bytes = campo.IndicadorHex ? DecodificaHexCampo(campo.Dados, *campo.IndicadorHex) : campo.Dados;
  TCodigoCampo codigo = campo.Codigo;
  TTipoCodigoZpl tipo = codigo.Tipo;
  QByteArray dados = bytes;
  TOpcoesSimboloZpl opcoes;
  opcoes.DigitoVerificador = codigo.DigitoVerificador;
  if (tipo == TTipoCodigoZpl::QrCode) {
    // Both the content to encode and the final correction level come from this call; the level in
    // the ^BQ command is only its input.
    const TDadosQrZpl qr = DadosQrZpl(bytes, codigo.NivelCorrecaoQr);
    dados = qr.Dados;
    opcoes.NivelCorrecaoQr = qr.NivelCorrecao;
  } else if (tipo == TTipoCodigoZpl::Code128) {
    // Mode D is encoded as GS1-128, and from here on the local type decides, not the one in the
    // field.
    if (codigo.ModoCode128 == 'D') tipo = TTipoCodigoZpl::Gs1_128;
  }
  const bool code128Normal = tipo == TTipoCodigoZpl::Code128 && codigo.ModoCode128 == 'N';
  const TSimboloZpl simbolo = code128Normal ? SimboloCode128Zpl(bytes) : CodificaSimboloZpl(tipo, dados, opcoes);
  // A normal Code 128 symbol can carry a message and still be valid, in which case it is drawn and
  // the message becomes a warning.
  if (code128Normal && !simbolo.Erro.isEmpty()) AvisaUmaVez("BC", simbolo.Erro);
  if (!simbolo.Valido) {
    Avisa(QStringLiteral("código de barras não desenhado (%1): %2").arg(simbolo.Erro, QString::fromLatin1(dados.left(40))));
    return std::nullopt;
  }
  switch (tipo) {
    case TTipoCodigoZpl::QrCode:
    case TTipoCodigoZpl::DataMatrix: return DesenhoMatricial(simbolo, codigo.Ampliacao);
    case TTipoCodigoZpl::Ean13: return DesenhoEan13(simbolo, codigo);
    case TTipoCodigoZpl::Code128:
      // The readable text stands for bytes, one character each, so it is turned back into bytes
      // and read in the field's code page.
      return DesenhoLinear(simbolo, codigo, DecodificaPaginaCodigo(simbolo.TextoLegivel.toLatin1(), formato.PaginaCodigo));
    default: return DesenhoLinear(simbolo, codigo, simbolo.TextoLegivel);
  }
}

void TPreviaZpl::TImpl::FechaEtiqueta(const TRecebeEtiqueta& recebe) {
  // Must run while Aberta is still true: a last field without ^FS is kept here, whereas with the
  // label closed it would be dropped with a warning.
  FechaCampo();
  Aberta = false;
  const int pontosPorMm = Opcoes.PontosPorMm;
  // ^PW wins when given. Otherwise millimetres become dots: 100 mm at 8 dots per mm is 800.
  const int largura = LarguraEtiqueta > 0 ? LarguraEtiqueta
                                          : std::clamp(int(Opcoes.LarguraPadraoMm * pontosPorMm), 2, MaximoLarguraPontosZpl);
  const int comprimento = ComprimentoEtiqueta > 0
                              ? ComprimentoEtiqueta
                              : std::clamp(int(Opcoes.ComprimentoPadraoMm * pontosPorMm), 1, MaximoComprimentoPontosZpl);
  // DesenhaInvertendo depends on this one-byte format. A new QImage has undefined contents, hence
  // the fill with white.
  QImage etiqueta(largura, comprimento, QImage::Format_Grayscale8);
  etiqueta.fill(255);
  const int pontosPorMetro = pontosPorMm * 1000;
  etiqueta.setDotsPerMeterX(pontosPorMetro);
  etiqueta.setDotsPerMeterY(pontosPorMetro);
  {
    QPainter pintor(&etiqueta);
    // Shapes and bars keep hard edges on whole dots, while text gets grey edges so that it stays
    // readable when reduced.
    pintor.setRenderHint(QPainter::Antialiasing, false);
    pintor.setRenderHint(QPainter::TextAntialiasing, true);
    pintor.setPen(Qt::black);
    // Reading order is drawing order: a later field covers earlier ones, and a reversed field
    // flips what is already there.
    for (const auto& [campo, formato] : std::as_const(Campos)) {
      const std::optional<TDesenhoCampo> desenho = Desenho(campo, formato);
      if (!desenho) continue;
      const QTransform transformacao = TransformacaoCampo(campo, *desenho);
      if (campo.Reverso || formato.Reverso) {
        DesenhaInvertendo(etiqueta, transformacao, *desenho);
        continue;
      }
      // Replaces the previous field's transform instead of adding to it.
      pintor.setTransform(transformacao);
      desenho->Desenha(pintor);
    }
  }
  // Flipping both axes is a half turn. It comes after the painter's scope, because the image is
  // replaced while no painter may be using it.
  if (Formato.Invertida) etiqueta = etiqueta.mirrored(true, true);
  Campos.clear();
  // Called before Renderiza returns, once per finished label, with indices counting from 0.
  recebe(Indice++, etiqueta);
}

void TPreviaZpl::TImpl::ArmazenaGrafico(const QByteArray& parametros) {
  // ~DGd:name.GRF,total,bytesPerRow,data
  const qsizetype v1 = parametros.indexOf(Delimitador);
  // Each search runs only if the one before found something, so a single test of v3 covers all
  // three delimiters.
  const qsizetype v2 = v1 < 0 ? -1 : parametros.indexOf(Delimitador, v1 + 1);
  const qsizetype v3 = v2 < 0 ? -1 : parametros.indexOf(Delimitador, v2 + 1);
  if (v3 < 0) {
    Avisa(QStringLiteral("~DG incompleto: ignorado"));
    return;
  }
  const TParametros p(parametros.left(v3), Delimitador);
  const QString chave = ChaveGrafico(p.Texto(0));
  // The data after the third delimiter is passed whole, as hex text and not as binary.
  const QImage imagem = DecodificaGraficoZpl(parametros.mid(v3 + 1), p.Inteiro(1, 0, 0, int(MaximoBytesGraficoZpl)),
                                             p.Inteiro(2, 0, 0, 4096), false);
  if (imagem.isNull()) {
    Avisa(QStringLiteral("~DG %1 com tamanhos impossíveis: ignorado").arg(chave));
    return;
  }
  BytesGraficosGuardados -= Graficos.value(chave).sizeInBytes();
  if (!CabeGrafico(BytesGraficosGuardados, imagem)) return;
  // Fields already read hold their own image, so loading another graphic under the same name does
  // not change them.
  Graficos.insert(chave, imagem);
}

// 0 means a resolution that is not supported, and callers should test for it: passed on to
// TPreviaZpl it would be raised to 6 dots per mm.
int PontosPorMmDaResolucao(int dpi) {
  switch (dpi) {
    case 203: return 8;
    case 300: return 12;
    case 600: return 24;
    default: return 0;
  }
}

// Keeps all the labels of the job in memory at once. The renderer lives for this call alone, so
// graphics stored by one job are not there for the next.
QList<QImage> RenderizaEtiquetasZpl(const QByteArray& zpl, const TOpcoesPreviaZpl& opcoes) {
  QList<QImage> etiquetas;
  TPreviaZpl previa(opcoes);
  previa.Renderiza(zpl, [&](int, const QImage& etiqueta) { etiquetas << etiqueta; });
  return etiquetas;
}

// Every label is still read and drawn, since earlier ones may store graphics or settings that the
// chosen one uses, but just one image is kept. An index past the last label gives a null image.
QImage RenderizaEtiquetaZpl(const QByteArray& zpl, const TOpcoesPreviaZpl& opcoes, int indice) {
  QImage escolhida;
  TPreviaZpl previa(opcoes);
  previa.Renderiza(zpl, [&](int i, const QImage& etiqueta) {
    if (i == indice) escolhida = etiqueta;
  });
  return escolhida;
}

// The label preview: the plant's labels drawn and their bar codes read back
// by an independent decoder (zbarimg), the geometry the printer gives, and
// damaged files that must neither crash nor stop the preview.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <zlib.h>

#include "labels/Code128Zpl.h"
#include "labels/CodigoBarrasZpl.h"
#include "labels/GraficoZpl.h"
#include "labels/PreviaZpl.h"
#include "tests/support/CodigosBarras.h"

namespace {

// Dark means a grey level under 128, the same threshold for every check below. QImage::pixel has
// no defined result outside the image, so callers must keep x and y within its size.
bool Preto(const QImage& imagem, int x, int y) { return qGray(imagem.pixel(x, y)) < 128; }

// The union with a null rectangle gives the other one, so the first dark dot starts the area and
// an image without ink returns a null QRect of width 0. QRect's right() and bottom() name the last
// dark dot itself, not the one after it, and the limits in the tests count on that.
QRect AreaTinta(const QImage& imagem) {
  QRect area;
  for (int y = 0; y < imagem.height(); ++y)
    for (int x = 0; x < imagem.width(); ++x)
      if (Preto(imagem, x, y)) area |= QRect(x, y, 1, 1);
  return area;
}

// Both ends are inclusive: QRect(20, 20, 300, 80) reads x 20 to 319 and y 20 to 99. The area must
// lie inside the image, as Preto does not check it.
int PontosPretos(const QImage& imagem, const QRect& area) {
  int pretos = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) pretos += Preto(imagem, x, y);
  return pretos;
}

// Widths of the bars and spaces along row y, from the first dark dot to the last.
QList<int> Elementos(const QImage& imagem, int y) {
  QList<int> larguras;
  // Light margins on both sides are skipped, so the list starts and ends with a bar and its length
  // is odd. A row with no dark dot leaves x at the image width, past fimTinta, and the list comes
  // back empty.
  int x = 0;
  while (x < imagem.width() && !Preto(imagem, x, y)) ++x;
  int fimTinta = imagem.width() - 1;
  while (fimTinta > x && !Preto(imagem, fimTinta, y)) --fimTinta;
  while (x <= fimTinta) {
    const bool cor = Preto(imagem, x, y);
    // fim starts on the dot whose colour was just read, so each pass moves on by at least one dot
    // and the loop ends.
    int fim = x;
    while (fim <= fimTinta && Preto(imagem, fim, y) == cor) ++fim;
    larguras << fim - x;
    x = fim;
  }
  return larguras;
}

// Draws every label in the ZPL and keeps the last one delivered. The image stays null when the
// data holds no label, so callers check isNull or expect no ink before they trust the dots.
QImage Renderiza(const QByteArray& zpl, QStringList* avisos = nullptr) {
  QImage etiqueta;
  TPreviaZpl previa;
  previa.Renderiza(zpl, [&](int, const QImage& imagem) { etiqueta = imagem; });
  if (avisos) *avisos = previa.Avisos();
  return etiqueta;
}

// A zlib stream of n zero bytes, made without ever holding them.
QByteArray ZerosComprimidos(qint64 n) {
  // The braces zero the structure, which deflateInit needs: null zalloc and zfree select zlib's
  // own allocator.
  z_stream z{};
  deflateInit(&z, 9);
  const QByteArray bloco(1024 * 1024, '\0');
  QByteArray saida;
  char buffer[64 * 1024];
  // The same block is fed again and again, so n is in effect rounded up to a whole MiB: 256 MiB
  // takes 256 passes.
  for (qint64 feito = 0; feito < n; feito += bloco.size()) {
    // zlib declares next_in without const but only reads from it, so the cast does not let the
    // shared block change.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bloco.constData()));
    z.avail_in = uInt(bloco.size());
    // Z_FINISH goes with the last block alone. It makes deflate write out what it still holds and
    // the stream's trailer, without which the stream would be cut short.
    const int fluxo = feito + bloco.size() >= n ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer may mean that more output is pending, so deflate is called again
    // until it leaves room. Room left also means that the input block was consumed.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, fluxo);
      // The buffer is appended only up to what deflate wrote, which is its size less the room
      // left.
      saida.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return saida;
}

// One label expected from a file. Indice counts from 0 within the file, so logotipo.zpl appears
// twice, and an empty Codigos means the decoder must find no bar code at all.
struct TCasoEtiqueta {
  const char* Arquivo;
  int Indice;
  QSize Tamanho;
  QStringList Codigos;
};

}  // namespace

TEST(PreviaZpl, EtiquetasDaPlantaDesenhadasComCodigosLegiveis) {
  const TCasoEtiqueta casos[] = {
      {"caixa.zpl", 0, {800, 1200},
       {"CODE-128:00123456", "EAN-13:7891000123454",
        "QR-Code:CX=00123456;PROD=4012;LOTE=L3491;PL=24.350;FAB=20261215;VAL=20270214;SIF=1234"}},
      {"papelao.zpl", 0, {800, 600}, {"I2/5:17891000123452"}},
      {"logotipo.zpl", 0, {800, 360}, {}},
      {"logotipo.zpl", 1, {800, 560}, {}},
  };
  QTemporaryDir pasta;
  for (const TCasoEtiqueta& caso : casos) {
    SCOPED_TRACE(caso.Arquivo);
    TPreviaZpl previa;
    QList<QImage> etiquetas;
    previa.Renderiza(LeEtiqueta(caso.Arquivo), [&](int, const QImage& imagem) { etiquetas << imagem; });
    // Stops the test before the index below could run past the list when a file gives fewer labels
    // than expected.
    ASSERT_GT(etiquetas.size(), caso.Indice);
    const QImage& etiqueta = etiquetas[caso.Indice];
    EXPECT_EQ(etiqueta.size(), caso.Tamanho);
    // Every command of the plant's labels is drawn or has nothing to draw.
    EXPECT_EQ(previa.Avisos(), QStringList());
    // The index in the name keeps the two labels of logotipo.zpl in separate files.
    const QString png = pasta.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(caso.Arquivo)).arg(caso.Indice));
    ASSERT_TRUE(etiqueta.save(png));
    EXPECT_EQ(LeCodigos(png), caso.Codigos);
  }
}

TEST(PreviaZpl, BarrasNaLarguraDoModuloENaRazaoDoBY) {
  // Carton: ^BY4,2.5 on Interleaved 2 of 5 gives narrow 4 and wide 10 dots
  // (bars from y 290 to 440 after ^LH20,20).
  const QImage papelao = RenderizaEtiquetaZpl(LeEtiqueta("papelao.zpl"));
  // The crop leaves the rest of the label out of the row. Its row 85 is y 365 of the label,
  // halfway between 290 and 440, so it crosses every bar.
  const QList<int> intercalado = Elementos(papelao.copy(60, 280, 620, 170), 85);
  // Interleaved 2 of 5 carries two digits in five bars and the five spaces between them, ten
  // elements a pair. Fourteen digits make seven pairs, 77 elements with start and stop.
  ASSERT_EQ(intercalado.size(), 4 + 7 * 10 + 3) << "start, seven digit pairs, stop";
  // The wide element is the module times the ratio, 4 x 2.5 = 10 dots. A width of 9 or 11 would
  // mean the symbol had been scaled as a picture.
  for (int largura : intercalado) EXPECT_TRUE(largura == 4 || largura == 10) << largura;
  EXPECT_TRUE(Preto(papelao, 80, 291) && !Preto(papelao, 80, 288)) << "bars start 150 dots above ^FT";
  // Box: Code 128 with ^BY3: every element a multiple of 3 dots.
  const QImage caixa = RenderizaEtiquetaZpl(LeEtiqueta("caixa.zpl"));
  const QList<int> code128 = Elementos(caixa.copy(40, 700, 460, 130), 60);
  // Guards the loop below, which would pass without checking anything if the row were blank.
  ASSERT_GT(code128.size(), 30);
  for (int largura : code128) EXPECT_EQ(largura % 3, 0) << largura;
}

TEST(PreviaZpl, LogotipoIgualEmTodasAsFormasDeGrafico) {
  // 240 x 96 dots with 7701 printing: as ^GF compressed hex, as ~DG recalled
  // by ^XG, as Z64, and doubled by ^XG,2,2.
  const QList<QImage> etiquetas = RenderizaEtiquetasZpl(LeEtiqueta("logotipo.zpl"));
  ASSERT_EQ(etiquetas.size(), 2);
  const QImage hexadecimal = etiquetas[0].copy(40, 40, 240, 96);
  const QImage guardado = etiquetas[1].copy(40, 40, 240, 96);
  const QImage z64 = etiquetas[1].copy(400, 40, 240, 96);
  // The exact count is checked first, as equality alone would also hold between three blank crops.
  EXPECT_EQ(PontosPretos(hexadecimal, hexadecimal.rect()), 7701);
  EXPECT_EQ(hexadecimal, guardado);
  EXPECT_EQ(hexadecimal, z64);
  // Doubling turns each dot into a 2 x 2 square, so the 240 x 96 logo fills 480 x 192 and prints
  // four times the dots. The next check covers the band from y 392, where that square ends, to the
  // foot of the 560 dot label.
  EXPECT_EQ(PontosPretos(etiquetas[1], QRect(40, 200, 480, 192)), 4 * 7701);
  EXPECT_EQ(PontosPretos(etiquetas[1], QRect(0, 392, 800, 168)), 0);
}

TEST(PreviaZpl, GeometriaDeCaixasLinhasEOrigens) {
  struct TPonto {
    int X, Y;
    bool Preto;
  };
  struct TCaso {
    const char* Nome;
    QByteArray Zpl;
    QList<TPonto> Pontos;
  };
  // Points come in pairs, the last dot inside an edge and the first outside it: a box 200 wide at
  // x 100 ends at 299, so 300 is light, and with a border of 4 the hollow starts at 104. In the
  // binary ^GF case the two data bytes are both '^', 0x5E or 01011110, so dots 1 and 3 print while
  // 0 and 2 do not. The third '^' is the one that starts ^FS.
  const TCaso casos[] = {
      {"^FO names the top left of a box", "^XA^FO100,50^GB200,100,4^FS^XZ",
       {{100, 50, true}, {99, 50, false}, {100, 49, false}, {299, 149, true}, {300, 149, false}, {299, 150, false},
        {103, 53, true}, {104, 54, false}, {150, 100, false}}},
      {"^LH shifts every field", "^XA^LH30,20^FO100,50^GB200,100,4^FS^XZ",
       {{130, 70, true}, {129, 70, false}, {130, 69, false}, {329, 169, true}, {330, 169, false}}},
      {"^FT names the bottom left", "^XA^FT100,200^GB50,50,50^FS^XZ",
       {{100, 150, true}, {149, 199, true}, {100, 149, false}, {100, 200, false}}},
      {"a right-justified ^FO names the top right", "^XA^FO200,10,1^GB50,20,20^FS^XZ",
       {{150, 10, true}, {199, 29, true}, {149, 10, false}, {200, 10, false}}},
      {"^LS shifts fields left", "^XA^LS20^FO100,10^GB10,10,10^FS^XZ",
       {{80, 10, true}, {89, 19, true}, {90, 10, false}, {79, 10, false}}},
      {"a line is a box of no height", "^XA^FO10,300^GB500,0,3^FS^XZ",
       {{10, 300, true}, {509, 302, true}, {509, 303, false}, {510, 300, false}}},
      {"^FR flips what lies under it", "^XA^FO0,0^GB100,100,100^FS^FO20,20^FR^GB100,100,100^FS^XZ",
       {{10, 10, true}, {50, 50, false}, {110, 110, true}, {110, 10, false}}},
      {"a white box erases", "^XA^FO0,0^GB100,100,100^FS^FO20,20^GB20,20,20,W^FS^XZ",
       {{25, 25, false}, {10, 10, true}, {45, 45, true}}},
      {"^GC is a ring", "^XA^FO100,100^GC100,10^FS^XZ",
       {{150, 150, false}, {101, 150, true}, {150, 101, true}, {102, 102, false}, {198, 150, true}}},
      {"^POI turns the label round", "^XA^PW100^LL100^POI^FO0,0^GB10,10,10^FS^XZ",
       {{95, 95, true}, {5, 5, false}}},
      {"binary ^GF is read by count, even a byte that looks like a command", "^XA^FO0,0^GFB,2,2,1,^^^FS^XZ",
       {{0, 0, false}, {1, 0, true}, {2, 0, false}, {3, 0, true}, {1, 1, true}, {0, 2, false}}},
      {"^CC changes the command prefix", "^XA^CC+ +FO30,30+GB10,10,10+FS+XZ",
       {{30, 30, true}, {39, 39, true}, {40, 40, false}}},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    // None of these cases may raise a warning, so a command that is skipped fails here even where
    // the points happen to match.
    QStringList avisos;
    const QImage etiqueta = Renderiza(caso.Zpl, &avisos);
    // Preto must not read a null image. The assertion ends the whole test, so later cases do not
    // run after such a failure.
    ASSERT_FALSE(etiqueta.isNull());
    EXPECT_EQ(avisos, QStringList());
    for (const TPonto& ponto : caso.Pontos)
      EXPECT_EQ(Preto(etiqueta, ponto.X, ponto.Y), ponto.Preto) << ponto.X << "," << ponto.Y;
  }
}

TEST(PreviaZpl, BlocoDeCampoQuebraAlinhaESobrepoeAUltimaLinha) {
  const QByteArray texto = "UM DOIS TRES QUATRO CINCO SEIS SETE";
  // The unwrapped text is over 300 dots wide, which shows that it cannot fit the 200 dot blocks
  // below and has to wrap.
  const QRect linhaUnica = AreaTinta(Renderiza("^XA^FO50,50^A0N,30,30^FD" + texto + "^FS^XZ"));
  EXPECT_GT(linhaUnica.width(), 300);
  EXPECT_LT(linhaUnica.height(), 30);

  // Lines advance by 30 dots plus 4 between them, so the third starts 68 dots down. Ink taller
  // than 68 therefore needs a third line.
  const QRect quebrado = AreaTinta(Renderiza("^XA^FO50,50^FB200,5,4,L^A0N,30,30^FD" + texto + "^FS^XZ"));
  EXPECT_GE(quebrado.left(), 50);
  EXPECT_LE(quebrado.right(), 250);
  EXPECT_GT(quebrado.height(), 2 * 34) << "at least three lines of 30 dots and 4 between";

  // More lines than the block holds print over its last line.
  const QRect sobreposto = AreaTinta(Renderiza("^XA^FO50,50^FB200,1,0,L^A0N,30,30^FD" + texto + "^FS^XZ"));
  // One line is allowed and nothing is added between lines, so the overflow must land on that same
  // line and the ink stays as low as a single line.
  EXPECT_LT(sobreposto.height(), 30);

  // A block of 400 dots at x 50 has its middle at 50 + 200 = 250 and its right edge at 450. The
  // tolerances leave room for the blank space beside the letters.
  const QRect centrado = AreaTinta(Renderiza("^XA^FO50,50^FB400,1,0,C^A0N,30,30^FDMEIO^FS^XZ"));
  EXPECT_NEAR(centrado.center().x(), 250, 3);
  const QRect direita = AreaTinta(Renderiza("^XA^FO50,50^FB400,1,0,R^A0N,30,30^FDFIM^FS^XZ"));
  EXPECT_NEAR(direita.right(), 450, 4);
  // "\&" breaks the line inside a block.
  const QRect duasLinhas = AreaTinta(Renderiza("^XA^FO50,50^FB700,3,0,L^A0N,30,30^FDA\\&B^FS^XZ"));
  // Two lines of 30 dots give more than 50 of height, and a width under 30 means B stands below A
  // instead of beside it.
  EXPECT_GT(duasLinhas.height(), 50);
  EXPECT_LT(duasLinhas.width(), 30);
}

TEST(PreviaZpl, TextoGiradoOcupaAMoldura) {
  const QRect normal = AreaTinta(Renderiza("^XA^FO100,100^A0N,40,40^FDROTACAO^FS^XZ"));
  for (const char* orientacao : {"R", "B"}) {
    SCOPED_TRACE(orientacao);
    const QRect girado =
        AreaTinta(Renderiza(QByteArray("^XA^FO100,100^A0") + orientacao + ",40,40^FDROTACAO^FS^XZ"));
    // A turned field still hangs from its ^FO point, so the ink must not cross above or left of
    // 100, while width and height change places with the upright text.
    EXPECT_GE(girado.left(), 100);
    EXPECT_GE(girado.top(), 100);
    EXPECT_LT(girado.left(), 100 + 40);
    EXPECT_NEAR(girado.width(), normal.height(), 3);
    EXPECT_NEAR(girado.height(), normal.width(), 3);
  }
  // ^FW sets the orientation of the fields that name none.
  const QRect padrao = AreaTinta(Renderiza("^XA^FWR^FO100,100^A0,40,40^FDROTACAO^FS^XZ"));
  EXPECT_GT(padrao.height(), padrao.width());
  const QRect invertido = AreaTinta(Renderiza("^XA^FO100,100^A0I,40,40^FDROTACAO^FS^XZ"));
  // Half a turn keeps the text lying flat, so its width must match the upright one.
  EXPECT_NEAR(invertido.width(), normal.width(), 2);
}

TEST(PreviaZpl, PaginasDeCodigoEEscapesHexadecimaisDaoOMesmoTexto) {
  // The reference is an A followed by É in UTF-8. Each variant reaches the same letter by another
  // route: byte C9 under ^CI27, the same byte written as _C9 with the default ^FH mark, the UTF-8
  // bytes written with a mark of the field's choice, and byte 90 with no ^CI.
  const QImage utf8 = Renderiza("^XA^CI28^FO20,20^A0N,40,40^FDA\xC3\x89^FS^XZ");
  const QByteArray variantes[] = {
      "^XA^CI27^FO20,20^A0N,40,40^FDA\xC9^FS^XZ",
      "^XA^CI27^FO20,20^A0N,40,40^FH^FDA_C9^FS^XZ",
      "^XA^CI28^FO20,20^A0N,40,40^FH\\^FDA\\C3\\89^FS^XZ",
      "^XA^FO20,20^A0N,40,40^FDA\x90^FS^XZ",  // code page 850, the printer's default
  };
  for (const QByteArray& zpl : variantes) EXPECT_EQ(Renderiza(zpl), utf8) << zpl.constData();
  // The contrast case: if the accent were dropped in drawing, every comparison above would still
  // hold, but this one would fail.
  EXPECT_NE(Renderiza("^XA^CI28^FO20,20^A0N,40,40^FDAE^FS^XZ"), utf8);
}

TEST(PreviaZpl, ComandoDesconhecidoFicaNoAvisoEOResto) {
  QStringList avisos;
  const QImage etiqueta = Renderiza("^XA^ZZ1,2^PQ5^MD10^FXcomentário^FO10,10^GB10,10,10^FS^ZZ^XZ", &avisos);
  EXPECT_TRUE(Preto(etiqueta, 15, 15));
  // ^ZZ stands twice in the label and is reported once. ^PQ, ^MD and the ^FX comment, which have
  // nothing to draw, give no warning.
  ASSERT_EQ(avisos.size(), 1);
  EXPECT_TRUE(avisos[0].contains(QLatin1String("^ZZ"))) << avisos[0].toStdString();
}

TEST(PreviaZpl, EntradaDanificadaNaoParaAPrevia) {
  struct TCaso {
    // Etiquetas counts the deliveries to the callback, and Avisa tells whether at least one
    // warning is expected, whatever its text.
    QByteArray Zpl;
    int Etiquetas;
    bool Avisa;
  };
  // Text outside ^XA gives neither label nor warning, while a label missing its ^XZ is still
  // delivered, with a warning. Short or undecodable graphics, an empty QR code, letters in a
  // numeric bar code and a graphic that was not stored all warn and keep the label. Absurd
  // numbers, such as a ^PW of 0, pass without a warning.
  const TCaso casos[] = {
      {"", 0, false},
      {"texto solto sem comandos", 0, false},
      {"^XA^FO10,10^A0N,30,30^FDsem fim", 1, true},
      {"^XA^GFA,99999999,99999999,0,FF^FS^XZ", 1, true},
      {"^XA^FO10,10^GFA,100,100,0,FF^FS^XZ", 1, true},
      {"^XA^FO10,10^GFC,10,10,2,\x01\x02^FS^XZ", 1, true},
      {"^XA^FO10,10^BQN,2,4^FD^FS^XZ", 1, true},
      {"^XA^FO10,10^B2N,50^FDAB12^FS^XZ", 1, true},
      {"^XA^FO10,10^XGR:NADA.GRF,1,1^FS^XZ", 1, true},
      {"~DGR:X.GRF,10,0,FF^XA^XZ", 1, true},
      {"^XA^FO-5,-5^A0N,-3,99999^FD\xff\xfe^FS^FO1e9,nan^GB1e12,-4,x^FS^XZ", 1, false},
      {"^XA^PW0^LL999999^FB-1,0,0,Q^FDx^FS^XZ^XA^XZ", 2, false},
      {"^XA^FO0,0^GFA,4,4,2,:Z64:@@@@:0000^FS^XZ", 1, false},
      {"^XA^CC^^CT~^CD,^FO10,10^GB5,5,5^FS^XZ", 1, false},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.Zpl.constData());
    TPreviaZpl previa;
    int etiquetas = 0;
    previa.Renderiza(caso.Zpl, [&](int, const QImage& imagem) {
      EXPECT_FALSE(imagem.isNull());
      ++etiquetas;
    });
    EXPECT_EQ(etiquetas, caso.Etiquetas);
    EXPECT_EQ(!previa.Avisos().isEmpty(), caso.Avisa) << previa.Avisos().join(QLatin1String(" | ")).toStdString();
  }
}

TEST(PreviaZpl, TamanhoDaEtiquetaPorResolucao) {
  TOpcoesPreviaZpl dpi300;
  dpi300.PontosPorMm = 12;
  const QImage padrao203 = RenderizaEtiquetaZpl("^XA^XZ");
  const QImage padrao300 = RenderizaEtiquetaZpl("^XA^XZ", dpi300);
  // The sizes match a label of 101.6 x 152.4 mm rounded down to whole dots: 101.6 x 8 = 812.8
  // gives 812, and 101.6 x 12 = 1219.2 gives 1219.
  EXPECT_EQ(padrao203.size(), QSize(812, 1219));
  EXPECT_EQ(padrao300.size(), QSize(1219, 1828));
  // Qt keeps the density in dots per metre, so 12 dots a millimetre become 12000.
  EXPECT_EQ(padrao300.dotsPerMeterX(), 12000);
  // ^PW and ^LL are in dots, so the resolution does not scale them.
  EXPECT_EQ(RenderizaEtiquetaZpl("^XA^PW400^LL300^XZ", dpi300).size(), QSize(400, 300));
  // ^PW and ^LL carry over to the next label, as the printer keeps them.
  EXPECT_EQ(RenderizaEtiquetaZpl("^XA^PW400^LL300^XZ^XA^XZ", {}, 1).size(), QSize(400, 300));
  // The last argument picks the label counting from 0. An index past the last label gives a null
  // image.
  EXPECT_TRUE(RenderizaEtiquetaZpl("^XA^XZ", {}, 1).isNull());
}

TEST(PreviaZpl, GraficoHexadecimalComprimido) {
  struct TCaso {
    const char* Dados;
    // Total and PorLinha are in bytes, two hex digits each.
    int Total, PorLinha;
    const char* Esperado;
  };
  const TCaso casos[] = {
      {"hF", 20, 20, "ffffffffffffffffffffffffffffffffffffffff"},
      {"IA,", 4, 4, "aaa00000"},
      {"F!", 2, 2, "ffff"},
      {"12,:", 4, 2, "12001200"},
      {",!", 4, 2, "0000ffff"},
      {"gGF", 11, 11, "fffffffffffffffffffff0"},
      {"1,\n:\r\n3!", 6, 2, "10001000" "3fff"},
      {"xyz", 2, 2, "0000"},
      {"FFFFFFFF", 2, 2, "ffff"},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.Dados);
    EXPECT_EQ(ExpandeHexZpl(caso.Dados, caso.Total, caso.PorLinha).toHex(), QByteArray(caso.Esperado));
  }
}

TEST(PreviaZpl, DadosDosCodigosComoAImpressoraOsLe) {
  struct TQr {
    const char* Campo;
    int Nivel;
    const char* Dados;
  };
  // The first letter gives the correction level, from L as 1 to H as 4, and the second is A or M.
  // After M the data starts with a mode letter that is removed, and B also carries a four digit
  // count: in "B0004a,b," the 4 covers "a,b,", commas included. A field without the prefix keeps
  // all its text and the level passed in.
  const TQr qrs[] = {{"QA,LOTE 1", 3, "LOTE 1"},   {"MM,AAC-42", 2, "AC-42"}, {"HM,B0004a,b,", 4, "a,b,"},
                     {"LA,https://x", 1, "https://x"}, {"sem prefixo", 3, "sem prefixo"}};
  for (const TQr& qr : qrs) {
    const TDadosQrZpl lido = DadosQrZpl(qr.Campo, 3);
    EXPECT_EQ(lido.NivelCorrecao, qr.Nivel) << qr.Campo;
    EXPECT_EQ(lido.Dados, QByteArray(qr.Dados)) << qr.Campo;
  }
}

TEST(PreviaZpl, FerramentaGravaUmaImagemPorEtiqueta) {
  QTemporaryDir pasta;
  const QString ferramenta = QStringLiteral(DEBONING_TOOLS_DIR "/label-preview");
  const QString arquivo = QStringLiteral(DEBONING_SOURCE_DIR "/tests/labels/etiquetas/logotipo.zpl");
  // Runs the real program and returns its exit code. A run that does not finish within a minute
  // fails the test.
  auto executa = [&](const QStringList& argumentos) {
    QProcess processo;
    processo.start(ferramenta, argumentos);
    EXPECT_TRUE(processo.waitForFinished(60000));
    return processo.exitCode();
  };
  // With several labels the number goes before the extension, counted from 1: l.png becomes
  // l-1.png and l-2.png. With --label the name is used as given.
  EXPECT_EQ(executa({arquivo, QStringLiteral("-o"), pasta.filePath(QStringLiteral("l.png"))}), 0);
  EXPECT_EQ(QImage(pasta.filePath(QStringLiteral("l-1.png"))).size(), QSize(800, 360));
  EXPECT_EQ(QImage(pasta.filePath(QStringLiteral("l-2.png"))).size(), QSize(800, 560));

  EXPECT_EQ(executa({arquivo, QStringLiteral("--label"), QStringLiteral("2"), QStringLiteral("--dpi"),
                     QStringLiteral("300"), QStringLiteral("-o"), pasta.filePath(QStringLiteral("so.png"))}),
            0);
  const QImage segunda(pasta.filePath(QStringLiteral("so.png")));
  EXPECT_EQ(segunda.size(), QSize(800, 560));
  EXPECT_EQ(segunda.dotsPerMeterX(), 12000);

  // The file has two labels, so asking for a third exits with 1 and leaves no image behind. A
  // missing input file and an unsupported resolution exit with 2.
  EXPECT_EQ(executa({arquivo, QStringLiteral("--label"), QStringLiteral("3"), QStringLiteral("-o"),
                     pasta.filePath(QStringLiteral("x.png"))}),
            1);
  EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("x.png"))));
  EXPECT_EQ(executa({pasta.filePath(QStringLiteral("nao-existe.zpl"))}), 2);
  EXPECT_EQ(executa({arquivo, QStringLiteral("--dpi"), QStringLiteral("250")}), 2);
}

// Code 128 as the printer encodes it: subset B unless the data names another,
// each invocation code where it stands. Symbol values, check character
// included; widths at ^BY2; and what zbarimg reads from the drawn label.
TEST(PreviaZpl, Code128NosSubconjuntosQueAImpressoraEscolhe) {
  struct TCaso {
    const char* Campo;
    // Start symbol first, then data and subset changes, then the check character. The stop pattern
    // is not listed.
    std::vector<int> Valores;
    int LarguraPontos;  // at ^BY2: (11 per symbol + 13 stop + 11 check) x 2
    const char* Lido;
  };
  // The check is the start value plus each value times its position, modulo 103: for ">;12345678",
  // 105 + 12 + 2 x 34 + 3 x 56 + 4 x 78 = 665, which leaves 47. In ">;123" the odd last digit has
  // no pair, so 100 switches to subset B before the 3, whose value there is 19. "><" and ">="
  // stand for the characters '>' and '~'.
  const TCaso casos[] = {
      {"12345678", {104, 17, 18, 19, 20, 21, 22, 23, 24, 60}, 246, "12345678"},
      {">;12345678", {105, 12, 34, 56, 78, 47}, 158, "12345678"},
      {">:AB>5123456", {104, 33, 34, 99, 12, 34, 56, 26}, 202, "AB123456"},
      {">;123", {105, 12, 100, 19, 65}, 136, "123"},
      {"A><B>=C", {104, 33, 30, 34, 94, 35, 26}, 180, "A>B~C"},
      {">9AB", {103, 33, 34, 101}, 114, "AB"},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.Campo);
    const TCode128Zpl codigo = CodificaCode128Zpl(c.Campo);
    EXPECT_EQ(codigo.Valores, c.Valores);
    EXPECT_EQ(codigo.Legivel, QByteArray(c.Lido));
    const QImage etiqueta = Renderiza("^XA^FO40,40^BY2^BCN,80,N,N,N^FD" + QByteArray(c.Campo) + "^FS^XZ");
    // The first N after the height leaves out the readable text, so the ink is the bars alone. For
    // ">;123", 5 values x 11 + 13 = 68 modules, 136 dots.
    EXPECT_EQ(AreaTinta(etiqueta).width(), c.LarguraPontos);
    QTemporaryDir pasta;
    const QString png = pasta.filePath(QStringLiteral("c128.png"));
    ASSERT_TRUE(etiqueta.save(png));
    EXPECT_EQ(LeCodigos(png), QStringList{QStringLiteral("CODE-128:") + QString::fromLatin1(c.Lido)});
  }
  // The same modules as zint where both choose the same subsets.
  const TSimboloZpl nosso = SimboloCode128Zpl(">;00123456");
  const TSimboloZpl zint = CodificaSimboloZpl(TTipoCodigoZpl::Code128, "00123456");
  EXPECT_EQ(nosso.Modulos, zint.Modulos);
}

// ^LR: every field reverses what lies under it, so text over a black box
// comes out white, as the printer prints it; ^LRN ends it.
TEST(PreviaZpl, ReversoDaEtiquetaDesenhaBrancoSobrePreto) {
  const QImage etiqueta =
      Renderiza("^XA^LRY^FO20,20^GB300,80,80^FS^FO40,40^A0N,40,40^FDSIF 1234^FS^LRN^FO20,200^A0N,40,40^FDSIF^FS^XZ");
  const QRect caixa(20, 20, 300, 80);
  // The box holds 24000 dots. Fewer dark ones prove that the text cuts through it, and more than
  // 18000 prove that the box was not erased as a whole.
  const int pontos = caixa.width() * caixa.height();
  const int pretos = PontosPretos(etiqueta, caixa);
  EXPECT_LT(pretos, pontos) << "the text shows white inside the box";
  EXPECT_GT(pretos, pontos * 3 / 4) << "the box stays black around it";
  EXPECT_GT(PontosPretos(etiqueta, QRect(20, 200, 200, 40)), 0) << "after ^LRN text prints black";
  // Without ^LR the text would be lost in the box.
  EXPECT_EQ(PontosPretos(Renderiza("^XA^FO20,20^GB300,80,80^FS^FO40,40^A0N,40,40^FDSIF 1234^FS^XZ"), caixa), pontos);
}

// ^FB justification J: every line but a paragraph's last meets both edges.
TEST(PreviaZpl, BlocoJustificadoEncostaNasDuasMargens) {
  const QImage etiqueta = Renderiza(
      "^XA^FO50,50^FB400,4,0,J^A0N,30,30^FDCORTE RESFRIADO DE BOVINO SEM OSSO EMBALADO A VACUO^FS^XZ");
  // Only the block's first line, y 50 to 79, is measured, as the last line is not stretched. The
  // crop starts at x 0, so its columns are still those of the label.
  const QRect primeira = AreaTinta(etiqueta.copy(0, 50, etiqueta.width(), 30));
  EXPECT_LE(primeira.left(), 52);
  EXPECT_GE(primeira.right(), 440);
  EXPECT_LE(primeira.right(), 450);
  // The same text aligned left must end sooner, which shows that the justified line reaches the
  // edge because its gaps are widened and not because the words happen to fill it.
  const QRect esquerda = AreaTinta(Renderiza(
      "^XA^FO50,50^FB400,4,0,L^A0N,30,30^FDCORTE RESFRIADO DE BOVINO SEM OSSO EMBALADO A VACUO^FS^XZ").copy(0, 50, etiqueta.width(), 30));
  EXPECT_LT(esquerda.right(), primeira.right());
}

// A 600 dpi layout is drawn at 24 dots a millimetre and reads back.
TEST(PreviaZpl, TrezentosESeiscentosDpi) {
  for (const auto& [dpi, pontosPorMm] : {std::pair{203, 8}, std::pair{300, 12}, std::pair{600, 24}})
    EXPECT_EQ(PontosPorMmDaResolucao(dpi), pontosPorMm);
  // A resolution outside the three above gives 0, which callers can tell apart from a real
  // density.
  EXPECT_EQ(PontosPorMmDaResolucao(150), 0);
  TOpcoesPreviaZpl seiscentos;
  seiscentos.PontosPorMm = 24;
  const QImage etiqueta =
      RenderizaEtiquetaZpl("^XA^FO100,100^BY6^BCN,300,Y,N,N^FD00123456^FS^XZ", seiscentos);
  // The default label once more, rounded down: 101.6 x 24 = 2438.4 and 152.4 x 24 = 3657.6.
  EXPECT_EQ(etiqueta.size(), QSize(2438, 3657));
  QTemporaryDir pasta;
  const QString png = pasta.filePath(QStringLiteral("600.png"));
  ASSERT_TRUE(etiqueta.save(png));
  EXPECT_EQ(LeCodigos(png), QStringList{QStringLiteral("CODE-128:00123456")});
}

// A graphic that declares a few bytes and carries a stream that inflates to
// hundreds of megabytes is inflated only up to its declared size.
TEST(PreviaZpl, GraficoComprimidoSoInflaOTamanhoDeclarado) {
  const QByteArray z64 = ":Z64:" + ZerosComprimidos(256 * 1024 * 1024).toBase64() + ":0000";
  rusage antes{};
  // ru_maxrss is the peak of the whole process and does not go down, so it is read after the
  // stream is built: the memory spent on building it is then part of the baseline.
  getrusage(RUSAGE_SELF, &antes);
  const QImage imagem = DecodificaGraficoZpl(z64, 100, 10, false);
  rusage depois{};
  getrusage(RUSAGE_SELF, &depois);
  // 100 bytes at 10 a row are 10 rows of 80 dots, whatever the stream would inflate to.
  EXPECT_EQ(imagem.size(), QSize(80, 10));
  // Linux reports the peak in kB, so the limit is 64 MiB, a quarter of the 256 MiB that the whole
  // stream would take.
  EXPECT_LT(depois.ru_maxrss - antes.ru_maxrss, 64 * 1024) << "kB";
  const QImage desenho = Renderiza("^XA^FO10,10^GFA,100,100,10," + z64 + "^FS^XZ");
  EXPECT_FALSE(desenho.isNull());
}

// The preview of the last label printed: a plant's label drawn off the UI
// thread and its bar codes read back by zbarimg, text printers' lines as
// text, and whatever bytes a job holds shown without a crash.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>

#include "labels/PreviaEtiqueta.h"
#include "tests/support/CodigosBarras.h"

namespace {

// Share of dark pixels: a blank label has none, a label all black is broken.
double Tinta(const QImage& imagem) {
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  qint64 pretos = 0;
  for (int y = 0; y < cinza.height(); ++y) {
    const uchar* linha = cinza.constScanLine(y);
    for (int x = 0; x < cinza.width(); ++x) pretos += linha[x] < 128;
  }
  return double(pretos) / (double(cinza.width()) * cinza.height());
}

class PreviaEtiqueta : public ::testing::Test {
 protected:
  PreviaEtiqueta() {
    previa_.resize(340, 260);
    previa_.show();
  }
  // Shows the bytes and waits for the preview to say they are on the screen.
  void MostraEEspera(const QByteArray& dados) {
    QSignalSpy mostrada(&previa_, &TPreviaEtiqueta::Mostrada);
    previa_.Mostra(dados);
    ASSERT_TRUE(mostrada.wait(30000));
    EXPECT_FALSE(previa_.Desenhando());
  }
  TPreviaEtiqueta previa_;
};

}  // namespace

TEST_F(PreviaEtiqueta, EtiquetaDaCaixaDesenhadaNoEspacoComCodigosLegiveis) {
  MostraEEspera(LeEtiqueta("caixa.zpl"));
  EXPECT_TRUE(previa_.Texto().isEmpty());
  EXPECT_EQ(previa_.Etiqueta().size(), QSize(800, 1200));
  EXPECT_EQ(LeCodigos(previa_.Etiqueta()),
            QStringList({"CODE-128:00123456", "EAN-13:7891000123454",
                         "QR-Code:CX=00123456;PROD=4012;LOTE=L3491;PL=24.350;FAB=20261215;VAL=20270214;SIF=1234"}));
  // Scaled to the room it has, in proportion, and neither blank nor black.
  const QImage& reduzida = previa_.Reduzida();
  const QSize util = previa_.contentsRect().size() - QSize(8, 8);
  EXPECT_TRUE(reduzida.width() == util.width() || reduzida.height() == util.height()) << reduzida.width() << "x"
                                                                                        << reduzida.height();
  EXPECT_LE(reduzida.width(), util.width());
  EXPECT_LE(reduzida.height(), util.height());
  EXPECT_NEAR(double(reduzida.width()) / reduzida.height(), 800.0 / 1200.0, 0.02);
  EXPECT_GT(Tinta(reduzida), 0.02);
  EXPECT_LT(Tinta(reduzida), 0.6);
  EXPECT_GT(Tinta(previa_.grab().toImage()), 0.02);

  // A bigger room scales it again from the full label.
  QSignalSpy mostrada(&previa_, &TPreviaEtiqueta::Mostrada);
  previa_.resize(680, 1000);
  ASSERT_TRUE(mostrada.wait(30000));
  EXPECT_EQ(previa_.Reduzida().height(), previa_.contentsRect().height() - 8);
}

TEST_F(PreviaEtiqueta, BytesQueNaoSaoZplAparecemComoTexto) {
  const struct {
    const char* caso;
    QByteArray dados;
    QString texto;
  } casos[] = {
      {"linhas de registro em UTF-8", "CAIXA 00123456\r\nPRODUTO 4012 Alcatra\r\nPESO 24,350 kg\r\n",
       QStringLiteral("CAIXA 00123456\nPRODUTO 4012 Alcatra\nPESO 24,350 kg\n")},
      {"página de código ANSI", "Peso L\xEDq. 1.234,500\r\n", QStringLiteral("Peso Líq. 1.234,500\n")},
      {"caracteres de controle visíveis", QByteArray("\x02L\x1b" "D11\x00" "E", 8), QStringLiteral("·L·D11·E")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    MostraEEspera(c.dados);
    EXPECT_TRUE(previa_.Etiqueta().isNull());
    EXPECT_EQ(previa_.Texto(), c.texto);
  }
  // A job of thousands of lines shows its beginning.
  QByteArray longo;
  for (int i = 0; i < 5000; ++i) longo += "linha " + QByteArray::number(i) + "\n";
  MostraEEspera(longo);
  EXPECT_TRUE(previa_.Texto().startsWith(QStringLiteral("linha 0\nlinha 1\n")));
  EXPECT_LT(previa_.Texto().count(QLatin1Char('\n')), 100);
}

TEST_F(PreviaEtiqueta, ComandoDesconhecidoEBytesQuaisquerNaoDerrubamAPrevia) {
  MostraEEspera("^XA^FO10,10^A0N,40,40^FDOK^FS^ZZ9^XZ");
  EXPECT_FALSE(previa_.Etiqueta().isNull());
  EXPECT_FALSE(previa_.Avisos().isEmpty());
  EXPECT_TRUE(previa_.toolTip().contains(QStringLiteral("ZZ")));

  QRandomGenerator aleatorio(20261215);
  for (int i = 0; i < 20; ++i) {
    QByteArray lixo(int(aleatorio.bounded(1, 4000)), Qt::Uninitialized);
    for (char& b : lixo) b = char(aleatorio.bounded(256));
    if (i % 2) lixo.prepend("^XA").append("^XZ");
    MostraEEspera(lixo);
    EXPECT_TRUE(!previa_.Etiqueta().isNull() || !previa_.Texto().isNull());
  }
}

TEST_F(PreviaEtiqueta, EtiquetasMaisRapidasQueODesenhoMostramAUltima) {
  QSignalSpy mostrada(&previa_, &TPreviaEtiqueta::Mostrada);
  previa_.Mostra(LeEtiqueta("caixa.zpl"));
  previa_.Mostra(LeEtiqueta("papelao.zpl"));
  previa_.Mostra("ULTIMA\n");
  // Mostra never waits for the drawing.
  EXPECT_TRUE(previa_.Desenhando());
  ASSERT_TRUE(mostrada.wait(30000));
  EXPECT_EQ(previa_.Texto(), QStringLiteral("ULTIMA\n"));
  EXPECT_TRUE(previa_.Etiqueta().isNull());
  EXPECT_FALSE(mostrada.wait(300));
  EXPECT_EQ(mostrada.size(), 1);
}

// The module's unload waits for a label still being drawn: once
// EncerraPrevias returns, the drawing has ended and only its delivery to the
// screen is left, so no worker runs the library's code after it is gone.
TEST_F(PreviaEtiqueta, EncerrarEsperaODesenhoEmCurso) {
  const QByteArray grafico(2 * 1024 * 1024, 'A');
  const QByteArray grande = "^XA^FO0,0^GFA,1048576,1048576,512," + grafico + "^FS^XZ";
  previa_.Mostra(grande);
  ASSERT_TRUE(previa_.Desenhando());
  EncerraPrevias();
  QCoreApplication::processEvents();
  EXPECT_FALSE(previa_.Desenhando());
  EXPECT_FALSE(previa_.Etiqueta().isNull());
}

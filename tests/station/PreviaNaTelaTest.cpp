// The weighing screen shows the last label printed: the demo plant's line
// label, as the printer gets it, drawn beside the weights with its bar codes
// readable, while the mode, tares and weights stay in sight.
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <memory>

#include "labels/CodificacaoAnsi.h"
#include "labels/EtiquetaPesagem.h"
#include "labels/PreviaEtiqueta.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "tests/station/CapturaFixture.h"
#include "tests/station/EstacaoFixture.h"
#include "tests/support/CodigosBarras.h"

namespace {

QRect NaJanela(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

class TPreviaNaTela : public TEstacaoNoBanco {
 protected:
  void TearDown() override {
    detalhe_.reset();
    F_PesagemDesossaDetalhe = nullptr;
    TEstacaoNoBanco::TearDown();
  }
  std::unique_ptr<TF_PesagemDesossaDetalhe> detalhe_;
};

}  // namespace

TEST_F(TPreviaNaTela, UltimaEtiquetaDaLinhaAoLadoDosPesos) {
  const int ordem = Valor(QStringLiteral("select min(id_ordem_producao) from terva_pec.pesagem_desossa")).toInt();
  // A live scale of the test's own: the demo's address may be anyone's, and
  // a scale not there is a warning the test does not expect.
  TSimuladorBalanca balanca({Quadro(0, true)});
  Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set ip_porta = %1 where id_parametro_balanca_item = 1")
          .arg(balanca.Porta()));
  AbreLista();
  SelecionaOrdem(ordem);
  detalhe_ = lista_->CriaPesagem();
  F_PesagemDesossaDetalhe = detalhe_.get();
  TF_PesagemDesossaDetalhe& tela = *detalhe_;
  tela.resize(1366, 768);
  tela.show();

  // The line label of the demo plant, in the code page it is printed in.
  const QStringList linhas = LinhasEtiquetaLinha(DataBase(), {7, 1, {}, ordem});
  const QString caixa = QRegularExpression(QStringLiteral("\\^BCN,100,Y,N,N\\^FD(DS[0-9]+)\\^FS"))
                            .match(linhas.join(QLatin1Char('\n')))
                            .captured(1);
  ASSERT_FALSE(caixa.isEmpty()) << linhas.join(QLatin1Char('\n')).toStdString();
  QSignalSpy mostrada(tela.pnlUltimaEtiqueta, &TPreviaEtiqueta::Mostrada);
  tela.MostraUltimaEtiqueta(ParaAnsi(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  ASSERT_TRUE(mostrada.wait(30000));

  const QStringList codigos = LeCodigos(tela.pnlUltimaEtiqueta->Etiqueta());
  ASSERT_EQ(codigos.size(), 3) << codigos.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(codigos[0], QStringLiteral("CODE-128:") + caixa);
  EXPECT_TRUE(codigos[1].startsWith(QStringLiteral("EAN-13:789"))) << codigos[1].toStdString();
  EXPECT_TRUE(codigos[2].startsWith(QStringLiteral("QR-Code:CX:") + caixa + QLatin1Char(';'))) << codigos[2].toStdString();
  // The screen's own pixels show it: dark bars and text on the white label.
  const QImage painel = tela.pnlUltimaEtiqueta->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
  qint64 escuros = 0, claros = 0;
  for (int y = 0; y < painel.height(); ++y) {
    for (int x = 0; x < painel.width(); ++x) {
      const uchar cinza = painel.constScanLine(y)[x];
      escuros += cinza < 100;
      claros += cinza > 200;
    }
  }
  EXPECT_GT(escuros, painel.width() * painel.height() / 20);
  EXPECT_GT(claros, painel.width() * painel.height() / 2);

  // Beside the mode, the tares and the weights, hiding none of them.
  const QRect previa = NaJanela(tela.pnlUltimaEtiqueta);
  EXPECT_TRUE(tela.pnlUltimaEtiqueta->isVisible());
  for (const QWidget* outro : {static_cast<QWidget*>(tela.gbFormaEntrada), static_cast<QWidget*>(tela.Panel3),
                               static_cast<QWidget*>(tela.Label8), static_cast<QWidget*>(tela.Label19),
                               static_cast<QWidget*>(tela.Label22)}) {
    SCOPED_TRACE(outro->objectName().toStdString());
    EXPECT_FALSE(previa.intersects(NaJanela(outro)));
    EXPECT_TRUE(tela.window()->rect().contains(NaJanela(outro)));
  }
  EXPECT_GE(previa.width(), 300);
  EXPECT_GE(previa.height(), 220);
  // For a look at the screen and the label: DEBONING_CAPTURA_TELA=file.png.
  if (const QString captura = qEnvironmentVariable("DEBONING_CAPTURA_TELA"); !captura.isEmpty()) {
    EXPECT_TRUE(tela.grab().save(captura));
    EXPECT_TRUE(tela.pnlUltimaEtiqueta->Etiqueta().save(captura + QStringLiteral(".etiqueta.png")));
  }
}

// Label files are outside input: whatever a layout or a damaged file holds,
// the preview must neither crash nor draw outside its bounds, and it hands
// back only real images of bounded size.
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "labels/PreviaZpl.h"

namespace {

void Verifica(bool condicao) {
  if (!condicao) std::abort();
}

}  // namespace

// Qt's font lookup keeps fontconfig patterns it never frees; not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  if (tamanho == 0) return 0;
  // The first byte picks the resolution; small default media keep runs fast.
  TOpcoesPreviaZpl opcoes;
  opcoes.PontosPorMm = dados[0] & 1 ? 12 : 8;
  opcoes.LarguraPadraoMm = 50;
  opcoes.ComprimentoPadraoMm = 30;
  const QByteArray zpl(reinterpret_cast<const char*>(dados + 1), qsizetype(tamanho - 1));
  TPreviaZpl previa(opcoes);
  int esperado = 0;
  previa.Renderiza(zpl, [&](int indice, const QImage& etiqueta) {
    Verifica(indice == esperado++);
    Verifica(!etiqueta.isNull());
    Verifica(etiqueta.width() <= MaximoLarguraPontosZpl && etiqueta.height() <= MaximoComprimentoPontosZpl);
  });
  return 0;
}

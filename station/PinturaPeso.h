#pragma once
// How the weighing screen writes and colours weights. Numbers are always
// written with "." as decimal separator whatever the workstation's locale.
#include <QLabel>
#include <QLocale>
#include <QString>

#include "station/TCicloPesagem.h"

namespace pintura_peso {

inline const QString kAbrir = QStringLiteral("F1-&Abrir");
inline const QString kEncerrar = QStringLiteral("F1-E&ncerrar");
inline const QString kVermelho = QStringLiteral("#E00000");
inline const QString kVerde = QStringLiteral("#00A000");
inline const QString kAmarelo = QStringLiteral("#E0C000");
inline const QString kBranco = QStringLiteral("white");
// A weight no live reading stands behind is not written as a number.
inline const QString kSemPeso = QStringLiteral("----");

// The net weight, the largest number of the screen.
constexpr int kPontosLiquido = 54;

inline QString Peso3(double valor) { return QLocale::c().toString(valor, 'f', 3); }

inline QString Cor(TCorPeso cor) {
  switch (cor) {
    case TCorPeso::Verde: return kVerde;
    case TCorPeso::Amarelo: return kAmarelo;
    case TCorPeso::Vermelho: return kVermelho;
    case TCorPeso::Branco: break;
  }
  return kBranco;
}

// The weights are read from two metres away: large, bold, on black.
inline void EstiloPeso(QLabel* rotulo, const QString& cor, int pontos) {
  rotulo->setStyleSheet(QStringLiteral("QLabel { background: black; color: %1; font: bold %2pt \"DejaVu Sans Mono\"; "
                                       "padding: 2px 10px; }")
                            .arg(cor)
                            .arg(pontos));
}

}  // namespace pintura_peso

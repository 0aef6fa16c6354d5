#include "framework/Sons.h"

#include <QApplication>

void TSons::Toca(TSom) { QApplication::beep(); }

TSons& Sons() {
  static TSons sons;
  return sons;
}

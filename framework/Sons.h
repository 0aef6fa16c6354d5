#pragma once
// The two sounds of the station. A sound plays its wave file when the file
// exists, the system beep otherwise; nothing about sound ever fails an
// operation.
#include "framework/ServicoDialogos.h"

class TSons {
 public:
  virtual ~TSons() = default;
  virtual void Toca(TSom som);
};

TSons& Sons();

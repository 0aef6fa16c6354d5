#pragma once
// A sibling of the shared pick list kept for the host's other modules; it is
// created and freed with the module and searches exactly as TF_PesquisaGlobal5.
#include "framework/TF_PesquisaGlobal5.h"

class TF_PesquisaGlobal : public TF_PesquisaGlobal5 {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

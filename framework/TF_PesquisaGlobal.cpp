/*
 * Adds only an object name and a global pointer to TF_PesquisaGlobal5.
 */
#include "framework/TF_PesquisaGlobal.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TF_PesquisaGlobal5(parent) { setObjectName(QStringLiteral("F_PesquisaGlobal")); }

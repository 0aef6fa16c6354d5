#include "station/TF_PesagemDesossa.h"

TCF_PesagemDesossa::TCF_PesagemDesossa(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_PesagemDesossa"));
  setWindowTitle(QStringLiteral("Entrada Produção"));
  resize(1024, 700);
}

TF_PesagemDesossa::TF_PesagemDesossa(QWidget* parent) : TCF_PesagemDesossa(parent) {}

#pragma once
// The production entry list ("Entrada Produção").
#include <QDialog>

class TCF_PesagemDesossa : public QDialog {
  Q_OBJECT
 public:
  explicit TCF_PesagemDesossa(QWidget* parent = nullptr);
};

class TF_PesagemDesossa : public TCF_PesagemDesossa {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossa(QWidget* parent = nullptr);
};

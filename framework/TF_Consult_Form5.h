#pragma once
// List (query) screens: locate, details, print; grids sort by a title click.
#include "framework/TF_Single_Form5.h"

class QPrintDialog;
class QTableView;

class TF_Consult_Form5 : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_Consult_Form5(QWidget* parent = nullptr);

  QToolButton* B_Localiza;
  QToolButton* b_detalhe;
  QToolButton* b_imprime;
  QToolButton* b_grafico;
  // Made on first use: a print dialog is costly and most screens never print.
  QPrintDialog* PrintDialog1();

  // Sorts a grid by one of its columns (the grid's model is a TModeloGrade).
  void CliqueTitulo(QTableView* grade, int coluna);
  // Title clicks of this grid sort it.
  void OrdenaPorTitulos(QTableView* grade);

 protected:
  // Clears the focused control, so its exit handler takes the last entry;
  // derived screens run their search after it.
  virtual void B_LocalizaClick();

 private:
  QPrintDialog* printDialog_ = nullptr;
};

#pragma once
// The accounting inconsistencies of an online-accounting error: the rows the
// database wrote for this session, in a grid and as a printed report. The
// error dialog opens it and clears the rows afterwards, whatever happened.
#include <QString>
#include <memory>

#include "framework/TF_Single_Form5.h"

class QLabel;
class QTableView;
class QToolButton;
class TDataSet;
class TModeloGrade;
class TRelatorioBandas;

class TCF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

  TDataSet* Q_Inconsistencia;
  TModeloGrade* DS_Inconsistencia;
  QTableView* cxGrid1;
  QLabel* cxGrid1Rodape;  // "Total:" and the row count under "Empresa"
  QToolButton* B_Imprime;
};

class TF_ProcessarContabilizacaoInconsistencia : public TCF_ProcessarContabilizacaoInconsistencia {
  Q_OBJECT
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

  QString sEmpresaContabil;
  QString sPeriodoContabil;

  // Closes and reopens Q_Inconsistencia.
  void AbreInconsistencias();
  // Straight to the default printer, without preview.
  void B_ImprimeClick();
  // "Relação Inconsistências Contabilização" over the rows of the grid.
  std::unique_ptr<TRelatorioBandas> Relatorio() const;

  // The clean-up block: the database's reset and the rows of this session
  // gone, in one transaction.
  static void ZeraInconsistencias();

 private:
  void FormCreate();
};

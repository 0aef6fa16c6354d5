#pragma once
// "Impressão Etiquetas GRF": the packages of printer images, those the
// layouts in use need already ticked, sent to the port of .\PORT.INI.
#include <QAbstractTableModel>

#include "framework/TF_Single_Form5.h"
#include "labels/EnvioGRF.h"

class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TDataSet;
class TModeloGrade;

// The package grid: a check column SELECIONADO and the package's code and
// description.
class TModeloPacotesGRF : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TModeloPacotesGRF(TEnvioGRF& envio, QObject* parent = nullptr) : QAbstractTableModel(parent), envio_(envio) {}
  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
  // After the selection changed outside the grid.
  void Recarrega();

 private:
  TEnvioGRF& envio_;
};

class TCF_ImpressaoEtiquetaInternaGRF : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_ImpressaoEtiquetaInternaGRF(QWidget* parent = nullptr);

  TEnvioGRF Envio;
  TModeloPacotesGRF* DS_Pacotes;
  TDataSet* Q_Layouts;
  TModeloGrade* DS_Layouts;
  QTabWidget* PageControl1;
  QTableView* grdGRF;
  QTableView* grdLayouts;
  QPushButton* btnSelecionarTodos;
  QPushButton* btnDesmarcarTodos;
  QPushButton* btnInverterSelecao;
  QToolButton* btnConfirmar;
  QToolButton* btnPorta;
};

class TF_ImpressaoEtiquetaInternaGRF : public TCF_ImpressaoEtiquetaInternaGRF {
  Q_OBJECT
 public:
  explicit TF_ImpressaoEtiquetaInternaGRF(QWidget* parent = nullptr);

  void btnConfirmarClick();
  void btnPortaClick();
  void FormShow();

 protected:
  void showEvent(QShowEvent* evento) override;
  void B_SairClick() override;

 private:
  void MudaSelecao(void (TEnvioGRF::*muda)());
};

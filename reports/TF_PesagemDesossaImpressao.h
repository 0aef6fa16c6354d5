#pragma once
// "Impressão Pesagens Desossa": the weighing summary of a closed order,
// analytic or synthetic, previewed, printed or written as PDF. Its query
// runs on a read-only connection of its own, which a plant may point at a
// read replica (DEBONING_REPORT_DB_HOST, DEBONING_REPORT_DB_PORT).
#include <QImage>

#include "framework/TF_Print_Form5.h"
#include "reports/ImpressaoPesagem.h"
#include "host/ConexaoPropria.h"
#include "reports/RelatorioPesagem.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class TCF_PesagemDesossaImpressao : public TF_Print_Form5 {
  Q_OBJECT
 public:
  explicit TCF_PesagemDesossaImpressao(QWidget* parent = nullptr);

  QGroupBox* RadioGroup1;
  QRadioButton* rbAnalitico;
  QRadioButton* rbSintetico;
  QCheckBox* ckBoxQuebra;
};

class TF_PesagemDesossaImpressao : public TCF_PesagemDesossaImpressao {
  Q_OBJECT
 public:
  // The order chosen on the list: its company, id and the list's date.
  TF_PesagemDesossaImpressao(const TFiltroResumo& ordem, QWidget* parent = nullptr);

  // "&Visualiza", "&Imprime" and "E&xportar" (PDF with charts).
  void B_VisualizaClick(QObject* sender);
  // Where "E&xportar" wrote its last PDF.
  QString ArquivoPdf() const { return arquivoPdf_; }

 private:
  TOpcoesRelatorio Opcoes();

  TFiltroResumo ordem_;
  TConexaoPropria conexao_;
  QImage logotipo_;
  bool logotipoLido_ = false;
  QString arquivoPdf_;
};

#pragma once
// Production stop control of a workstation: the list drives it; a stop is a
// row of TERVA_PCP.CONTROLE_PARADA_PRODUCAO with no end time while the red
// screen is shown.
#include <QDateTime>
#include <QString>

#include "framework/TF_Single_Form5.h"

class QLabel;

enum class TPrograma { EntradaProducao, SaidaProducao };

class TCF_ControleParadaProducao : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_ControleParadaProducao(QWidget* parent = nullptr);

  QLabel* pnlTitulo;
  QLabel* lblCronometro;

  // Active production table of the entry program at this terminal.
  static const QString Q_PesquisaOPAtivaEntradaProducao;
  static const QString Q_InsereParada;
};

class TF_ControleParadaProducao : public TCF_ControleParadaProducao {
  Q_OBJECT
 public:
  explicit TF_ControleParadaProducao(QWidget* parent = nullptr);

  void gerenciarParada(TPrograma programa, double linha);
  void atualizaLinhaProducao(double linha);
  void setIdTabelaPCP(double idTabelaPcp);
  // A stop started by hand ("&Parar").
  void ativaParadaProducao();

  QString nomeTerminal;
  TPrograma programaAtivo = TPrograma::EntradaProducao;
  double vIdLinhaProducaoAtiva = 0;
  double vIdTabelaPCP = 0;
  QDateTime dataInicial;

 private:
  // Records the stop and shows the screen; false when there is no active order.
  bool IniciaParadaEntrada(bool avisaSemOrdem);
};

#pragma once
// The production entry list ("Entrada Produção"): the orders of one line
// and day, from which the operator opens the weighing screen. The weighing
// screen gets what it needs of this screen as a value when it opens.
#include <QString>
#include <QVariant>
#include <memory>

#include "framework/TF_Consult_Form5.h"
#include "station/ContextoEstacao.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class TDataSet;
class TFaixaGrade;
class TModeloOrdensProducao;
class TF_ControleParadaProducao;
class TF_PesagemDesossaDetalhe;

class TCF_PesagemDesossa : public TF_Consult_Form5 {
  Q_OBJECT
 public:
  explicit TCF_PesagemDesossa(QWidget* parent = nullptr);

  QFrame* pnlIniciar;
  QPushButton* btnIniciar;
  QFrame* pnlParar;
  QPushButton* btnParar;
  QToolButton* B_Encerra;
  QToolButton* B_EncerrarOP;
  QFrame* pnlFiltro;
  QLabel* lblLinha;
  QComboBox* DBLookupComboBox2;
  QLabel* lblProcesso;
  QComboBox* cmbProcessos;
  QLabel* lblData;
  QDateEdit* AdrockDateTimeEdit1;
  QLabel* lblTerminal;
  QLabel* txtTerminal;
  QFrame* pnlFiltraSituacao;
  QCheckBox* chkProgramada;
  QCheckBox* chkIniciado;
  QCheckBox* chkEncerrada;
  TFaixaGrade* cxGrid1Bandas;
  QTreeView* cxGrid1;
  TFaixaGrade* cxGrid1Rodape;
  QPlainTextEdit* DBMemo1;

  TDataSet* Q_Linha;
  TDataSet* Q_Parametros;
  TDataSet* Q_Processo;
  TDataSet* Q_Parametro_Balanca;
  TDataSet* Q_PesagemDesossa;
  TModeloOrdensProducao* cxGrid1DBBandedTableView1;

 private:
  void CriaBarraFerramentas();
  void CriaFiltro();
  void CriaGrade();
};

class TF_PesagemDesossa : public TCF_PesagemDesossa {
  Q_OBJECT
 public:
  explicit TF_PesagemDesossa(QWidget* parent = nullptr);
  ~TF_PesagemDesossa() override;

  // The station's state, handed to the weighing screen in ContextoEstacao.
  QString NomeTerminal;
  QString AliasTerminal;
  bool UsandoLocalProducao = false;
  int LocalProducao = 0;
  bool parametro_balanca = false;
  double numero_decimais = 2;
  QVariant v_utiliza_rendimento;

  TF_ControleParadaProducao* ControleParadaProducao() const { return F_ControleParadaProducao; }

  // The process chosen, 0 when the line has no production steps.
  double ProcessoSelecionado() const;
  TContextoEstacao ContextoEstacao() const;
  // The weighing screen of the selected order, wired to this list.
  std::unique_ptr<TF_PesagemDesossaDetalhe> CriaPesagem();

  void FormShow();
  void B_LocalizaClick() override;
  void b_detalheClick();
  void B_EncerraClick();
  void B_EncerrarOPClick();
  void btnPararClick();
  void b_imprimeClick();
  void AdrockDateTimeEdit1Exit();
  // Selects a line of the combo as the operator does.
  void SelecionaLinha(int indice);

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  bool ProducaoPorLocal();
  int LocalProducaoUsuario();
  void ConfiguraLinha();
  bool VerificaSituacaoOP();
  void DesativaEntradaProducao(double idTabelaPcp);
  bool DataValida();
  void MostraSemLocalProducao();
  void Q_LinhaAfterScroll();
  void Q_PesagemDesossaAfterOpen();
  void Q_PesagemDesossaAfterScroll();
  void Q_Parametro_BalancaAfterOpen();
  void AbreParametroBalanca(const QVariant& empresa);
  void PreencheLinhas();
  void PreencheProcessos();
  void SelecionaOrdem(const class QModelIndex& indice);

  TF_ControleParadaProducao* F_ControleParadaProducao;
  bool mostrado_ = false;
  bool linhaDeGrupo_ = false;
};

// The newest production entry list.
extern TF_PesagemDesossa* F_PesagemDesossa;

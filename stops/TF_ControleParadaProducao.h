#pragma once
// Production stop control of a workstation: the list drives it; a stop is a
// row of TERVA_PCP.CONTROLE_PARADA_PRODUCAO with no end time while the red
// screen is shown. Every statement of a stop runs on a connection of its
// own and commits there, so a stop never joins (nor vanishes with) a
// transaction of the weighing screen.
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "framework/TF_Single_Form5.h"
#include "host/ConexaoPropria.h"
#include "stops/ControleParada.h"

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

enum class TPrograma { EntradaProducao, SaidaProducao };

class TCF_ControleParadaProducao : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_ControleParadaProducao(QWidget* parent = nullptr);

  QLabel* pnlTitulo;
  QFrame* pnlDadosEstacao;
  QLabel* lblOperador;
  QLabel* lblEstacaoTrabalho;
  QLabel* lblLinhaProducao;
  QWidget* DBCtrlGrid1;  // category tiles, one column
  QFrame* Panel4;
  QLabel* lblDataHoraInicio;
  QLabel* lblCronometro;
  QWidget* DBCtrlGrid2;  // reason tiles of the chosen category, three columns
  QFrame* pnlToolBar;
  QPushButton* B_Logoff;
  QPushButton* SpeedButton1;
  QTimer* TimerOcioso;
  QTimer* cronoTimer;

  static const QString Q_Parametros;
  static const QString Q_ControleParadaProducao;
  static const QString Q_PesquisaOPAtivaEntradaProducao;
  static const QString Q_InsereParada;
  static const QString Q_AssumeParada;
  static const QString Q_EncerraParada;
  static const QString Q_CategoriaParada;
  static const QString Q_CategoriaParadaMotivo;
  static const QString Q_AgoraServidor;

 protected:
  QVBoxLayout* layoutCategorias_;
  QGridLayout* layoutMotivos_;
};

class TF_ControleParadaProducao : public TCF_ControleParadaProducao {
  Q_OBJECT
 public:
  explicit TF_ControleParadaProducao(QWidget* parent = nullptr);
  ~TF_ControleParadaProducao() override;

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

  const TControleParada& Controle() const { return controle_; }
  // The id of the stop on screen (0: none).
  double IdParada() const { return idParada_; }
  // Replaces the company's idle time (a commissioning or test setting).
  void DefineIntervaloOcioso(qint64 ms);
  // Ends the application after "&Logoff"; by default this process only.
  std::function<void()> EncerraAplicacao;

  void lblDescricaoCategoriaParadaClick(double idCategoria);
  void lblDescricaoMotivoClick(double idMotivo);
  void B_LogoffClick();

  // Leaving the stop screen goes through the stop's rules (FormCloseQuery).
  void done(int resultado) override;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  bool IniciaParadaEntrada(bool avisaSemOrdem);
  void TimerOciosoTimer();
  void cronoTimerTimer();
  void RegistraAtividade();
  void ReiniciaTimerOcioso();
  void MostraParada();
  // Runs `acao` once no transaction is open on the shared connection.
  void QuandoSemTransacao(std::function<void()> acao);
  void Aviso(const QString& texto);
  void CarregaDadosParada();
  void CarregaCategorias();
  void CarregaMotivos(double idCategoria);
  void PintaEscolhas();
  QDateTime AgoraServidor();
  QSqlDatabase Banco() { return conexao_.Conexao(); }

  TConexaoPropria conexao_;
  TControleParada controle_;
  QElapsedTimer relogio_;
  QElapsedTimer decorrido_;
  qint64 segundosAoMostrar_ = 0;
  double idParada_ = 0;
  bool observando_ = false;
  bool encerrando_ = false;
  QList<QPushButton*> categorias_;
  QList<QPushButton*> motivos_;
};

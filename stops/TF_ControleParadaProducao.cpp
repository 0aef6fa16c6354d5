#include "stops/TF_ControleParadaProducao.h"

#include <QLabel>
#include <QVBoxLayout>

#include "framework/ServicoDialogos.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "platform/TDateTime.h"

const QString TCF_ControleParadaProducao::Q_PesquisaOPAtivaEntradaProducao = QStringLiteral(
    R"(SELECT OP.CODIGO_EMPRESA, T.ID_LINHA_PRODUCAO, T.ID_TABELA_PCP, L.DESCRICAO DESCRICAO_LINHA_PRODUCAO
  FROM TERVA_PEC.PESAGEM_DESOSSA PD
  JOIN TERVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
  JOIN TERVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP
  JOIN TERVA_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
 WHERE PD.NOME_TERMINAL = CAST(:NOME_TERMINAL AS varchar)
   AND ((CAST(:ID_TABELA_PCP AS numeric) = 0 AND date_trunc('day', PD.DATA_MOVIMENTO) = date_trunc('day', localtimestamp))
        OR T.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric))
   AND T.DATA_ENCERRAMENTO IS NULL
   AND T.ID_LINHA_PRODUCAO = CAST(:ID_LINHA_PRODUCAO AS numeric)
 ORDER BY PD.DATA_MOVIMENTO DESC)");

const QString TCF_ControleParadaProducao::Q_InsereParada = QStringLiteral(
    R"(INSERT INTO TERVA_PCP.CONTROLE_PARADA_PRODUCAO
       (ID_CONTROLE_PARADA_PRODUCAO, ID_LINHA_PRODUCAO, ID_TABELA_PCP, ESTACAO_TRABALHO, DATA_HORA_INICIO, OPERADOR,
        ORIGEM_PARADA)
VALUES (:ID_CONTROLE_PARADA_PRODUCAO, :ID_LINHA_PRODUCAO, :ID_TABELA_PCP, :ESTACAO_TRABALHO, :DATA_HORA_INICIO,
        :OPERADOR, :ORIGEM_PARADA))");

TCF_ControleParadaProducao::TCF_ControleParadaProducao(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ControleParadaProducao"));
  setWindowTitle(QStringLiteral("Controle Parada Produção"));
  setStyleSheet(QStringLiteral("#F_ControleParadaProducao { background: #EC0000; }"));
  auto* layout = new QVBoxLayout(Corpo());
  pnlTitulo = new QLabel(QStringLiteral("Estação de Trabalho Parada"), Corpo());
  pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
  pnlTitulo->setAlignment(Qt::AlignCenter);
  pnlTitulo->setStyleSheet(QStringLiteral("background: #8C0000; color: white; font: bold 28pt;"));
  lblCronometro = new QLabel(QStringLiteral("00:00:00"), Corpo());
  lblCronometro->setObjectName(QStringLiteral("lblCronometro"));
  lblCronometro->setAlignment(Qt::AlignCenter);
  lblCronometro->setStyleSheet(QStringLiteral("color: white; font: bold 24pt;"));
  layout->addWidget(pnlTitulo);
  layout->addWidget(lblCronometro);
  layout->addStretch();
}

TF_ControleParadaProducao::TF_ControleParadaProducao(QWidget* parent) : TCF_ControleParadaProducao(parent) {}

void TF_ControleParadaProducao::gerenciarParada(TPrograma programa, double linha) {
  nomeTerminal = NomeTerminal().trimmed();
  programaAtivo = programa;
  vIdLinhaProducaoAtiva = linha;
}

void TF_ControleParadaProducao::atualizaLinhaProducao(double linha) { vIdLinhaProducaoAtiva = linha; }

void TF_ControleParadaProducao::setIdTabelaPCP(double idTabelaPcp) { vIdTabelaPCP = idTabelaPcp; }

void TF_ControleParadaProducao::ativaParadaProducao() {
  dataInicial = platform::DeTDateTime(DataHoraServidor());
  IniciaParadaEntrada(true);
}

bool TF_ControleParadaProducao::IniciaParadaEntrada(bool avisaSemOrdem) {
  if (nomeTerminal.isEmpty()) nomeTerminal = NomeTerminal().trimmed();
  QVariant linha, tabela;
  {
    TQuery ativa(Q_PesquisaOPAtivaEntradaProducao);
    ativa.Bind(QStringLiteral("NOME_TERMINAL"), nomeTerminal)
        .Bind(QStringLiteral("ID_LINHA_PRODUCAO"), vIdLinhaProducaoAtiva)
        .Bind(QStringLiteral("ID_TABELA_PCP"), vIdTabelaPCP);
    if (ativa.Open()) {
      linha = ativa.Value(QStringLiteral("ID_LINHA_PRODUCAO"));
      tabela = ativa.Value(QStringLiteral("ID_TABELA_PCP"));
    }
  }
  if (tabela.isNull()) {
    if (avisaSemOrdem)
      MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                      QStringLiteral("ATENÇÃO! Não existe Ordem de Produção Ativa."));
    return false;
  }
  try {
    TTransacao transacao;
    TQuery(Q_InsereParada)
        .Bind(QStringLiteral("ID_CONTROLE_PARADA_PRODUCAO"),
              ProximaSequencia(QStringLiteral("TERVA_PCP.SQ_CONTROLE_PARADA_PRODUCAO")))
        .Bind(QStringLiteral("ID_LINHA_PRODUCAO"), linha)
        .Bind(QStringLiteral("ID_TABELA_PCP"), tabela)
        .Bind(QStringLiteral("ESTACAO_TRABALHO"), nomeTerminal)
        .Bind(QStringLiteral("DATA_HORA_INICIO"), dataInicial)
        .Bind(QStringLiteral("OPERADOR"), RetornaUsuario())
        .Bind(QStringLiteral("ORIGEM_PARADA"), programaAtivo == TPrograma::EntradaProducao ? 0 : 1)
        .Exec();
    transacao.Commit();
  } catch (const ETerva& e) {
    qWarning("Parada não gravada: %s", e.what());
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("Erro na inserção da Parada!"));
    return false;
  }
  ExecutaDialogo(*this);
  return true;
}

// The confirmation of a weighing (F5): the PRT1 request, the gate checks, the
// weight rules, the recording with its labels, and the reset of the cycle.
// The rules are TConfirmacaoPesagem's and the recording TGravacaoPesagem's;
// this file gathers the screen's state for them and shows what comes back.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TF_MensagensPesagemDesossa.h"
#include "framework/TNumEdit.h"
#include "host/U_TERVA.h"
#include "labels/EtiquetaPesagem.h"
#include "labels/SaidaImpressora.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/GravacaoPesagem.h"
#include "station/RequisitosDestino.h"
#include "station/TF_PesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

namespace {

// The operator activity the production-stop control counts (WM_USER + 1).
const QEvent::Type kAtividadeOperador = QEvent::Type(QEvent::User + 1);

// The wait of a PRT1 scale after each confirmation before F5 may ask again.
constexpr int kEsperaPrt1Ms = 3000;

// The station's label printer: the port file of the station's folder.
QString PortaImpressoraEstacao() { return arquivos_porta::LePortaImpressoraIni(QStringLiteral("TSPRN")); }

}  // namespace

// The box labels of a confirmation, printed inside its transaction: by the
// destination's layout and by the line's. A port failure raises, so the
// weighing rolls back; a layout refused is the operator's message only.
struct TEtiquetasConfirmacao : TSaidaEtiqueta {
  std::optional<TDadosEtiquetaDestino> destino;
  std::optional<TDadosEtiquetaLinha> linha;
  QString porta;
  QByteArray impresso;
  bool recusada = false;

  void Imprime(const TPesagemConfirmada&, const QList<TPecaGravada>&, QSqlDatabase&) override {
    impresso.clear();
    if (destino && ImprimirEtiquetaLayoutDestino(*destino, porta, &impresso) == TResultadoEtiqueta::Recusada)
      recusada = true;
    if (linha && ImprimirEtiquetaLayoutLinha(*linha, porta, &impresso) == TResultadoEtiqueta::Recusada)
      recusada = true;
  }
};

void TF_PesagemDesossaDetalhe::B_ConfirmaClick(QObject* sender) {
  // Frames keep arriving while a confirmation shows its messages: a second
  // one must not start inside the first.
  if (confirmando_) return;
  const QScopedValueRollback umaDeCadaVez(confirmando_, true);
  if (utilizaControleParadas_) QCoreApplication::postEvent(this, new QEvent(kAtividadeOperador));
  const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
  if (prix && (sender == nullptr || sender != balancaAtual_)) {
    if (!ciclo.captura.Pesando) {
      TocarSom(1);
      MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("É Necessário abrir a pesagem! "));
      return;
    }
    if (ciclo.SolicitaPrt1() && balancaAtual_) balancaAtual_->Solicita(char(parametroPeriferico.ComandoLeituraPrix));
    return;
  }
  if (prix) lblAguardandoPesagem->hide();
  if (RecusaLeituraVelha()) return;
  v_erro = false;
  Confirma();
  PassosFinais();
}

// ---- Gate checks ------------------------------------------------------------------

TEntradaPortao TF_PesagemDesossaDetalhe::EntradaPortao() const {
  TEntradaPortao e;
  e.modo = Modo();
  e.codigoProduto = Edit3->text();
  e.idTabelaPcp = Ordem("ID_TABELA_PCP");
  // The label reading keeps no label on this screen yet: an open label
  // panel is an unread label.
  e.painelEtiquetaVisivel = !Panel_Etiqueta->isHidden();
  e.etiquetaAceitaFoco = true;
  e.leitorTecladoAtivo = leitor_usb;
  const TDataSet& parametros = *Q_Parametros;
  e.utilizaQuebraFrioDesossa =
      parametros.TemRegistro() ? parametros.Valor(QStringLiteral("UTILIZA_QUEBRA_FRIO_DESOSSA")).toInt() : 0;
  e.confirmaHabilitado = confirmaHabilitado_;
  return e;
}

bool TF_PesagemDesossaDetalhe::RecusaConfirmacao(const std::optional<TRecusaConfirmacao>& recusa) {
  if (!recusa) return false;
  v_erro = true;
  if (recusa->silenciosa) return true;
  if (recusa->formulario) {
    MostraFormularioRecusa(recusa->mensagem, recusa->tamanhoFonte);
    return true;
  }
  ExibeMensagem(recusa->mensagem, recusa->tamanhoFonte);  // the message sounds the error itself
  return true;
}

bool TF_PesagemDesossaDetalhe::PassaPortao() {
  TConfirmacaoPesagem regras;
  const QString produto = Edit3->text().trimmed();
  if (RecusaConfirmacao(regras.ValidaProdutoRecepcao(produto, Ordem("ID_ORDEM_PRODUCAO"), Ordem("ID_TABELA_PCP"))))
    return false;
  PermiteGravar = true;
  TEntradaFamilia familia;
  familia.codigoProduto = produto;
  familia.versaoControleEstoque = versaoControleEstoque;
  familia.utilizaRendimento = utiliza_rendimento;
  familia.idFamilia = Ordem("ID_FAMILIA");
  familia.descFamilia = Ordem("DESC_FAMILIA").toString();
  familia.idTabelaPcp = Ordem("ID_TABELA_PCP");
  if (RecusaConfirmacao(regras.ValidaProdutoFamilia(familia))) return false;
  if (RecusaConfirmacao(regras.Portao(EntradaPortao()))) return false;
  if (!ModoLeitor()) return true;

  TCarcacaLida carcaca;
  carcaca.idOrdemProducao = Ordem("ID_ORDEM_PRODUCAO").toDouble();
  carcaca.operacao = Ordem("OPERACAO").toString();
  carcaca.formaMovimentacaoProduto = vFormaMovimentacao;
  if (!Ordem("DATA_ABATE").isNull()) carcaca.dataAbateOrdem = Ordem("DATA_ABATE").toDate();
  carcaca.habilitadoUE = habilitadoUE;
  const TVereditoDestino destino = TRequisitosDestino().Valida(carcaca);
  if (!destino.aceito) {
    v_erro = true;
    if (destino.somErro) TocarSom(1);
    ExibeMensagem(destino.mensagem, destino.tamanhoFonte);
    return false;
  }
  TEntradaDataAbate dataAbate;
  if (!Ordem("DATA_ABATE").isNull()) dataAbate.dataAbateOrdem = Ordem("DATA_ABATE").toDate();
  return !RecusaConfirmacao(regras.ValidaDataAbate(dataAbate));
}

// ---- Weight, count and limits -------------------------------------------------------

TEntradaPeso TF_PesagemDesossaDetalhe::EntradaPeso() const {
  TEntradaPeso e;
  e.modo = Modo();
  e.gancheira = tarasPesagem.cbGancheira;
  e.spinGancheira = tarasPesagem.SpinGancheira;
  e.painelQtdManualVisivel = !pnlQtdManual->isHidden();
  e.qtdManual = nEdtQtdManual->Value();
  e.pesagemManual = ciclo.chaves.PesagemManual;
  e.pesoGravar = ciclo.captura.Peso_Gravar;
  e.pesoDigitado = Edit2->Value();
  return e;
}

// The weighing message form, without its release button: a refusal the
// operator closes, logged when refused with "Cancela&r".
void TF_PesagemDesossaDetalhe::MostraFormularioRecusa(const QString& texto, int tamanhoFonte) {
  TF_MensagensPesagemDesossa formulario(this);
  formulario.Label1->setText(texto);
  QFont fonte = formulario.Label1->font();
  fonte.setPointSize(tamanhoFonte);
  formulario.Label1->setFont(fonte);
  formulario.B_Continuar->hide();
  TocarSom(1);
  ExecutaDialogo(formulario);
  if (formulario.RegistraLog) {
    TLogPesagem log;
    const TDataSet& grade = totais.Q_Principal();
    log.idPesagemDesossa = grade.TemRegistro() ? grade.Valor(QStringLiteral("ID_PESAGEM_DESOSSA")) : QVariant();
    log.usuario = Usuario_conectado;
    log.descricao = Mensagem;
    log.idOrdemProducao = Ordem("ID_ORDEM_PRODUCAO");
    TConfirmacaoPesagem().GravaLog(log);
  }
  PermiteGravar = !formulario.Cancelou;
}

// The lot of a yield-controlled row: typed and known.
bool TF_PesagemDesossaDetalhe::RecusaLote() {
  if (utiliza_rendimento != 1 || Ordem("ORIGEM").toString() == QLatin1String("T")) return false;
  const bool vazio = Edit4->text().trimmed().isEmpty();
  if (!vazio && id_parametro_lote != 0) return false;
  FechaPesagem();
  Edit4->setFocus();
  RecusaConfirmacao(TRecusaConfirmacao{
      vazio ? QStringLiteral("É necessário informar o Lote!!!")
            : QStringLiteral("Lote Inexistente ou não permitido para o usuário ou Espécie de Gado. Checar Cadastro de "
                             "Lote!!!"),
      vazio ? 20 : 12, true});
  return true;
}

void TF_PesagemDesossaDetalhe::Confirma() {
  if (!PassaPortao()) return;

  Mensagem.clear();
  const TEntradaPeso entradaPeso = EntradaPeso();
  const int quantidade = TConfirmacaoPesagem::Quantidade(entradaPeso);
  const double pesoGravar = TConfirmacaoPesagem::PesoAGravar(entradaPeso);
  TEntradaRestantes restantes;
  restantes.qtdeRestanteProduto = totais.Totais().PRODUTO.QTDE_RESTANTE;
  restantes.restantes = totais.Totais().RESTANTES;
  restantes.origem = Ordem("ORIGEM").toString();
  restantes.quantidade = quantidade;
  restantes.exigeProdutoMateriaPrimaOp = exigeMateriaPrimaOP;
  restantes.versaoControleEstoque = versaoControleEstoque;
  if (RecusaConfirmacao(TConfirmacaoPesagem::Restantes(restantes))) {
    ciclo.captura.Pesando = false;
    return;
  }

  const double pesoPorPeca = TConfirmacaoPesagem::PesoPorPeca(pesoGravar, quantidade);
  if (RecusaLote()) return;

  TConfirmacaoPesagem regras;
  const TDataSet& parametros = *Q_Parametros;
  const auto parametro = [&](const char* coluna) {
    return parametros.TemRegistro() ? parametros.Valor(QLatin1String(coluna)).toDouble() : 0.0;
  };
  const QString produto = Edit3->text().trimmed();
  const TLimitesPeso limites = regras.Limites(produto, parametro("LIMITE_PESO_MINIMO"), parametro("LIMITE_PESO_MAXIMO"));
  PesoMedioProduto = limites.padrao;
  PesoMinimo = limites.minimo;
  PesoMinimoBalanca = limites.minimo;
  const double idPesagem = ProximaSequencia(QStringLiteral("TERVA_PEC.SQ_PESAGEM_DESOSSA"));

  const auto recusaPeso = TConfirmacaoPesagem::AvaliaPeso(Modo(), quantidade, pesoPorPeca, limites);
  if (recusaPeso) {
    FechaPesagem();
    Mensagem = TConfirmacaoPesagem::Mensagem(idPesagem, numero_carcaca, pesoPorPeca, true);
    RecusaConfirmacao(recusaPeso);
  }

  const bool repetida = !ciclo.captura.Nova_Pesagem && !ciclo.chaves.PesagemManual;
  if (repetida || !PermiteGravar || pesoPorPeca <= 0) {
    ReiniciaCiclo();
    return;
  }

  ciclo.captura.Nova_Pesagem = false;
  HabilitaConfirma(ciclo.chaves.PesagemManual || parametroPeriferico.protocoloBalancaPrix == 1);
  Grava(idPesagem, pesoGravar, quantidade, regras.SequencialProduto(produto));
}

// ---- Recording ----------------------------------------------------------------------

TPesagemConfirmada TF_PesagemDesossaDetalhe::MontaPesagem(double idPesagem, double pesoGravar, int quantidade,
                                                         double sequencialProduto) const {
  TPesagemConfirmada p;
  p.formaEntrada = LetraModo(Modo());
  p.idOrdemProducao = Ordem("ID_ORDEM_PRODUCAO").toDouble();
  p.sequencialProduto = sequencialProduto;
  p.pesoGravar = pesoGravar;
  p.quantidade = quantidade;
  p.idPesagemDesossa = idPesagem;
  p.taraGancheira = tarasPesagem.edtTaraGancheira;
  p.taraCarretilha = tarasPesagem.NumEdit1;
  p.taraBalancim = tarasPesagem.edtTaraBalancim;
  p.taraGancheiraProduto = tara_gancheira_produto;
  p.taraCarretilhaProduto = tara_carretilha_produto;
  p.taraExibida = -tarasPesagem.TaraTotal();
  p.idEnderecoAlmoxarifado = Linha_("ID_ENDERECO_ALMOXARIFADO").toDouble();
  p.idLinhaProducao = Linha_("ID_LINHA_PRODUCAO").toDouble();
  p.idLocalProducao = Lista().UsandoLocalProducao ? Lista().LocalProducao : 0;
  p.idParametroLote = id_parametro_lote;
  // The classification chosen goes with the weighing while its panel is in use.
  p.especieVisivel = Ordem("ORIGEM").toString() != QLatin1String("I");
  p.idEspecieGado = DBLookupComboBox1->currentData().toDouble();
  p.idTipificacaoGado = DBLookupComboBox2->currentData().toDouble();
  p.idQualidadeCarcaca = DBLookupComboBox3->currentData().toDouble();
  // The container goes with the weighing only while its panel is in use.
  if (tarasPesagem.paineis.pnlRecipienteIndustrial)
    if (const std::optional<TRecipienteEscolhido> recipiente = RecipienteEscolhido()) {
      p.idRecipienteIndustrial = recipiente->id;
      p.pesoRecipiente = recipiente->peso;
    }
  p.qtdeVara = tarasPesagem.edtVaras;
  p.taraTotalVara = tarasPesagem.vTaraTotalVara;
  p.nomeTerminal = nomeTerminal;
  p.usuario = Usuario_conectado;
  p.dataDesossa = Lista().AdrockDateTimeEdit1->date();
  return p;
}

void TF_PesagemDesossaDetalhe::PreparaEtiquetas(TEtiquetasConfirmacao& saida) const {
  saida.porta = PortaImpressoraEstacao();
  const QVariant ordem = Ordem("ID_ORDEM_PRODUCAO");
  const TConfirmacaoPesagem::TEtiquetaDestino destino = TConfirmacaoPesagem().EtiquetaDestino(ordem);
  if (destino.imprime) {
    TDadosEtiquetaDestino d;
    d.layout = destino.layout;
    d.ativo = destino.ativo;
    d.dataProducao = Lista().AdrockDateTimeEdit1->date().startOfDay();
    if (!Ordem("DATA_ABATE").isNull()) d.dataAbate = Ordem("DATA_ABATE").toDate().startOfDay();
    saida.destino = d;
  }
  if (Linha_("LOCALIZA_OP_SAID_PROD_CODBARRA").toInt() == 1) {
    TDadosEtiquetaLinha l;
    l.idLayout = Linha_("ID_LAYOUT_ETQ_ENTRADA_DESOSSA");
    l.etiquetaAtiva = Linha_("ETIQUETA_ATIVA");
    l.descricaoEtiqueta = Linha_("DESCRICAO_ETIQUETA").toString();
    l.idOrdemProducao = ordem;
    saida.linha = l;
  }
}

void TF_PesagemDesossaDetalhe::Grava(double idPesagem, double pesoGravar, int quantidade, double sequencialProduto) {
  TEtiquetasConfirmacao saida;
  PreparaEtiquetas(saida);
  const TResultadoGravacao resultado =
      TGravacaoPesagem(saida).Grava(MontaPesagem(idPesagem, pesoGravar, quantidade, sequencialProduto));
  if (resultado.Falhou()) {
    // Nothing stays of it: the piece on the scale is still to be recorded.
    ciclo.captura.Nova_Pesagem = true;
    v_erro = true;
    TocarSom(1);
    MensagemSistema(QMessageBox::Critical, kTituloErroConfirmacao, resultado.erro);
  } else if (resultado.recusa) {
    v_erro = true;
    ExibeMensagem(resultado.recusa->mensagem, resultado.recusa->tamanhoFonte);
    if (resultado.recusa->foco == QLatin1String("TaraGancheira")) edtTaraGancheira->setFocus();
    if (resultado.recusa->foco == QLatin1String("TaraCarretilha")) NumEdit1->setFocus();
  }
  if (saida.recusada) v_erro = true;
  const bool gravou = !resultado.Falhou() && !resultado.pecas.isEmpty();
  if (gravou) {
    AtualizaNumeroCarcaca();  // the number the reset shows next
    MostraConfirmacao(saida.impresso);
  }
  PassosDeFechamento();
  if (gravou) {
    emit PesagemConfirmada(pesoGravar);
    ReiniciaCiclo();
  }
}

void TF_PesagemDesossaDetalhe::MostraConfirmacao(const QByteArray& etiqueta) {
  Label28->show();
  pnlMensagem->hide();
  Timer1->start();
  if (etiqueta.isEmpty()) return;
  ultimaEtiqueta_ = etiqueta;
  MostraUltimaEtiqueta(etiqueta);
}

// After every confirmation that reached the recording.
void TF_PesagemDesossaDetalhe::PassosDeFechamento() {
  LimpaDados();
  AtualizaGrids();
  TestaNumeracaoPecas();
  if (parametroPeriferico.protocoloBalancaPrix == 1 && !v_erro) AguardaPrt1();
}

// Nothing more to record for this piece: the next one starts.
void TF_PesagemDesossaDetalhe::ReiniciaCiclo() {
  AtualizaNumeroCarcaca();
  TocarSom(0);
  ciclo.captura.Peso_Gravar = 0;
  if (forma_ == feManual || forma_ == feLeitor) {
    Edit2->setFocus();
    HabilitaConfirma(true);
    ciclo.captura.Nova_Pesagem = true;
  } else if (forma_ == feLeitorBalanca) {
    FechaPesagem();
    HabilitaF1(false);
  }
}

// A PRT1 scale waits before F5 may ask it again. The wait runs in the event
// loop: the screen keeps painting and the scale keeps reading meanwhile.
void TF_PesagemDesossaDetalhe::AguardaPrt1() {
  HabilitaConfirma(false);
  DisparaProtegido(kEsperaPrt1Ms, this, [this] {
    HabilitaConfirma(true);
    ciclo.captura.Pesando = true;
    lblAguardandoPesagem->show();
  });
}

void TF_PesagemDesossaDetalhe::PassosFinais() {
  if (parametroPeriferico.protocoloBalancaPrix == 1 && (v_erro || erroUSB)) AguardaPrt1();
  if (ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L")) erroUSB = v_erro;
}

void TF_PesagemDesossaDetalhe::Timer1Timer() {
  Label28->hide();
  Timer1->stop();
}

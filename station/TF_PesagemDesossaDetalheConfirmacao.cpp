// The confirmation of a weighing (F5): the PRT1 request, then the snapshot of
// what the screen holds for TConfirmacaoPesagem, which runs the whole
// sequence, and the painting of what comes back. Nothing here decides.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TF_MensagensPesagemDesossa.h"
#include "framework/TNumEdit.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/EstadoDispositivos.h"
#include "station/TF_PesagemDesossaDetalhe.h"

namespace {

// The operator activity the production-stop control counts (WM_USER + 1).
const QEvent::Type kAtividadeOperador = QEvent::Type(QEvent::User + 1);

// The wait of a PRT1 scale after each confirmation before F5 may ask again.
constexpr int kEsperaPrt1Ms = 3000;

// The station's label printer: the port file of the station's folder.

}  // namespace

void TF_PesagemDesossaDetalhe::B_ConfirmaClick() {
  if (parametroPeriferico.protocoloBalancaPrix != 1) {
    ConfirmaPesagem();
    return;
  }
  // A PRT1 scale is asked for its weight; its answer confirms (ConfirmaPesagem).
  if (contexto_.utilizaControleParadas) QCoreApplication::postEvent(this, new QEvent(kAtividadeOperador));
  if (!ciclo.captura.Pesando) {
    TocarSom(1);
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("É Necessário abrir a pesagem! "));
    return;
  }
  if (ciclo.SolicitaPrt1() && balancaAtual_) balancaAtual_->Solicita(char(parametroPeriferico.ComandoLeituraPrix));
}

void TF_PesagemDesossaDetalhe::ConfirmaPesagem() {
  // Frames keep arriving while a confirmation shows its messages: a second
  // one must not start inside the first.
  if (confirmando_) return;
  const QScopedValueRollback umaDeCadaVez(confirmando_, true);
  if (contexto_.utilizaControleParadas) QCoreApplication::postEvent(this, new QEvent(kAtividadeOperador));
  if (parametroPeriferico.protocoloBalancaPrix == 1) lblAguardandoPesagem->hide();
  if (RecusaLeituraVelha()) return;
  v_erro = false;
  if (vLendoPalletTendal || vLendoPalletAgrupadoPorLote) {
    if (vLendoPalletTendal) gravarPesagemPalletTendal(Edit6->text(), ciclo.captura.Peso_Gravar);
    else gravarPesagemPalletAgrupadoPorLote(Edit6->text(), ciclo.captura.Peso_Gravar);
    PassosFinais();
    return;
  }
  TConfirmacaoPesagem unidade = UnidadeConfirmacao();
  const TInstantaneoConfirmacao instantaneo = Instantaneo();
  Pinta(unidade.Confirma(instantaneo), instantaneo);
  PassosFinais();
}

TConfirmacaoPesagem TF_PesagemDesossaDetalhe::UnidadeConfirmacao() {
  TConfirmacaoPesagem unidade(DataBase());
  // The unit decides the reading's age again itself, so no way into it
  // records a weight the scale stopped vouching for.
  unidade.DefineValidadeLeitura([this](const TInstantaneoConfirmacao& e) -> std::optional<TRecusaConfirmacao> {
    if (!e.leituraEm || ciclo.PesoFresco(TConexaoBalanca::Relogio())) return std::nullopt;
    return TRecusaConfirmacao{MotivoPesoVelho(ciclo.Estado(TConexaoBalanca::Relogio())), 20};
  });
  return unidade;
}

// ---- The snapshot ---------------------------------------------------------------

TInstantaneoConfirmacao TF_PesagemDesossaDetalhe::Instantaneo() const {
  TInstantaneoConfirmacao e;
  const TModoEntrada modo = Modo();
  const QString produto = Edit3->text().trimmed();
  const auto parametro = [this](const char* coluna) {
    return Q_Parametros->TemRegistro() ? Q_Parametros->Valor(QLatin1String(coluna)) : QVariant(0);
  };
  e.idOrdemProducao = Ordem("ID_ORDEM_PRODUCAO");
  e.idTabelaPcp = Ordem("ID_TABELA_PCP");
  e.codigoProduto = produto;

  e.portao.modo = modo;
  e.portao.codigoProduto = Edit3->text();
  e.portao.idTabelaPcp = e.idTabelaPcp;
  // The label reading keeps no label on this screen yet: an open label
  // panel is an unread label.
  e.portao.painelEtiquetaVisivel = !Panel_Etiqueta->isHidden();
  e.portao.etiquetaAceitaFoco = true;
  e.portao.leitorTecladoAtivo = leitor_usb;
  e.portao.utilizaQuebraFrioDesossa = parametro("UTILIZA_QUEBRA_FRIO_DESOSSA").toInt();
  e.portao.confirmaHabilitado = confirmaHabilitado_;

  e.familia.codigoProduto = produto;
  e.familia.versaoControleEstoque = versaoControleEstoque;
  e.familia.utilizaRendimento = utiliza_rendimento;
  e.familia.idFamilia = Ordem("ID_FAMILIA");
  e.familia.descFamilia = Ordem("DESC_FAMILIA").toString();
  e.familia.idTabelaPcp = e.idTabelaPcp;

  std::optional<QDate> dataAbateOrdem;
  if (!Ordem("DATA_ABATE").isNull()) dataAbateOrdem = Ordem("DATA_ABATE").toDate();
  e.carcaca.idOrdemProducao = e.idOrdemProducao.toDouble();
  e.carcaca.operacao = Ordem("OPERACAO").toString();
  e.carcaca.formaMovimentacaoProduto = vFormaMovimentacao;
  e.carcaca.dataAbateOrdem = dataAbateOrdem;
  e.carcaca.habilitadoUE = habilitadoUE;
  e.dataAbate.dataAbateOrdem = dataAbateOrdem;
  e.dataAbate.dataAbateMercadoDestino = parametro("DATA_ABATE_MERCADO_DESTINO").toInt();
  e.dataAbate.idOrdemProducao = e.idOrdemProducao.toDouble();

  e.peso.modo = modo;
  e.peso.gancheira = tarasPesagem.cbGancheira;
  e.peso.spinGancheira = tarasPesagem.SpinGancheira;
  e.peso.painelQtdManualVisivel = !pnlQtdManual->isHidden();
  e.peso.qtdManual = nEdtQtdManual->Value();
  e.peso.pesagemManual = ciclo.chaves.PesagemManual;
  e.peso.pesoGravar = ciclo.captura.Peso_Gravar;
  e.peso.pesoDigitado = Edit2->Value();
  const bool digitado = modo == TModoEntrada::Manual || modo == TModoEntrada::Leitor || e.peso.pesagemManual;
  if (!digitado) e.leituraEm = ultimaLeituraEm_;
  e.novaPesagem = ciclo.captura.Nova_Pesagem;

  e.restantes.origem = Ordem("ORIGEM").toString();
  e.restantes.exigeProdutoMateriaPrimaOp = exigeMateriaPrimaOP;
  e.restantes.versaoControleEstoque = versaoControleEstoque;
  e.totais = EntradaTotais();

  e.lote.utilizaRendimento = utiliza_rendimento;
  e.lote.origem = e.restantes.origem;
  e.lote.numeroLote = Edit4->text();
  e.lote.idParametroLote = id_parametro_lote;
  e.lote.idEspecieGado = DBLookupComboBox1->currentData();
  e.lote.usuario = Usuario_conectado;
  e.lote.codigoEmpresa = Empresa();
  e.lote.idFamilia = e.familia.idFamilia;

  e.rendimento.utilizaRendimento = utiliza_rendimento;
  e.rendimento.idFamilia = e.familia.idFamilia;
  e.rendimento.descFamilia = e.familia.descFamilia;
  e.rendimento.operacao = e.carcaca.operacao;
  e.rendimento.formaMovimentacaoProduto = vFormaMovimentacao;

  e.limitePesoMinimo = parametro("LIMITE_PESO_MINIMO");
  e.limitePesoMaximo = parametro("LIMITE_PESO_MAXIMO");
  e.numeroCarcaca = numero_carcaca;
  e.pesagem = PesagemDaTela();

  e.etiquetaDestino.dataProducao = contexto_.dataDesossa.startOfDay();
  if (dataAbateOrdem) e.etiquetaDestino.dataAbate = dataAbateOrdem->startOfDay();
  if (contexto_.linha.localizaOpSaidProdCodbarra == 1)
    e.etiquetaLinha = TDadosEtiquetaLinha{contexto_.linha.idLayoutEtqEntradaDesossa, contexto_.linha.etiquetaAtiva,
                                          contexto_.linha.descricaoEtiqueta, e.idOrdemProducao};
  e.portaImpressora = PortaImpressora();
  PreencheEtiquetaLida(e);
  return e;
}

// What the recording takes from the screen besides the weight.
TPesagemConfirmada TF_PesagemDesossaDetalhe::PesagemDaTela() const {
  TPesagemConfirmada p;
  p.formaEntrada = LetraModo(Modo());
  p.taraGancheira = tarasPesagem.edtTaraGancheira;
  p.taraCarretilha = tarasPesagem.NumEdit1;
  p.taraBalancim = tarasPesagem.edtTaraBalancim;
  p.taraGancheiraProduto = tara_gancheira_produto;
  p.taraCarretilhaProduto = tara_carretilha_produto;
  p.taraExibida = -tarasPesagem.TaraTotal();
  // The address the operator chose (the line's own is only preselected).
  p.idEnderecoAlmoxarifado = DBLookupComboBox4->currentData().toDouble();
  p.idLinhaProducao = contexto_.linha.idLinhaProducao.toDouble();
  p.idLocalProducao = contexto_.localProducao;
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
  p.dataDesossa = contexto_.dataDesossa;
  return p;
}

// ---- Painting what came back ----------------------------------------------------

void TF_PesagemDesossaDetalhe::Pinta(const TResultadoConfirmacao& r, const TInstantaneoConfirmacao& e) {
  PesoMedioProduto = r.limites.padrao;
  PesoMinimo = r.limites.minimo;
  PesoMinimoBalanca = r.limites.minimo;
  if (!r.mensagemLog.isEmpty()) Mensagem = r.mensagemLog;
  if (r.desligaPesando) ciclo.captura.Pesando = false;
  if (r.fechaPesagem) FechaPesagem();
  if (r.foco == QLatin1String("Lote")) Edit4->setFocus();
  if (r.recusa) MostraRecusa(*r.recusa, e);
  if (!r.erro.isEmpty()) {
    // Nothing stays of it: the piece on the scale is still to be recorded.
    v_erro = true;
    if (r.erroImpressora) {
      // Read from the scale, not from a desk: large type, and what to check.
      ExibeMensagem(r.erro, 24);
    } else {
      TocarSom(1);
      MensagemSistema(QMessageBox::Critical, kTituloErroConfirmacao, r.erro);
    }
  }
  if (r.foco == QLatin1String("TaraGancheira")) edtTaraGancheira->setFocus();
  if (r.foco == QLatin1String("TaraCarretilha")) NumEdit1->setFocus();
  if (r.chegouAGravacao) {
    ciclo.captura.Nova_Pesagem = r.pecaPendente;
    HabilitaConfirma(ciclo.chaves.PesagemManual || parametroPeriferico.protocoloBalancaPrix == 1);
    if (r.Confirmada()) {
      AtualizaNumeroCarcaca();  // the number the reset shows next
      MostraConfirmacao(r.etiqueta);
      // The hook rack's quarters went with the weighing.
      LiberaLeituraEtiqueta();
    }
    PassosDeFechamento();
    if (r.Confirmada()) emit PesagemConfirmada(TConfirmacaoPesagem::PesoAGravar(e.peso));
  }
  if (r.reiniciaCiclo || r.Confirmada()) ReiniciaCiclo();
}

void TF_PesagemDesossaDetalhe::MostraRecusa(const TRecusaConfirmacao& recusa, const TInstantaneoConfirmacao& e) {
  v_erro = true;
  if (recusa.silenciosa) return;
  if (!recusa.formulario) {
    ExibeMensagem(recusa.mensagem, recusa.tamanhoFonte);  // the message sounds the error itself
    return;
  }
  // The weighing message form, without its release button: a refusal the
  // operator closes, logged when refused with "Cancela&r".
  TF_MensagensPesagemDesossa formulario(this);
  formulario.Label1->setText(recusa.mensagem);
  QFont fonte = formulario.Label1->font();
  fonte.setPointSize(recusa.tamanhoFonte);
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
    log.idOrdemProducao = e.idOrdemProducao;
    TConfirmacaoPesagem(DataBase()).GravaLog(log);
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
  // The label went with the piece: the field waits for the next one.
  Edit6->clear();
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
  if (ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
    erroUSB = v_erro;
    // A keyboard-type reader can only type into an enabled field that has
    // the focus: in "Leitor e Balança" nothing else would give it back.
    HabilitaEtiqueta(true);
    if (Edit6->isVisible()) Edit6->setFocus();
  }
}

void TF_PesagemDesossaDetalhe::Timer1Timer() {
  Label28->hide();
  Timer1->stop();
}

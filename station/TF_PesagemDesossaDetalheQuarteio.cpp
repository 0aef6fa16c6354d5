// Carcass-quarter labels at the weighing screen: the checks made while the
// code arrives and the quarter's processing decide in TProcessamentoQuarteio;
// the screen hands them what it holds and applies the verdict: a box label's
// verdict, a refusal, or a piece handed to the scale (alone, or one of a
// hook rack collected in the reading summary). Around them, the lookup of
// the raw material's order and the grouped-label search of btnOp.
#include <QCheckBox>
#include <QMessageBox>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TNumEdit.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "station/LocalizacaoMateriaPrima.h"
#include "station/TF_PesagemDesossaLeituraEtiqueta.h"

// Built afresh for each call: the reception check and the later processing of the same label each
// see the screen as it stands then, including an order or product the reception has just selected.
TEntradaQuarteio TF_PesagemDesossaDetalhe::EntradaQuarteio() const {
  TEntradaQuarteio q;
  q.etiqueta = EntradaValidacao();
  q.processoEtiqueta = ProcessoEtiqueta;
  // With the hook-rack box unticked the label counts as one piece, whatever number the spin box
  // still holds.
  q.pecasGancheira = cbGancheira->isChecked() ? SpinGancheira->value() : 1;
  if (F_LeituraEtiqueta) q.lidasGancheira = F_LeituraEtiqueta->resumo.Etiquetas();
  q.habilitadoUE = habilitadoUE;
  const QVariant ordem = cmbOrdemProducao->currentData();
  // With no order chosen the row is -1, and the order's product is left unset rather than read
  // from a row that does not exist.
  const int linha = ordem.isValid() ? LinhaComOrdem(*Q_OrdemProducao, ordem) : -1;
  if (linha >= 0)
    q.produtoOrdem = Q_OrdemProducao->ValorNaLinha(linha, Q_OrdemProducao->IndiceCampo(QStringLiteral("CODIGO_PRODUTO"))).toString();
  q.loteAbateEtiqueta = Ordem("LOTE_ABATE_ETIQUETA").toInt();
  q.dataDesossa = contexto_.dataDesossa;
  q.terminal = nomeTerminal;
  q.controlaProducaoTerminal = contexto_.controlaProducaoTerminal;
  return q;
}

// A false result makes DataPacketLeitorPacket stop before processarCodigoBarras; true lets the
// same code go on to processarEtiquetaQuarteio.
bool TF_PesagemDesossaDetalhe::RecepcaoQuarteio() {
  TProcessamentoQuarteio processamento(DataBase());
  const TRecepcaoQuarteio r = processamento.RecepcaoQuarteio(EntradaQuarteio());
  // The product is filled in before the refusal is looked at, so a refused label still shows which
  // product it named. Setting text from code moves no focus, hence the direct call to Edit3Exit.
  if (r.produto) {
    Edit3->setText(*r.produto);
    Edit3Exit();
  }
  if (r.recusa) {
    MostraRecusaEtiqueta(*r.recusa);
    // The origin refused: its own message, and the label field emptied.
    if (r.silencioso) {
      HabilitaEtiqueta(true);
      Edit6->clear();
    }
    return false;
  }
  // Kept on the screen because PreencheEtiquetaLida passes it to the recording later.
  id_tabela_pcp_tendal = r.idTabelaPcpTendal;
  if (r.idOrdemProducao && OrdemDaTabela(*r.idOrdemProducao)) {
    SelecionaOrdem(*r.idOrdemProducao);
    // The lot's product is written only once its order has been selected, so Edit3Exit runs with
    // that order in place.
    if (r.produtoOrdemLote) {
      Edit3->setText(*r.produtoOrdemLote);
      Edit3Exit();
    }
  }
  // Comes last because the lookup reads the product field, which the steps above may have changed.
  return LocalizaMateriaPrima(r.sequencialProduto);
}

// An order the label names is taken only within the production table the
// screen works on: the product field is checked against that table, and
// another table's order is another station's work.
bool TF_PesagemDesossaDetalhe::OrdemDaTabela(double idOrdemProducao) const {
  const int linha = LinhaComOrdem(*Q_OrdemProducao, idOrdemProducao);
  return linha >= 0 && Q_OrdemProducao->ValorNaLinha(linha, Q_OrdemProducao->IndiceCampo(QStringLiteral("ID_TABELA_PCP")))
                               .toDouble() == Ordem("ID_TABELA_PCP").toDouble();
}

// False means a refusal was shown and ReiniciaRecepcao has emptied the label code, so the caller
// must stop. Finding no order and no product is not a refusal: the screen stays as it is and the
// result is true.
bool TF_PesagemDesossaDetalhe::LocalizaMateriaPrima(double sequencialProduto) {
  TEntradaMateriaPrima m;
  m.localizaMateriaPrimaDesossa = contexto_.localizaMateriaPrimaDesossa;
  m.reclasProdutosEntrDesossa = contexto_.reclasProdutosEntrDesossa;
  m.idLinhaProducao = contexto_.linha.idLinhaProducao.toDouble();
  m.dataDesossa = contexto_.dataDesossa;
  m.sequencialProduto = sequencialProduto;
  m.validandoPallet = ValidandoPallet;
  m.erroUSB = erroUSB;
  m.codigoProduto = Edit3->text();
  const TMateriaPrimaLocalizada r = TLocalizacaoMateriaPrima(DataBase()).localizarMateriaPrima(m);
  if (r.recusa) {
    ExibeMensagem(*r.recusa, 20);
    ReiniciaRecepcao();
    return false;
  }
  // An order outside the screen's table also discards the product found with it, and the reading
  // continues with the current selection.
  if (r.idOrdemProducao && !OrdemDaTabela(*r.idOrdemProducao)) return true;
  if (r.idOrdemProducao) SelecionaOrdem(*r.idOrdemProducao);
  if (r.codigoProduto) Edit3->setText(*r.codigoProduto);
  // One call after both changes, so the exit handler sees the final order and product together.
  if (r.idOrdemProducao || r.codigoProduto) Edit3Exit();
  return true;
}

void TF_PesagemDesossaDetalhe::processarEtiquetaQuarteio(const TCodigoRastreabilidade& codigo) {
  if (RotaQuarteio(versaoControleEstoque, Modo(), codigo.CodBarra) == TRotaQuarteio::Caixa) {
    // Must precede EntradaValidacao, which copies CodBarra into what the box rules check.
    CodBarra = codigo.CodBarra;
    AplicaVeredito(TValidacaoEtiqueta(DataBase()).validarEtiquetaCaixa(EntradaValidacao()));
    return;
  }
  const TVereditoQuarteio v = TProcessamentoQuarteio(DataBase()).processarEtiquetaQuarteio(EntradaQuarteio());
  CodBarra = v.CodBarra;
  // Past this block the label is an accepted quarter, which is what allows v.quarto to be
  // dereferenced below.
  if (v.caixa || !v.Aceito()) {
    // The recording takes the label from this field, so it must hold the code the verdict settled
    // on.
    if (v.caixa && v.Aceito()) Edit6->setText(CodBarra);
    AplicaVeredito(v.etiqueta);
    return;
  }
  // An accepted quarter does not pass through AplicaVeredito, so the flag that Edit6Exit reads
  // afterwards is carried over here.
  if (v.etiqueta.erroUSB) erroUSB = true;
  AceitaQuarto(*v.quarto, v.liberaPesagem);
}

void TF_PesagemDesossaDetalhe::AceitaQuarto(const TQuartoLido& quarto, bool liberaPesagem) {
  // The weighing records the label with its side as a digit.
  Edit6->setText(quarto.codBarra);
  TCaixaLida caixa;
  caixa.numeroCaixa = quarto.codBarra;
  caixa.tipoPeca = quarto.tipoPeca;
  caixa.id_carcaca_pesagem = quarto.idCarcacaPesagem;
  caixa.id_endereco_almoxarifado = quarto.idEnderecoAlmoxarifado;
  caixa.banda = quarto.banda;
  caixa.registro = TRegistroAbateCaixa{quarto.idRegistroAbate, quarto.idEspecie, quarto.idTipificacao, quarto.idQualidade,
                                       quarto.dataAbate, quarto.minimoMesesCronologia, quarto.maximoMesesCronologia, 0};
  // With the spin box at 4, each of four labels adds its piece to the summary, and the next
  // EntradaQuarteio reports those already read. At 1, or unticked, the quarter is applied directly
  // as a single box.
  if (cbGancheira->isChecked() && SpinGancheira->value() > 1) {
    if (!F_LeituraEtiqueta) CriaLeituraEtiqueta();
    F_LeituraEtiqueta->resumo.qtd_registros = SpinGancheira->value();
    TPecaGancheira peca;
    peca.sequencialProduto = Q_OrdemProducao->Valor(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
    peca.idOrdemProducao = cmbOrdemProducao->currentData().toDouble();
    peca.idEspecieGado = quarto.idEspecie;
    peca.idTipificacaoGado = quarto.idTipificacao;
    peca.idQualidadeCarcaca = quarto.idQualidade;
    peca.codbarEtiqueta = quarto.codBarra;
    peca.idCarcacaPesagem = quarto.idCarcacaPesagem;
    peca.idEnderecoAlmoxarifado = quarto.idEnderecoAlmoxarifado;
    peca.idRegistroAbate = quarto.idRegistroAbate;
    peca.banda = quarto.banda;
    peca.tipoPeca = quarto.tipoPeca;
    F_LeituraEtiqueta->Acrescenta(peca);
    // Each piece in the summary carries its own slaughter record, so the shared box keeps none and
    // PreencheEtiquetaLida skips the fields taken from it.
    caixa.registro.reset();
    caixaLida_ = caixa;
  } else {
    AplicaCaixaLida(caixa);
  }
  if (liberaPesagem) liberarPesagemEtiqueta();
}

void TF_PesagemDesossaDetalhe::liberarPesagemEtiqueta() {
  if (versaoControleEstoque == 2) pnlMensagem->show();
  if (F_LeituraEtiqueta) F_LeituraEtiqueta->hide();
  const bool manual = ciclo.chaves.PesagemManual;
  // In the reader-and-scale mode, automatic weighing starts a capture unless one is already
  // running, while manual weighing waits for a typed weight. In other modes only a hook rack being
  // read is confirmed at once.
  if (!manual && forma_ == feLeitorBalanca) {
    Edit3Exit();
    HabilitaF1(true);
    if (!ciclo.captura.Pesando) SpeedButton10Click();
  } else if (manual && forma_ == feLeitorBalanca) {
    Edit2->setFocus();
    ciclo.captura.Nova_Pesagem = true;
  } else if (lendo_gancheira) {
    HabilitaConfirma(true);
    B_ConfirmaClick();
  }
}

void TF_PesagemDesossaDetalhe::CriaLeituraEtiqueta() {
  F_LeituraEtiqueta = new TF_PesagemDesossaLeituraEtiqueta(this);
  // Codes read in the summary return through DataPacketLeitorPacket, so they meet the same checks
  // as codes from the screen.
  F_LeituraEtiqueta->LerCodigoBarraAcumulado = [this](const QString& codigo) { LerCodigoBarraAcumulado(codigo); };
  F_LeituraEtiqueta->LeitorTecladoManual = [this] {
    return CheckBox2->isChecked() && ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L");
  };
  F_LeituraEtiqueta->show();
}

void TF_PesagemDesossaDetalhe::LiberaLeituraEtiqueta() {
  if (!F_LeituraEtiqueta) return;
  F_LeituraEtiqueta->hide();
  // Deletion is deferred because a code coming from the summary's own callback can lead here while
  // that window is still running. Clearing the pointer at once lets the next piece create a new
  // summary.
  F_LeituraEtiqueta->deleteLater();
  F_LeituraEtiqueta = nullptr;
}

void TF_PesagemDesossaDetalhe::btnOpClick() {
  if (!btnOpVisivel_) return;
  const QString produto = Edit3->text().trimmed();
  if (produto.isEmpty()) {
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("Atenção! É necessário informar o produto. "));
    return;
  }
  if (Edit6->isEnabled()) Edit6->setFocus();
  TF_PesquisaGlobal5 pesquisa(this);
  const QVariant escolhido = pesquisa.Open(Q_EtiquetasAgrupadas, 4, 2, 1, pgWordSearch, {},
                                           {{QStringLiteral("CODIGO_PRODUTO"), produto}});
  if (escolhido.isNull()) return;
  // The code chosen is read as a label typed in the field.
  HabilitaEtiqueta(true);
  Edit6->setText(escolhido.toString());
  // Called directly because setText does not emit editingFinished.
  Edit6Exit();
}

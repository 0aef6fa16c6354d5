// The raw-material label at the weighing screen: every channel (serial
// reader, keyboard-type reader, manual typing, Ctrl+Shift+E, the reading
// summary) ends in DataPacketLeitorPacket; the label rules decide and the
// screen applies their verdict.
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TF_Mensagem.h"
#include "framework/TNumEdit.h"
#include "host/Log.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/CargaPallet.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaLeituraEtiqueta.h"

void TF_PesagemDesossaDetalhe::ConectaLeitor() {
  ComPortLeitor = new TLeitorSerial(this);
  ConectaProtegido(ComPortLeitor, &TLeitorSerial::Codigo, this, [this](const QString& codigo) { DataPacketLeitorPacket(codigo); });
  ConectaProtegido(ComPortLeitor, &TLeitorSerial::EstadoMudou, this, [this](TEstadoLeitor e) { PintaStatusLeitor(e); });
  ConectaProtegido(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
  ConectaProtegido(Edit6, &QLineEdit::editingFinished, this, [this] { Edit6Exit(); });
  ConectaProtegido(B_ConfLeitor, &QToolButton::clicked, this, [this] { B_ConfLeitorClick(); });
  // The label field is upper case, as the reader's codes are.
  ConectaProtegido(Edit6, &QLineEdit::textEdited, this, [this](const QString& texto) {
    if (texto != texto.toUpper()) Edit6->setText(texto.toUpper());
  });
  PintaStatusLeitor(TEstadoLeitor::Fechado);
}

void TF_PesagemDesossaDetalhe::PintaStatusLeitor(TEstadoLeitor estado) {
  PintaStatus(lblStatusLeitor, TextoStatusLeitor(estado), estado != TEstadoLeitor::Reconectando);
}

void TF_PesagemDesossaDetalhe::AjustaLeitorAoModo() {
  ajustarPainelEnderecamento();
  HabilitaEtiqueta(CheckBox2->isChecked());
  B_ConfLeitor->setVisible(parametroPeriferico.TipoLeitor == QLatin1String("S") && ModoLeitor());
  if (parametroPeriferico.TipoLeitor != QLatin1String("S")) return;
  if (ModoLeitor()) {
    if (!ComPortLeitor->Aberto()) ComPortLeitor->Abre(parametroPeriferico);
  } else {
    ComPortLeitor->Fecha();
  }
}

void TF_PesagemDesossaDetalhe::ajustarPainelEnderecamento() {
  const bool visivel = forma_ == feBalanca || forma_ == feManual;
  DBLookupComboBox4->setVisible(visivel);
  if (QWidget* rotulo = findChild<QWidget*>(QStringLiteral("lblEndereco"))) rotulo->setVisible(visivel);
}

void TF_PesagemDesossaDetalhe::B_ConfLeitorClick() {
  if (parametroPeriferico.TipoLeitor != QLatin1String("S")) return;
  ComPortLeitor->Configura(this);
}

void TF_PesagemDesossaDetalhe::bloquearLeitor() {
  if (parametroPeriferico.TipoLeitor == QLatin1String("S")) ComPortLeitor->Bloqueia();
}

void TF_PesagemDesossaDetalhe::liberarLeitor() {
  if (parametroPeriferico.TipoLeitor == QLatin1String("S")) ComPortLeitor->Libera();
}

void TF_PesagemDesossaDetalhe::HabilitaEtiqueta(bool habilitada) {
  etiquetaHabilitada_ = habilitada;
  Edit6->setEnabled(habilitada);
}

void TF_PesagemDesossaDetalhe::LerCodigoBarraAcumulado(const QString& StringLida) { DataPacketLeitorPacket(StringLida); }

bool TF_PesagemDesossaDetalhe::DataPacketLeitorPacket(const QString& Str) {
  // One code at a time: a code that comes while another is handled (a
  // message on screen runs the event loop) is dropped, as the reader's
  // buffers are at the end of each code.
  if (processandoEtiqueta_) return false;
  const QScopedValueRollback processando(processandoEtiqueta_, true);
  CodBarra = Str.trimmed();
  if (Edit6->text().trimmed() != CodBarra) Edit6->setText(CodBarra);
  const bool manual = CheckBox2->isChecked();
  if (!CodBarra.isEmpty()) {
    bloquearLeitor();
    // The reception checks end the handling of a refused code at once; the
    // reader is not left discarding what comes next.
    if (!RecepcaoEtiqueta()) {
      liberarLeitor();
      return false;
    }
    processarCodigoBarras();
    if (!manual) {
      if (forma_ == feLeitor)
        focusNextChild();
      else if (Edit2->isEnabled() && Edit2->isVisible())
        Edit2->setFocus();
    }
    liberarLeitor();
    // A keyboard-type reader types with "F12 - Manual " ticked and hidden:
    // its field is made ready for the next label as a serial reading's is,
    // else the first label read would leave it holding its code, disabled.
    const bool leitorTeclado = parametroPeriferico.TipoLeitor == QLatin1String("L");
    if ((!manual || leitorTeclado) && forma_ == feLeitor) {
      HabilitaEtiqueta(true);
      Edit6->clear();
    }
    CodBarra.clear();
  }
  if (manual && forma_ == feLeitor && CheckBox2->isVisible()) CheckBox2->setChecked(false);
  return true;
}

bool TF_PesagemDesossaDetalhe::RecepcaoEtiqueta() {
  switch (DecodificaCodigo(CodBarra).tipo) {
    case TTipoCodigo::Quarteio: return RecepcaoQuarteio();
    case TTipoCodigo::AgrupadoOrdem:
    case TTipoCodigo::AgrupadoRecepcao: return true;
    default: return RecepcaoCaixa();
  }
}

// The box the whole code names, looked up as it arrives: a product moved
// without labels is refused, the box's started order is selected, its
// origin is checked against that order, and its product goes into the
// product field.
bool TF_PesagemDesossaDetalhe::RecepcaoCaixa() {
  if (!Edit3->isEnabled() || !Edit3->isVisible()) return true;
  const TValidacaoEtiqueta::TRecepcaoCaixa r = TValidacaoEtiqueta(DataBase()).RecepcaoCaixa(EntradaValidacao());
  if (!r.lote) return true;
  const TLoteEntrada& lote = *r.lote;
  if (r.recusa) {
    Edit3->setText(lote.codigo_produto);
    Edit3Exit();
    MostraRecusaEtiqueta(*r.recusa);
    return false;
  }
  // Several started orders for the box's product: the reception was reset
  // with its message, and there is no code left to go on with.
  if (!LocalizaMateriaPrima(lote.sequencial_produto)) return false;
  // The carcass of the box read before is not this box's: only the box
  // itself names its origin here.
  if (!Edit6->text().trimmed().isEmpty() && ProcedenciaRecusada(0, lote.id_lote_entrada)) return false;
  Edit3->setText(lote.codigo_produto);
  Edit3->setFocus();
  Edit3Exit();
  return true;
}

// The origin of the box not allowed for the order: its message, and the
// label field emptied for the next reading.
bool TF_PesagemDesossaDetalhe::ProcedenciaRecusada(double idCarcacaPesagem, std::optional<double> idLoteEntrada) {
  const auto recusa = TValidacaoEtiqueta(DataBase()).procedenciaNaoPermitida(EntradaValidacao(), idCarcacaPesagem, idLoteEntrada);
  if (!recusa) return false;
  MostraRecusaEtiqueta(*recusa);
  HabilitaEtiqueta(true);
  Edit6->clear();
  return true;
}

void TF_PesagemDesossaDetalhe::processarCodigoBarras() {
  // A reading summary the operator cancelled is done with: the next code starts afresh.
  if (F_LeituraEtiqueta && F_LeituraEtiqueta->Cancelado()) LiberaLeituraEtiqueta();
  v_erro = false;
  if (RecusaLeituraEtiqueta()) return;
  const TCodigoRastreabilidade codigo = DecodificaCodigo(CodBarra);
  switch (codigo.tipo) {
    case TTipoCodigo::Gancheira: lerGancheira(codigo); return;
    case TTipoCodigo::Pallet: lerPallet(codigo); return;
    case TTipoCodigo::AgrupadoOrdem:
    case TTipoCodigo::AgrupadoRecepcao: lerPalletAgrupadoPorLote(codigo); return;
    case TTipoCodigo::Quarteio: processarEtiquetaQuarteio(codigo); return;
    case TTipoCodigo::Caixa: break;
  }
  const TVereditoEtiqueta v = TValidacaoEtiqueta(DataBase()).validarEtiquetaCaixa(EntradaValidacao());
  if (!v.recusa) TLeituraPallet(DataBase()).DesmontaAutomatico(v.caixa.lote);
  AplicaVeredito(v);
}

TEntradaValidacao TF_PesagemDesossaDetalhe::EntradaValidacao() const {
  TEntradaValidacao e;
  e.CodBarra = CodBarra;
  e.modo = Modo();
  e.codigoEmpresa = Empresa().toDouble();
  e.idLinhaProducao = contexto_.linha.idLinhaProducao.toDouble();
  e.bloqueiaMateriaPrimaVencida = contexto_.linha.bloqueiaMateriaPrimaVencida;
  e.idTabelaPcp = Ordem("ID_TABELA_PCP").toDouble();
  e.idOrdemProducaoLinha = Ordem("ID_ORDEM_PRODUCAO").toDouble();
  e.operacao = Ordem("OPERACAO").toString();
  if (!Ordem("DATA_ABATE").isNull()) e.dataAbateOrdem = Ordem("DATA_ABATE").toDate();
  e.dataOrdem = Ordem("DATA").toDate();
  PreencheParametrosValidacao(e);
  const QVariant ordem = cmbOrdemProducao->currentData();
  if (ordem.isValid() && !ordem.isNull()) PreencheOrdemEscolhida(e, ordem.toDouble());
  e.versaoControleEstoque = versaoControleEstoque;
  e.utilizaControleProducao = utiliza_controle_producao;
  e.lendoPallet = vLendoPallet;
  e.lendoGancheira = lendo_gancheira;
  e.formaMovimentacao = vFormaMovimentacao;
  e.manualMarcado = CheckBox2->isChecked();
  e.tipoLeitor = parametroPeriferico.TipoLeitor;
  e.pesagemManual = ciclo.chaves.PesagemManual;
  e.codigoProduto = Edit3->text();
  e.protocoloBalancaPrix = parametroPeriferico.protocoloBalancaPrix;
  e.automaticaVisivel = CheckBox1->isVisible();
  return e;
}

void TF_PesagemDesossaDetalhe::AplicaVeredito(const TVereditoEtiqueta& v) {
  if (v.erroUSB) erroUSB = true;
  if (v.erroEtqGancheira) erroEtqGancheira = true;
  if (v.recusa) {
    MostraRecusaEtiqueta(*v.recusa);
    return;
  }
  AplicaCaixaLida(v.caixa);
  if (v.ajuste) AplicaAjusteFormaEntrada(*v.ajuste);
  switch (v.acao) {
    case TAcaoAceite::Confirma:
      HabilitaConfirma(true);
      B_ConfirmaClick();
      break;
    case TAcaoAceite::AbrePesagem:
      Edit3Exit();
      HabilitaF1(true);
      if (!ciclo.captura.Pesando) SpeedButton10Click();
      break;
    case TAcaoAceite::Nenhuma: break;
  }
}

void TF_PesagemDesossaDetalhe::AplicaCaixaLida(const TCaixaLida& caixa) {
  caixaLida_ = caixa;
  if (caixa.codigoProduto) {
    Edit3->setText(*caixa.codigoProduto);
    Label13->setText(caixa.descProduto);
    Edit3Exit();
  }
  if (caixa.peso) Edit2->SetValue(*caixa.peso);
  if (caixa.pecas) {
    SpinGancheira->setValue(*caixa.pecas);
    if (*caixa.pecas > 1) cbGancheira->setChecked(true);
  }
  if (caixa.registro) {
    const std::pair<QComboBox*, double> classificacao[] = {{DBLookupComboBox1, caixa.registro->idEspecie},
                                                            {DBLookupComboBox2, caixa.registro->idTipificacao},
                                                            {DBLookupComboBox3, caixa.registro->idQualidade}};
    for (const auto& [combo, id] : classificacao) {
      combo->setCurrentIndex(combo->findData(id));
      combo->setEnabled(false);
    }
  }
}

void TF_PesagemDesossaDetalhe::AplicaAjusteFormaEntrada(const TAjusteFormaEntrada& a) {
  if (TFormaEntrada(a.modo) != forma_) {
    DefineFormaEntrada(TFormaEntrada(a.modo));
    cxRadioGroup1Click();
  }
  lblAguardandoPesagem->setText(a.mensagem);
  if (a.automaticaHabilitada) CheckBox1->setEnabled(*a.automaticaHabilitada);
  if (a.automaticaMarcada) CheckBox1->setChecked(*a.automaticaMarcada);
}

void TF_PesagemDesossaDetalhe::MostraRecusaEtiqueta(const TRecusaEtiqueta& r) {
  v_erro = true;
  switch (r.forma) {
    case TFormaRecusa::Mensagem:
    case TFormaRecusa::PainelLinhas: ExibeMensagem(r.mensagem, r.tamanho); break;
    case TFormaRecusa::Painel: {
      TF_Mensagem mensagem;
      mensagem.DefinePainel(r.mensagem, r.tamanho);
      ExecutaDialogo(mensagem);
      break;
    }
    case TFormaRecusa::Dialogo:
      if (r.som) TocarSom(1);
      MensagemSistema(QMessageBox::Information, QStringLiteral("Informação"), r.mensagem);
      break;
  }
  switch (r.reinicio) {
    case TReinicioEtiqueta::Etiqueta:
      if (CheckBox2->isChecked()) ReiniciaEtiqueta(r.focaProduto);
      break;
    case TReinicioEtiqueta::Recepcao: ReiniciaRecepcao(); break;
    case TReinicioEtiqueta::Nenhum:
      if (r.focaProduto) Edit3->setFocus();
      break;
  }
}

void TF_PesagemDesossaDetalhe::ReiniciaEtiqueta(bool focaProduto) {
  HabilitaEtiqueta(true);
  Edit6->clear();
  CodBarra.clear();
  (focaProduto ? static_cast<QWidget*>(Edit3) : Edit6)->setFocus();
}

void TF_PesagemDesossaDetalhe::ReiniciaRecepcao() {
  Edit6->clear();
  CodBarra.clear();
  HabilitaEtiqueta(true);
  LimpaDados();
  if (Edit3->isReadOnly()) Edit3->clear();
  v_erro = true;
  // A weight typed or taken from the label is a new piece with every label,
  // as after a recording: the clearing above must not leave the next label
  // waiting for an emptied scale the station may not even have.
  if (forma_ == feManual || forma_ == feLeitor) ciclo.captura.Nova_Pesagem = true;
}

void TF_PesagemDesossaDetalhe::Edit6Exit() {
  // Disabling the field while its code is handled takes its focus, which ends its editing again.
  if (processandoEtiqueta_) return;
  const QString texto = Edit6->text().trimmed();
  HabilitaEtiqueta(texto.isEmpty());
  if (CheckBox2->isChecked() && ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
    leitor_usb = false;
    erroUSB = false;
  }
  if (!texto.isEmpty() && !DataPacketLeitorPacket(Edit6->text())) return;
  if (erroUSB) {
    Edit6->clear();
    CodBarra.clear();
    HabilitaEtiqueta(true);
  }
  if (leitor_usb || erroUSB) {
    CheckBox2->setChecked(true);
    CheckBox2Click();
  }
  // The origin of the box this label loaded; a label that loaded no box has
  // no origin to check.
  if (!Edit6->text().trimmed().isEmpty() && caixaLida_)
    ProcedenciaRecusada(caixaLida_->id_carcaca_pesagem, caixaLida_->lote.id_lote_entrada);
}

void TF_PesagemDesossaDetalhe::CheckBox2Click() {
  if (CheckBox2->isChecked()) {
    HabilitaEtiqueta(true);
    if (Edit6->isVisible()) Edit6->setFocus();
  } else if (etiquetaHabilitada_) {
    Edit6->clear();
    HabilitaEtiqueta(false);
  }
}

void TF_PesagemDesossaDetalhe::EntradaCodigoBarras() {
  if (!ModoLeitor()) return;
  QInputDialog entrada(this);
  entrada.setObjectName(QStringLiteral("EntradaCodigoBarras"));
  entrada.setWindowTitle(QStringLiteral("Entrada da Desossa - Código de Barras"));
  entrada.setLabelText(QStringLiteral("Código de Barras:"));
  if (ExecutaDialogo(entrada) != QDialog::Accepted) return;
  const QString codigo = entrada.textValue();
  if (!codigo.trimmed().isEmpty()) DataPacketLeitorPacket(codigo);
}

void TF_PesagemDesossaDetalhe::PreencheEtiquetaLida(TInstantaneoConfirmacao& e) const {
  e.portao.etiqueta = Edit6->text();
  e.portao.etiquetaAceitaFoco = etiquetaHabilitada_;
  e.pesagem.idTabelaPcpTendal = id_tabela_pcp_tendal;
  if (F_LeituraEtiqueta) e.pesagem.resumoGancheira = F_LeituraEtiqueta->resumo.linhas;
  if (!caixaLida_) return;
  const TCaixaLida& caixa = *caixaLida_;
  e.portao.etiquetaRastreabilidade = true;
  e.portao.etiquetaProdutoComposto = caixa.produtoComposto;

  TPesagemConfirmada& p = e.pesagem;
  p.idLoteEntrada = caixa.id_lote_entrada;
  p.idLoteEntradaEtiqueta = caixa.lote.id_lote_entrada;
  p.etiquetaRastreabilidade = Edit6->text().trimmed();
  p.idCarcacaPesagem = caixa.id_carcaca_pesagem;
  p.banda = int(caixa.banda);
  p.tipoPeca = caixa.tipoPeca;

  e.carcaca.idLoteEntrada = caixa.lote.id_lote_entrada;
  e.carcaca.idCarcacaPesagem = caixa.id_carcaca_pesagem;
  if (caixa.banda != 0) e.carcaca.banda = QString::number(int(caixa.banda));
  e.dataAbate.numeroCaixa = caixa.numeroCaixa;
  e.rendimento.tipoPeca = caixa.tipoPeca;
  e.rendimento.caixaDeItemPcp = caixa.lote.id_item_tabela_pcp != 0;
  if (caixa.registro) {
    p.idRegistroAbate = caixa.registro->idRegistroAbate;
    e.carcaca.idRegistroAbate = caixa.registro->idRegistroAbate;
    e.carcaca.minimoMesesCronologia = caixa.registro->minimoMesesCronologia;
    e.carcaca.maximoMesesCronologia = caixa.registro->maximoMesesCronologia;
    e.dataAbate.dataAbateCaixa = caixa.registro->dataAbate;
  }
}

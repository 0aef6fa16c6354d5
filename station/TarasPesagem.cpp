/*
 * Decides how the weighing screen behaves in each entry mode and which tares come off a gross
 * weight, without touching any widget. TTarasPesagem holds the tare state: the product or the
 * operator fills it, habilitaPaineisTara picks the panel in use, and TaraTotal sums whatever the
 * state holds at that moment. habilitaPaineisTara must run before setTaraRecipiente, which reads
 * the panel flags and the tare per rod it leaves. DecideModo is a separate path that turns
 * settings and mode into a TResultadoModo for the screen to apply.
 */
#include "station/TarasPesagem.h"

namespace {

using pintura_peso::kAbrir;
using pintura_peso::kEncerrar;

TRecusa TaraNegativa(const char* qual) {
  return {QStringLiteral("Valor da tara %1 não pode ser menor que zero!").arg(QLatin1String(qual)), 20};
}

}  // namespace

// SqlPrincipal in TotaisPesagem.cpp turns these same letters back into words for the grid, so a
// new letter needs a branch in its CASE too.
QChar LetraModo(TModoEntrada modo) {
  switch (modo) {
    case TModoEntrada::Manual: return QLatin1Char('M');
    case TModoEntrada::Leitor: return QLatin1Char('L');
    case TModoEntrada::LeitorBalanca: return QLatin1Char('A');
    case TModoEntrada::Balanca: break;
  }
  return QLatin1Char('B');
}

bool ModoBalanca(TModoEntrada modo) { return modo == TModoEntrada::Balanca || modo == TModoEntrada::LeitorBalanca; }
bool ModoLeitor(TModoEntrada modo) { return modo == TModoEntrada::Leitor || modo == TModoEntrada::LeitorBalanca; }

// ---- Tares ----------------------------------------------------------------

double TTarasPesagem::TaraTotal() const { return NumEdit1 + edtTaraGancheira + vTaraTotalRecipiente + edtTaraBalancim; }

// The sign is put in front unconditionally, so the text starts with a minus even when the total is
// zero.
QString TTarasPesagem::TextoTara() const { return QLatin1Char('-') + Peso3(TaraTotal()); }

// Zero is accepted. Only NumEdit1 changes here; vTaraCarretilha, which a later hook-rack tick
// copies, keeps its value.
TRecusa TTarasPesagem::DefineTaraCarretilha(double valor) {
  if (valor < 0) return TaraNegativa("carretilha");
  NumEdit1 = valor;
  return {};
}

TRecusa TTarasPesagem::DefineTaraGancheira(double valor) {
  if (valor < 0) return TaraNegativa("gancheira");
  edtTaraGancheira = valor;
  return {};
}

// While alterandoGancheira is set the call changes nothing and reports no refusal, so a click
// raised by the change itself has no effect.
TRecusa TTarasPesagem::MarcaGancheira(bool marcada, bool lendoEtiquetas) {
  if (alterandoGancheira) return {};
  if (lendoEtiquetas)  // the tick and its tare stay as they were
    return {QStringLiteral("Está iniciado a leitura de Etiquetas da Rastreabilidade!\r"
                           "Termine esse processo para poder alterar a gancheira!"),
            25};
  alterandoGancheira = true;
  cbGancheira = marcada;
  // The tick starts from the carriage tare; F8 and AplicaTarasProduto may replace it afterwards
  // with a product or fixed value.
  edtTaraGancheira = marcada ? vTaraCarretilha : 0;
  SpinGancheiraHabilitado = marcada;
  if (!marcada) SpinGancheira = 1;
  alterandoGancheira = false;
  return {};
}

// marcou stays false both after an untick and after a refusal, so the caller has to look at recusa
// to tell them apart. Example: with vTaraCarretilha 12 and a product hook-rack tare of 3.5, the
// tick writes 12 and the product then makes it 3.5.
TResultadoF8 TTarasPesagem::F8(const std::optional<TTarasProduto>& produto, const TTarasFixas& fixas, bool doBotao,
                               bool lendoEtiquetas) {
  TResultadoF8 r;
  if (cbGancheira) {
    r.recusa = MarcaGancheira(false, lendoEtiquetas);
    return r;
  }
  // The tick must come first because it writes edtTaraGancheira itself and would overwrite a tare
  // chosen before it.
  r.recusa = MarcaGancheira(true, lendoEtiquetas);
  if (r.recusa.Recusou()) return r;
  r.marcou = true;
  // The announced tare is the one the hook rack keeps: the operator was just
  // told it is fixed. Without one, the tick's own value (vTaraCarretilha) stays.
  if (produto && produto->tara_gancheira > 0) {
    edtTaraGancheira = produto->tara_gancheira;
    r.informacao = QStringLiteral(
        "A tara da Gancheira foi fixada nos parâmetros com o valor atual de acordo com o produto informado!");
  } else if (tara_fixa && doBotao) {
    // Unlike the product's tare, the fixed one is taken without a test for zero.
    edtTaraGancheira = fixas.TARA_GANCHEIRA;
    r.informacao = QStringLiteral("A tara da Gancheira foi fixada nos parâmetros com o valor atual!");
  }
  edtTaraBalancim = produto ? produto->tara_balancim : 0;
  return r;
}

// The missing product is tested first, so its message wins when the tare is missing as well. A
// refusal does not restore the earlier state: it leaves the box unticked and the beam tare at 0.
TRecusa TTarasPesagem::MarcaBalancim(bool marcada, bool temProduto) {
  TRecusa recusa;
  if (marcada && !temProduto)
    recusa = {QStringLiteral("É Necessário informar o produto!"), 18};
  else if (marcada && vTaraBalancim <= 0)
    recusa = {QStringLiteral("Produto não possui tara balancim cadastrada!"), 18};
  chkBalancim = marcada && !recusa.Recusou();
  edtTaraBalancim = chkBalancim ? vTaraBalancim : 0;
  return recusa;
}

void TTarasPesagem::habilitaPaineisTara(bool utilizaRecipienteIndustrial, double taraVara, TModoEntrada modo) {
  const bool recipiente = utilizaRecipienteIndustrial && modo != TModoEntrada::Leitor;
  // The second flag is the negation of the first, which keeps exactly one panel showing.
  paineis = {!recipiente, recipiente};
  vtaraVara = recipiente ? taraVara : 0;
}

// Example: 10 rods at 0.8 with a container of 45 give 8 for the rods and 53 in total. The products
// are stored, not recomputed on reading, so a change of rods or container counts only after
// another call.
void TTarasPesagem::setTaraRecipiente(std::optional<double> pesoRecipienteEscolhido) {
  if (paineis.pnlRecipienteIndustrial && pesoRecipienteEscolhido) {
    pesoRecipiente = *pesoRecipienteEscolhido;
    vTaraTotalVara = edtVaras * vtaraVara;
    vTaraTotalRecipiente = vTaraTotalVara + pesoRecipiente;
    // TaraTotal adds every tare, so these two are cleared to keep them from counting on top of the
    // container. The beam tare is left as it is.
    NumEdit1 = 0;
    edtTaraGancheira = 0;
  } else {
    pesoRecipiente = 0;
    vTaraTotalRecipiente = 0;
    edtVaras = 0;
    vTaraTotalVara = 0;
  }
}

// Example: a product without a carriage tare takes a fixed 6 under tara_fixa; without tara_fixa
// the previous NumEdit1 stays.
TRecusa TTarasPesagem::AplicaTarasProduto(const TTarasProduto& produto, const TTarasFixas& fixas, bool Panel3Visivel,
                                          bool temProduto) {
  if (paineis.pnlRecipienteIndustrial) return {};
  if (Panel3Visivel) {
    if (produto.tara_carretilha > 0)
      NumEdit1 = produto.tara_carretilha;
    else if (tara_fixa)
      NumEdit1 = fixas.TARA_CARRETILHA;
  }
  // Taken after the choice above, so a later hook-rack tick starts from the tare now in force.
  vTaraCarretilha = NumEdit1;
  vTaraBalancim = produto.tara_balancim;
  // Passing the box's own state runs its rules again for the new product: a ticked box gets the
  // new beam tare, or is unticked if there is none. vTaraBalancim must already be set.
  const TRecusa recusa = MarcaBalancim(chkBalancim, temProduto);
  if (Panel3Visivel && cbGancheira) {
    if (produto.tara_gancheira > 0)
      edtTaraGancheira = produto.tara_gancheira;
    else if (tara_fixa)
      edtTaraGancheira = fixas.TARA_GANCHEIRA;
  }
  return recusa;
}

// ---- Mode switch ----------------------------------------------------------

QString ValidaConfiguracaoModo(TModoEntrada modo, const TParametrizacaoPeriferico& p) {
  // The first failing check is the one reported, so a mode using both devices names the scale
  // before the reader. TerminalSemPortaSerial excuses only the serial port, not the IP.
  if (p.balancaComunicacao == QLatin1String("S") && p.PortaComunicacao.isEmpty() && ModoBalanca(modo) &&
      p.TerminalSemPortaSerial == 0)
    return QStringLiteral(". É necessário configurar a porta da Balança em Parâmetros de Produção!!");
  if (p.balancaComunicacao == QLatin1String("I") && p.balancaIP.isEmpty() && ModoBalanca(modo))
    return QStringLiteral(". É necessário configurar o IP da Balança em Parâmetros de Produção!!");
  if (p.PortaComunicacaoLeitor.isEmpty() && ModoLeitor(modo) && p.TipoLeitor != QLatin1String("L"))
    return QStringLiteral(". É necessário configurar a porta do Leitor em Parâmetros de Produção!!");
  return {};
}

namespace {

// Fields not assigned here stay empty and mean unchanged; mode Manual assigns none.
void DecidePesagemManual(const TEntradaModo& e, TResultadoModo& r) {
  if (e.PERMITE_PESAGEM_DESOSSA_MANUAL != 1) return;
  if (e.modo == TModoEntrada::Balanca || e.modo == TModoEntrada::Leitor) {
    r.ChkPesagemManualVisivel = false;
    r.ChkPesagemManualMarcado = false;
  } else if (e.modo == TModoEntrada::LeitorBalanca) {
    if (e.PESAGEM_DESOSSA_LEITOR == 1 && e.versaoControleEstoque == 1) {
      r.ChkPesagemManualVisivel = true;
    } else if (e.PESAGEM_DESOSSA_LEITOR == 0) {
      r.ChkPesagemManualVisivel = false;
      r.ChkPesagemManualMarcado = false;
    }
  }
}

void DecideModoBalancaOuManual(const TEntradaModo& e, TResultadoModo& r) {
  const TModoEntrada modo = e.modo;
  r.ajustarPainelEnderecamento = true;
  // The combined mode still needs the reader, so only the other two block it and close its port.
  if (modo != TModoEntrada::LeitorBalanca) {
    r.bloquearLeitor = true;
    r.fechaPortaLeitor = e.parametroPeriferico.TipoLeitor == QLatin1String("S");
  }
  if (ModoBalanca(modo)) {
    r.b_LigaVisivel = e.arquivoBalanca;
    r.recarregaBalanca = !e.arquivoBalanca;
    r.Pesando = false;
  }
  if (modo == TModoEntrada::LeitorBalanca)
    r.Panel_Etiqueta = true;
  else
    r.btnOpVisivel = false;
  // Must follow the assignment above, since it shows the button again for this kind of order.
  if (e.FORMA_MOVIMENTACAO == QLatin1String("L")) {
    r.carregaProdutoDaOrdem = true;
    r.btnOpVisivel = true;
  }
  r.SpeedButton10Habilitado = modo == TModoEntrada::Balanca;
  r.executaF1 = true;
  if (modo == TModoEntrada::Manual) {
    r.Panel9 = false;
    r.SpeedButton10Habilitado = true;
    r.SpeedButton10Legenda = kAbrir;
    r.desmarcaGancheira = true;
  } else {
    r.Panel9 = true;
    r.SpeedButton10Legenda = kEncerrar;
    r.Edit2SomenteLeitura = true;
  }
  // Assigned for Manual too, where it is false; mode Leitor leaves it empty.
  r.taraEditavel = ModoBalanca(modo) && !e.tara_fixa;
}

void DecideModoLeitor(const TEntradaModo& e, TResultadoModo& r) {
  r.ajustarPainelEnderecamento = true;
  r.Panel_Etiqueta = true;
  r.CheckBox1Habilitado = false;
  r.SpeedButton10Habilitado = false;
  r.Pesando = false;
  r.Edit2SomenteLeitura = true;
  r.Panel9 = false;
  r.b_LigaDesligadoDesabilitado = true;
  r.abrePortaLeitor = e.parametroPeriferico.TipoLeitor == QLatin1String("S");
  r.liberarLeitor = true;
}

}  // namespace

TResultadoModo DecideModo(const TEntradaModo& e) {
  TResultadoModo r;
  // Runs before the configuration check, so its decisions reach the screen even when the check
  // fails.
  DecidePesagemManual(e, r);
  const QString erro = ValidaConfiguracaoModo(e.modo, e.parametroPeriferico);
  if (!erro.isEmpty()) {
    r.erro = QStringLiteral("Terminal: ") + e.nomeTerminal + erro;
    return r;
  }
  const bool balanca = ModoBalanca(e.modo);
  r.verifica_forma_entrada = e.modo != TModoEntrada::Manual;
  r.pnlQtdManual = e.modo == TModoEntrada::Manual && e.Q_FuncionarioAberto && e.PERMITE_PESAGEM_DESOSSA_MANUAL == 1;
  r.Panel3 = balanca;
  r.cbGancheiraHabilitado = balanca;
  r.desmarcaGancheira = !balanca;
  if (e.modo == TModoEntrada::Leitor)
    DecideModoLeitor(e, r);
  else
    DecideModoBalancaOuManual(e, r);
  // Comes after the mode's own decisions because it adds to them for this reader type.
  if (ModoLeitor(e.modo) && e.parametroPeriferico.TipoLeitor == QLatin1String("L")) {
    r.CheckBox2Marcado = true;
    r.CheckBox2Visivel = false;
    r.Panel_Etiqueta = true;
  }
  // The new tick counts before the old one. Example: a box ticked earlier but cleared by the
  // switch to Balanca gives false, and B_Confirma then depends on protocoloBalancaPrix.
  const bool manualMarcado = r.ChkPesagemManualMarcado.value_or(e.ChkPesagemManual);
  r.B_Confirma = e.modo == TModoEntrada::Manual || manualMarcado || e.parametroPeriferico.protocoloBalancaPrix == 1;
  r.Nova_Pesagem = true;
  return r;
}

// An empty result tells the screen to leave everything as it is. The values follow the field order
// of TEstadoPesagemManual, so reordering that struct changes their meaning.
std::optional<TEstadoPesagemManual> ChkPesagemManualClick(bool marcado, int PESAGEM_DESOSSA_LEITOR) {
  if (PESAGEM_DESOSSA_LEITOR != 1) return std::nullopt;
  if (marcado) return TEstadoPesagemManual{true, true, false, false, false};
  return TEstadoPesagemManual{false, false, true, true, true};
}

bool ConfirmaAoSairDoPeso(bool ChkPesagemManual, double peso) { return ChkPesagemManual && peso > 0; }

bool ConfirmaAoSairDaQuantidade(TModoEntrada modo, double peso, double quantidade) {
  return modo == TModoEntrada::Manual && peso > 0 && quantidade > 0;
}

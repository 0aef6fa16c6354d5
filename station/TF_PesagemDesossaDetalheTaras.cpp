// The entry-mode switch and the tare panel. What a mode or a tare change
// means is decided by TTarasPesagem and DecideModo; here the screen hands in
// what the operator did and paints what comes back. The tare display, the
// net and the cycle all read the one tare state, never an edit's caption.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "host/Query.h"
#include "station/PinturaPeso.h"
#include "station/SelecaoProduto.h"
#include "station/SqlPesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaDetalhe.h"

using namespace pintura_peso;
namespace sql = sql_pesagem_desossa_detalhe;

// ---- Controls -------------------------------------------------------------

void TF_PesagemDesossaDetalhe::CriaControlesTara() {
  // Needs the form's own controls in place: Panel3 with a QGridLayout, and a parent of Panel3 with
  // a QVBoxLayout. Neither cast is checked. ConectaTaras must come later, as it wires the widgets
  // created here.
  auto* grade = static_cast<QGridLayout*>(Panel3->layout());
  // The label is found by its object name, and a name that no longer matches gives a null pointer,
  // which is used just below. Rename it in both places or not at all.
  lblTaraGancho = Panel3->findChild<QLabel*>(QStringLiteral("lblTaraGancho"));
  // Carriage and hook rack in one panel, the container in another: exactly
  // one of the two shows, so they share the place.
  pnlTaraGancheira = new QFrame(Panel3);
  pnlTaraGancheira->setObjectName(QStringLiteral("pnlTaraGancheira"));
  auto* gancheira = new QGridLayout(pnlTaraGancheira);
  gancheira->setContentsMargins(0, 0, 0, 0);
  const std::pair<QWidget*, QWidget*> linhas[] = {
      {Label25, NumEdit1}, {lblTaraGancho, edtTaraGancheira}, {cbGancheira, SpinGancheira}};
  // Each pair leaves Panel3's grid and becomes a child of the new panel, in rows 0 to 2. Hiding
  // the panel then hides all six widgets at once, whatever their own visibility.
  for (int i = 0; i < 3; ++i) {
    grade->removeWidget(linhas[i].first);
    grade->removeWidget(linhas[i].second);
    gancheira->addWidget(linhas[i].first, i, 0);
    gancheira->addWidget(linhas[i].second, i, 1);
  }
  // The beam's edit is taken out of its old cell and later set beside its checkbox in row 2. That
  // row lies outside both tare panels, so it can show with either of them.
  grade->removeWidget(edtTaraBalancim);
  grade->addWidget(pnlTaraGancheira, 0, 0, 1, 2);
  // Creates pnlRecipienteIndustrial, so it has to run before the panel is placed in the grid.
  CriaPainelRecipiente();
  grade->addWidget(pnlRecipienteIndustrial, 1, 0, 1, 2);
  chkBalancim = new QCheckBox(QStringLiteral("Balancim"), Panel3);
  chkBalancim->setObjectName(QStringLiteral("chkBalancim"));
  grade->addWidget(chkBalancim, 2, 0);
  grade->addWidget(edtTaraBalancim, 2, 1);
  // The beam's tare comes from the product, never from the keyboard.
  edtTaraBalancim->setReadOnly(true);
  edtTaraBalancim->SetDecimals(3);
  // Read from two metres: the operator checks the tares in force between pieces.
  Panel3->setStyleSheet(QStringLiteral(
      "QLabel, QCheckBox, QLineEdit, QSpinBox, QComboBox { font: bold 14pt; } "
      "QCheckBox::indicator { width: 22px; height: 22px; }"));
  gbFormaEntrada->setStyleSheet(QStringLiteral(
      "QGroupBox, QRadioButton { font: bold 16pt; } QRadioButton::indicator { width: 22px; height: 22px; }"));

  // A child of Panel3's parent and not of Panel3, so AplicaModo can show the quantity while the
  // tares are hidden.
  pnlQtdManual = new QFrame(Panel3->parentWidget());
  pnlQtdManual->setObjectName(QStringLiteral("pnlQtdManual"));
  auto* quantidade = new QHBoxLayout(pnlQtdManual);
  quantidade->setContentsMargins(0, 0, 0, 0);
  quantidade->addWidget(new QLabel(QStringLiteral("Quantidade"), pnlQtdManual));
  nEdtQtdManual = new TNumEdit(pnlQtdManual);
  nEdtQtdManual->setObjectName(QStringLiteral("nEdtQtdManual"));
  nEdtQtdManual->SetDecimals(0);
  quantidade->addWidget(nEdtQtdManual, 1);
  auto* entrada = static_cast<QVBoxLayout*>(Panel3->parentWidget()->layout());
  // Places the quantity directly below the tares: with Panel3 at index 2 it goes in at index 3 and
  // whatever followed moves down.
  entrada->insertWidget(entrada->indexOf(Panel3) + 1, pnlQtdManual);
  // Stays hidden until AplicaModo shows it for a mode that asks for a quantity.
  pnlQtdManual->hide();
}

void TF_PesagemDesossaDetalhe::CriaPainelRecipiente() {
  pnlRecipienteIndustrial = new QFrame(Panel3);
  pnlRecipienteIndustrial->setObjectName(QStringLiteral("pnlRecipienteIndustrial"));
  auto* g = new QGridLayout(pnlRecipienteIndustrial);
  g->setContentsMargins(0, 0, 0, 0);
  auto rotulo = [this](const QString& texto) { return new QLabel(texto, pnlRecipienteIndustrial); };
  auto peso = [this](const char* nome) {
    // The weight labels start at zero in the same format PintaTaras uses later.
    auto* l = new QLabel(Peso3(0), pnlRecipienteIndustrial);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  cmbRecipienteIndustrial = new QComboBox(pnlRecipienteIndustrial);
  cmbRecipienteIndustrial->setObjectName(QStringLiteral("cmbRecipienteIndustrial"));
  edtVaras = new TNumEdit(pnlRecipienteIndustrial);
  edtVaras->setObjectName(QStringLiteral("edtVaras"));
  edtVaras->SetDecimals(0);
  lblTaraCarrinho = peso("lblTaraCarrinho");
  lblTaraVara = peso("lblTaraVara");
  lblTaraTotalRecipiente = peso("lblTaraTotalRecipiente");
  g->addWidget(rotulo(QStringLiteral("Recipiente")), 0, 0);
  g->addWidget(cmbRecipienteIndustrial, 0, 1, 1, 2);
  g->addWidget(rotulo(QStringLiteral("Varas")), 1, 0);
  g->addWidget(edtVaras, 1, 1, 1, 2);
  const std::pair<QString, QLabel*> tares[] = {{QStringLiteral("Recipiente"), lblTaraCarrinho},
                                               {QStringLiteral("Vara"), lblTaraVara},
                                               {QStringLiteral("Total Tara"), lblTaraTotalRecipiente}};
  for (int i = 0; i < 3; ++i) {
    // Rows 0 and 1 hold the combo and the rods, so the three tares take rows 2, 3 and 4.
    g->addWidget(rotulo(tares[i].first), i + 2, 0);
    g->addWidget(tares[i].second, i + 2, 1);
    g->addWidget(rotulo(QStringLiteral("KG")), i + 2, 2);
  }
  // Created closed; AbreRecipientes reads the rows when a product uses a container. Until then
  // RecipienteEscolhido finds the dataset inactive and returns nothing.
  Q_RecipienteIndustrial =
      new TDataSet(QStringLiteral("Q_RecipienteIndustrial"), sql_selecao::Q_RecipienteIndustrial, this, DataBase());
  pnlRecipienteIndustrial->hide();
}

void TF_PesagemDesossaDetalhe::ConectaTaras() {
  // The edits report when editing ends, the ticks whenever their state changes, even from code.
  // That is why PintaTaras has to silence the ticks, and why AplicaModo can use setChecked to run
  // a handler on purpose.
  ConectaProtegido(NumEdit1, &QLineEdit::editingFinished, this, [this] { NumEdit1Exit(); });
  ConectaProtegido(edtTaraGancheira, &QLineEdit::editingFinished, this, [this] { edtTaraGancheiraExit(); });
  ConectaProtegido(cbGancheira, &QCheckBox::toggled, this, [this] { cbGancheiraClick(); });
  // The count goes straight into the tare state with no repaint, as the spin box already shows the
  // new number.
  ConectaProtegido(SpinGancheira, &QSpinBox::valueChanged, this, [this](int pecas) { tarasPesagem.SpinGancheira = pecas; });
  ConectaProtegido(chkBalancim, &QCheckBox::toggled, this, [this] { chkBalancimClick(); });
  // Because toggled also follows setChecked, the tick set by cxRadioGroup1Click runs
  // ChkPesagemManualClick whenever it changes the box.
  ConectaProtegido(ChkPesagemManual, &QCheckBox::toggled, this, [this] { ChkPesagemManualClick(); });
  ConectaProtegido(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
  ConectaProtegido(nEdtQtdManual, &QLineEdit::editingFinished, this, [this] { nEdtQtdManualExit(); });
  // cmbRecipienteIndustrialCloseUp and edtVarasExit: both only recompute.
  ConectaProtegido(cmbRecipienteIndustrial, &QComboBox::activated, this, [this] { setTaraRecipiente(); });
  ConectaProtegido(edtVaras, &QLineEdit::editingFinished, this, [this] { setTaraRecipiente(); });
}

// ---- Painting ---------------------------------------------------------------

TTaras TF_PesagemDesossaDetalhe::TarasDoCiclo() const {
  const TTarasPesagem& t = tarasPesagem;
  // The values are matched to the members of TTaras by position alone, so this order must follow
  // the struct's declaration: changing one without the other would mix up the tares without a
  // compile error.
  return {t.NumEdit1, t.edtTaraGancheira, t.edtTaraBalancim, t.vTaraTotalRecipiente};
}

// The edits and ticks from the state; their own change events stay quiet.
void TF_PesagemDesossaDetalhe::PintaTaras() {
  const TTarasPesagem& t = tarasPesagem;
  // Without the blockers setChecked would call cbGancheiraClick or chkBalancimClick, and since
  // those ask for the opposite of the stored state, a mere repaint would switch the tare back.
  const QSignalBlocker b1(cbGancheira), b2(chkBalancim), b3(SpinGancheira);
  NumEdit1->SetValue(t.NumEdit1);
  edtTaraGancheira->SetValue(t.edtTaraGancheira);
  edtTaraBalancim->SetValue(t.edtTaraBalancim);
  cbGancheira->setChecked(t.cbGancheira);
  SpinGancheira->setValue(t.SpinGancheira);
  SpinGancheira->setEnabled(t.SpinGancheiraHabilitado);
  lblTaraGancho->setVisible(t.cbGancheira);
  edtTaraGancheira->setVisible(t.cbGancheira);
  chkBalancim->setChecked(t.chkBalancim);
  edtTaraBalancim->setVisible(t.chkBalancim);
  // Panel visibility is read from the state and not decided here, so a change of panels shows only
  // after a call to PintaTaras.
  pnlTaraGancheira->setVisible(t.paineis.pnlTaraGancheira);
  pnlRecipienteIndustrial->setVisible(t.paineis.pnlRecipienteIndustrial);
  edtVaras->SetValue(t.edtVaras);
  lblTaraCarrinho->setText(Peso3(t.pesoRecipiente));
  lblTaraVara->setText(Peso3(t.vTaraTotalVara));
  lblTaraTotalRecipiente->setText(Peso3(t.vTaraTotalRecipiente));
  MostraTara();
}

// The tare always shows as the negative of the whole tare; the net is the
// last gross shown less that tare.
void TF_PesagemDesossaDetalhe::MostraTara() {
  // The cycle gets the new tares before the labels change, so every repaint also brings it up to
  // date. Edit2 is not touched here; callers that need the new net in it write it themselves.
  ciclo.Retara(TarasDoCiclo());
  Label19->setText(tarasPesagem.TextoTara());
  Label22->setText(Peso3(tarasPesagem.Liquido(brutoMostrado_)));
}

bool TF_PesagemDesossaDetalhe::Recusa(const TRecusa& recusa, QWidget* foco) {
  // Returns whether there was a refusal, so a caller can report and leave in one line. Without one
  // v_erro is not cleared, and an earlier error stays set.
  if (!recusa.Recusou()) return false;
  v_erro = true;
  ExibeMensagem(recusa.mensagem, recusa.fonte);  // the message sounds the error itself
  // Focus moves only after the message. A null widget is allowed and leaves the focus alone;
  // AplicaProduto uses that when the decision does not ask for Edit3.
  if (foco) foco->setFocus();
  return true;
}

// ---- Tares --------------------------------------------------------------------

void TF_PesagemDesossaDetalhe::CarregaTaraFixa() {
  TQuery q(sql::TaraFixa);
  q.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa());
  // Tares are fixed only if the query opens and the flag is exactly 1; the && keeps the field from
  // being read when it does not open.
  tara_fixa = q.Open() && q.Value(QStringLiteral("TARA_FIXA_DESOSSA")).toInt() == 1;
  tarasPesagem.tara_fixa = tara_fixa;
  if (tara_fixa) {
    // Without fixed tares the two values already in the state are kept, not zeroed.
    tarasPesagem.NumEdit1 = q.Value(QStringLiteral("TARA_CARRETILHA")).toDouble();
    tarasPesagem.edtTaraGancheira = q.Value(QStringLiteral("TARA_GANCHEIRA")).toDouble();
  }
  // Fixed tares lock both edits. AplicaModo may later set their enabled state again through
  // taraEditavel.
  NumEdit1->setEnabled(!tara_fixa);
  edtTaraGancheira->setEnabled(!tara_fixa);
  // The pair is copied from the state whether fixed or not, as AplicaProduto does after each
  // product it has not refused.
  tara_carretilha_produto = tarasPesagem.NumEdit1;
  tara_gancheira_produto = tarasPesagem.edtTaraGancheira;
  PintaTaras();
}

void TF_PesagemDesossaDetalhe::NumEdit1Exit() {
  // A refusal returns before the repaint, so the operator's number stays in the edit, with the
  // focus on it, ready to be corrected.
  if (Recusa(tarasPesagem.DefineTaraCarretilha(NumEdit1->Value()), NumEdit1)) return;
  PintaTaras();
}

void TF_PesagemDesossaDetalhe::edtTaraGancheiraExit() {
  if (Recusa(tarasPesagem.DefineTaraGancheira(edtTaraGancheira->Value()), edtTaraGancheira)) return;
  PintaTaras();
  // While the container panel is in use Edit2 keeps its value, and only the net label follows the
  // tare.
  if (!tarasPesagem.paineis.pnlRecipienteIndustrial) Edit2->SetValue(tarasPesagem.Liquido(brutoMostrado_));
}

void TF_PesagemDesossaDetalhe::cbGancheiraClick() {
  // The label-reading summary that locks the hook rack is not part of this
  // screen yet: nothing is being read.
  const bool lendoEtiquetas = false;
  // The wish is the opposite of the stored state, not the checkbox's own value: with false stored
  // a click asks for true. State and tick must therefore agree before each click, which PintaTaras
  // restores even after a refusal.
  const TRecusa recusa = tarasPesagem.MarcaGancheira(!tarasPesagem.cbGancheira, lendoEtiquetas);
  PintaTaras();
  Recusa(recusa, cbGancheira);
}

void TF_PesagemDesossaDetalhe::SpeedButton4Click(bool doBotao) {
  // F8 leaves the weighing closed, as F1's caption then says: the next F1 opens it.
  b_Liga->setChecked(false);
  // The cycle is closed before PintaF1, which has to draw the F1 button from the closed state.
  ciclo.Fecha();
  PintaF1();
  std::optional<TTarasProduto> produto;
  TQuery q(sql::TarasGancheiraProduto);
  q.Bind(QStringLiteral("CODIGO"), Edit3->text().trimmed());
  if (q.Open()) {
    // Stays empty when the query does not open, so F8 can tell an unknown product from a known one
    // whose tares are 0.
    produto = TTarasProduto{};
    produto->tara_gancheira = q.Value(QStringLiteral("TARA_GANCHEIRA")).toDouble();
    produto->tara_balancim = q.Value(QStringLiteral("TARA_BALANCIM")).toDouble();
  }
  TTarasFixas fixas;
  fixas.TARA_GANCHEIRA = ParametroProducao("TARA_GANCHEIRA").toDouble();
  const TResultadoF8 r = tarasPesagem.F8(produto, fixas, doBotao, false);
  // Painted before the refusal is reported, so the tick already shows the true state while the
  // message is open.
  PintaTaras();
  if (Recusa(r.recusa, cbGancheira)) return;
  // Needs the repaint above: PintaTaras enables the spin box, and a disabled widget does not take
  // the focus.
  if (r.marcou && ModoBalanca() && tarasPesagem.SpinGancheiraHabilitado) SpinGancheira->setFocus();
  if (!r.informacao.isEmpty()) MensagemSistema(QMessageBox::Information, QStringLiteral("Informação"), r.informacao);
  if (!tarasPesagem.paineis.pnlRecipienteIndustrial) Edit2->SetValue(tarasPesagem.Liquido(brutoMostrado_));
}

void TF_PesagemDesossaDetalhe::chkBalancimClick() {
  // Works from the opposite of the stored state, like cbGancheiraClick. The second argument tells
  // whether a product code is typed, and a refusal sends the operator to that field.
  const TRecusa recusa = tarasPesagem.MarcaBalancim(!tarasPesagem.chkBalancim, !Edit3->text().trimmed().isEmpty());
  PintaTaras();
  Recusa(recusa, Edit3);
}

// Looks the product up by code for the mode change, where no product decision is at hand.
// AplicaProduto passes the same facts to tarasPesagem from its own result.
void TF_PesagemDesossaDetalhe::habilitaPaineisTara(const QString& codigoProduto) {
  TQuery q(sql::RecipienteProduto);
  q.Bind(QStringLiteral("CODIGO"), codigoProduto);
  const bool achou = q.Open();
  const bool recipiente = achou && q.Value(QStringLiteral("UTILIZA_RECIPIENTE_INDUSTRIAL")).toInt() == 1;
  // A product not found counts as one without container and with a rod tare of 0.
  tarasPesagem.habilitaPaineisTara(recipiente, achou ? q.Value(QStringLiteral("TARA_VARA")).toDouble() : 0, Modo());
  if (tarasPesagem.paineis.pnlRecipienteIndustrial) AbreRecipientes();
}

// The list reopened: the lowest code is chosen, as right after opening.
void TF_PesagemDesossaDetalhe::AbreRecipientes() {
  Q_RecipienteIndustrial->Open();
  const QSignalBlocker bloqueio(cmbRecipienteIndustrial);
  cmbRecipienteIndustrial->clear();
  const int descricao = Q_RecipienteIndustrial->IndiceCampo(QStringLiteral("DESCRICAO"));
  for (int i = 0; i < Q_RecipienteIndustrial->Linhas(); ++i)
    cmbRecipienteIndustrial->addItem(Q_RecipienteIndustrial->ValorNaLinha(i, descricao).toString());
  // Index and dataset row are the same number because the items were added in row order; sorting
  // or filtering the combo would break RecipienteEscolhido.
  cmbRecipienteIndustrial->setCurrentIndex(Q_RecipienteIndustrial->Linha());
}

// The combo's rows are the list's rows, in its order.
std::optional<TF_PesagemDesossaDetalhe::TRecipienteEscolhido> TF_PesagemDesossaDetalhe::RecipienteEscolhido() const {
  const int linha = cmbRecipienteIndustrial->currentIndex();
  // Nothing is returned while the list is closed, no item is chosen, or the index lies beyond the
  // rows, so ValorNaLinha is called here only with a valid row.
  if (!Q_RecipienteIndustrial->Ativo() || linha < 0 || linha >= Q_RecipienteIndustrial->Linhas()) return std::nullopt;
  auto campo = [&](const char* nome) {
    return Q_RecipienteIndustrial->ValorNaLinha(linha, Q_RecipienteIndustrial->IndiceCampo(QLatin1String(nome))).toDouble();
  };
  return TRecipienteEscolhido{campo("ID_RECIPIENTE_INDUSTRIAL"), campo("PESO")};
}

std::optional<double> TF_PesagemDesossaDetalhe::PesoRecipienteEscolhido() const {
  const std::optional<TRecipienteEscolhido> r = RecipienteEscolhido();
  // No choice stays "no value" and does not become a weight of 0; tarasPesagem.setTaraRecipiente
  // receives the difference.
  return r ? std::optional<double>(r->peso) : std::nullopt;
}

void TF_PesagemDesossaDetalhe::setTaraRecipiente() {
  // The rods are cut to a whole number, so 3.9 would count as 3. They must be in the state before
  // the next line computes the total.
  tarasPesagem.edtVaras = int(edtVaras->Value());
  tarasPesagem.setTaraRecipiente(PesoRecipienteEscolhido());
  PintaTaras();
}

// The container and rods of today's last weighing of the product on this
// line come back, so the operator changes them only when they change.
void TF_PesagemDesossaDetalhe::CarregaUltimoRecipiente() {
  // Without the container panel the list may not be open, so nothing is looked up.
  if (!tarasPesagem.paineis.pnlRecipienteIndustrial) return;
  TQuery q(sql::UltimoRecipiente);
  q.Bind(QStringLiteral("ID_LINHA_PRODUCAO"), contexto_.linha.idLinhaProducao)
      .Bind(QStringLiteral("CODIGO"), Edit3->text().trimmed());
  if (!q.Open() || q.Value(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")).isNull()) {
    // With no earlier container the combo goes to the list's current row, and the number of rods
    // stays as it is.
    cmbRecipienteIndustrial->setCurrentIndex(Q_RecipienteIndustrial->Linha());
    return;
  }
  // This fills only the widgets. Both callers run setTaraRecipiente straight afterwards to carry
  // container and rods into the tare state.
  edtVaras->SetValue(q.Value(QStringLiteral("QTDE_VARA")).toDouble());
  const double id = q.Value(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")).toDouble();
  const int campo = Q_RecipienteIndustrial->IndiceCampo(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL"));
  // If the stored container is no longer listed the loop ends without a match: the combo keeps the
  // choice made on reopening, while the rods already come from the last weighing.
  for (int i = 0; i < Q_RecipienteIndustrial->Linhas(); ++i)
    if (Q_RecipienteIndustrial->ValorNaLinha(i, campo).toDouble() == id) {
      Q_RecipienteIndustrial->VaiPara(i);
      cmbRecipienteIndustrial->setCurrentIndex(i);
      return;
    }
}

// ---- Mode switch ----------------------------------------------------------------

void TF_PesagemDesossaDetalhe::cxRadioGroup1Click() {
  // The scales are settled before the mode is judged, since DecideModo is told whether a scale
  // file is set.
  AjustaListaBalancas();
  if (ModoBalanca()) cmbBalancaClick();
  TEntradaModo e;
  e.modo = Modo();
  e.parametroPeriferico = parametroPeriferico;
  e.nomeTerminal = nomeTerminal;
  e.Q_FuncionarioAberto = Q_Funcionario->TemRegistro();
  e.PERMITE_PESAGEM_DESOSSA_MANUAL = Funcionario("PERMITE_PESAGEM_DESOSSA_MANUAL") ? 1 : 0;
  e.PESAGEM_DESOSSA_LEITOR = Funcionario("PESAGEM_DESOSSA_LEITOR") ? 1 : 0;
  e.versaoControleEstoque = versaoControleEstoque;
  // Manual weighing is taken from the cycle's key and not from the checkbox, which this method may
  // itself change a few lines below.
  e.ChkPesagemManual = ciclo.chaves.PesagemManual;
  e.arquivoBalanca = !arquivo_balanca.isEmpty();
  e.tara_fixa = tara_fixa;
  e.FORMA_MOVIMENTACAO = Ordem("FORMA_MOVIMENTACAO").toString();
  const TResultadoModo r = DecideModo(e);
  // Both checkbox results are applied before the error test, so they hold for a refused mode too.
  // An unset optional leaves the box alone.
  if (r.ChkPesagemManualVisivel) ChkPesagemManual->setVisible(*r.ChkPesagemManualVisivel);
  if (r.ChkPesagemManualMarcado) ChkPesagemManual->setChecked(*r.ChkPesagemManualMarcado);
  if (!r.erro.isEmpty()) {
    // On an error AplicaModo is skipped, so the panels and buttons it controls are not adapted to
    // the new mode.
    v_erro = true;
    TocarSom(1);
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), r.erro);
  } else {
    AplicaModo(r);
  }
  // Also after a refused configuration: the tare panels follow the product.
  habilitaPaineisTara(Edit3->text().trimmed());
  // Runs after the panel choice, which opens the container list, and before the computation, which
  // reads the combo and the rods.
  CarregaUltimoRecipiente();
  setTaraRecipiente();
  AjustaLeitorAoModo();
}

void TF_PesagemDesossaDetalhe::AplicaModo(const TResultadoModo& r) {
  // Hidden first in each mode; it is shown again near the end only if the result asks for it.
  Panel_Etiqueta->hide();
  CheckBox2->setChecked(false);
  verifica_forma_entrada = r.verifica_forma_entrada;
  pnlQtdManual->setVisible(r.pnlQtdManual);
  Panel3->setVisible(r.Panel3);
  cbGancheira->setEnabled(r.cbGancheiraHabilitado);
  // The signal is left on deliberately: unticking runs cbGancheiraClick, which clears the tare
  // state as well. The state is tested first because that handler inverts it.
  if (r.desmarcaGancheira && tarasPesagem.cbGancheira) cbGancheira->setChecked(false);
  if (r.b_LigaVisivel) b_Liga->setVisible(*r.b_LigaVisivel);
  // Dataset and combo go to the first scale together, before it is loaded; with no scales
  // registered nothing is reloaded.
  if (r.recarregaBalanca && qryBalanca->Linhas() > 0) {
    qryBalanca->VaiPara(0);
    cmbBalanca->setCurrentIndex(0);
    CarregaBalancaSelecionada();
  }
  // Only an explicit false acts here. Unset and true both leave the cycle as it is.
  if (r.Pesando && !*r.Pesando) ciclo.Fecha();
  if (r.b_LigaDesligadoDesabilitado) {
    b_Liga->setEnabled(false);
    b_Liga->setChecked(false);
  }
  if (r.CheckBox1Habilitado) CheckBox1->setEnabled(*r.CheckBox1Habilitado);
  if (r.btnOpVisivel) {
    btnOpVisivel_ = *r.btnOpVisivel;
    btnOp->setVisible(btnOpVisivel_);
  }
  if (r.carregaProdutoDaOrdem) {
    // The order's product takes the same path as a typed one, with its tares, lot and possible
    // refusal.
    Edit3->setText(Ordem("CODIGO_PRODUTO").toString());
    Edit3Exit();
  }
  // Comes after the product, whose decision may also switch F1, so the mode has the last word.
  HabilitaF1(r.SpeedButton10Habilitado);
  if (r.Panel9) Panel9->setVisible(*r.Panel9);
  if (r.Edit2SomenteLeitura) Edit2->setReadOnly(*r.Edit2SomenteLeitura);
  // The mode change runs F1 as "E&ncerrar" (scale modes) or opens the
  // typed weight (manual): either way the weighing starts closed.
  if (r.executaF1 && f1Habilitado_ && !RecusaLoteEncerrado()) FechaPesagem();
  if (r.taraEditavel) {
    Label25->setEnabled(*r.taraEditavel);
    NumEdit1->setEnabled(*r.taraEditavel);
    edtTaraGancheira->setEnabled(*r.taraEditavel);
  }
  if (r.Panel_Etiqueta) Panel_Etiqueta->show();
  CheckBox2->setChecked(r.CheckBox2Marcado);
  CheckBox2->setVisible(r.CheckBox2Visivel);
  // Manual mode allows confirming at once; for the other modes HabilitaConfirmaSemBalanca settles
  // the button.
  if (Modo() == TModoEntrada::Manual)
    HabilitaConfirma(true);
  else
    HabilitaConfirmaSemBalanca();
  // Set last because a product refused in Edit3Exit above may have written the same field.
  ciclo.captura.Nova_Pesagem = r.Nova_Pesagem;
}

// ---- Manual weighing and quantity ------------------------------------------------

void TF_PesagemDesossaDetalhe::ChkPesagemManualClick() {
  const auto estado =
      ::ChkPesagemManualClick(ciclo.chaves.PesagemManual, Funcionario("PESAGEM_DESOSSA_LEITOR") ? 1 : 0);
  // An empty answer means this case changes nothing, and the screen and the cycle stay as they
  // are.
  if (!estado) return;
  Edit2->setReadOnly(!estado->Edit2Editavel);
  b_Liga->setChecked(estado->b_Liga);  // runs b_LigaOn / b_LigaOff
  HabilitaConfirma(estado->B_Confirma);
  Panel9->setVisible(estado->Panel9);
  // Follows the b_Liga switch, whose handlers may have run, so the decided state is what remains
  // when PintaF1 draws the button.
  estado->Pesando ? ciclo.Abre() : ciclo.Fecha();
  PintaF1();
}

void TF_PesagemDesossaDetalhe::Edit2Exit() {
  if (!ConfirmaAoSairDoPeso(ciclo.chaves.PesagemManual, Edit2->Value())) return;
  B_ConfirmaClick();
  // The manual state is applied again after confirming, so edit, switch, button and cycle are set
  // once more for the next weight.
  ChkPesagemManualClick();
}

void TF_PesagemDesossaDetalhe::nEdtQtdManualExit() {
  // Here mode, weight and quantity decide together, so leaving the field confirms only when that
  // check agrees; the manual state is not applied again afterwards.
  if (ConfirmaAoSairDaQuantidade(Modo(), Edit2->Value(), nEdtQtdManual->Value())) B_ConfirmaClick();
}

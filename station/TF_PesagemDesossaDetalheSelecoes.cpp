// Product and lot choice. TSelecaoProduto decides from the selected order and
// production row; the screen paints the product, applies its tares and shows
// a refusal, which also sets v_erro for the label-driven callers.
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TNumEdit.h"
#include "host/Query.h"
#include "station/SqlPesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaDetalhe.h"

namespace sql = sql_pesagem_desossa_detalhe;

namespace {

// F3 inside the edit presses its search button; a disabled button stays still.
void F3Pesquisa(QLineEdit* edit, QToolButton* botao) {
  auto* atalho = new QShortcut(QKeySequence(Qt::Key_F3), edit);
  // The shortcut answers only while this edit itself has the focus, so the F3 of Edit3, Edit4 and
  // Edit6 can live on one screen without competing for the key.
  atalho->setContext(Qt::WidgetShortcut);
  ConectaProtegido(atalho, &QShortcut::activated, botao, [botao] { botao->click(); });
}

// The combo shows DESCRICAO of each row of the list and keeps its key.
void PreencheCombo(QComboBox* combo, TDataSet* lista, const QString& chave, const QString& texto) {
  // Clearing and refilling would otherwise announce index changes for rows nobody picked; the
  // blocker lasts until the function returns.
  const QSignalBlocker bloqueio(combo);
  combo->clear();
  const int campoChave = lista->IndiceCampo(chave), campoTexto = lista->IndiceCampo(texto);
  for (int i = 0; i < lista->Linhas(); ++i)
    combo->addItem(lista->ValorNaLinha(i, campoTexto).toString(), lista->ValorNaLinha(i, campoChave));
  // An empty list leaves index -1, where currentData() is an invalid variant. NumeroOuNulo sees
  // that as null, so a search can still bind the combo's key.
  combo->setCurrentIndex(lista->Linhas() > 0 ? 0 : -1);
}

// Only a null is replaced, by NuloNumero(); any other value passes unchanged. An order without
// ID_FAMILIA therefore binds NuloNumero(), while family 7 binds 7.
QVariant NumeroOuNulo(const QVariant& v) { return v.isNull() ? NuloNumero() : v; }

}  // namespace

// Needs Edit3 already placed in a parent whose layout is a QGridLayout, because the cast is not
// checked. It must run before ConectaSelecoes, which wires SpeedButton1, and before AbreOrdens and
// AbreListasSelecao, which use the datasets created at the end.
void TF_PesagemDesossaDetalhe::CriaControlesSelecao() {
  QWidget* cabecalho = Edit3->parentWidget();
  auto* grade = static_cast<QGridLayout*>(cabecalho->layout());
  auto* produto = new QWidget(cabecalho);
  auto* linha = new QHBoxLayout(produto);
  linha->setContentsMargins(0, 0, 0, 0);
  // The edit leaves its own grid cell and moves into a small row widget, so that it and the search
  // button share the cell at row 1, column 1.
  grade->removeWidget(Edit3);
  Edit3->setParent(produto);
  linha->addWidget(Edit3, 1);
  SpeedButton1 = new QToolButton(produto);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("..."));
  linha->addWidget(SpeedButton1);
  grade->addWidget(produto, 1, 1);
  Label13 = new QLabel(QStringLiteral("-"), cabecalho);
  Label13->setObjectName(QStringLiteral("Label13"));
  Label13->setStyleSheet(QStringLiteral("font: bold 12pt;"));
  // Beside the address: one row less above the weights.
  grade->addWidget(Label13, 3, 2, 1, 5);
  // Only the drop-down list is widened; the closed combo keeps the width its layout gives it.
  cmbOrdemProducao->view()->setMinimumWidth(500);
  const QSqlDatabase db = DataBase();
  // The datasets are only created here, with the screen as their parent. Their parameters are
  // bound and their rows read later, when the lists are opened.
  auto lista = [&](const char* nome, const QString& sql) { return new TDataSet(QLatin1String(nome), sql, this, db); };
  Q_OrdemProducao = lista("Q_OrdemProducao", sql_selecao::Q_OrdemProducao);
  Q_Especie = lista("Q_Especie", sql_selecao::Q_Especie);
  Q_SiglaTipificacao = lista("Q_SiglaTipificacao", sql_selecao::Q_SiglaTipificacao);
  Q_QualidadeCarcaca = lista("Q_QualidadeCarcaca", sql_selecao::Q_QualidadeCarcaca);
}

void TF_PesagemDesossaDetalhe::ConectaSelecoes() {
  // editingFinished comes from the keyboard or a loss of focus, not from setText. Code that fills
  // Edit3 or Edit4 must call the exit method itself, as both search buttons do.
  ConectaProtegido(Edit3, &QLineEdit::editingFinished, this, [this] { Edit3Exit(); });
  ConectaProtegido(Edit4, &QLineEdit::editingFinished, this, [this] { Edit4Exit(); });
  ConectaProtegido(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  ConectaProtegido(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
  // activated reports only a choice made by the operator, so SelecionaOrdem can move the combo
  // without starting the whole order change again.
  ConectaProtegido(cmbOrdemProducao, &QComboBox::activated, this, [this] { cmbOrdemProducaoClick(); });
  F3Pesquisa(Edit3, SpeedButton1);
  F3Pesquisa(Edit4, SpeedButton12);
  ConectaProtegido(btnOp, &QToolButton::clicked, this, [this] { btnOpClick(); });
  // F3 in the label field searches grouped labels while btnOp is shown; else it is the screen's F3.
  auto* atalho = new QShortcut(QKeySequence(Qt::Key_F3), Edit6);
  atalho->setContext(Qt::WidgetShortcut);
  ConectaProtegido(atalho, &QShortcut::activated, this, [this] {
    // The flag is tested instead of the widget's isVisible(), which would also be false while a
    // parent is hidden. AplicaProduto and AplicaModo set flag and button together, and any new
    // place that shows btnOp must do the same.
    if (btnOpVisivel_) btnOp->click();
    else FormKeyDown(Qt::Key_F3, Qt::NoModifier);
  });
}

// ---- Lists --------------------------------------------------------------------

// The station's orders, standing on the order opened from the list.
void TF_PesagemDesossaDetalhe::AbreOrdens() {
  Q_OrdemProducao->Bind(QStringLiteral("ID_LINHA_PRODUCAO"), contexto_.linha.idLinhaProducao)
      .Bind(QStringLiteral("DATA_DESOSSA"), contexto_.dataDesossa)
      .Bind(QStringLiteral("ID_PROCESSO"), contexto_.processo)
      .Bind(QStringLiteral("CONTROLA_PRODUCAO_TERMINAL"), contexto_.controlaProducaoTerminal)
      .Bind(QStringLiteral("TERMINAL"), contexto_.terminal)
      .Bind(QStringLiteral("ID_ORDEM_ABERTA"), contexto_.idOrdemProducao);
  Q_OrdemProducao->Open();
  PreencheOrdens();
  // Comes after the fill because it searches both the combo's items and the dataset's rows; it
  // replaces the provisional first row chosen by PreencheOrdens.
  SelecionaOrdem(contexto_.idOrdemProducao);
}

void TF_PesagemDesossaDetalhe::AbreListasSelecao() {
  // Of the three lists only this one takes parameters here. Family and origin come from the order,
  // so the orders have to be open before this runs.
  Q_Especie->Bind(QStringLiteral("usuario"), Usuario_conectado)
      .Bind(QStringLiteral("codigo_empresa"), NumeroOuNulo(Empresa()))
      .Bind(QStringLiteral("familia"), NumeroOuNulo(Ordem("ID_FAMILIA")))
      .Bind(QStringLiteral("ORIGEM"), Ordem("ORIGEM").toString());
  const std::tuple<QComboBox*, TDataSet*, QString> classificacao[] = {
      {DBLookupComboBox1, Q_Especie, QStringLiteral("ID_ESPECIE_GADO")},
      {DBLookupComboBox2, Q_SiglaTipificacao, QStringLiteral("ID_TIPIFICACAO_GADO")},
      {DBLookupComboBox3, Q_QualidadeCarcaca, QStringLiteral("ID_QUALIDADE_CARCACA")}};
  for (const auto& [combo, dados, chave] : classificacao) {
    dados->Open();
    PreencheCombo(combo, dados, chave, QStringLiteral("DESCRICAO"));
  }
}

// The combo offers every row of the station's orders, the rows the screen
// records against: the order picked is always the order recorded.
void TF_PesagemDesossaDetalhe::PreencheOrdens() {
  const QSignalBlocker bloqueio(cmbOrdemProducao);
  cmbOrdemProducao->clear();
  const int chave = Q_OrdemProducao->IndiceCampo(QStringLiteral("ID_ORDEM_PRODUCAO"));
  const int texto = Q_OrdemProducao->IndiceCampo(QStringLiteral("DESCRICAO_OP"));
  // The key is stored as a double because SelecionaOrdem looks it up with findData on a double;
  // both sides have to keep the same type.
  for (int i = 0; i < Q_OrdemProducao->Linhas(); ++i)
    cmbOrdemProducao->addItem(Q_OrdemProducao->ValorNaLinha(i, texto).toString(),
                              Q_OrdemProducao->ValorNaLinha(i, chave).toDouble());
  cmbOrdemProducao->setCurrentIndex(cmbOrdemProducao->count() > 0 ? 0 : -1);
}

// Returns the first row holding the order, or -1 when there is none. Both keys are compared as
// doubles, so the variant type of the caller's id does not matter, and a null id compares as 0.
int TF_PesagemDesossaDetalhe::LinhaComOrdem(const TDataSet& dados, const QVariant& idOrdem) {
  const int campo = dados.IndiceCampo(QStringLiteral("ID_ORDEM_PRODUCAO"));
  for (int i = 0; i < dados.Linhas(); ++i)
    if (dados.ValorNaLinha(i, campo).toDouble() == idOrdem.toDouble()) return i;
  return -1;
}

// The combo and the order list stand on the order; the combo is left empty
// when the order is not among the started ones.
void TF_PesagemDesossaDetalhe::SelecionaOrdem(const QVariant& idOrdem) {
  const QSignalBlocker bloqueio(cmbOrdemProducao);
  cmbOrdemProducao->setCurrentIndex(cmbOrdemProducao->findData(idOrdem.toDouble()));
  const int linha = LinhaComOrdem(*Q_OrdemProducao, idOrdem);
  // When the order is not in the list the dataset stays on its earlier row, although the combo is
  // now empty. An empty combo therefore does not mean that the dataset has no current row.
  if (linha >= 0) Q_OrdemProducao->VaiPara(linha);
}

// ---- Order ----------------------------------------------------------------------

void TF_PesagemDesossaDetalhe::cmbOrdemProducaoClick() {
  if (cmbOrdemProducao->currentIndex() < 0) return;
  const QVariant escolhida = cmbOrdemProducao->currentData();
  // The dataset must stand on the chosen order before anything else happens, since
  // FORMA_MOVIMENTACAO is read further down from its current row.
  SelecionaOrdem(escolhida);
  // The list's production rows follow the order where they hold it.
  emit OrdemEscolhida(escolhida.toDouble());
  AtualizaGrids();
  AtualizaNumeroCarcaca();
  // The 'f' format with no decimals keeps a large number whole: 1234567 shows as 1234567, where
  // the default format would give 1.23457e+06.
  Edit1->setText(QString::number(numero_carcaca, 'f', 0));
  // The leading :: reaches the free function of the same name, which decides; without it the name
  // would mean this method. In the result an unset optional means that the control stays as it is.
  const TResultadoOrdem r = ::cmbOrdemProducaoClick(versaoControleEstoque, Ordem("OPERACAO").toString(),
                                                    Q_OrdemProducao->Valor(QStringLiteral("FORMA_MOVIMENTACAO")).toString(),
                                                    contexto_.reclasProdutosEntrDesossa);
  if (r.Edit3SomenteLeitura) {
    Edit3->setReadOnly(*r.Edit3SomenteLeitura);
    Edit3->setStyleSheet(*r.Edit3SomenteLeitura ? QStringLiteral("background: #D4D0C8;") : QString());
  }
  // The refused mark belongs to the code being erased, so it goes together with the text.
  if (r.limpaEdit3) {
    Edit3->clear();
    MarcaProdutoRecusado(false);
  }
  if (r.buscaProdutoHabilitada) {
    SpeedButton1->setEnabled(*r.buscaProdutoHabilitada);
    btnProduto->setEnabled(*r.buscaProdutoHabilitada);
  }
  if (r.mostraPanelEtiqueta) Panel_Etiqueta->show();
  if (r.desmarcaPesagemAutomatica && automaticaPermitida_) CheckBox1->setChecked(false);
  // An empty answer keeps the movement form already in force; AplicaProduto follows the same rule.
  if (!r.vFormaMovimentacao.isEmpty()) vFormaMovimentacao = r.vFormaMovimentacao;
}

// ---- Product --------------------------------------------------------------------

TEntradaProduto TF_PesagemDesossaDetalhe::EntradaProduto() const {
  // Gathers the product decision's input in one object, so TSelecaoProduto reads no widget. Both
  // the exit of Edit3 and the product search start from it and so work with the same rules.
  TEntradaProduto e;
  // The code is normalised here once: " ab12 " becomes "AB12", and Edit3Exit writes that form back
  // to the screen.
  e.Edit3 = Edit3->text().trimmed().toUpper();
  e.codigoProdutoOld = codigoProdutoOld;
  e.Edit3SomenteLeitura = Edit3->isReadOnly();
  e.regra.versaoControleEstoque = versaoControleEstoque;
  e.regra.utiliza_rendimento = utiliza_rendimento;
  e.regra.exigeMateriaPrimaOP = exigeMateriaPrimaOP;
  e.regra.RECLAS_PRODUTOS_ENTR_DESOSSA = contexto_.reclasProdutosEntrDesossa;
  e.regra.permitir_subst_mp_ent_prod = contexto_.linha.permitirSubstMpEntProd;
  e.regra.temFamilia = !Ordem("ID_FAMILIA").isNull();
  e.codigo_empresa = Empresa();
  e.ID_TABELA_PCP = Ordem("ID_TABELA_PCP");
  TQuery materiaPrima(sql::MateriaPrimaOrdem);
  materiaPrima.Bind(QStringLiteral("ID_ORDEM_PRODUCAO"), Ordem("ID_ORDEM_PRODUCAO"));
  // If the query does not open, the field keeps its default and SpeedButton1Click passes it
  // through NumeroOuNulo before binding.
  if (materiaPrima.Open()) e.SEQUENCIAL_PRODUTO_OP = materiaPrima.Value(0);
  e.ID_FAMILIA = Ordem("ID_FAMILIA");
  e.DESC_FAMILIA = Ordem("DESC_FAMILIA").toString();
  e.NUMERO_LOTE = Ordem("NUMERO_LOTE").toString();
  e.DESCRICAO_LOTE = Ordem("DESCRICAO_LOTE").toString();
  // Without a parameter row the minimum weight limit is 0.
  e.limite_peso_minimo =
      Q_Parametros->TemRegistro() ? Q_Parametros->Valor(QStringLiteral("LIMITE_PESO_MINIMO")).toDouble() : 0;
  e.id_parametro_lote = id_parametro_lote;
  e.modo = Modo();
  e.pesagemFechada = !ciclo.captura.Pesando;
  e.erroUSB = erroUSB;
  return e;
}

void TF_PesagemDesossaDetalhe::Edit3Exit() {
  const TEntradaProduto entrada = EntradaProduto();
  // setText does not raise editingFinished, so writing the normalised code back does not call this
  // method again.
  Edit3->setText(entrada.Edit3);
  AplicaProduto(TSelecaoProduto(DataBase()).Edit3Exit(entrada));
}

// Takes one of four paths: an ignored exit skips the reset and the product data, a refusal clears
// the product and returns early, an accepted product is applied in full, and a code not found
// without refusal only changes the label. Fields that are unset optionals leave the screen alone.
void TF_PesagemDesossaDetalhe::AplicaProduto(const TResultadoProduto& r) {
  if (!r.ignorado) {
    // An earlier error must not outlive a new decision. An ignored exit does not come here and so
    // keeps the flag as it was.
    v_erro = false;
    tarasPesagem.vTaraBalancim = 0;
    if (r.recarregaLote) {
      // The code is remembered only together with its lot, and EntradaProduto hands it back as
      // codigoProdutoOld at the next exit.
      codigoProdutoOld = r.codigoProdutoOld;
      Edit4->setText(r.Edit4);
      Label16->setText(r.Label16);
    }
    // The order matters: the panel choice decides whether the container list is opened, the last
    // container is then sought in that list, and setTaraRecipiente finally computes from the combo
    // and the rods so filled.
    tarasPesagem.habilitaPaineisTara(r.utiliza_recipiente_industrial, r.tara_vara, Modo());
    if (tarasPesagem.paineis.pnlRecipienteIndustrial) AbreRecipientes();
    CarregaUltimoRecipiente();
    setTaraRecipiente();
    if (r.ordemVersao2.isValid()) {
      SelecionaOrdem(r.ordemVersao2);
      // Sends the same signal as a choice in the combo, so listeners follow the order in both
      // cases.
      emit OrdemEscolhida(r.ordemVersao2.toDouble());
    }
  }
  if (r.F1Habilitado) HabilitaF1(*r.F1Habilitado);
  if (!r.ignorado) MarcaProdutoRecusado(!r.encontrado);
  if (r.recusa.Recusou()) {
    EsqueceProduto();
    if (r.limpaEdit3) Edit3->clear();
    if (r.ValidandoPallet) ValidandoPallet = *r.ValidandoPallet;
    if (r.Nova_Pesagem) ciclo.captura.Nova_Pesagem = *r.Nova_Pesagem;
    Recusa(r.recusa, r.focaEdit3 ? Edit3 : nullptr);
    // Recusa has just set v_erro to true; the decision's own value has the last word and may be
    // false. Swapping the two lines would lose it.
    v_erro = r.v_erro;
    return;
  }
  if (r.encontrado) {
    Label13->setText(r.Label13);
    if (!r.vFormaMovimentacao.isEmpty()) vFormaMovimentacao = r.vFormaMovimentacao;
    PesoMedioProduto = r.PesoMedioProduto;
    PesoMinimo = r.PesoMinimo;
    PesoMinimoBalanca = r.PesoMinimoBalanca;
    AtualizaChavesCaptura();
    TTarasFixas fixas;
    fixas.TARA_CARRETILHA = ParametroProducao("TARA_CARRETILHA").toDouble();
    fixas.TARA_GANCHEIRA = ParametroProducao("TARA_GANCHEIRA").toDouble();
    // The tare panel shows in the scale modes only.
    const TRecusa balancim = tarasPesagem.AplicaTarasProduto(r.taras, fixas, ModoBalanca(), true);
    PintaTaras();
    // PintaTaras refreshes the net label but not Edit2, so the weight field is rewritten here with
    // the new tares.
    Edit2->SetValue(tarasPesagem.Liquido(brutoMostrado_));
    // The beam's own notice: the product itself is accepted.
    if (balancim.Recusou()) ExibeMensagem(balancim.mensagem, balancim.fonte);
    if (r.executaF1) SpeedButton10Click();
  } else if (!r.ignorado) {
    // Must come before the label is written, because EsqueceProduto sets Label13 to "-" and would
    // wipe the decision's text.
    EsqueceProduto();
    Label13->setText(r.Label13);
  }
  // Also reached by an ignored exit, but not by a refusal, which has already returned.
  if (r.btnOpVisivel) {
    btnOpVisivel_ = *r.btnOpVisivel;
    btnOp->setVisible(btnOpVisivel_);
  }
  tara_carretilha_produto = tarasPesagem.NumEdit1;
  tara_gancheira_produto = tarasPesagem.edtTaraGancheira;
  if (r.AtualizaGrids) AtualizaGrids();
}

// Nothing of the product before stays behind a code that names none.
void TF_PesagemDesossaDetalhe::EsqueceProduto() {
  Label13->setText(QStringLiteral("-"));
  PesoMedioProduto = 0;
  PesoMinimo = PesoMinimoBalanca = 0;
}

void TF_PesagemDesossaDetalhe::SpeedButton1Click() {
  const TEntradaProduto e = EntradaProduto();
  TF_PesquisaGlobal5 pesquisa(this);
  const QVariant escolhido =
      pesquisa.Open(sqlBuscaProduto(e.regra, true), 1, 2, 3, pgWordSearch, {},
                    {{QStringLiteral("ID_TABELA_PCP"), NumeroOuNulo(e.ID_TABELA_PCP)},
                     {QStringLiteral("SEQUENCIAL_PRODUTO_OP"), NumeroOuNulo(e.SEQUENCIAL_PRODUTO_OP)},
                     {QStringLiteral("ID_FAMILIA"), NumeroOuNulo(e.ID_FAMILIA)},
                     {QStringLiteral("CODIGO_EMPRESA"), NumeroOuNulo(e.codigo_empresa)}});
  // A null result leaves the typed code in place, and the steps below still run on it, so the
  // button also looks up a code typed by hand.
  if (!escolhido.isNull()) Edit3->setText(escolhido.toString());
  const QString codigo = Edit3->text().trimmed();
  if (codigo.isEmpty() || codigo == QLatin1String("0")) return;
  TQuery descricao(sql::DescricaoProduto);
  // The family filter needs both conditions: with utiliza_rendimento 1 and family 7 the binds are
  // 1 and 7; without a family they are 0 and 0.
  descricao.Bind(QStringLiteral("CODIGO"), codigo)
      .Bind(QStringLiteral("POR_FAMILIA"), utiliza_rendimento == 1 && e.regra.temFamilia ? 1 : 0)
      .Bind(QStringLiteral("ID_FAMILIA"), e.ID_FAMILIA.isNull() ? QVariant(0) : e.ID_FAMILIA);
  if (descricao.Open()) Label13->setText(descricao.Value(0).toString());
  // Filling the edit by code does not count as leaving it, so the exit is run by hand. Its outcome
  // may replace the description just shown.
  Edit3Exit();
}

// ---- Lot ------------------------------------------------------------------------

void TF_PesagemDesossaDetalhe::Edit4Exit() {
  // An empty result means there is nothing to change, and the lot already loaded stays.
  const auto r = TSelecaoProduto(DataBase())
                     .Edit4Exit(Edit4->text(), versaoControleEstoque, utiliza_rendimento, Empresa(),
                                Ordem("ID_FAMILIA"), Ordem("DESC_FAMILIA").toString(), Modo());
  if (!r) return;
  // The parameter is stored even when an error text follows; EntradaProduto passes it on to the
  // next product decision.
  id_parametro_lote = r->id_parametro_lote;
  Label16->setText(r->Label16);
  if (r->F1Habilitado) HabilitaF1(*r->F1Habilitado);
  if (!r->erro.isEmpty()) {
    // This method only raises the flag. A later valid lot does not lower it; the next product
    // decision that is not ignored does.
    v_erro = true;
    TocarSom(1);
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), r->erro);
  }
}

void TF_PesagemDesossaDetalhe::SpeedButton12Click() {
  // If another edit still holds the focus it loses it here, so its own exit handler can run before
  // the search opens.
  Edit4->setFocus();
  TF_PesquisaGlobal5 pesquisa(this);
  const QVariant escolhido =
      pesquisa.Open(sql_selecao::PesquisaLote, 1, 2, 1, pgWordSearch, {},
                    {{QStringLiteral("codigo_empresa"), NumeroOuNulo(Empresa())},
                     {QStringLiteral("usuario"), Usuario_conectado},
                     {QStringLiteral("id_especie_gado"), NumeroOuNulo(DBLookupComboBox1->currentData())},
                     {QStringLiteral("id_parametro_lote"), 0},
                     {QStringLiteral("id_familia"), NumeroOuNulo(Ordem("ID_FAMILIA"))}});
  // Unlike the product search, a null result ends here and the typed lot is not evaluated again.
  if (escolhido.isNull()) return;
  Edit4->setText(escolhido.toString());
  Edit4Exit();
}

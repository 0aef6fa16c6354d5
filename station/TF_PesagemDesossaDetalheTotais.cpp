// The weighing screen's totals: the order, product and day panels, the grid
// of the order's weighings with F10 following it, and the reset after a
// weighing. The figures come from TTotaisPesagem; this file only paints them.
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "traceability/ConsultasEtiqueta.h"

namespace {

// The grid reads the weight to the gram and the number with four digits;
// the weight is what the operator looks for, so it is bold.
class TFormatoGradePesagens : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // The label column's title depends on the order (reprocessing or not).
  void DefineTituloEtiqueta(const QString& titulo) {
    tituloEtiqueta_ = titulo;
    // The label is the last column of the grid. The signal makes the view read headerData again;
    // without it the old title would stay on screen until some other repaint.
    const int coluna = columnCount() - 1;
    emit headerDataChanged(Qt::Horizontal, coluna, coluna);
  }

  QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
    // Only the displayed title of the last column is replaced. Until DefineTituloEtiqueta has
    // stored a title, the one given to the source model shows through.
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao == columnCount() - 1 &&
        !tituloEtiqueta_.isEmpty())
      return tituloEtiqueta_;
    return QIdentityProxyModel::headerData(secao, orientacao, papel);
  }

  QVariant data(const QModelIndex& indice, int papel) const override {
    const QString campo = Campo(indice);
    // The bold is answered by field name and not by column number, so it follows the weight if the
    // columns are put in another order.
    if (papel == Qt::FontRole && campo == QLatin1String("Peso")) {
      QFont negrito;
      negrito.setBold(true);
      return negrito;
    }
    if (papel == Qt::DisplayRole) {
      // The raw value is taken from the edit role, so that the number is formatted here and not a
      // text already formatted by the source. A null value is not turned into a zero: it falls
      // through to the source's own text.
      const QVariant valor = QIdentityProxyModel::data(indice, Qt::EditRole);
      if (!valor.isNull() && campo == QLatin1String("Peso")) return FormataPesoGrade(valor.toDouble());
      if (!valor.isNull() && campo == QLatin1String("NUMERO")) return FormataQuantidade(valor.toDouble());
    }
    return QIdentityProxyModel::data(indice, papel);
  }

 private:
  QString Campo(const QModelIndex& indice) const {
    // The cast is unchecked: the source must be a TModeloGrade, as CriaTotais sets it. An identity
    // proxy keeps the source's columns, so the view's column number can be used on the source as
    // it is.
    const auto* grade = static_cast<const TModeloGrade*>(sourceModel());
    return grade->Campo(indice.column());
  }
  QString tituloEtiqueta_;
};

QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto = {}) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(nome);
  return l;
}

}  // namespace

// ---- Layout -------------------------------------------------------------------

void TF_PesagemDesossaDetalhe::CriaTotais() {
  auto* paineis = new QWidget(Corpo());
  paineis->setObjectName(QStringLiteral("pnlTotais"));
  auto* h = new QHBoxLayout(paineis);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(CriaPainelTotal(pnlTotalOP, QStringLiteral("O.P."), QStringLiteral("OP")));
  h->addWidget(CriaPainelTotal(pnlTotalProduto, QStringLiteral("Produto"), QStringLiteral("Produto")));
  h->addWidget(CriaPainelTotal(pnlTotalDIA, QStringLiteral("Dia"), QStringLiteral("DIA")));
  // These two names are aliases for labels that CriaPainelTotal has just made, so this must come
  // after the product panel is built. The object name changes too: lblKgRegistradaProduto becomes
  // lblUnidadeProduto.
  lblUnidadeProduto = pnlTotalProduto.unidadePesoRegistrado;
  lblUnidadeProduto->setObjectName(QStringLiteral("lblUnidadeProduto"));
  lblUnidadeProdutoRestante = pnlTotalProduto.unidadePesoRestante;
  lblUnidadeProdutoRestante->setObjectName(QStringLiteral("lblUnidadeProdutoRestante"));
  // Just above the grid of the order's weighings.
  auto* corpo = static_cast<QBoxLayout*>(Corpo()->layout());
  // The body's layout must be a box layout, since the cast is unchecked. DBGrid1 should already be
  // in it: otherwise indexOf gives -1 and the panels are added at the end.
  corpo->insertWidget(corpo->indexOf(DBGrid1), paineis);

  // The grid owns the proxy and the proxy owns its source model, so both go when the grid goes.
  auto* formato = new TFormatoGradePesagens(DBGrid1);
  formato->setSourceModel(
      new TModeloGrade(&totais.Q_Principal(), ColunasQ_Principal(QStringLiteral("Etiqueta")), formato));
  DBGrid1->setModel(formato);
  // The selection model is replaced by setModel, so this connection has to come after it. Proxy
  // and dataset share row numbers, which lets the row clicked be used directly as the dataset's
  // position.
  ConectaProtegido(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex& atual) {
                     if (atual.isValid()) totais.Q_Principal().VaiPara(atual.row());
                   });
  ConectaProtegido(&totais.Q_Principal(), &TDataSet::RegistroMudou, this, [this] { Q_PrincipalAfterScroll(); });
  ConectaProtegido(&totais.Q_Principal(), &TDataSet::EstruturaMudou, this, [this] { Q_PrincipalAfterScroll(); });
  // Sets the button's state once at the start, before the dataset has sent any signal.
  Q_PrincipalAfterScroll();
}

QGroupBox* TF_PesagemDesossaDetalhe::CriaPainelTotal(TPainelTotal& p, const QString& titulo, const QString& sufixo) {
  p.painel = new QGroupBox(titulo, Corpo());
  p.painel->setObjectName(QStringLiteral("pnlTotal") + sufixo);
  p.painel->setStyleSheet(QStringLiteral("QGroupBox { font: bold 10pt; } QLabel { font: bold 12pt; }"));
  auto* g = new QGridLayout(p.painel);
  g->setContentsMargins(6, 2, 6, 2);
  g->setVerticalSpacing(0);
  g->addWidget(new QLabel(QStringLiteral("Registrado"), p.painel), 0, 0, 1, 4, Qt::AlignCenter);
  g->addWidget(new QLabel(QStringLiteral("Restante"), p.painel), 0, 4, 1, 4, Qt::AlignCenter);
  // Lays four labels side by side from column base: quantity, its unit, weight, its unit. With
  // base 0 they take columns 0 to 3 under "Registrado", and with base 4 columns 4 to 7 under
  // "Restante". The labels are returned through the references, which are fields of p.
  const auto coluna = [&](int base, const QString& nome, QLabel*& qtde, QLabel*& unidade, QLabel*& peso,
                          QLabel*& unidadePeso) {
    qtde = Rotulo(p.painel, QStringLiteral("lblQtde%1%2").arg(nome, sufixo), QStringLiteral("0000"));
    unidade = Rotulo(p.painel, QStringLiteral("lblUnidade%1%2").arg(nome, sufixo), QStringLiteral("PC"));
    peso = Rotulo(p.painel, QStringLiteral("lblPeso%1%2").arg(nome, sufixo), QStringLiteral("0.00"));
    unidadePeso = Rotulo(p.painel, QStringLiteral("lblKg%1%2").arg(nome, sufixo), QStringLiteral("KG"));
    for (QLabel* numero : {qtde, peso}) numero->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(qtde, 1, base);
    g->addWidget(unidade, 1, base + 1);
    g->addWidget(peso, 1, base + 2);
    g->addWidget(unidadePeso, 1, base + 3);
  };
  coluna(0, QStringLiteral("Registrada"), p.qtdeRegistrada, p.unidadeRegistrada, p.pesoRegistrado,
         p.unidadePesoRegistrado);
  coluna(4, QStringLiteral("Restante"), p.qtdeRestante, p.unidadeRestante, p.pesoRestante, p.unidadePesoRestante);
  return p.painel;
}

// ---- Set-up -------------------------------------------------------------------

void TF_PesagemDesossaDetalhe::AbreGradePesagens() {
  // Relies on CriaTotais having run: it is what makes the grid's model a TFormatoGradePesagens,
  // and the cast does not check it.
  static_cast<TFormatoGradePesagens*>(DBGrid1->model())
      ->DefineTituloEtiqueta(Ordem("OPERACAO").toString() == QLatin1String("R")
                                 ? QStringLiteral("Etiqueta Reprocesso")
                                 : QStringLiteral("Etiqueta Rastreabilidade"));
  AtualizaGrids();
  HabilitaClassificacao();
}

// ---- Refresh ------------------------------------------------------------------

TEntradaTotais TF_PesagemDesossaDetalhe::EntradaTotais() const {
  TEntradaTotais e;
  e.ID_TABELA_PCP = Ordem("ID_TABELA_PCP");
  e.ID_ORDEM_PRODUCAO = Ordem("ID_ORDEM_PRODUCAO");
  e.Edit3 = Edit3->text();
  e.CODIGO_PRODUTO_PRINCIPAL = Ordem("CODIGO_PRODUTO").toString();
  e.TIPO_LINHA = Ordem("ORIGEM").toString();
  e.DATA_PRODUCAO = contexto_.dataDesossa;
  e.LocalProducao = contexto_.localProducao;
  return e;
}

void TF_PesagemDesossaDetalhe::AtualizaGrids() {
  // Taken once, so that the totals, the signal and the order number shown all speak of the same
  // order.
  const TEntradaTotais entrada = EntradaTotais();
  totais.AtualizaGrids(entrada);
  emit TabelaEmProducao(entrada.ID_TABELA_PCP.toDouble());
  // Must follow the recalculation above: MostraTotais computes nothing and paints whatever totals
  // currently holds.
  MostraTotais();
  txtOrdemProducao->setText(entrada.ID_TABELA_PCP.toString());
}

void TF_PesagemDesossaDetalhe::MostraTotais() {
  const TTotais& t = totais.Totais();
  const auto pinta = [](TPainelTotal& p, const TBlocoTotais& b) {
    p.qtdeRegistrada->setText(FormataQuantidade(b.QTDE_REGISTRADA));
    p.pesoRegistrado->setText(FormataPesoTotal(b.PESO_REGISTRADO));
    p.qtdeRestante->setText(FormataQuantidade(b.QTDE_RESTANTE));
    p.pesoRestante->setText(FormataPesoTotal(b.PESO_RESTANTE));
    // Both quantity units come from the registered one. The weight units are not touched here; the
    // product's two are set at the end of this method.
    for (QLabel* unidade : {p.unidadeRegistrada, p.unidadeRestante}) unidade->setText(b.UNIDADE_REGISTRADA);
  };
  pinta(pnlTotalOP, t.OP);
  pinta(pnlTotalProduto, t.PRODUTO);
  pinta(pnlTotalDIA, t.DIA);

  const TPaineisTotais paineis = totais.Paineis();
  pnlTotalOP.painel->setVisible(paineis.pnlTotalOP);
  pnlTotalProduto.painel->setVisible(paineis.pnlTotalProduto);
  pnlTotalDIA.painel->setVisible(paineis.pnlTotalDIA);
  // Hides only the quantities and their units, so the product panel can go on showing its weights
  // alone.
  for (QLabel* campo : {pnlTotalProduto.qtdeRegistrada, pnlTotalProduto.unidadeRegistrada,
                        pnlTotalProduto.qtdeRestante, pnlTotalProduto.unidadeRestante})
    campo->setVisible(paineis.quantidadeProduto);
  // These are the product panel's weight units under their other names, and both columns take the
  // same text.
  lblUnidadeProduto->setText(paineis.lblUnidadeProduto);
  lblUnidadeProdutoRestante->setText(paineis.lblUnidadeProduto);
}

// F10 undoes the last weighing: only while the grid has a row to undo.
void TF_PesagemDesossaDetalhe::Q_PrincipalAfterScroll() { SpeedButton11->setEnabled(totais.F10Habilitado()); }

void TF_PesagemDesossaDetalhe::TestaNumeracaoPecas() {
  // The check may change the totals, so they are painted again whatever it answers; the answer
  // only decides whether the classification combos are enabled.
  const bool classificaPecas = totais.TestaNumeracaoPecas(EntradaTotais());
  MostraTotais();
  if (classificaPecas) HabilitaClassificacao();
}

void TF_PesagemDesossaDetalhe::HabilitaClassificacao() {
  for (QComboBox* combo : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3}) combo->setEnabled(true);
}

// ---- Reset --------------------------------------------------------------------

void TF_PesagemDesossaDetalhe::LimpaDados() {
  Label8->setText(QStringLiteral("0.0"));
  Label22->setText(QStringLiteral("0.0"));
  // A reader weighs one label at a time: the weighing closes after each,
  // except on reclassification orders, which weigh on.
  if (ModoLeitor() && Ordem("OPERACAO").toString() != QLatin1String("R") && vFormaMovimentacao != QLatin1String("S")) {
    // Weighings with vFormaMovimentacao "S" also stay open, like those of orders with OPERACAO
    // "R". Clearing both flags stops the capture from going on to another piece.
    ciclo.captura.Nova_Pesagem = false;
    ciclo.captura.Pesando = false;
  }
  // The label's box went with the weighing (or was refused): the next piece needs its own.
  caixaLida_.reset();
  totais.Q_Principal().Reabre();
  // Format 'f' with no decimals keeps the number whole: 1234567 is written "1234567", where the
  // default format would give "1.23457e+06".
  Edit1->setText(QString::number(numero_carcaca, 'f', 0));
  // With version 1 the weight and the manual quantity keep their values from one piece to the
  // next; otherwise they return to 0 and 1.
  if (versaoControleEstoque != 1) {
    Edit2->SetValue(0);
    nEdtQtdManual->SetValue(1);
  }
  // Goes back to the first entry, or to -1 (nothing chosen) when the combo has no entries.
  for (QComboBox* combo : {DBLookupComboBox1, DBLookupComboBox3, DBLookupComboBox2})
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void TF_PesagemDesossaDetalhe::LocalizaParametros(const QString& coluna_relacionada, const QString& campo_chave) {
  // The leading :: calls the free function. Without it the name would resolve to this method,
  // which takes no database argument.
  Q_ParametoCodigoBarras = ::LocalizaParametros(coluna_relacionada, campo_chave, DataBase());
}

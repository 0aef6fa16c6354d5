/*
 * Finds one return of a production order, shows it and has it reversed, and in a second dialog
 * obtains the reason for printing a label again. In the reversal, each way of choosing a box,
 * whether the newest, read or typed, ends in CarregarRetornos, which queries the order's returns
 * and hands the match to Mostra. Mostra keeps the current box and the confirm button in step, so
 * confirming is possible only while a box is shown. Confirming looks the label up again before
 * calling Estorna, then refreshes the return screen behind. The second copy dialog closes as
 * accepted only with a reason code that the rules recognise.
 */
#include "station/TF_PesagemDesossaRetornoEstorno.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/FormaEntradaLeitor.h"
#include "framework/Mensagens.h"
#include "platform/TDateTime.h"
#include "station/TF_PesagemDesossaRetorno.h"
#include "traceability/ConsultasEtiqueta.h"
#include "traceability/LeitorSerial.h"

// The return screen is both the Qt parent and the source of the reader settings, held by
// reference, so it must outlive the dialog. The starting entry mode is applied last because its
// handler already queries the returns and fills the labels created above.
TF_PesagemDesossaRetornoEstorno::TF_PesagemDesossaRetornoEstorno(TF_PesagemDesossaRetorno& tela,
                                                                 double idOrdemProducao)
    : TFilter5(&tela), tela_(tela), idOrdemProducao_(idOrdemProducao), regras_(DataBase()) {
  setObjectName(QStringLiteral("F_PesagemDesossaRetornoEstorno"));
  setWindowTitle(QStringLiteral("Estorno Pesagem"));
  // The reader's port set-up belongs to the serial reader only.
  btnConfigurar = AdicionaBotao(QStringLiteral("btnConfigurar"), QStringLiteral("<F8> Con&figurar"), {});
  btnConfigurar->setVisible(tela_.Periferico().TipoLeitor == QLatin1String("S"));
  auto* form = new QFormLayout(Corpo());
  const TFormaEntradaLeitor forma =
      CriaFormaEntradaLeitor(Corpo(), QStringLiteral("rdbEntradaLeitor"), QStringLiteral("rdbEntradaManual"));
  rdbEntradaLeitor = forma.leitor;
  rdbEntradaManual = forma.manual;
  form->addRow(forma.grupo);
  rdbUltimaPesagem = new QRadioButton(QStringLiteral("<F2> Última Pesagem"), Corpo());
  rdbUltimaPesagem->setObjectName(QStringLiteral("rdbUltimaPesagem"));
  rdbEtiqueta = new QRadioButton(QStringLiteral("<F3> Etiqueta"), Corpo());
  rdbEtiqueta->setObjectName(QStringLiteral("rdbEtiqueta"));
  edtEtiqueta = new QLineEdit(Corpo());
  edtEtiqueta->setObjectName(QStringLiteral("edtEtiqueta"));
  form->addRow(rdbUltimaPesagem);
  form->addRow(rdbEtiqueta, edtEtiqueta);
  auto valor = [this, form](const char* nome, const QString& texto) {
    auto* l = new QLabel(Corpo());
    l->setObjectName(QString::fromLatin1(nome));
    form->addRow(texto, l);
    return l;
  };
  lblProduto = valor("lblProduto", QStringLiteral("Produto:"));
  lblDataProducao = valor("lblDataProducao", QStringLiteral("Data Produção:"));
  lblDataValidade = valor("lblDataValidade", QStringLiteral("Data Validade:"));
  lblPecas = valor("lblPecas", QStringLiteral("Peças Etiqueta:"));
  lblPeso = valor("lblPeso", QStringLiteral("Peso Etiqueta:"));
  ConectaProtegido(rdbUltimaPesagem, &QRadioButton::clicked, this, [this] { rdbUltimaPesagemClick(); });
  ConectaProtegido(rdbEtiqueta, &QRadioButton::clicked, this, [this] { rdbEtiquetaClick(); });
  ConectaProtegido(edtEtiqueta, &QLineEdit::editingFinished, this, [this] { edtEtiquetaExit(); });
  ConectaProtegido(rdbEntradaLeitor, &QRadioButton::clicked, this, [this] { rdbEntradaLeitorClick(); });
  ConectaProtegido(rdbEntradaManual, &QRadioButton::clicked, this, [this] { rdbEntradaManualClick(); });
  ConectaProtegido(btnConfigurar, &QToolButton::clicked, this, [this] { btnConfigurarClick(); });
  // The station's serial reader is the dialog's while it is up.
  ComPortLeitor = new TLeitorSerial(this);
  ConectaProtegido(ComPortLeitor, &TLeitorSerial::Codigo, this, [this](const QString& c) { RecebeCodigoLeitor(c); });
  const TParametrizacaoPeriferico& periferico = tela_.Periferico();
  if (periferico.TipoLeitor == QLatin1String("S")) ComPortLeitor->Abre(periferico);
  // Type "L" starts in manual entry with the reader option disabled; every other type starts in
  // reader mode. The port is opened for "S" alone, but the reader object exists in all cases.
  const bool teclado = periferico.TipoLeitor == QLatin1String("L");
  rdbEntradaLeitor->setEnabled(!teclado);
  (teclado ? rdbEntradaManual : rdbEntradaLeitor)->setChecked(true);
  (teclado ? rdbEntradaManual : rdbEntradaLeitor)->setFocus();
  // setChecked does not emit clicked, so the handler of the chosen mode has to be called directly.
  if (teclado)
    rdbEntradaManualClick();
  else
    rdbEntradaLeitorClick();
}

// Read by the reader: the newest return is offered, and a label read picks another.
void TF_PesagemDesossaRetornoEstorno::rdbEntradaLeitorClick() {
  edtEtiqueta->clear();
  edtEtiqueta->setReadOnly(true);
  // Confirming stays off until Mostra finds a box. Disabling the two choices below also turns off
  // F2 and F3, since keyPressEvent tests whether they are enabled.
  SpeedButton2->setEnabled(false);
  rdbUltimaPesagem->setEnabled(false);
  rdbEtiqueta->setEnabled(false);
  rdbUltimaPesagem->setChecked(true);
  rdbUltimaPesagemClick();
}

void TF_PesagemDesossaRetornoEstorno::rdbEntradaManualClick() {
  edtEtiqueta->setReadOnly(false);
  SpeedButton2->setEnabled(false);
  rdbUltimaPesagem->setEnabled(true);
  rdbEtiqueta->setEnabled(true);
  rdbUltimaPesagem->setChecked(true);
  rdbUltimaPesagemClick();
}

void TF_PesagemDesossaRetornoEstorno::RecebeCodigoLeitor(const QString& pacote) {
  const QString codigo = pacote.trimmed();
  // A blank packet must stop here: CarregarRetornos takes an empty code as a request for the
  // newest return and would select a box nobody read.
  if (codigo.isEmpty()) return;
  ComPortLeitor->Bloqueia();
  edtEtiqueta->setText(codigo);
  CarregarRetornos(codigo);
  ComPortLeitor->Libera();
}

void TF_PesagemDesossaRetornoEstorno::btnConfigurarClick() {
  // F8 reaches this handler even when the button is hidden, so the reader type is tested again.
  if (tela_.Periferico().TipoLeitor != QLatin1String("S")) return;
  ComPortLeitor->Configura(this);
}

// An empty code takes the first of the list, which comes newest first; otherwise the trimmed code
// must equal numeroCaixa. With boxes 30 and 20 listed, empty gives 30, "20" gives 20, and "99"
// shows the message and blanks the dialog. The list is queried on every call, so the flags of the
// result are current.
std::optional<TRetornoRegistrado> TF_PesagemDesossaRetornoEstorno::CarregarRetornos(const QString& codigo) {
  const QList<TRetornoRegistrado> retornos = regras_.Retornos(idOrdemProducao_);
  std::optional<TRetornoRegistrado> achado;
  if (!retornos.isEmpty() && codigo.trimmed().isEmpty()) achado = retornos.first();
  for (const TRetornoRegistrado& r : retornos)
    if (!achado && r.numeroCaixa == codigo.trimmed()) achado = r;
  if (!achado) ExibeMensagemPadrao(kRetornoInexistente, 20, true);
  Mostra(achado);
  return achado;
}

void TF_PesagemDesossaRetornoEstorno::Mostra(const std::optional<TRetornoRegistrado>& r) {
  atual_ = r;
  SpeedButton2->setEnabled(r.has_value());
  lblProduto->setText(r ? r->descricaoProduto : QString());
  lblDataProducao->setText(r ? platform::DataParaTexto(r->dataProducao) : QString());
  lblDataValidade->setText(r ? platform::DataParaTexto(r->dataValidade) : QString());
  // Pieces are held as a floating-point number and shown without decimals: 12.0 appears as "12".
  lblPecas->setText(r ? QString::number(r->pecas, 'f', 0) : QString());
  lblPeso->setText(r ? TextoPeso(r->peso) : QString());
}

void TF_PesagemDesossaRetornoEstorno::rdbUltimaPesagemClick() {
  edtEtiqueta->setReadOnly(true);
  const std::optional<TRetornoRegistrado> r = CarregarRetornos({});
  // The box number goes into the field because confirming searches by it. A newer return recorded
  // meanwhile therefore does not replace the one on display.
  edtEtiqueta->setText(r ? r->numeroCaixa : QString());
}

void TF_PesagemDesossaRetornoEstorno::rdbEtiquetaClick() {
  edtEtiqueta->clear();
  edtEtiqueta->setReadOnly(rdbEntradaLeitor->isChecked());
  // The previous box is dropped at once, which disables confirming until a label is found.
  Mostra(std::nullopt);
  edtEtiqueta->setFocus();
}

// The field is typed in under "Manual" only: a label typed short is
// completed as at the return screen.
void TF_PesagemDesossaRetornoEstorno::edtEtiquetaExit() {
  // A read-only field holds a number placed by code, which needs no completion. An empty one is
  // left alone, as searching with it would pick the newest return.
  if (edtEtiqueta->isReadOnly() || edtEtiqueta->text().trimmed().isEmpty()) return;
  edtEtiqueta->setText(CompletaEtiquetaDigitada(edtEtiqueta->text().trimmed(), DataBase()));
  CarregarRetornos(edtEtiqueta->text());
}

void TF_PesagemDesossaRetornoEstorno::SpeedButton2Click() {
  // Leaving the field first lets a label still being typed pass through edtEtiquetaExit, so the
  // text read below is the completed one.
  LiberaFoco();
  if (edtEtiqueta->text().trimmed().isEmpty()) {
    ExibeMensagemPadrao(kEtiquetaNaoInformada, 20, true);
    return;
  }
  // The label shown: the newest return's, or the one read or typed.
  const std::optional<TRetornoRegistrado> r = CarregarRetornos(edtEtiqueta->text());
  // CarregarRetornos has already shown the message for a label not found.
  if (!r) return;
  // These flags come from the query just made, not from when the box was first shown. A box with
  // both set gets the kEtiquetaBaixada message.
  if (r->expedido) {
    ExibeMensagemPadrao(kEtiquetaBaixada, 20, true);
    return;
  }
  if (r->cancelado) {
    ExibeMensagemPadrao(kEtiquetaCancelada, 20, true);
    return;
  }
  const TSituacaoEstornoRetorno situacao = regras_.Estorna(r->idRetorno);
  // Every outcome is shown, then the grids reload and the dialog accepts. Acceptance alone
  // therefore does not tell the caller that the return was reversed.
  ExibeMensagemPadrao(TRetornoMateriaPrima::TextoSituacao(situacao), 20,
                      situacao != TSituacaoEstornoRetorno::Estornado);
  tela_.Atualiza_Grids();
  accept();
}

void TF_PesagemDesossaRetornoEstorno::keyPressEvent(QKeyEvent* evento) {
  switch (evento->key()) {
    case Qt::Key_F2:
      if (!rdbUltimaPesagem->isEnabled()) break;
      rdbUltimaPesagem->setChecked(true);
      rdbUltimaPesagemClick();
      break;
    case Qt::Key_F3:
      if (!rdbEtiqueta->isEnabled()) break;
      rdbEtiqueta->setChecked(true);
      rdbEtiquetaClick();
      break;
    case Qt::Key_F5: if (SpeedButton2->isEnabled()) SpeedButton2Click(); break;
    case Qt::Key_F4: SpeedButton1Click(); break;
    case Qt::Key_F8: btnConfigurarClick(); break;
    // Keys not handled here go to the base class, which decides whether to accept them; hence the
    // return before the accept below.
    default: TFilter5::keyPressEvent(evento); return;
  }
  evento->accept();
}

// ---- Second copy ----

TF_Impressao2Via::TF_Impressao2Via(const TRetornoRegistrado& caixa, QWidget* parent)
    : TFilter5(parent), regras_(DataBase()) {
  setObjectName(QStringLiteral("F_Impressao2Via"));
  setWindowTitle(QStringLiteral("Impressão Segunda Via "));
  auto* form = new QFormLayout(Corpo());
  edtMotivo = new QLineEdit(Corpo());
  edtMotivo->setObjectName(QStringLiteral("edtMotivo"));
  txtMotivo = new QLabel(QStringLiteral("-"), Corpo());
  txtMotivo->setObjectName(QStringLiteral("txtMotivo"));
  form->addRow(QStringLiteral("Motivo"), edtMotivo);
  form->addRow(QString(), txtMotivo);
  form->addRow(QStringLiteral("Produto"), new QLabel(caixa.descricaoProduto, Corpo()));
  form->addRow(QStringLiteral("Peso Líquido"), new QLabel(TextoPeso(caixa.peso), Corpo()));
  form->addRow(QStringLiteral("Número de Série"), new QLabel(caixa.numeroCaixa, Corpo()));
  ConectaProtegido(edtMotivo, &QLineEdit::editingFinished, this, [this] { edtMotivoExit(); });
}

// Runs when the field is left and again on confirming. motivo_ is zeroed first and set only after
// the lookup succeeds, so a refused code cannot leave the earlier reason behind: after a valid
// "7", typing "0" gives motivo_ 0 and false.
bool TF_Impressao2Via::edtMotivoExit() {
  const QString codigo = edtMotivo->text().trimmed();
  motivo_ = 0;
  // Blank and exactly "0" mean no reason and give no message here; "00" does go to the lookup.
  if (codigo.isEmpty() || codigo == QLatin1String("0")) {
    edtMotivo->clear();
    txtMotivo->clear();
    return false;
  }
  const std::optional<QString> descricao = regras_.Motivo(codigo);
  if (!descricao) {
    ExibeMensagemPadrao(kMotivoNaoLocalizado, 20, true);
    txtMotivo->clear();
    edtMotivo->setFocus();
    return false;
  }
  txtMotivo->setText(*descricao);
  motivo_ = codigo.toDouble();
  return true;
}

void TF_Impressao2Via::SpeedButton2Click() {
  LiberaFoco();
  // The signal connection discards the result, so the check is repeated here to decide whether the
  // dialog may close.
  if (!edtMotivoExit()) {
    ExibeMensagemPadrao(kMotivoObrigatorio, 20, true);
    return;
  }
  accept();
}

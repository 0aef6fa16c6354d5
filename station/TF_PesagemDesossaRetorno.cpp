/*
 * Weighs raw material that comes back from deboning and queues the recording of each return. A
 * label typed, searched or read serially goes to ValidarEtiquetaLida, which fills caixa_ and lets
 * scale frames count. Recebe hands each frame to ciclo, paints the result and may confirm it.
 * Confirma copies the figures into a job for gerador, and Concluido refreshes the grid when the
 * job ends. ReiniciarTela drops the label and the permission to confirm, so the next piece starts
 * from a new reading. The last method belongs to the weighing screen and lends its scale and
 * serial reader to this one.
 */
#include "station/TF_PesagemDesossaRetorno.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ErroNaoTratado.h"
#include "framework/FormatoExibicao.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/TDateTime.h"
#include "scale/TConexaoBalanca.h"
#include "station/PinturaPeso.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaRetornoEstorno.h"
#include "traceability/ConsultasEtiqueta.h"
#include "traceability/LeitorSerial.h"

namespace {
// The wait of a PRT1 scale after each confirmation before F5 may ask again.
constexpr int kEsperaPrt1Ms = 3000;
const QString kAbrirPesagem = QStringLiteral("É Necessário abrir a pesagem! ");
const QString kInformarCodigoBarras = QStringLiteral("É necessário informar o Código de Barras!");
}  // namespace

// ordem_ is read from the member contexto_, because the parameter has already been moved from.
// That needs contexto_ to be declared before ordem_ in the class, as members are initialised in
// declaration order.
TF_PesagemDesossaRetorno::TF_PesagemDesossaRetorno(TContextoRetorno contexto, QWidget* parent)
    : TF_Global_Form5(parent), contexto_(std::move(contexto)), regras_(DataBase()), ordem_(contexto_.idOrdemProducao) {
  setObjectName(QStringLiteral("F_PesagemDesossaRetorno"));
  setWindowTitle(QStringLiteral("Pesagem Retorno de Matéria-Prima"));
  btnAbrirPesagem = AdicionaBotao(QStringLiteral("btnAbrirPesagem"), QStringLiteral("F1-&Abrir Pesagem"),
                                  QStringLiteral("Inicia Leitura de Pesos da Balança"));
  btnEstorno = AdicionaBotao(QStringLiteral("btnEstorno"), QStringLiteral("Ctrl+F2-&E&storno"),
                             QStringLiteral("Estorna última Pesagem"));
  btnSegundaViaGarrao = AdicionaBotao(QStringLiteral("btnSegundaViaGarrao"), QStringLiteral("F10-2ª Via"),
                                      QStringLiteral("Imprimir Segunda Via Etiqueta Garrão"));

  auto* grade = new QGridLayout(Corpo());
  auto rotulo = [this](const QString& nome, const QString& texto) {
    auto* l = new QLabel(texto, Corpo());
    l->setObjectName(nome);
    return l;
  };
  // A field with its search button beside it.
  auto comPesquisa = [this, grade](QLineEdit* campo, const QString& nomeBotao, int linha) {
    auto* botao = new QToolButton(Corpo());
    botao->setObjectName(nomeBotao);
    botao->setText(QStringLiteral("..."));
    // The button leaves the focus in its field. Otherwise a click would end the field's editing
    // and run its exit handler before the search opened.
    botao->setFocusPolicy(Qt::NoFocus);
    auto* caixa = new QHBoxLayout;
    caixa->addWidget(campo);
    caixa->addWidget(botao);
    grade->addLayout(caixa, linha, 1);
    return botao;
  };
  grade->addWidget(rotulo({}, QStringLiteral("Produto:")), 0, 0);
  edtProduto = new QLineEdit(Corpo());
  edtProduto->setObjectName(QStringLiteral("edtProduto"));
  btnProduto = comPesquisa(edtProduto, QStringLiteral("btnProduto"), 0);
  lblDescricaoProduto = rotulo(QStringLiteral("lblDescricaoProduto"), {});
  grade->addWidget(lblDescricaoProduto, 0, 2, 1, 2);
  chkManual = new QCheckBox(QStringLiteral("<F6>Etiqueta:"), Corpo());
  chkManual->setObjectName(QStringLiteral("chkManual"));
  grade->addWidget(chkManual, 1, 0);
  edtManualID = new QLineEdit(Corpo());
  edtManualID->setObjectName(QStringLiteral("edtManualID"));
  btnEtiqueta = comPesquisa(edtManualID, QStringLiteral("btnEtiqueta"), 1);
  grade->addWidget(rotulo({}, QStringLiteral("Data Produção:")), 2, 0);
  lblDataProducao = rotulo(QStringLiteral("lblDataProducao"), {});
  grade->addWidget(lblDataProducao, 2, 1);
  grade->addWidget(rotulo({}, QStringLiteral("Data Validade:")), 2, 2);
  lblDataValidade = rotulo(QStringLiteral("lblDataValidade"), {});
  grade->addWidget(lblDataValidade, 2, 3);
  grade->addWidget(rotulo({}, QStringLiteral("Peso Etiqueta:")), 3, 0);
  lblPesoEtiqueta = rotulo(QStringLiteral("lblPesoEtiqueta"), {});
  grade->addWidget(lblPesoEtiqueta, 3, 1);
  chkPesagemAuto = new QCheckBox(QStringLiteral("Pesagem Automática"), Corpo());
  chkPesagemAuto->setObjectName(QStringLiteral("chkPesagemAuto"));
  grade->addWidget(chkPesagemAuto, 3, 2);
  lblAguardandoPesagem = rotulo(QStringLiteral("lblAguardandoPesagem"), QStringLiteral("Aguardando Pesagem..."));
  lblAguardandoPesagem->hide();
  grade->addWidget(lblAguardandoPesagem, 3, 3);
  grade->addWidget(rotulo({}, QStringLiteral("Peso Bruto")), 4, 0);
  grade->addWidget(rotulo({}, QStringLiteral("Tara")), 4, 1);
  grade->addWidget(rotulo({}, QStringLiteral("Líquido")), 4, 2);
  grade->addWidget(rotulo({}, QStringLiteral("Peças")), 4, 3);
  QFont grande = font();
  grande.setPointSize(28);
  grande.setBold(true);
  txtPesoBruto = rotulo(QStringLiteral("txtPesoBruto"), QStringLiteral("0.000"));
  txtTara = rotulo(QStringLiteral("txtTara"), QStringLiteral("0.000"));
  txtPesoLiquido = rotulo(QStringLiteral("txtPesoLiquido"), QStringLiteral("0.000"));
  for (QLabel* l : {txtPesoBruto, txtTara, txtPesoLiquido}) l->setFont(grande);
  grade->addWidget(txtPesoBruto, 5, 0);
  grade->addWidget(txtTara, 5, 1);
  grade->addWidget(txtPesoLiquido, 5, 2);
  edtPecas = new QSpinBox(Corpo());
  edtPecas->setObjectName(QStringLiteral("edtPecas"));
  edtPecas->setRange(1, 9999);
  grade->addWidget(edtPecas, 5, 3);
  grade->addWidget(rotulo({}, QStringLiteral("Tara <F8>:")), 6, 0);
  // Starts from the tare handed over by the weighing screen. From here on the text of this field
  // is the tare: Taras() reads it again each time it is needed.
  edtTara = new QLineEdit(Peso3(contexto_.tara), Corpo());
  edtTara->setObjectName(QStringLiteral("edtTara"));
  grade->addWidget(edtTara, 6, 1);
  btnConfirma = new QToolButton(Corpo());
  btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
  btnConfirma->setText(QStringLiteral("<F5> - &Confirma"));
  grade->addWidget(btnConfirma, 6, 2);
  lblImpressao = rotulo(QStringLiteral("lblImpressao"), {});
  grade->addWidget(lblImpressao, 6, 3);
  grdRetornos = new QTableWidget(0, 6, Corpo());
  grdRetornos->setObjectName(QStringLiteral("grdRetornos"));
  grdRetornos->setHorizontalHeaderLabels({QStringLiteral("Número Caixa"), QStringLiteral("Produto"),
                                          QStringLiteral("Produção"), QStringLiteral("Validade"),
                                          QStringLiteral("Peso Retornado"), QStringLiteral("Peças")});
  grdRetornos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRetornos->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRetornos->horizontalHeader()->setStretchLastSection(true);
  grade->addWidget(grdRetornos, 7, 0, 1, 4);
  lblMensagem = rotulo(QStringLiteral("lblMensagem"), QStringLiteral("Mensagem de Leitura"));
  grade->addWidget(lblMensagem, 8, 0, 1, 4);

  ciclo.chaves = contexto_.chaves;
  // Manual weighing is turned off here whatever the weighing screen had set; the other switches
  // are kept, apart from the PRT1 ones below.
  ciclo.chaves.PesagemManual = false;
  // A PRT1 scale weighs when asked: F5 asks, its answer confirms.
  ciclo.chaves.Prt1 = contexto_.periferico.protocoloBalancaPrix == 1;
  if (ciclo.chaves.Prt1) ciclo.chaves.PesagemAutomatica = false;
  chkPesagemAuto->setChecked(ciclo.chaves.PesagemAutomatica);
  esperaPrt1_.setSingleShot(true);
  esperaPrt1_.setInterval(kEsperaPrt1Ms);
  ConectaProtegido(&esperaPrt1_, &QTimer::timeout, this, [this] {
    // The wait is over: F5 may ask the scale again, and the button has to be refreshed because
    // nothing else would enable it.
    prt1Livre_ = true;
    HabilitaConfirma();
    lblAguardandoPesagem->show();
  });
  gerador = new TGeraEtiquetaTesteira(this);
  ConectaProtegido(gerador, &TGeraEtiquetaTesteira::Imprimindo, this, [this](int, const QString& descricao) {
    lblImpressao->setText(QStringLiteral("Imprimindo etiqueta %1...").arg(descricao));
  });
  ConectaProtegido(gerador, &TGeraEtiquetaTesteira::Concluido, this,
                   [this](int, const QString& descricao, const TFimEtiqueta& fim) { Concluido(descricao, fim); });
  ConectaProtegido(btnAbrirPesagem, &QToolButton::clicked, this, [this] { btnAbrirPesagemClick(); });
  ConectaProtegido(btnEstorno, &QToolButton::clicked, this, [this] { btnEstornoClick(); });
  ConectaProtegido(btnSegundaViaGarrao, &QToolButton::clicked, this, [this] { btnSegundaViaGarraoClick(); });
  ConectaProtegido(btnConfirma, &QToolButton::clicked, this, [this] { btnConfirmaClick(); });
  // editingFinished also comes when the field loses the focus. While the field is read-only its
  // text was not typed, so it is not read again as a label.
  ConectaProtegido(edtManualID, &QLineEdit::editingFinished, this, [this] {
    if (!edtManualID->isReadOnly()) edtManualIDExit();
  });
  // Leaving the field while the weighing is closed must not start a product search.
  ConectaProtegido(edtProduto, &QLineEdit::editingFinished, this, [this] {
    if (pesagemAberta_) edtProdutoExit();
  });
  ConectaProtegido(btnProduto, &QToolButton::clicked, this, [this] { btnProdutoClick(); });
  ConectaProtegido(btnEtiqueta, &QToolButton::clicked, this, [this] { btnEtiquetaClick(); });
  ComPortLeitor = new TLeitorSerial(this);
  ConectaProtegido(ComPortLeitor, &TLeitorSerial::Codigo, this, [this](const QString& c) { RecebeCodigoLeitor(c); });
  // clicked is not sent by setChecked or toggle, so the code that changes the box itself has to
  // call chkManualClick afterwards, as this constructor and F6 do.
  ConectaProtegido(chkManual, &QCheckBox::clicked, this, [this] { chkManualClick(); });
  ConectaProtegido(chkPesagemAuto, &QCheckBox::toggled, this,
                   [this](bool marcado) { ciclo.chaves.PesagemAutomatica = marcado; });
  // The station may have no scale: the pointer can be null, here and where the weight is
  // requested.
  if (contexto_.balanca)
    ConectaProtegido(contexto_.balanca, &TConexaoBalanca::Leitura, this,
                     [this](const TLeituraBalanca& l) { Recebe(l); });
  // A keyboard-type reader types into the label field; a serial one is read
  // while the field is not typed in.
  chkManual->setChecked(contexto_.periferico.TipoLeitor == QLatin1String("L"));
  // The order of these calls matters little to the data but decides the final look: the fields are
  // locked, the label field and the reader are set to the box's state, and the reset then fills
  // the grid and takes the focus.
  MostraPesagemFechada();
  chkManualClick();
  ReiniciarTela();
}

// The label work still queued is dropped; the one in hand ends first.
TF_PesagemDesossaRetorno::~TF_PesagemDesossaRetorno() = default;

TTaras TF_PesagemDesossaRetorno::Taras() const {
  TTaras t;
  // The text is read with a dot as the decimal mark: "1.250" gives 1.25. An empty field, or text
  // that is not a number in that form, counts as 0.
  t.Carretilha = edtTara->text().trimmed().toDouble();
  return t;
}

void TF_PesagemDesossaRetorno::ReiniciarTela() {
  Atualiza_Grids();
  caixa_.reset();
  // Frames no longer count towards a piece until ValidarEtiquetaLida accepts the next label.
  ciclo.captura.Pesando = false;
  confirmaHabilitado_ = false;
  // A PRT1 scale is asked again only after its wait.
  prt1Livre_ = false;
  lblAguardandoPesagem->hide();
  // Starting a timer that is already running restarts it, so the full 3000 ms are counted from the
  // latest reset.
  if (ciclo.chaves.Prt1) esperaPrt1_.start();
  // Has to follow the two flags cleared above, since the button's state is computed from them.
  HabilitaConfirma();
  txtPesoBruto->setText(QStringLiteral("0.000"));
  // The tare is shown as a deduction: a total of 1.25 is passed on as -1.25.
  txtTara->setText(Peso3(-Taras().Total()));
  txtPesoLiquido->setText(QStringLiteral("0.000"));
  lblMensagem->clear();
  edtManualID->setFocus();
}

void TF_PesagemDesossaRetorno::HabilitaConfirma() {
  // With a PRT1 scale the button asks for a weight, so only the wait matters. Otherwise it
  // confirms the weight on screen, which needs a label and a stable piece.
  btnConfirma->setEnabled(ciclo.chaves.Prt1 ? prt1Livre_ : confirmaHabilitado_);
}

void TF_PesagemDesossaRetorno::Atualiza_Grids() {
  // retornos_ keeps the same order as the grid rows; the reprint uses the selected row number as
  // an index into it.
  retornos_ = regras_.Retornos(ordem_);
  grdRetornos->setRowCount(int(retornos_.size()));
  for (int i = 0; i < retornos_.size(); ++i) {
    const TRetornoRegistrado& r = retornos_[i];
    const QStringList valores{r.numeroCaixa,
                              r.descricaoProduto,
                              platform::DataParaTexto(r.dataProducao),
                              platform::DataParaTexto(r.dataValidade),
                              TextoPeso(r.peso),
                              TextoInteiro(r.pecas)};
    for (int c = 0; c < valores.size(); ++c) grdRetornos->setItem(i, c, new QTableWidgetItem(valores[c]));
  }
  // The first row is selected after each refill, so a reprint has a default when the operator
  // picks nothing. A selection made earlier is lost.
  if (!retornos_.isEmpty()) grdRetornos->selectRow(0);
}

// The product and the label are chosen only while the weighing is open.
void TF_PesagemDesossaRetorno::MostraPesagemFechada() {
  edtProduto->clear();
  edtProduto->setReadOnly(true);
  edtProduto->setStyleSheet(QStringLiteral("background: #d4d0c8;"));
  lblDescricaoProduto->clear();
  btnProduto->setEnabled(false);
  btnEtiqueta->setEnabled(false);
  chkPesagemAuto->setEnabled(false);
  edtTara->setEnabled(false);
}

// One button opens and closes the weighing, and pesagemAberta_ tells which of the two is due.
void TF_PesagemDesossaRetorno::btnAbrirPesagemClick() {
  edtManualID->clear();
  if (pesagemAberta_) {
    ciclo.Fecha();
    pesagemAberta_ = false;
    btnAbrirPesagem->setText(QStringLiteral("F1-&Abrir Pesagem"));
    MostraPesagemFechada();
    ReiniciarTela();
    chkManualClick();
    return;
  }
  ciclo.Abre();
  // Set before chkManualClick runs below, which unlocks the label field only while the weighing is
  // open.
  pesagemAberta_ = true;
  ciclo.captura.Nova_Pesagem = true;
  ciclo.captura.Pesando = false;  // frames count once a label was read
  btnAbrirPesagem->setText(QStringLiteral("F1-E&ncerrar Pesagem"));
  // Automatic weighing is not offered with a PRT1 scale, which weighs only when asked.
  chkPesagemAuto->setEnabled(!ciclo.chaves.Prt1);
  edtTara->setEnabled(true);
  edtProduto->setReadOnly(false);
  edtProduto->setStyleSheet(QStringLiteral("background: white;"));
  btnProduto->setEnabled(true);
  btnEtiqueta->setEnabled(true);
  // Writing the text from code does not send editingFinished, so edtProdutoExit is called by hand
  // to look the product up.
  edtProduto->setText(regras_.CodigoProdutoDaOrdem(ordem_));
  edtProdutoExit();
  chkManualClick();
}

// The product typed or chosen: one weighed on the order's production table.
// The screen then works on the order that weighed it; a label read for
// another order is read again.
void TF_PesagemDesossaRetorno::edtProdutoExit() {
  const QString codigo = edtProduto->text().trimmed();
  // An empty field is not an error: the description is cleared without a message, and the order in
  // use stays.
  if (codigo.isEmpty()) {
    lblDescricaoProduto->clear();
    return;
  }
  const std::optional<TProdutoRetorno> produto = regras_.Produto(codigo, ordem_);
  if (!produto) {
    lblDescricaoProduto->clear();
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("Produto não Localizado!"));
    return;
  }
  lblDescricaoProduto->setText(produto->descricao);
  // The same order means the label already read still applies, so nothing is reset. Leaving the
  // field without a change therefore does not lose a reading in progress.
  if (produto->idOrdemProducao == ordem_) return;
  // Changed before the reset, because ReiniciarTela loads the grid for the order in ordem_.
  ordem_ = produto->idOrdemProducao;
  edtManualID->clear();
  ReiniciarTela();
}

void TF_PesagemDesossaRetorno::btnProdutoClick() {
  if (!pesagemAberta_) return;
  TF_PesquisaGlobal5 pesquisa(this);
  const QVariant escolhido = pesquisa.Open(TRetornoMateriaPrima::SqlPesquisaProduto(), 1, 2, 3, pgWordSearch, {},
                                           {{QStringLiteral("ID_ORDEM_PRODUCAO"), ordem_}});
  // A null answer means that nothing was chosen; the product in the field stays.
  if (escolhido.isNull()) return;
  edtProduto->setText(escolhido.toString());
  edtProdutoExit();
}

// The boxes of the product that entered the deboning on the order, with what
// came back from each so far.
void TF_PesagemDesossaRetorno::btnEtiquetaClick() {
  if (!pesagemAberta_) return;
  // The search is limited to this product, so it cannot open without a code.
  const QString produto = edtProduto->text().trimmed();
  if (produto.isEmpty()) {
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("É Necessário Informar o Produto!"));
    return;
  }
  TF_PesquisaGlobal5 pesquisa(this);
  const QVariant escolhido =
      pesquisa.Open(TRetornoMateriaPrima::SqlPesquisaEtiqueta(), 1, 2, 1, pgWordSearch, {},
                    {{QStringLiteral("ID_ORDEM_PRODUCAO"), ordem_}, {QStringLiteral("CODIGO_PRODUTO"), produto}});
  if (escolhido.isNull()) return;
  edtManualID->setText(escolhido.toString().trimmed());
  edtManualIDExit();
}

// A label typed (or chosen): completed when typed short, then read.
void TF_PesagemDesossaRetorno::edtManualIDExit() {
  QString codigo = edtManualID->text().trimmed();
  if (codigo.isEmpty()) return;
  if (chkManual->isChecked()) {
    // Only typed labels are completed. The full code is written back, so the operator sees what
    // was actually looked up.
    codigo = CompletaEtiquetaDigitada(codigo, DataBase());
    edtManualID->setText(codigo);
  }
  ValidarEtiquetaLida(codigo);
}

// Typed labels go into the field while the weighing is open; otherwise the
// serial reader reads them.
void TF_PesagemDesossaRetorno::chkManualClick() {
  const bool manual = chkManual->isChecked();
  // The field can be typed in only when the box is ticked and the weighing is open; any other
  // combination leaves it read-only.
  edtManualID->setReadOnly(!manual || !pesagemAberta_);
  edtManualID->setStyleSheet(edtManualID->isReadOnly() ? QStringLiteral("background: #d4d0c8;")
                                                       : QStringLiteral("background: white;"));
  if (manual) edtManualID->clear();
  AjustaLeitor();
  edtManualID->setFocus();
  lblMensagem->clear();
}

void TF_PesagemDesossaRetorno::AjustaLeitor() {
  // Without a serial reader there is no port to manage. With one, the port is closed while labels
  // are typed and is opened only if it is not open already.
  if (!LeitorSerial()) return;
  if (chkManual->isChecked())
    ComPortLeitor->Fecha();
  else if (!ComPortLeitor->Aberto())
    ComPortLeitor->Abre(contexto_.periferico);
}

void TF_PesagemDesossaRetorno::RecebeCodigoLeitor(const QString& pacote) {
  const QString codigo = pacote.trimmed();
  if (codigo.isEmpty()) return;
  // What arrives while this code is handled (a message runs the event loop) is dropped.
  ComPortLeitor->Bloqueia();
  // Clears the previous label's message, so that a refusal shown from here on belongs to this
  // code.
  lblMensagem->clear();
  // If the focus was in the product field, leaving it ends its editing. The product may then
  // change ordem_ before the label is checked against that order.
  focusNextChild();
  ValidarEtiquetaLida(codigo);
  ComPortLeitor->Libera();
}

void TF_PesagemDesossaRetorno::Recusa(const QString& mensagem, int fonte) {
  // The text also goes to the screen's message line, where it can remain after the message itself
  // is closed.
  lblMensagem->setText(mensagem);
  ExibeMensagemPadrao(mensagem, fonte, true);
}

void TF_PesagemDesossaRetorno::ValidarEtiquetaLida(const QString& codigo) {
  // The result holds either the box or the text of a refusal. Once the refusal has been ruled out,
  // std::get can take the box.
  auto lida = regras_.CaixaLida(codigo, ordem_);
  if (const QString* recusa = std::get_if<QString>(&lida)) {
    Recusa(*recusa, 16);
    edtManualID->clear();
    ReiniciarTela();
    return;
  }
  caixa_ = std::get<TCaixaLidaRetorno>(lida);
  edtManualID->setText(caixa_->numeroCaixa);
  lblDataProducao->setText(platform::DataParaTexto(caixa_->dataProducao));
  lblDataValidade->setText(platform::DataParaTexto(caixa_->dataValidade));
  lblPesoEtiqueta->setText(TextoPeso(caixa_->pesoDesossa));
  // From here frames count towards this box. It is set last, after the box is stored and its data
  // are shown.
  ciclo.captura.Pesando = true;
}

void TF_PesagemDesossaRetorno::Recebe(const TLeituraBalanca& leitura) {
  // While the reversal dialog is up its pieces are not this screen's: a frame must neither be
  // painted nor confirm a return.
  if (estorno_) return;
  const TResultadoLeitura r = ciclo.Recebe(leitura, Taras());
  // Painting comes first because Pinta sets confirmaHabilitado_, which Confirma tests. The other
  // way round, an automatic confirmation would be judged by the previous frame.
  Pinta(r);
  if (r.ConfirmaAgora) Confirma(r.RespostaPrt1);
}

void TF_PesagemDesossaRetorno::Pinta(const TResultadoLeitura& r) {
  if (!r.Mostra) return;
  txtPesoBruto->setText(Peso3(r.Bruto));
  txtTara->setText(Peso3(-Taras().Total()));
  txtPesoLiquido->setText(Peso3(r.Liquido));
  // Freed by a new stable piece; held while it rests on the scale.
  if (r.Liberada) confirmaHabilitado_ = caixa_.has_value();
  // An unstable gross weight withdraws the permission, even if this same frame had just given it.
  if (!ciclo.captura.brutoEstavel) confirmaHabilitado_ = false;
  HabilitaConfirma();
}

void TF_PesagemDesossaRetorno::btnConfirmaClick() {
  // A PRT1 scale is only asked for a weight here; its answer comes back through Recebe, which then
  // calls Confirma(true).
  if (ciclo.chaves.Prt1)
    SolicitaPesoPrt1();
  else
    Confirma(false);
}

void TF_PesagemDesossaRetorno::SolicitaPesoPrt1() {
  // During the wait or the reversal the request is dropped without a message; the cases below tell
  // the operator what is needed.
  if (estorno_ || !prt1Livre_) return;
  if (!pesagemAberta_) {
    Recusa(kAbrirPesagem, 27);
    return;
  }
  // Nothing to weigh against before a label is read: the scale is not asked.
  if (!caixa_) {
    Recusa(kInformarCodigoBarras);
    return;
  }
  // ciclo is asked first whether a request may go out, and only then is the command sent, if there
  // is a scale.
  if (ciclo.SolicitaPrt1() && contexto_.balanca) contexto_.balanca->Solicita(char(contexto_.periferico.ComandoLeituraPrix));
}

void TF_PesagemDesossaRetorno::Confirma(bool respostaPrt1) {
  if (respostaPrt1) lblAguardandoPesagem->hide();
  // A PRT1 answer does not need confirmaHabilitado_, because the request itself was the operator's
  // confirmation. A box is required in both cases.
  if (estorno_ || !caixa_ || (!respostaPrt1 && !confirmaHabilitado_)) return;
  if (!ciclo.PesoFresco(TConexaoBalanca::Relogio()) || ciclo.captura.Peso_Gravar <= 0) {
    Recusa(QStringLiteral("Peso Zerado(0)!\nPeso Inválido!!"));
    // After a PRT1 answer the reset drops the label and starts the wait again. For the other
    // scales the label stays, so the piece can be weighed again without a new reading.
    if (respostaPrt1) ReiniciarTela();
    return;
  }
  // Everything the job needs is copied here, because the reset at the end clears caixa_ and the
  // fields may change before the job runs.
  TRetornoConfirmado r;
  r.idOrdemProducao = ordem_;
  r.idLinhaProducao = contexto_.idLinhaProducao;
  r.caixa = *caixa_;
  r.liquido = Milesimos(ciclo.captura.Peso_Gravar);
  r.tara = Milesimos(Taras().Total());
  r.pecas = edtPecas->value();
  r.nomeTerminal = contexto_.nomeTerminal;
  if (std::optional<QString> recusa = regras_.Recusa(r)) {
    // The reset comes before the refusal because it clears the message line; in this order the
    // reason stays readable afterwards.
    ReiniciarTela();
    Recusa(*recusa);
    return;
  }
  const QString porta = contexto_.porta;
  // The job captures copies and not this, and works on the database connection it is given. It
  // therefore touches no widget; its outcome reaches the screen through Concluido.
  gerador->Inicia({caixa_->numeroCaixa, [r, porta](QSqlDatabase db) {
                     const TResultadoGravacao g = TRetornoMateriaPrima(db).Grava(r, porta);
                     // A failure and a refusal by the rules both come back as not printed, with
                     // their own text and font size. Success carries no text, so Concluido shows
                     // no message box for it.
                     if (g.Falhou()) return TFimEtiqueta{false, g.erro, 12, true};
                     if (g.recusa) return TFimEtiqueta{false, g.recusa->mensagem, g.recusa->tamanhoFonte, true};
                     return TFimEtiqueta{true, {}, 20, false};
                   }});
  // The weighing is closed once the job has been handed over, without waiting for its result, so
  // the operator can go on to the next label.
  ciclo.Confirmada();
  ciclo.captura.Nova_Pesagem = false;
  TocaSom(TSom::Ok);
  edtManualID->clear();
  ReiniciarTela();
}

void TF_PesagemDesossaRetorno::Concluido(const QString& descricao, const TFimEtiqueta& fim) {
  lblImpressao->setText(fim.impressa ? QStringLiteral("Etiqueta %1 impressa.").arg(descricao)
                                     : QStringLiteral("Etiqueta %1 NÃO impressa.").arg(descricao));
  // The return is recorded by the job, so the reset made in Confirma may have loaded the grid too
  // early to include it.
  Atualiza_Grids();
  if (!fim.mensagem.isEmpty()) ExibeMensagemPadrao(fim.mensagem, fim.tamanhoFonte, fim.somErro);
}

void TF_PesagemDesossaRetorno::btnEstornoClick() {
  // Loaded again first, so that the test for an empty list uses the current returns and not those
  // of the last refresh.
  Atualiza_Grids();
  if (retornos_.isEmpty()) {
    Recusa(kSemPesagensRetorno);
    return;
  }
  // While this is set, Recebe ignores frames and neither F5 nor a PRT1 answer can confirm a return
  // behind the dialog.
  estorno_ = true;
  ciclo.captura.Pesando = false;
  // The dialog reads the serial reader while it is up.
  ComPortLeitor->Fecha();
  // The destructor puts the screen back however the method ends, including by an exception. The
  // dialog is declared after it and so is destroyed first, before AjustaLeitor may open the port
  // again.
  struct TRestaura {
    TF_PesagemDesossaRetorno* tela;
    ~TRestaura() {
      tela->estorno_ = false;
      tela->AjustaLeitor();
      tela->ReiniciarTela();
    }
  } restaura{this};
  TF_PesagemDesossaRetornoEstorno dialogo(*this, ordem_);
  TServicoDialogos::Atual().Executa(dialogo);
}

void TF_PesagemDesossaRetorno::btnSegundaViaGarraoClick() {
  Atualiza_Grids();
  if (retornos_.isEmpty()) {
    Recusa(kSemPesagensRetorno);
    return;
  }
  // currentRow is -1 when no row is current, and then the first row is taken.
  const int linha = std::max(0, grdRetornos->currentRow());
  // A copy, because a print job that ends while the login is up makes Concluido reload retornos_.
  const TRetornoRegistrado escolhido = retornos_.value(linha);
  struct TRestaura {
    TF_PesagemDesossaRetorno* tela;
    ~TRestaura() { tela->ReiniciarTela(); }
  } restaura{this};
  TF_LoginLiberacaoPesagemDesossa login(this);
  // The login has to be made by a user whom the rules allow to reprint, who need not be the one
  // working at the station.
  login.DireitoExigido = [this](const QString& usuario) { return regras_.PermiteSegundaVia(usuario); };
  TServicoDialogos::Atual().Executa(login);
  if (!login.Conected) return;
  // The box is read again after the login, since it may have changed while the dialog was up. No
  // result means that it can no longer be reprinted.
  const std::optional<TRetornoRegistrado> caixa = regras_.CaixaSegundaVia(escolhido.idLoteEntradaRetorno);
  if (!caixa) {
    ExibeMensagemPadrao(kSegundaViaExpedida, 20, true);
    return;
  }
  TF_Impressao2Via dialogo(*caixa, this);
  if (TServicoDialogos::Atual().Executa(dialogo) != QDialog::Accepted) return;
  const double motivo = dialogo.Motivo();
  const QString porta = contexto_.porta, estacao = contexto_.nomeTerminal, liberador = login.Username;
  // Captured by copy, because the dialogs and the local values are gone when the job runs. The job
  // uses no member of this screen, so this is not captured.
  gerador->Inicia({caixa->numeroCaixa + QStringLiteral(" (2ª Via)"), [=](QSqlDatabase db) {
                     TRetornoMateriaPrima(db).ImprimeSegundaVia(*caixa, motivo, porta, estacao, liberador);
                     return TFimEtiqueta{true, {}, 20, false};
                   }});
}

void TF_PesagemDesossaRetorno::keyPressEvent(QKeyEvent* evento) {
  const bool ctrl = evento->modifiers() & Qt::ControlModifier;
  switch (evento->key()) {
    case Qt::Key_F1: btnAbrirPesagemClick(); break;
    case Qt::Key_F2:
      if (ctrl)
        btnEstornoClick();
      else
        chkManual->setFocus();
      break;
    case Qt::Key_F6:
      // toggle does not send clicked, so the handler is called explicitly to lock or unlock the
      // field and adjust the reader.
      chkManual->toggle();
      chkManualClick();
      break;
    case Qt::Key_F5:
      btnConfirmaClick();
      break;
    case Qt::Key_F8: edtTara->setFocus(); break;
    case Qt::Key_F10: btnSegundaViaGarraoClick(); break;
    case Qt::Key_F3:
      // F3 opens the search of the field that has the focus; with the focus elsewhere it does
      // nothing.
      if (focusWidget() == edtProduto)
        btnProdutoClick();
      else if (focusWidget() == edtManualID)
        btnEtiquetaClick();
      break;
    // Other keys return before the accept below, so the base class decides whether the event was
    // used.
    default: TF_Global_Form5::keyPressEvent(evento); return;
  }
  evento->accept();
}

// ---- The weighing screen's button that opens the return ----

void TF_PesagemDesossaDetalhe::btnRetornarMateriaPrimaClick() {
  // The return needs an order to work on; without one the button does nothing.
  if (!Q_OrdemProducao->TemRegistro()) return;
  TContextoRetorno contexto;
  contexto.idOrdemProducao = Ordem("ID_ORDEM_PRODUCAO").toDouble();
  contexto.idLinhaProducao = contexto_.linha.idLinhaProducao.toDouble();
  contexto.porta = PortaImpressora();
  contexto.nomeTerminal = nomeTerminal;
  contexto.balanca = BalancaAtual();
  // Copied before the weighing is closed below, so closing it cannot alter what the return screen
  // receives.
  contexto.chaves = ciclo.chaves;
  contexto.tara = tarasPesagem.NumEdit1;
  contexto.periferico = parametroPeriferico;
  // A piece being weighed here is given up first, because its frames will no longer reach this
  // screen.
  if (ciclo.captura.Pesando) FechaPesagem();
  // The serial reader is the return screen's while it is up.
  ComPortLeitor->Fecha();
  // The scale's frames are the return screen's while it is up.
  if (contexto.balanca) QObject::disconnect(contexto.balanca, &TConexaoBalanca::Leitura, this, nullptr);
  // Gives the reader and the scale back however the method ends. The return screen is declared
  // after it and so is destroyed first, letting go of the port and the frames before they are
  // taken up here again. With no scale there is nothing to reconnect.
  struct TReconecta {
    TF_PesagemDesossaDetalhe* tela;
    TConexaoBalanca* balanca;
    ~TReconecta() {
      tela->AjustaLeitorAoModo();
      if (balanca)
        ConectaProtegido(balanca, &TConexaoBalanca::Leitura, tela, [t = tela](const TLeituraBalanca& l) { t->Recebe(l); });
    }
  } reconecta{this, contexto.balanca};
  TF_PesagemDesossaRetorno retorno(contexto, this);
  // The return screen is a local object used only for this call; its unfinished reading is not
  // kept for the next time it is opened.
  TServicoDialogos::Atual().Executa(retorno);
}

// Undo of the last weighing (F10), label reversal (Alt+F10) and the reversal
// dialog. The screen and the dialog only ask, fill and show; what is found
// and what the reversal writes is TEstornoPesagem's.
#include "station/TF_PesagemDesossaDetalheEstorno.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSerialPort>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ErroNaoTratado.h"
#include "framework/FormaEntradaLeitor.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "host/U_TERVA.h"
#include "platform/TDateTime.h"
#include "scale/TF_ConfiguracaoPortaSerial.h"
#include "scale/TPacoteDados.h"
#include "scale/U_RotinaBalanca.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "traceability/ConsultasEtiqueta.h"

namespace {

// Reverses recorded weighings: the last one of the production order, or the one whose label is
// read or typed in the dialog. Screen and dialog share the screen's Etiqueta record;
// estornarEtiquetas reverses it only while ConfimadoEstorno is set, and empties it afterwards. In
// the dialog, reader and typed codes meet in RecebeCodigo, and a code that is found fills the
// labels and enables OK. For a box or quarter, OK only sets the mark and the screen reverses after
// the dialog closes; for a hook rack the dialog reverses box by box itself.
const QString kPortas = QStringLiteral("PORT.INI");

// Three fixed decimals: 12.5 becomes "12.500".
QString Peso(double valor) { return QString::number(valor, 'f', 3); }
// Rounded to a whole number and padded to four digits: 7 becomes "0007" and 2.5 becomes "0003".
// Longer numbers are not cut, so 12345 stays as it is.
QString Quantidade(double valor) { return QStringLiteral("%1").arg(qRound64(valor), 4, 10, QLatin1Char('0')); }

}  // namespace

// ---- The weighing screen --------------------------------------------------------------

TContextoEstorno TF_PesagemDesossaDetalhe::ContextoEstorno() const { return {versaoControleEstoque}; }

void TF_PesagemDesossaDetalhe::SpeedButton11Click() {
  if (!totais.F10Habilitado()) return;
  // The weighing is closed before the question, so it stays closed even when the operator answers
  // no.
  FechaPesagem();
  if (MensagemSistema(QMessageBox::Question, QStringLiteral("Confirmação"), kPerguntaEstornoUltima,
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  TEstornoPesagem estorno(DataBase());
  const double local = contexto_.localProducao;
  if (const auto ultimo = estorno.UltimoPeso(Ordem("ID_ORDEM_PRODUCAO").toDouble(), local)) {
    // A last weighing that belongs to a hook rack is reversed as a whole rack, after a second
    // question. Answering no to it reverses nothing.
    if (const auto gancheira = estorno.GancheiraDaEtiqueta(ultimo->etiquetaRastreabilidade)) {
      if (MensagemSistema(QMessageBox::Question, QStringLiteral("Confirmação"), PerguntaEstornoGancheira(*gancheira),
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        for (const QString& caixa : estorno.CaixasDaGancheira(*gancheira)) {
          // The record is loaded anew for each box because estornarEtiquetas empties it every
          // time.
          Etiqueta = estorno.EtiquetaCaixaGancheira(caixa, Empresa().toDouble(), *ultimo);
          estornarEtiquetas(Etiqueta);
        }
    } else {
      Etiqueta = estorno.EtiquetaUltimaPesagem(*ultimo);
      AvisaJaEstornada(estornarEtiquetas(Etiqueta));
    }
  }
  // Number and field are refreshed on this path even when no weighing was found or the rack
  // question was declined.
  AtualizaNumeroCarcaca();
  Edit1->setText(QString::number(numero_carcaca, 'f', 0));
}

void TF_PesagemDesossaDetalhe::btnEstornarEtiquetasClick() {
  // The dialog reads the same serial reader on a port of its own: the screen
  // lets the port go while it is up and takes it again afterwards, also
  // when the reversal fails.
  ComPortLeitor->Fecha();
  // The destructor gives the port back on every way out, including an exception from the reversal
  // below.
  struct TReabreLeitor {
    TF_PesagemDesossaDetalhe* tela;
    ~TReabreLeitor() { tela->AjustaLeitorAoModo(); }
  } reabre{this};
  {
    // The inner block destroys the dialog, and with it closes its port, before the reversal runs
    // and before the screen takes the reader back.
    TF_PesagemDesossaDetalheEstorno dialogo(*this);
    ExecutaDialogo(dialogo);
  }
  // The dialog's result is not looked at: ConfimadoEstorno carries the decision. After a cancel,
  // or a rack the dialog has already reversed, the mark is false and this call only empties the
  // record.
  AvisaJaEstornada(estornarEtiquetas(Etiqueta));
}

TSituacaoEstorno TF_PesagemDesossaDetalhe::estornarEtiquetas(TEtiqueta& etiqueta) {
  // The record is empty afterwards whatever happened, so nothing left in it
  // can be reversed by a later key.
  struct TLimpa {
    TEtiqueta& e;
    ~TLimpa() { LimparEtiqueta(e); }
  } limpa{etiqueta};
  if (!etiqueta.ConfimadoEstorno) return TSituacaoEstorno::NaoConfirmado;
  const TResultadoEstorno r = TEstornoPesagem(DataBase()).Estorna(etiqueta, ContextoEstorno());
  if (r.situacao != TSituacaoEstorno::Estornado) return r.situacao;
  // The product code is put back and Edit3Exit runs as if it had been typed. This has to happen
  // here, while the record still holds the code, since it is emptied on return.
  if (r.quarteioAutomatico) {
    Edit3->setText(etiqueta.codigoProduto);
    Edit3Exit();
  }
  AtualizaGrids();
  return r.situacao;
}

// A single weighing the operator asked for was reversed by another station
// first: said so. (The boxes of a hook rack share the rack's weighing, and
// all but the first find it gone.)
void TF_PesagemDesossaDetalhe::AvisaJaEstornada(TSituacaoEstorno situacao) {
  // An unconfirmed reversal passes in silence, so cancelling the dialog brings up no message.
  if (situacao != TSituacaoEstorno::JaEstornado) return;
  TocarSom(1);
  ExibeMensagem(kJaEstornada, 27);
}

// ---- The dialog -------------------------------------------------------------------------

TF_PesagemDesossaDetalheEstorno::TF_PesagemDesossaDetalheEstorno(TF_PesagemDesossaDetalhe& tela)
    : TFilter5(&tela), tela_(tela) {
  setObjectName(QStringLiteral("F_PesagemDesossaDetalheEstorno"));
  setWindowTitle(QStringLiteral("Informe o Número da Etiqueta...."));
  SpeedButton2->setText(QStringLiteral("<F5> &OK"));
  // In the operator's language, like the context menu's "Cancela".
  SpeedButton1->setText(QStringLiteral("<F4> &Cancela"));
  // The reader's port set-up belongs to the serial reader only.
  SpeedButton3 = AdicionaBotao(QStringLiteral("SpeedButton3"), QStringLiteral("<F8> Configurar"), {});
  // Hidden until FormShow has loaded the settings and knows whether the reader is serial.
  SpeedButton3->hide();

  auto* corpo = new QVBoxLayout(Corpo());
  const TFormaEntradaLeitor forma = CriaFormaEntradaLeitor(Corpo(), QStringLiteral("chkLeitor"), QStringLiteral("chkManual"));
  chkLeitor = forma.leitor;
  chkManual = forma.manual;
  lblConexao = new QLabel(forma.grupo);
  lblConexao->setObjectName(QStringLiteral("lblConexao"));
  lblConexao->setFixedSize(16, 16);
  forma.linha->addStretch();
  forma.linha->addWidget(lblConexao);
  corpo->addWidget(forma.grupo);

  auto* linhaEtiqueta = new QHBoxLayout;
  linhaEtiqueta->addWidget(new QLabel(QStringLiteral("Etiqueta"), Corpo()));
  edtEtiqueta = new QLineEdit(Corpo());
  edtEtiqueta->setObjectName(QStringLiteral("edtEtiqueta"));
  edtEtiqueta->setMinimumWidth(360);
  QFont grande = edtEtiqueta->font();
  grande.setPointSize(16);
  grande.setBold(true);
  edtEtiqueta->setFont(grande);
  linhaEtiqueta->addWidget(edtEtiqueta);
  corpo->addLayout(linhaEtiqueta);

  gbDetalhes = new QGroupBox(QStringLiteral("Detalhes da Etiqueta"), Corpo());
  gbDetalhes->setObjectName(QStringLiteral("gbDetalhes"));
  auto* grade = new QGridLayout(gbDetalhes);
  // Each entry pairs the address of a label member with its caption, and the loop creates the
  // label through that address. A new detail needs its entry here and its place in LimpaDetalhes.
  const std::pair<QLabel**, const char*> campos[] = {
      {&lblProduto, "Produto"},         {&lblDataProducao, "Data de Produção"}, {&lblQuantidade, "Quantidade"},
      {&lblNumeroSerie, "Número de Série"}, {&lblPesoBruto, "Peso Bruto"},   {&lblTara, "Tara"},
      {&lblPesoLiquido, "Peso Líquido"}, {&lblLote, "Lote"},                  {&lblUsuario, "Usuário"},
      {&lblEtiqueta, "Etiqueta"},
  };
  int linha = 0;
  for (const auto& [rotulo, titulo] : campos) {
    grade->addWidget(new QLabel(QString::fromUtf8(titulo), gbDetalhes), linha, 0);
    *rotulo = new QLabel(gbDetalhes);
    (*rotulo)->setObjectName(QStringLiteral("lbl") + QString::fromUtf8(titulo).remove(QLatin1Char(' ')));
    (*rotulo)->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The row advances only here, after caption and value have both used it.
    grade->addWidget(*rotulo, linha++, 1);
  }
  corpo->addWidget(gbDetalhes);

  ComPort3 = new QSerialPort(this);
  ComPort3->setObjectName(QStringLiteral("ComPort3"));
  ComDataPacket1 = new TPacoteDados(this);

  ConectaProtegido(chkLeitor, &QRadioButton::clicked, this, [this] { chkLeitorClick(); });
  ConectaProtegido(chkManual, &QRadioButton::clicked, this, [this] { chkManualClick(); });
  ConectaProtegido(edtEtiqueta, &QLineEdit::editingFinished, this, [this] { edtEtiquetaExit(); });
  // Packets from the serial port and typed entries end in the same RecebeCodigo, so both get the
  // same checks.
  ConectaProtegido(ComDataPacket1, &TPacoteDados::Pacote, this, [this](const QString& p) { RecebeCodigo(p); });
  ConectaProtegido(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  HabilitaOk(false);
}

// The port may already have been closed by done or by OK. FechaPortaDoLeitor does nothing on a
// closed port, so calling it again is harmless.
TF_PesagemDesossaDetalheEstorno::~TF_PesagemDesossaDetalheEstorno() { FechaPortaDoLeitor(); }

double TF_PesagemDesossaDetalheEstorno::Ordem() const { return tela_.Ordem("ID_ORDEM_PRODUCAO").toDouble(); }

void TF_PesagemDesossaDetalheEstorno::showEvent(QShowEvent* evento) {
  TFilter5::showEvent(evento);
  // A window can receive several show events. Running FormShow again would reopen the port and
  // wipe the details on display.
  if (mostrado_) return;
  mostrado_ = true;
  FormShow();
}

void TF_PesagemDesossaDetalheEstorno::FormShow() {
  // Without a scale row the settings are loaded with item 0.
  parametroPeriferico = CarregaParametrizacaoPeriferico(
      tela_.Empresa().toInt(), tela_.contexto_.terminal,
      tela_.qryBalanca->TemRegistro() ? tela_.qryBalanca->Valor(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt() : 0);
  SpeedButton3->setVisible(LeitorSerial());
  if (LeitorSerial()) AbrePortaDoLeitor();
  PintaConexao();
  LimpaDetalhes();
  if (LeitorSerial()) {
    // setChecked does not emit clicked, so the handler is called directly to lock the field and
    // clear the details. The manual branch does the same.
    chkLeitor->setChecked(true);
    chkLeitorClick();
    chkLeitor->setFocus();
  } else {
    chkLeitor->setEnabled(false);
    chkManual->setChecked(true);
    chkManualClick();
    edtEtiqueta->setFocus();
  }
  HabilitaOk(false);
}

void TF_PesagemDesossaDetalheEstorno::AbrePortaDoLeitor() {
  FechaPortaDoLeitor();
  // The end string is changed on a copy, so parametroPeriferico keeps the value it was loaded
  // with.
  TParametrizacaoPeriferico parametros = parametroPeriferico;
  parametros.StringFimLeitor = QStringLiteral("\r\n");
  // Parametrised settings that name a port this machine lacks leave the reader closed, and
  // PintaConexao then shows red. Settings that are not parametrised skip this test.
  if (parametros.Parametrizado && !PortaSerialExiste(parametros.PortaComunicacaoLeitor)) return;
  // Whatever was waiting in the port's buffers is dropped, so no code read before the dialog
  // opened is taken as an entry.
  if (AbrePortaLeitor(*ComPort3, *ComDataPacket1, parametros)) ComPort3->clear();
}

void TF_PesagemDesossaDetalheEstorno::FechaPortaDoLeitor() {
  if (ComPort3 && ComPort3->isOpen()) {
    ComPort3->close();
    // The port's settings are written on a real closing only, not on the repeated calls that find
    // it closed.
    GravaConfiguracaoPorta(*ComPort3, QString(), kPortas);
  }
}

// "<F8> Configurar": the dialog's reader port set up by the operator and opened again.
void TF_PesagemDesossaDetalheEstorno::SpeedButton3Click() {
  // F8 reaches this method from keyPressEvent even while the button is hidden, so the reader type
  // is tested again.
  if (!LeitorSerial()) return;
  ConfiguraPortaSerial(*ComPort3, this);
  if (ComPort3->open(QIODevice::ReadWrite)) ComPort3->clear();
  PintaConexao();
}

void TF_PesagemDesossaDetalheEstorno::PintaConexao() {
  const bool aberta = ComPort3 && ComPort3->isOpen();
  // The label is 16 by 16, so a radius of 8 draws it as a round dot: green while the port is open,
  // red otherwise.
  lblConexao->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                                .arg(aberta ? QStringLiteral("#00b000") : QStringLiteral("#d00000")));
}

void TF_PesagemDesossaDetalheEstorno::chkLeitorClick() {
  // With the reader selected the field takes no typing; codes come in through the serial packets.
  edtEtiqueta->setReadOnly(true);
  edtEtiqueta->setStyleSheet(QStringLiteral("background: #d4d0c8;"));
  LimpaDetalhes();
}

void TF_PesagemDesossaDetalheEstorno::chkManualClick() {
  edtEtiqueta->setReadOnly(false);
  edtEtiqueta->setStyleSheet(QStringLiteral("background: white;"));
  LimpaDetalhes();
}

void TF_PesagemDesossaDetalheEstorno::edtEtiquetaExit() {
  // Enter and the focus leaving both end the entry: a code is handled once.
  if (!chkManual->isChecked() || !edtEtiqueta->isModified() || edtEtiqueta->text().trimmed().isEmpty()) return;
  // Cleared before the code is handled: a refusal shows a message that can take the focus away,
  // and the resulting second call must find nothing left to do.
  edtEtiqueta->setModified(false);
  RecebeCodigo(edtEtiqueta->text());
}

// Enter in the label field ends the entry before the focus moves on.
bool TF_PesagemDesossaDetalheEstorno::TeclaEnter(QWidget* foco) {
  if (foco == edtEtiqueta) edtEtiquetaExit();
  return TFilter5::TeclaEnter(foco);
}

void TF_PesagemDesossaDetalheEstorno::RecebeCodigo(const QString& codigo) {
  LimpaDetalhes();
  DadosEntrada = codigo.trimmed();
  // A code is accepted when a layout exists for its length. Codes beginning with G are let through
  // at any length, since they take the hook rack path.
  const bool temLayout = ::LocalizaParametros(QString(), QString::number(DadosEntrada.size())).has_value();
  if (!temLayout && !DadosEntrada.startsWith(QLatin1Char('G'))) return;
  ProcessaCodigo(DadosEntrada);
  DadosEntrada.clear();
  // Codes sent by the reader while this one was being handled, for instance behind a message, are
  // thrown away.
  if (ComPort3 && ComPort3->isOpen()) ComPort3->clear();
}

void TF_PesagemDesossaDetalheEstorno::ProcessaCodigo(const QString& codigo) {
  // Emptied first because OK decides by this field: a rack left over from an earlier code would
  // otherwise be reversed in place of the box just read.
  etiqueta_gancheira.clear();
  const QChar tipo = TipoEtiquetaEstorno(codigo);
  if (tipo == QLatin1Char('G'))
    ProcessaGancheira(codigo);
  else
    ProcessaCaixaOuQuarto(tipo, codigo);
}

void TF_PesagemDesossaDetalheEstorno::ProcessaCaixaOuQuarto(QChar tipo, const QString& codigo) {
  QString etiqueta = codigo;
  // A box code carries the box number inside it, and the layout for its length tells where to cut.
  // Other types are searched with the whole code.
  if (tipo == QLatin1Char('C')) {
    const TLayoutNumeroCaixa layout = LayoutNumeroCaixa(int(codigo.size()), tela_.Empresa().toDouble());
    if (!layout.numeroCaixa) return Recusa(kCodigoBarraInvalido);
    etiqueta = CortaNumeroCaixa(codigo, layout);
    if (etiqueta.isEmpty()) return;
    // A box that hangs on a hook rack is refused here, with a message naming the rack.
    if (const auto gancheira = estorno_.GancheiraDaEtiqueta(etiqueta)) return Recusa(RecusaCaixaNaGancheira(*gancheira));
  }
  const std::optional<TEtiqueta> achada = estorno_.Etiqueta(tipo, etiqueta, Ordem());
  if (!achada) return Recusa(kEtiquetaNaoEncontrada);
  // The assignment replaces the whole record, so the reversal type already set on the screen is
  // saved and put back.
  TTipoEstorno tipoEstorno = tela_.Etiqueta.tipoEstorno;
  tela_.Etiqueta = *achada;
  tela_.Etiqueta.tipoEstorno = tipoEstorno;
  const TEtiqueta& e = tela_.Etiqueta;
  lblProduto->setText(e.codigoProduto + QStringLiteral(" - ") + e.descricaoProduto);
  lblLote->setText(e.numeroLote);
  lblDataProducao->setText(platform::DataParaTexto(e.dataProducao));
  lblQuantidade->setText(Quantidade(e.quantidade));
  lblNumeroSerie->setText(e.numeroCaixa);
  lblPesoBruto->setText(Peso(e.pesoBruto));
  lblTara->setText(Peso(e.taraTotal));
  lblPesoLiquido->setText(Peso(e.peso));
  lblUsuario->setText(RetornaUsuario());
  // Shows the code as it was read, not the box number cut out of it.
  lblEtiqueta->setText(codigo);
  HabilitaOk(true);
}

void TF_PesagemDesossaDetalheEstorno::ProcessaGancheira(const QString& codigo) {
  // The rack only fills the labels. The screen's record is left alone, because OK loads it box by
  // box.
  const auto g = estorno_.EtiquetaGancheira(IdGancheiraDoCodigo(codigo));
  if (!g) return Recusa(kEtiquetaNaoEncontrada);
  lblProduto->setText(g->codigoProduto + QStringLiteral(" - ") + g->descricaoProduto);
  lblDataProducao->setText(platform::DataParaTexto(g->dataCriacao.date()));
  lblQuantidade->setText(Quantidade(g->quantidade));
  lblPesoBruto->setText(Peso(g->pesoBruto));
  lblTara->setText(Peso(g->taraTotal));
  lblPesoLiquido->setText(Peso(g->pesoLiquido));
  lblUsuario->setText(RetornaUsuario());
  lblEtiqueta->setText(codigo);
  // A filled field is what tells OK to reverse a rack. Format 'f' with no decimals keeps every
  // digit: 1234567 stays "1234567", where the default format would give "1.23457e+06".
  etiqueta_gancheira = QString::number(g->idGancheira, 'f', 0);
  HabilitaOk(true);
}

void TF_PesagemDesossaDetalheEstorno::Recusa(const QString& mensagem) {
  tela_.TocarSom(1);
  ExibeMensagem(mensagem, 27);
  LimpaDetalhes();
  etiqueta_gancheira.clear();
  // Together with the cleared details and rack, this keeps OK from acting on a code accepted
  // before the refused one.
  HabilitaOk(false);
}

void TF_PesagemDesossaDetalheEstorno::LimpaDetalhes() {
  for (QLabel* l : {lblProduto, lblDataProducao, lblQuantidade, lblNumeroSerie, lblPesoBruto, lblTara, lblPesoLiquido,
                    lblLote, lblUsuario, lblEtiqueta})
    l->clear();
}

void TF_PesagemDesossaDetalheEstorno::HabilitaOk(bool habilitado) {
  // Kept beside the button's own state because F5 arrives through keyPressEvent, which does not
  // pass through the button.
  okHabilitado_ = habilitado;
  SpeedButton2->setEnabled(habilitado);
}

void TF_PesagemDesossaDetalheEstorno::keyPressEvent(QKeyEvent* evento) {
  switch (evento->key()) {
    case Qt::Key_F5:
      if (okHabilitado_) SpeedButton2Click();
      return;
    case Qt::Key_F4: SpeedButton1Click(); return;
    case Qt::Key_F8: SpeedButton3Click(); return;
    default: TFilter5::keyPressEvent(evento);
  }
}

void TF_PesagemDesossaDetalheEstorno::SpeedButton2Click() {
  if (!okHabilitado_) return;
  FechaPortaDoLeitor();
  // No rack: the record was filled when the code was read, so marking it is enough and
  // btnEstornarEtiquetasClick does the reversal.
  if (etiqueta_gancheira.isEmpty()) {
    tela_.Etiqueta.ConfimadoEstorno = true;
    accept();
    return;
  }
  for (const QString& caixa : estorno_.CaixasDaGancheira(etiqueta_gancheira.toDouble())) {
    const std::optional<TEtiqueta> achada = estorno_.Etiqueta(QLatin1Char('C'), caixa, Ordem());
    // A box that is not found in this order's weighings ends the loop and leaves the dialog open.
    if (!achada) {
      tela_.TocarSom(1);
      ExibeMensagem(kGancheiraNaoEncontradaNaPesagem, 27);
      return;
    }
    tela_.Etiqueta = *achada;
    // estornarEtiquetas ignores a record without this mark and empties it afterwards, so the mark
    // is set anew for every box.
    tela_.Etiqueta.ConfimadoEstorno = true;
    tela_.estornarEtiquetas(tela_.Etiqueta);
  }
  // The rack is done, so the mark is withdrawn; the screen's own call after the dialog closes must
  // not reverse anything more.
  tela_.Etiqueta.ConfimadoEstorno = false;
  accept();
}

void TF_PesagemDesossaDetalheEstorno::SpeedButton1Click() {
  tela_.Etiqueta.ConfimadoEstorno = false;
  TFilter5::SpeedButton1Click();
}

void TF_PesagemDesossaDetalheEstorno::done(int resultado) {
  // Accepting, cancelling, Esc and closing the window all end here, so anything but an acceptance
  // withdraws the mark.
  if (resultado != Accepted) tela_.Etiqueta.ConfimadoEstorno = false;
  FechaPortaDoLeitor();
  TFilter5::done(resultado);
}

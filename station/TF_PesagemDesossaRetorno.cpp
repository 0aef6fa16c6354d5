#include "station/TF_PesagemDesossaRetorno.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TF_LoginLiberacaoPesagemDesossa.h"
#include "scale/TConexaoBalanca.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaRetornoEstorno.h"
#include "traceability/LeitorSerial.h"

namespace {
QString Quilos(double v) { return QString::number(v, 'f', 3); }
}  // namespace

TF_PesagemDesossaRetorno::TF_PesagemDesossaRetorno(TContextoRetorno contexto, QWidget* parent)
    : TF_Global_Form5(parent), contexto_(std::move(contexto)), regras_(DataBase()) {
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
  chkManual = new QCheckBox(QStringLiteral("<F6>Etiqueta:"), Corpo());
  chkManual->setObjectName(QStringLiteral("chkManual"));
  grade->addWidget(chkManual, 0, 0);
  edtManualID = new QLineEdit(Corpo());
  edtManualID->setObjectName(QStringLiteral("edtManualID"));
  grade->addWidget(edtManualID, 0, 1);
  lblDescricaoProduto = rotulo(QStringLiteral("lblDescricaoProduto"), {});
  grade->addWidget(lblDescricaoProduto, 0, 2, 1, 2);
  grade->addWidget(rotulo({}, QStringLiteral("Peso Etiqueta:")), 1, 0);
  lblPesoEtiqueta = rotulo(QStringLiteral("lblPesoEtiqueta"), {});
  grade->addWidget(lblPesoEtiqueta, 1, 1);
  chkPesagemAuto = new QCheckBox(QStringLiteral("Pesagem Automática"), Corpo());
  chkPesagemAuto->setObjectName(QStringLiteral("chkPesagemAuto"));
  grade->addWidget(chkPesagemAuto, 1, 2);
  grade->addWidget(rotulo({}, QStringLiteral("Peso Bruto")), 2, 0);
  grade->addWidget(rotulo({}, QStringLiteral("Tara")), 2, 1);
  grade->addWidget(rotulo({}, QStringLiteral("Líquido")), 2, 2);
  grade->addWidget(rotulo({}, QStringLiteral("Peças")), 2, 3);
  QFont grande = font();
  grande.setPointSize(28);
  grande.setBold(true);
  txtPesoBruto = rotulo(QStringLiteral("txtPesoBruto"), QStringLiteral("0.000"));
  txtTara = rotulo(QStringLiteral("txtTara"), QStringLiteral("0.000"));
  txtPesoLiquido = rotulo(QStringLiteral("txtPesoLiquido"), QStringLiteral("0.000"));
  for (QLabel* l : {txtPesoBruto, txtTara, txtPesoLiquido}) l->setFont(grande);
  grade->addWidget(txtPesoBruto, 3, 0);
  grade->addWidget(txtTara, 3, 1);
  grade->addWidget(txtPesoLiquido, 3, 2);
  edtPecas = new QSpinBox(Corpo());
  edtPecas->setObjectName(QStringLiteral("edtPecas"));
  edtPecas->setRange(1, 9999);
  grade->addWidget(edtPecas, 3, 3);
  grade->addWidget(rotulo({}, QStringLiteral("Tara <F8>:")), 4, 0);
  edtTara = new QLineEdit(Quilos(contexto_.tara), Corpo());
  edtTara->setObjectName(QStringLiteral("edtTara"));
  grade->addWidget(edtTara, 4, 1);
  btnConfirma = new QToolButton(Corpo());
  btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
  btnConfirma->setText(QStringLiteral("<F5> - &Confirma"));
  grade->addWidget(btnConfirma, 4, 2);
  lblImpressao = rotulo(QStringLiteral("lblImpressao"), {});
  grade->addWidget(lblImpressao, 4, 3);
  grdRetornos = new QTableWidget(0, 6, Corpo());
  grdRetornos->setObjectName(QStringLiteral("grdRetornos"));
  grdRetornos->setHorizontalHeaderLabels({QStringLiteral("Número Caixa"), QStringLiteral("Produto"),
                                          QStringLiteral("Produção"), QStringLiteral("Validade"),
                                          QStringLiteral("Peso Retornado"), QStringLiteral("Peças")});
  grdRetornos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRetornos->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRetornos->horizontalHeader()->setStretchLastSection(true);
  grade->addWidget(grdRetornos, 5, 0, 1, 4);
  lblMensagem = rotulo(QStringLiteral("lblMensagem"), QStringLiteral("Mensagem de Leitura"));
  grade->addWidget(lblMensagem, 6, 0, 1, 4);

  ciclo.chaves = contexto_.chaves;
  ciclo.chaves.PesagemManual = false;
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
  ConectaProtegido(edtManualID, &QLineEdit::editingFinished, this, [this] {
    if (!edtManualID->isReadOnly() && !edtManualID->text().trimmed().isEmpty()) ValidarEtiquetaLida(edtManualID->text());
  });
  ComPortLeitor = new TLeitorSerial(this);
  ConectaProtegido(ComPortLeitor, &TLeitorSerial::Codigo, this, [this](const QString& c) { RecebeCodigoLeitor(c); });
  ConectaProtegido(chkManual, &QCheckBox::clicked, this, [this] { chkManualClick(); });
  ConectaProtegido(chkPesagemAuto, &QCheckBox::toggled, this,
                   [this](bool marcado) { ciclo.chaves.PesagemAutomatica = marcado; });
  if (contexto_.balanca)
    ConectaProtegido(contexto_.balanca, &TConexaoBalanca::Leitura, this,
                     [this](const TLeituraBalanca& l) { Recebe(l); });
  // A keyboard-type reader types into the label field; a serial one is read
  // while the field is not typed in.
  chkManual->setChecked(contexto_.periferico.TipoLeitor == QLatin1String("L"));
  chkManualClick();
  ReiniciarTela();
}

// The label work still queued is dropped; the one in hand ends first.
TF_PesagemDesossaRetorno::~TF_PesagemDesossaRetorno() = default;

TTaras TF_PesagemDesossaRetorno::Taras() const {
  TTaras t;
  t.Carretilha = edtTara->text().trimmed().toDouble();
  return t;
}

void TF_PesagemDesossaRetorno::ReiniciarTela() {
  Atualiza_Grids();
  caixa_.reset();
  ciclo.captura.Pesando = false;
  confirmaHabilitado_ = false;
  btnConfirma->setEnabled(false);
  txtPesoBruto->setText(QStringLiteral("0.000"));
  txtTara->setText(Quilos(-Taras().Total()));
  txtPesoLiquido->setText(QStringLiteral("0.000"));
  lblMensagem->clear();
  edtManualID->setFocus();
}

void TF_PesagemDesossaRetorno::Atualiza_Grids() {
  retornos_ = regras_.Retornos(contexto_.idOrdemProducao);
  grdRetornos->setRowCount(int(retornos_.size()));
  for (int i = 0; i < retornos_.size(); ++i) {
    const TRetornoRegistrado& r = retornos_[i];
    const QStringList valores{r.numeroCaixa, r.descricaoProduto, r.dataProducao.toString(QStringLiteral("dd/MM/yyyy")),
                              r.dataValidade.toString(QStringLiteral("dd/MM/yyyy")), TextoPeso(r.peso),
                              QString::number(r.pecas, 'f', 0)};
    for (int c = 0; c < valores.size(); ++c) grdRetornos->setItem(i, c, new QTableWidgetItem(valores[c]));
  }
  if (!retornos_.isEmpty()) grdRetornos->selectRow(0);
}

void TF_PesagemDesossaRetorno::btnAbrirPesagemClick() {
  if (ciclo.captura.Pesando || caixa_) {
    ciclo.Fecha();
    pesagemAberta_ = false;
    btnAbrirPesagem->setText(QStringLiteral("F1-&Abrir Pesagem"));
    ReiniciarTela();
    chkManualClick();
    return;
  }
  ciclo.Abre();
  pesagemAberta_ = true;
  ciclo.captura.Nova_Pesagem = true;
  ciclo.captura.Pesando = false;  // frames count once a label was read
  btnAbrirPesagem->setText(QStringLiteral("F1-E&ncerrar Pesagem"));
  edtManualID->clear();
  chkManualClick();
}

// Typed labels go into the field while the weighing is open; otherwise the
// serial reader reads them.
void TF_PesagemDesossaRetorno::chkManualClick() {
  const bool manual = chkManual->isChecked();
  edtManualID->setReadOnly(!manual || !pesagemAberta_);
  edtManualID->setStyleSheet(edtManualID->isReadOnly() ? QStringLiteral("background: #d4d0c8;")
                                                       : QStringLiteral("background: white;"));
  if (manual) edtManualID->clear();
  AjustaLeitor();
  edtManualID->setFocus();
  lblMensagem->clear();
}

void TF_PesagemDesossaRetorno::AjustaLeitor() {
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
  lblMensagem->clear();
  focusNextChild();
  ValidarEtiquetaLida(codigo);
  ComPortLeitor->Libera();
}

void TF_PesagemDesossaRetorno::Recusa(const QString& mensagem, int fonte) {
  lblMensagem->setText(mensagem);
  ExibeMensagemPadrao(mensagem, fonte, true);
}

void TF_PesagemDesossaRetorno::ValidarEtiquetaLida(const QString& codigo) {
  auto lida = regras_.CaixaLida(codigo, contexto_.idOrdemProducao);
  if (const QString* recusa = std::get_if<QString>(&lida)) {
    Recusa(*recusa, 16);
    edtManualID->clear();
    ReiniciarTela();
    return;
  }
  caixa_ = std::get<TCaixaLidaRetorno>(lida);
  edtManualID->setText(caixa_->numeroCaixa);
  lblDescricaoProduto->setText(caixa_->codigoProduto + QStringLiteral(" - ") + caixa_->descricaoProduto);
  lblPesoEtiqueta->setText(TextoPeso(caixa_->pesoDesossa));
  ciclo.captura.Pesando = true;
}

void TF_PesagemDesossaRetorno::Recebe(const TLeituraBalanca& leitura) {
  if (estorno_) return;
  const TResultadoLeitura r = ciclo.Recebe(leitura, Taras());
  Pinta(r);
  if (r.ConfirmaAgora) btnConfirmaClick();
}

void TF_PesagemDesossaRetorno::Pinta(const TResultadoLeitura& r) {
  if (!r.Mostra) return;
  txtPesoBruto->setText(Quilos(r.Bruto));
  txtTara->setText(Quilos(-Taras().Total()));
  txtPesoLiquido->setText(Quilos(r.Liquido));
  // Freed by a new stable piece; held while it rests on the scale.
  if (r.Liberada) confirmaHabilitado_ = caixa_.has_value();
  if (!ciclo.captura.brutoEstavel) confirmaHabilitado_ = false;
  btnConfirma->setEnabled(confirmaHabilitado_);
}

void TF_PesagemDesossaRetorno::btnConfirmaClick() {
  if (estorno_ || !caixa_ || !confirmaHabilitado_) return;
  if (!ciclo.PesoFresco(TConexaoBalanca::Relogio()) || ciclo.captura.Peso_Gravar <= 0) {
    Recusa(QStringLiteral("Peso Zerado(0)!\nPeso Inválido!!"));
    return;
  }
  TRetornoConfirmado r;
  r.idOrdemProducao = contexto_.idOrdemProducao;
  r.idLinhaProducao = contexto_.idLinhaProducao;
  r.caixa = *caixa_;
  r.liquido = Milesimos(ciclo.captura.Peso_Gravar);
  r.tara = Milesimos(Taras().Total());
  r.pecas = edtPecas->value();
  r.nomeTerminal = contexto_.nomeTerminal;
  if (std::optional<QString> recusa = regras_.Recusa(r)) {
    ReiniciarTela();
    Recusa(*recusa);
    return;
  }
  const QString porta = contexto_.porta;
  gerador->Inicia({caixa_->numeroCaixa, [r, porta](QSqlDatabase db) {
                     const TResultadoGravacao g = TRetornoMateriaPrima(db).Grava(r, porta);
                     if (g.Falhou()) return TFimEtiqueta{false, g.erro, 12, true};
                     if (g.recusa) return TFimEtiqueta{false, g.recusa->mensagem, g.recusa->tamanhoFonte, true};
                     return TFimEtiqueta{true, {}, 20, false};
                   }});
  ciclo.Confirmada();
  ciclo.captura.Nova_Pesagem = false;
  TocaSom(TSom::Ok);
  edtManualID->clear();
  ReiniciarTela();
}

void TF_PesagemDesossaRetorno::Concluido(const QString& descricao, const TFimEtiqueta& fim) {
  lblImpressao->setText(fim.impressa ? QStringLiteral("Etiqueta %1 impressa.").arg(descricao)
                                     : QStringLiteral("Etiqueta %1 NÃO impressa.").arg(descricao));
  Atualiza_Grids();
  if (!fim.mensagem.isEmpty()) ExibeMensagemPadrao(fim.mensagem, fim.tamanhoFonte, fim.somErro);
}

void TF_PesagemDesossaRetorno::btnEstornoClick() {
  Atualiza_Grids();
  if (retornos_.isEmpty()) {
    Recusa(kSemPesagensRetorno);
    return;
  }
  estorno_ = true;
  ciclo.captura.Pesando = false;
  // The dialog reads the serial reader while it is up.
  ComPortLeitor->Fecha();
  struct TRestaura {
    TF_PesagemDesossaRetorno* tela;
    ~TRestaura() {
      tela->estorno_ = false;
      tela->AjustaLeitor();
      tela->ReiniciarTela();
    }
  } restaura{this};
  TF_PesagemDesossaRetornoEstorno dialogo(*this, contexto_.idOrdemProducao);
  TServicoDialogos::Atual().Executa(dialogo);
}

void TF_PesagemDesossaRetorno::btnSegundaViaGarraoClick() {
  Atualiza_Grids();
  if (retornos_.isEmpty()) {
    Recusa(kSemPesagensRetorno);
    return;
  }
  const int linha = std::max(0, grdRetornos->currentRow());
  const TRetornoRegistrado escolhido = retornos_.value(linha);
  struct TRestaura {
    TF_PesagemDesossaRetorno* tela;
    ~TRestaura() { tela->ReiniciarTela(); }
  } restaura{this};
  TF_LoginLiberacaoPesagemDesossa login(this);
  login.DireitoExigido = [this](const QString& usuario) { return regras_.PermiteSegundaVia(usuario); };
  TServicoDialogos::Atual().Executa(login);
  if (!login.Conected) return;
  const std::optional<TRetornoRegistrado> caixa = regras_.CaixaSegundaVia(escolhido.idLoteEntradaRetorno);
  if (!caixa) {
    ExibeMensagemPadrao(kSegundaViaExpedida, 20, true);
    return;
  }
  TF_Impressao2Via dialogo(*caixa, this);
  if (TServicoDialogos::Atual().Executa(dialogo) != QDialog::Accepted) return;
  const double motivo = dialogo.Motivo();
  const QString porta = contexto_.porta, estacao = contexto_.nomeTerminal, liberador = login.Username;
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
      chkManual->toggle();
      chkManualClick();
      break;
    case Qt::Key_F5:
      btnConfirmaClick();
      break;
    case Qt::Key_F8: edtTara->setFocus(); break;
    case Qt::Key_F10: btnSegundaViaGarraoClick(); break;
    default: TF_Global_Form5::keyPressEvent(evento); return;
  }
  evento->accept();
}

// ---- The weighing screen's button that opens the return ----

void TF_PesagemDesossaDetalhe::btnRetornarMateriaPrimaClick() {
  if (!Q_OrdemProducao->TemRegistro()) return;
  TContextoRetorno contexto;
  contexto.idOrdemProducao = Ordem("ID_ORDEM_PRODUCAO").toDouble();
  contexto.idLinhaProducao = contexto_.linha.idLinhaProducao.toDouble();
  contexto.porta = PortaImpressora();
  contexto.nomeTerminal = nomeTerminal;
  contexto.balanca = BalancaAtual();
  contexto.chaves = ciclo.chaves;
  contexto.tara = tarasPesagem.NumEdit1;
  contexto.periferico = parametroPeriferico;
  if (ciclo.captura.Pesando) FechaPesagem();
  // The serial reader is the return screen's while it is up.
  ComPortLeitor->Fecha();
  // The scale's frames are the return screen's while it is up.
  if (contexto.balanca) QObject::disconnect(contexto.balanca, &TConexaoBalanca::Leitura, this, nullptr);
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
  TServicoDialogos::Atual().Executa(retorno);
}

// Entry modes, the weighing's open/close (F1) and the file-fed scale switch.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "station/PinturaPeso.h"
#include "station/TF_PesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

using namespace pintura_peso;

void TF_PesagemDesossaDetalhe::DefineFormaEntrada(TFormaEntrada forma) {
  forma_ = forma;
  cxRadioGroup1->button(forma)->setChecked(true);
}

bool TF_PesagemDesossaDetalhe::ModoBalanca() const { return forma_ == feBalanca || forma_ == feLeitorBalanca; }

bool TF_PesagemDesossaDetalhe::ModoLeitor() const { return forma_ == feLeitor || forma_ == feLeitorBalanca; }

void TF_PesagemDesossaDetalhe::HabilitaF1(bool habilitado) {
  f1Habilitado_ = habilitado;
  SpeedButton10->setEnabled(habilitado);
}

void TF_PesagemDesossaDetalhe::HabilitaConfirma(bool habilitado) {
  confirmaHabilitado_ = habilitado;
  B_Confirma->setEnabled(habilitado);
}

QString TF_PesagemDesossaDetalhe::ValidaConfiguracao() const {
  const bool balanca = ModoBalanca();
  if (parametroPeriferico.balancaComunicacao == QLatin1String("S") && parametroPeriferico.PortaComunicacao.isEmpty() &&
      balanca && parametroPeriferico.TerminalSemPortaSerial == 0)
    return QStringLiteral(". É necessário configurar a porta da Balança em Parâmetros de Produção!!");
  if (parametroPeriferico.balancaComunicacao == QLatin1String("I") && parametroPeriferico.balancaIP.isEmpty() && balanca)
    return QStringLiteral(". É necessário configurar o IP da Balança em Parâmetros de Produção!!");
  if (parametroPeriferico.PortaComunicacaoLeitor.isEmpty() && ModoLeitor() &&
      parametroPeriferico.TipoLeitor != QLatin1String("L"))
    return QStringLiteral(". É necessário configurar a porta do Leitor em Parâmetros de Produção!!");
  return {};
}

void TF_PesagemDesossaDetalhe::cxRadioGroup1Click() {
  AjustaListaBalancas();
  if (ModoBalanca()) cmbBalancaClick();
  const QString erro = ValidaConfiguracao();
  if (!erro.isEmpty()) {
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("Terminal: ") + nomeTerminal + erro);
    return;
  }
  Panel_Etiqueta->hide();
  CheckBox2->setChecked(false);
  verifica_forma_entrada = forma_ != feManual;
  Panel3->setVisible(ModoBalanca());
  cbGancheira->setEnabled(ModoBalanca());
  if (!ModoBalanca()) cbGancheira->setChecked(false);
  if (forma_ == feLeitor) {
    Panel_Etiqueta->show();
    CheckBox1->setEnabled(false);
    HabilitaF1(false);
    ciclo.Fecha();
    Edit2->setReadOnly(true);
    Panel9->hide();
    b_Liga->setEnabled(false);
    b_Liga->setChecked(false);
  } else {
    if (ModoBalanca()) {
      b_Liga->setVisible(!arquivo_balanca.isEmpty());
      if (arquivo_balanca.isEmpty() && qryBalanca->Linhas() > 0) {
        qryBalanca->VaiPara(0);
        cmbBalanca->setCurrentIndex(0);
        CarregaBalancaSelecionada();
      }
      ciclo.Fecha();
    }
    if (forma_ == feLeitorBalanca) Panel_Etiqueta->show();
    HabilitaF1(forma_ == feBalanca || forma_ == feManual);
    if (forma_ == feManual) {
      Panel9->hide();
      cbGancheira->setChecked(false);
    } else {
      Panel9->show();
      Edit2->setReadOnly(true);
    }
    // The mode change runs F1 as "E&ncerrar": the weighing starts closed.
    if (f1Habilitado_ && !RecusaLoteEncerrado()) FechaPesagem();
    const bool taraEditavel = ModoBalanca() && !tara_fixa;
    Label25->setEnabled(taraEditavel);
    NumEdit1->setEnabled(taraEditavel);
    edtTaraGancheira->setEnabled(taraEditavel);
  }
  if (ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L")) {
    CheckBox2->setChecked(true);
    CheckBox2->hide();
    Panel_Etiqueta->show();
  }
  if (forma_ == feManual)
    HabilitaConfirma(true);
  else
    HabilitaConfirmaSemBalanca();
  ciclo.captura.Nova_Pesagem = true;
}

// ---- F1 -------------------------------------------------------------------------

bool TF_PesagemDesossaDetalhe::RecusaLoteEncerrado() {
  if (!verifica_forma_entrada || utiliza_controle_producao == 1 || Ordem("SITUACAO").toString() != QLatin1String("A"))
    return false;
  MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                  QStringLiteral("Não é possível abrir Pesagem! Lote de Matéria-Prima já encerrado! "));
  for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(false);
  ToolBar1->setEnabled(true);
  B_Sair->setEnabled(true);
  return true;
}

void TF_PesagemDesossaDetalhe::SpeedButton10Click() {
  if (!f1Habilitado_ || RecusaLoteEncerrado()) return;
  if (!ciclo.captura.Pesando && ModoBalanca())
    AbrePesagem();
  else
    FechaPesagem();
}

void TF_PesagemDesossaDetalhe::AbrePesagem() {
  b_Liga->setChecked(true);
  SpeedButton10->setText(kEncerrar);
  SpeedButton10->setStyleSheet(QStringLiteral("color: %1;").arg(kVermelho));
  ciclo.Abre();
}

void TF_PesagemDesossaDetalhe::FechaPesagem() {
  b_Liga->setChecked(false);
  SpeedButton10->setText(kAbrir);
  SpeedButton10->setStyleSheet(QStringLiteral("color: %1;").arg(kVerde));
  ciclo.Fecha();
  const bool gancheira = ModoBalanca() || (forma_ == feManual && Funcionario("PERMITE_PESAGEM_DESOSSA_MANUAL"));
  cbGancheira->setEnabled(gancheira);
  SpinGancheira->setEnabled(gancheira);
  if (forma_ == feManual || ciclo.chaves.PesagemManual) {
    Edit2->setReadOnly(false);
    HabilitaConfirma(true);
    HabilitaF1(false);
    Edit2->setFocus();
    cbGancheira->setChecked(false);
  }
}

// ---- File-fed scale switch -------------------------------------------------------

void TF_PesagemDesossaDetalhe::b_LigaOn() {
  if (!arquivo_balanca.isEmpty()) ciclo.ZeraComparacao();
  Edit2->setFocus();
  HabilitaConfirmaSemBalanca();
  if (!arquivo_balanca.isEmpty() && QFile::exists(arquivo_balanca)) QFile::remove(arquivo_balanca);
}

void TF_PesagemDesossaDetalhe::b_LigaOff() {
  Edit2->setText(QLatin1Char('-') + Peso3(taras.Total()));
  Label8->setText(Peso3(0));
  Label22->setText(Peso3(-taras.Total()));
  EstiloPeso(Label22, kVermelho, 72);
  HabilitaConfirmaSemBalanca();
  ciclo.Desliga();
}

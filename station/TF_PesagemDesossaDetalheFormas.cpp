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
#include "station/TF_PesagemDesossaDetalhe.h"

using namespace pintura_peso;

// The enum value doubles as the button id, so forma must be one of the ids 0 to 3 that
// CriaPainelEntrada gives the radios; button() returns null for another id.
void TF_PesagemDesossaDetalhe::DefineFormaEntrada(TFormaEntrada forma) {
  forma_ = forma;
  cxRadioGroup1->button(forma)->setChecked(true);
}

bool TF_PesagemDesossaDetalhe::ModoBalanca() const { return forma_ == feBalanca || forma_ == feLeitorBalanca; }

bool TF_PesagemDesossaDetalhe::ModoLeitor() const { return forma_ == feLeitor || forma_ == feLeitorBalanca; }

// The flag is kept beside the button state because SpeedButton10Click tests it again before
// acting.
void TF_PesagemDesossaDetalhe::HabilitaF1(bool habilitado) {
  f1Habilitado_ = habilitado;
  SpeedButton10->setEnabled(habilitado);
}

// The request is stored apart from the result: asked for true while the product is refused, F5
// stays off but confirmaPedido_ remains true for MarcaProdutoRecusado to use later.
void TF_PesagemDesossaDetalhe::HabilitaConfirma(bool habilitado) {
  confirmaPedido_ = habilitado;
  confirmaHabilitado_ = habilitado && !produtoRecusado_;
  B_Confirma->setEnabled(confirmaHabilitado_);
}

// An unknown product left F5 on with the last product's limits behind it, so
// the next F5 refused the weight against limits of no product at all. Once a
// product is valid again, a scale's weight waits for its next steady reading.
void TF_PesagemDesossaDetalhe::MarcaProdutoRecusado(bool recusado) {
  if (recusado == produtoRecusado_) return;
  produtoRecusado_ = recusado;
  // On a refusal the stored request is passed back unchanged and only the refusal turns F5 off. On
  // release a typed weight gets that request back, while a scale's weight takes the answer of
  // ciclo.
  HabilitaConfirma(recusado || !PesoDaBalanca() ? confirmaPedido_ : ciclo.ConfirmaSemBalanca());
}

// ---- F1 -------------------------------------------------------------------------

bool TF_PesagemDesossaDetalhe::RecusaLoteEncerrado() {
  if (!verifica_forma_entrada || utiliza_controle_producao == 1 || Ordem("SITUACAO").toString() != QLatin1String("A"))
    return false;
  FechaTelaLoteEncerrado();
  return true;
}

void TF_PesagemDesossaDetalhe::FechaTelaLoteEncerrado() {
  MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                  QStringLiteral("Não é possível abrir Pesagem! Lote de Matéria-Prima já encerrado! "));
  // Qt keeps an explicitly disabled child off even when its parent is enabled again, so the
  // toolbar and B_Sair each need their own call after this loop.
  for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(false);
  ToolBar1->setEnabled(true);
  B_Sair->setEnabled(true);
}

void TF_PesagemDesossaDetalhe::SpeedButton10Click() {
  if (!f1Habilitado_ || RecusaLoteEncerrado()) return;
  // Opening needs both no open weighing and a scale mode; otherwise F1 closes, even in Manual with
  // nothing open.
  if (!ciclo.captura.Pesando && ModoBalanca())
    AbrePesagem();
  else
    FechaPesagem();
}

// The F1 caption tells the weighing's state, whichever switch changed it.
void TF_PesagemDesossaDetalhe::PintaF1() {
  const bool aberta = ciclo.captura.Pesando;
  SpeedButton10->setText(aberta ? kEncerrar : kAbrir);
  SpeedButton10->setStyleSheet(QStringLiteral("color: %1;").arg(aberta ? kVermelho : kVerde));
}

void TF_PesagemDesossaDetalhe::AbrePesagem() {
  b_Liga->setChecked(true);
  ciclo.Abre();
  PintaF1();
}

// PintaF1 reads ciclo, so it runs after Fecha. When the weight is typed, Edit2 is unlocked, F5
// goes on and F1 goes off.
void TF_PesagemDesossaDetalhe::FechaPesagem() {
  b_Liga->setChecked(false);
  ciclo.Fecha();
  PintaF1();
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
  // A file left from before is deleted, so its old reading is not taken for a new one.
  if (!arquivo_balanca.isEmpty() && QFile::exists(arquivo_balanca)) QFile::remove(arquivo_balanca);
}

// The panel goes back to an empty scale: gross 0 and the net that the current tares give for 0, in
// red.
void TF_PesagemDesossaDetalhe::b_LigaOff() {
  Edit2->setText(tarasPesagem.TextoTara());
  brutoMostrado_ = 0;
  Label8->setText(Peso3(0));
  Label22->setText(Peso3(tarasPesagem.Liquido(0)));
  EstiloPeso(Label22, kVermelho, kPontosLiquido);
  HabilitaConfirmaSemBalanca();
  ciclo.Desliga();
}

// The confirmation of a weighing: the PRT1 request and the confirmation
// proper, one at a time.
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>

#include "framework/ServicoDialogos.h"
#include "station/TF_PesagemDesossaDetalhe.h"

void TF_PesagemDesossaDetalhe::B_ConfirmaClick(QObject* sender) {
  // Frames keep arriving while a confirmation shows its messages: a second
  // one must not start inside the first.
  if (confirmando_) return;
  const QScopedValueRollback umaDeCadaVez(confirmando_, true);
  const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
  if (prix && (sender == nullptr || sender != balancaAtual_)) {
    if (!ciclo.captura.Pesando) {
      TocarSom(1);
      MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), QStringLiteral("É Necessário abrir a pesagem! "));
      return;
    }
    if (ciclo.SolicitaPrt1() && balancaAtual_) balancaAtual_->Solicita(char(parametroPeriferico.ComandoLeituraPrix));
    return;
  }
  if (prix) lblAguardandoPesagem->hide();
  // The gate checks, weight rules and the recording come with the
  // confirmation itself; what the capture relies on is the cycle below.
  ciclo.Confirmada();
  Label28->show();
  Timer1->start();
  emit PesagemConfirmada(ciclo.captura.Peso_Gravar);
  TestaNumeracaoPecas();
  if (prix) lblAguardandoPesagem->show();
}

void TF_PesagemDesossaDetalhe::Timer1Timer() {
  Label28->hide();
  Timer1->stop();
}

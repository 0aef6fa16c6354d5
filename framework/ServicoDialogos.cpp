/*
 * Single passage for dialogs, message boxes and sounds. The free functions look up the current
 * service on each call, so installing another one takes effect at once, and the real one answers
 * while none is installed.
 */
#include "framework/ServicoDialogos.h"

#include <QApplication>
#include <QDialog>

#include "framework/Sons.h"

namespace {

class TServicoReal final : public TServicoDialogos {
 public:
  int Executa(QDialog& dialogo) override { return dialogo.exec(); }

  QMessageBox::StandardButton Mensagem(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
                                       QMessageBox::StandardButtons botoes) override {
    // The active window becomes the parent, which keeps the box in front of it.
    QMessageBox caixa(icone, titulo, texto, botoes, QApplication::activeWindow());
    return QMessageBox::StandardButton(caixa.exec());
  }

  void TocaSom(TSom som) override { Sons().Toca(som); }
};

// Returns the pointer by reference so that Instala can assign through it.
TServicoDialogos*& Instalado() {
  static TServicoDialogos* servico = nullptr;
  return servico;
}

}  // namespace

TServicoDialogos& TServicoDialogos::Atual() {
  static TServicoReal real;
  return Instalado() ? *Instalado() : real;
}

// The service is not owned: it must outlive its installation, and null brings the real one back.
void TServicoDialogos::Instala(TServicoDialogos* servico) { Instalado() = servico; }

int ExecutaDialogo(QDialog& dialogo) { return TServicoDialogos::Atual().Executa(dialogo); }

QMessageBox::StandardButton MensagemSistema(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
                                            QMessageBox::StandardButtons botoes) {
  return TServicoDialogos::Atual().Mensagem(icone, titulo, texto, botoes);
}

void TocaSom(TSom som) { TServicoDialogos::Atual().TocaSom(som); }

/*
 * Routes an error that escaped a handler to one shared handler, or to a message box while none is
 * installed. The catching code calls in from its catch block, the exception is rethrown here to
 * recover its type, and every path ends in a noexcept function so that nothing travels on into Qt.
 */
#include "framework/ErroNaoTratado.h"

#include "framework/ServicoDialogos.h"
#include "host/Erros.h"

namespace {

TManipuladorErros& Manipulador() {
  static TManipuladorErros manipulador;
  return manipulador;
}

void MostraPadrao(const QString& texto) noexcept {
  try {
    MensagemSistema(QMessageBox::Critical, QStringLiteral("Erro"), texto);
  } catch (...) {
    // Nothing is left to show it with; the error must still not reach Qt.
  }
}

// If the handler itself throws, both texts are shown, the original first.
void Entrega(QObject* sender, const std::exception& erro) noexcept {
  try {
    if (Manipulador())
      Manipulador()(sender, erro);
    else
      MostraPadrao(TextoDoErro(erro));
  } catch (const std::exception& falha) {
    MostraPadrao(TextoDoErro(erro) + QStringLiteral("\n\n") + TextoDoErro(falha));
  } catch (...) {
    MostraPadrao(TextoDoErro(erro));
  }
}

}  // namespace

QString TextoDoErro(const std::exception& erro) {
  if (const auto* terva = dynamic_cast<const ETerva*>(&erro)) return terva->Mensagem();
  return QString::fromUtf8(erro.what());
}

void DefineManipuladorErros(TManipuladorErros manipulador) { Manipulador() = std::move(manipulador); }

void TrataErroNaoTratado(QObject* sender) noexcept {
  try {
    // Rethrowing needs an exception in flight: called outside a catch block, this ends the
    // process.
    throw;
  } catch (const std::exception& erro) {
    Entrega(sender, erro);
  } catch (...) {
    Entrega(sender, ETerva(QStringLiteral("Erro desconhecido.")));
  }
}

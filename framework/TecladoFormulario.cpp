#include "framework/TecladoFormulario.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "framework/ErroNaoTratado.h"

namespace {

bool EhMultilinha(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w); }

// The grid itself, also when the key comes from a cell editor inside it.
QAbstractItemView* GradeDe(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* grade = qobject_cast<QAbstractItemView*>(w)) return grade;
  return nullptr;
}

void ProximaColuna(QAbstractItemView* grade) {
  QAbstractItemModel* modelo = grade->model();
  if (!modelo || modelo->columnCount() == 0) return;
  QModelIndex atual = grade->currentIndex();
  const int linha = atual.isValid() ? atual.row() : 0;
  if (modelo->rowCount() == 0) return;
  const int coluna = atual.isValid() ? (atual.column() + 1) % modelo->columnCount() : 0;
  grade->setCurrentIndex(modelo->index(linha, coluna));
}

bool PodeReceberFoco(QWidget* w, QWidget* formulario) {
  return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && w->window() == formulario &&
         !w->focusProxy();
}

void ProximoCampo(QWidget* formulario, QWidget* foco) {
  for (QWidget* w = foco->nextInFocusChain(); w && w != foco; w = w->nextInFocusChain()) {
    if (PodeReceberFoco(w, formulario)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

}  // namespace

TTecladoFormulario::TTecladoFormulario(QWidget* formulario, std::function<bool(QWidget*)> trataEnter)
    : QObject(formulario), formulario_(formulario), trataEnter_(std::move(trataEnter)) {
  qApp->installEventFilter(this);
}

TTecladoFormulario::~TTecladoFormulario() { qApp->removeEventFilter(this); }

bool TTecladoFormulario::TrataEnter(QWidget* formulario, QWidget* foco, TModo modo) {
  if (!foco) return false;
  if (QAbstractItemView* grade = GradeDe(foco)) {
    ProximaColuna(grade);
    return true;
  }
  if (EhMultilinha(foco) && modo == TModo::Formulario) return false;
  ProximoCampo(formulario, foco);
  return true;
}

// Every key of the application passes here, and the form's Enter handler
// may fail: the failure goes to the module's handler, never to Qt.
bool TTecladoFormulario::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return false;
  bool usada = false;
  Protegido(formulario_, [&] { usada = Filtra(alvo, static_cast<QKeyEvent*>(evento)); });
  return usada;
}

bool TTecladoFormulario::Filtra(QObject* alvo, QKeyEvent* tecla) {
  if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) return false;
  if (tecla->modifiers() & ~Qt::KeypadModifier) return false;
  auto* w = qobject_cast<QWidget*>(alvo);
  if (!w || w->window() != formulario_) return false;
  // The form's focus child, also while its window is not the active one.
  QWidget* foco = formulario_->focusWidget();
  if (!foco) return false;
  // Each key event reaches the filter once per receiver it is offered to;
  // act only on the first delivery, to the focused control.
  if (w != foco) return false;
  return trataEnter_(foco);
}

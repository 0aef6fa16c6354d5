#pragma once
// Where every error that an operation of the module does not handle itself
// ends: one handler for the whole module (the error dialog TF_Erro once
// DBSync has run, a plain message box before that).
//
// Qt does not let an exception pass through its own code (event loop, signal
// delivery): one that escapes a slot or an event handler ends the host
// process. Screens therefore never let one escape, by these two means:
//
//  1. Handlers connected to signals go through ConectaProtegido instead of
//     QObject::connect, timers through ConectaProtegido on QTimer::timeout or
//     DisparaProtegido instead of QTimer::singleShot. The handler runs inside
//     a catch that hands any error to the module's handler and returns
//     normally to Qt. No module code calls QObject::connect for a handler
//     (tests/framework/conexoes_protegidas.sh checks it).
//  2. A screen's own event handlers (keyPressEvent, showEvent, closeEvent,
//     ...) are covered when the form derives through TCapturaErros, as the
//     templates do: its event() runs the whole delivery inside the same catch.
//     A screen that overrides event() or eventFilter() itself, and any other
//     event filter of the module, wraps that body with Protegido(...).
//
// Code that is not a handler (operations, queries) simply throws: ETerva with
// the final operator text, or the EBancoDados of the failing statement.
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The module's handler of unhandled errors; sender is the object whose
// handler failed (may be null).
using TManipuladorErros = std::function<void(QObject* sender, const std::exception& erro)>;

// Installs the handler (DBSync installs TF_Erro::Translate); an empty one puts
// back the default, a critical message box with the error's text.
void DefineManipuladorErros(TManipuladorErros manipulador);

// Hands the exception being handled (call it inside a catch block) to the
// module's handler. Never throws: a failure of the handler itself is shown
// in a message box together with the original text.
void TrataErroNaoTratado(QObject* sender) noexcept;

// The text an error carries (the operator text of an ETerva).
QString TextoDoErro(const std::exception& erro);

// Runs f; an exception it raises goes to the module's handler and
// Protegido returns normally (false when it failed).
template <typename F>
bool Protegido(QObject* sender, F&& f) noexcept {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    TrataErroNaoTratado(sender);
    return false;
  }
}

namespace protegido_detalhe {
// The handler's own parameter list, so that Qt passes it the signal's
// arguments (or fewer) exactly as to a plain connect.
template <typename T>
struct TAssinatura : TAssinatura<decltype(&T::operator())> {};
template <typename C, typename R, typename... A>
struct TAssinatura<R (C::*)(A...) const> {
  template <typename H>
  static auto Envolve(QObject* contexto, H handler) {
    return [contexto, handler = std::move(handler)](A... args) { Protegido(contexto, [&] { handler(args...); }); };
  }
};
template <typename C, typename R, typename... A>
struct TAssinatura<R (C::*)(A...)> : TAssinatura<R (C::*)(A...) const> {};

// A member function of the receiver, called on it.
template <typename M>
struct TMetodo;
template <typename C, typename R, typename... A>
struct TMetodo<R (C::*)(A...)> {
  template <typename Receptor>
  static auto Envolve(Receptor* receptor, R (C::*metodo)(A...)) {
    return [receptor, metodo](A... args) { Protegido(receptor, [&] { (receptor->*metodo)(args...); }); };
  }
};
template <typename C, typename R, typename... A>
struct TMetodo<R (C::*)(A...) const> {
  template <typename Receptor>
  static auto Envolve(Receptor* receptor, R (C::*metodo)(A...) const) {
    return [receptor, metodo](A... args) { Protegido(receptor, [&] { (receptor->*metodo)(args...); }); };
  }
};
}  // namespace protegido_detalhe

// QObject::connect for every handler of the module: a lambda (with the
// receiver as context) or a member function of the receiver
//     ConectaProtegido(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
//     ConectaProtegido(btnParar, &QPushButton::clicked, this, &TF_X::btnPararClick);
// An error the handler raises goes to the module's handler, with the
// receiver as sender.
template <typename Emissor, typename Sinal, typename Receptor, typename Handler>
QMetaObject::Connection ConectaProtegido(const Emissor* emissor, Sinal sinal, Receptor* receptor, Handler handler) {
  if constexpr (std::is_member_function_pointer_v<Handler>)
    return QObject::connect(emissor, sinal, receptor, protegido_detalhe::TMetodo<Handler>::Envolve(receptor, handler));
  else
    return QObject::connect(emissor, sinal, receptor,
                            protegido_detalhe::TAssinatura<Handler>::Envolve(receptor, std::move(handler)));
}

// QTimer::singleShot for handlers that may fail; nothing runs when the
// receiver is gone first.
template <typename F>
void DisparaProtegido(int ms, QObject* receptor, F f) {
  QTimer::singleShot(ms, receptor, [receptor, f = std::move(f)]() mutable { Protegido(receptor, f); });
}

// Base of forms: every event handler of the form runs inside the catch.
template <typename Base>
class TCapturaErros : public Base {
 public:
  using Base::Base;

 protected:
  bool event(QEvent* e) override {
    bool tratado = true;
    Protegido(this, [&] { tratado = Base::event(e); });
    return tratado;
  }
};

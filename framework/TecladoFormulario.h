#pragma once
// The keyboard convention of the templates: the form sees keys before its
// controls, and Enter walks the fields (and the columns of a grid) instead
// of pressing the default button.
#include <QObject>
#include <functional>

class QWidget;

class TTecladoFormulario : public QObject {
 public:
  enum class TModo {
    // Enter in a multi-line text stays a line break.
    Formulario,
    // Small dialogs: multi-line texts walk like any other field, and only
    // when some control has the focus.
    Filtro,
  };
  // `trataEnter` gets Enter on the form's focused control and tells whether it used the key up.
  TTecladoFormulario(QWidget* formulario, std::function<bool(QWidget* foco)> trataEnter);
  ~TTecladoFormulario() override;

  bool eventFilter(QObject* alvo, QEvent* evento) override;

  // Enter on the focused control: true when the key was used up.
  static bool TrataEnter(QWidget* formulario, QWidget* foco, TModo modo);

 private:
  bool Filtra(QObject* alvo, class QKeyEvent* tecla);

  QWidget* formulario_;
  std::function<bool(QWidget*)> trataEnter_;
};

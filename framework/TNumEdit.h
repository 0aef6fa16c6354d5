#pragma once
// The numeric edit of weights, tares, counts and page numbers. Focused it is
// a plain edit holding a fixed-point number; unfocused it paints the value
// formatted and aligned without touching the text. Separators follow the
// widget's locale: the workstation's, unless a screen sets its own on itself
// (the weighing screen's "." decimals), which leaves the process alone. Its
// event handlers run the owner's OnOutOfRange, so they are protected like a
// form's.
#include <QLineEdit>
#include <functional>

#include "framework/ErroNaoTratado.h"

class TNumEdit : public TCapturaErros<QLineEdit> {
  Q_OBJECT
 public:
  explicit TNumEdit(QWidget* parent = nullptr);

  Qt::Alignment Alignment() const { return alignment(); }
  void SetAlignment(Qt::Alignment alinhamento);
  int Decimals() const { return decimals_; }
  void SetDecimals(int casas);
  bool ShowSeparator() const { return showSeparator_; }
  void SetShowSeparator(bool mostra);
  double MinValue() const { return minValue_; }
  double MaxValue() const { return maxValue_; }
  void SetMinValue(double v) { minValue_ = v; }
  void SetMaxValue(double v) { maxValue_ = v; }

  // The text parsed: digits and the first decimal separator count, anything
  // else is skipped; a leading "-" negates. Empty or digitless text is 0.
  double Value() const;
  void SetValue(double valor);

  // Called when the focus tries to leave with the value out of range; when
  // empty, the default beep plays. Either way the focus stays.
  std::function<void()> OnOutOfRange;

  // What the control paints while unfocused.
  QString TextoExibido() const;
  bool ForaDaFaixa() const;

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void focusInEvent(QFocusEvent* evento) override;
  void focusOutEvent(QFocusEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;
  void changeEvent(QEvent* evento) override;

 private:
  QString TextoFixo(double valor) const;
  QChar SeparadorDecimal() const;
  double ValorCom(QChar separador) const;
  bool TudoSelecionado() const;
  void Recusa();
  void AlternaSinal();
  void DigitaSeparador();
  bool CasasDecimaisCheias() const;

  int decimals_ = 2;
  bool showSeparator_ = true;
  double minValue_ = 0;
  double maxValue_ = 0;
  bool selecionaNoClique_ = false;
  QChar separadorDoTexto_;
};

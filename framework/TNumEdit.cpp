/*
 * Edits a decimal number whose only store is the text of the field: Value parses it and SetValue
 * rewrites it. With the focus the plain text is shown and keyPressEvent filters each typed
 * character; without it paintEvent draws a formatted copy. Leaving with a value out of range
 * brings the focus back. The separator the text was written with is remembered so that a locale
 * change can convert it.
 */
#include "framework/TNumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QRegularExpression>
#include <cmath>

TNumEdit::TNumEdit(QWidget* parent) : TCapturaErros<QLineEdit>(parent), separadorDoTexto_(SeparadorDecimal()) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setText(TextoFixo(0));
}

QChar TNumEdit::SeparadorDecimal() const { return locale().decimalPoint().at(0); }

void TNumEdit::changeEvent(QEvent* evento) {
  QLineEdit::changeEvent(evento);
  // Reading "1,50" with '.' as separator would skip the comma and give 150, so the value is taken
  // with the old separator and the text then written with the new one.
  if (evento->type() != QEvent::LocaleChange || SeparadorDecimal() == separadorDoTexto_) return;
  // The text still holds the old separator: read it with that one.
  const double valor = ValorCom(separadorDoTexto_);
  separadorDoTexto_ = SeparadorDecimal();
  SetValue(valor);
}

QString TNumEdit::TextoFixo(double valor) const {
  // At most 20 significant digits, as the control always kept them.
  const int casas = std::clamp(decimals_, 0, 20);
  QString texto = QString::number(valor, 'f', casas);
  static const QRegularExpression algarismoNaoNulo(QStringLiteral("[1-9]"));
  if (texto.startsWith(QLatin1Char('-')) && !texto.contains(algarismoNaoNulo)) texto.remove(0, 1);  // no "-0.00"
  texto.replace(QLatin1Char('.'), SeparadorDecimal());
  return texto;
}

double TNumEdit::Value() const { return ValorCom(SeparadorDecimal()); }

double TNumEdit::ValorCom(QChar separador) const {
  // The leading zero lets an empty text or a lone separator parse as 0. "-12,5" becomes "012.5"
  // and gets its sign at the end.
  QString numero = QStringLiteral("0");
  bool temSeparador = false;
  for (const QChar c : text()) {
    if (c.isDigit() && c.unicode() < 128) {
      numero += c;
    } else if (c == separador && !temSeparador) {
      numero += QLatin1Char('.');
      temSeparador = true;
    }
  }
  double valor = numero.toDouble();
  // A minus counts only as the first character, and a lone "-" stays plain 0.
  if (numero != QLatin1String("0") && text().startsWith(QLatin1Char('-'))) valor = -valor;
  return valor;
}

void TNumEdit::SetValue(double valor) {
  setText(TextoFixo(valor));
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetDecimals(int casas) {
  // Read before the change and rewritten after it, so the text is rounded: "12,75" with no
  // decimals becomes "13", and going back to two gives "13,00".
  const double valor = Value();
  decimals_ = std::clamp(casas, 0, 20);
  SetValue(valor);
}

void TNumEdit::SetAlignment(Qt::Alignment alinhamento) {
  setAlignment(alinhamento | Qt::AlignVCenter);
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetShowSeparator(bool mostra) {
  showSeparator_ = mostra;
  update();
}

// Only for painting: 1234.5 with two decimals reads "1.234,50" in a Brazilian locale, while the
// text stays "1234,50".
QString TNumEdit::TextoExibido() const {
  QLocale local = locale();
  local.setNumberOptions(showSeparator_ ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
  return local.toString(Value(), 'f', decimals_);
}

bool TNumEdit::ForaDaFaixa() const {
  // Both limits at zero mean that no range is set. Otherwise the limits themselves are allowed
  // values.
  if (minValue_ == 0 && maxValue_ == 0) return false;
  const double v = Value();
  return v < minValue_ || v > maxValue_;
}

// An empty field counts as fully selected, since both strings are empty; this lets '-' start a
// number there.
bool TNumEdit::TudoSelecionado() const { return selectedText() == text(); }

void TNumEdit::Recusa() { QApplication::beep(); }

// True only with the caret behind the separator: in "12,34" with two decimals, 5 - 2 - 1 gives 2,
// so the places are full.
bool TNumEdit::CasasDecimaisCheias() const {
  const int separador = text().indexOf(SeparadorDecimal());
  if (separador < 0 || cursorPosition() <= separador) return false;
  return text().size() - separador - 1 >= decimals_;
}

void TNumEdit::AlternaSinal() {
  const double valor = Value();
  if (valor == 0) return;
  const int caret = cursorPosition();
  QString texto = text();
  if (valor > 0) {
    texto.prepend(QLatin1Char('-'));
    setText(texto);
    setCursorPosition(caret + 1);
  } else {
    // A negative value implies that the first character is the minus, so removing it is enough.
    texto.remove(0, 1);
    setText(texto);
    setCursorPosition(std::max(0, caret - 1));
  }
  // setText does not emit textEdited, so listeners are told of this user edit here.
  emit textEdited(text());
}

void TNumEdit::DigitaSeparador() {
  const QChar separador = SeparadorDecimal();
  const int existente = text().indexOf(separador);
  // A second separator is never added; the key just moves the caret past the existing one.
  if (existente >= 0 && !TudoSelecionado()) {
    setCursorPosition(existente + 1);
    return;
  }
  if (!hasSelectedText()) {
    const int caret = cursorPosition();
    // Keeps no more digits behind the caret than there are decimals: "12345" with the caret after
    // the 1 and two decimals is cut to "123", then becomes "1,23".
    if (text().size() - caret > decimals_) {
      setText(text().left(caret + decimals_));
      setCursorPosition(caret);
    }
  }
  insert(QString(separador));
}

void TNumEdit::keyPressEvent(QKeyEvent* evento) {
  const QString digitado = evento->text();
  const bool comControle = evento->modifiers() & Qt::ControlModifier;
  // Navigation, editing keys and the clipboard shortcuts keep the usual handling.
  if (digitado.size() != 1 || comControle || digitado.at(0) == QLatin1Char('\b') ||
      !digitado.at(0).isPrint()) {
    QLineEdit::keyPressEvent(evento);
    return;
  }
  QChar c = digitado.at(0);
  const bool ehSeparador = c == QLatin1Char(',') || c == QLatin1Char('.');
  // Comma and point both type the locale's separator, so either key works on the numeric pad.
  if (ehSeparador) c = SeparadorDecimal();
  const bool ehDigito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const bool ehMenos = c == QLatin1Char('-');
  if (!ehDigito && !ehMenos && !ehSeparador) return Recusa();
  // Nothing may be typed in front of the sign.
  if (!ehMenos && Value() < 0 && cursorPosition() == 0 && !hasSelectedText()) return Recusa();
  if (ehSeparador && decimals_ == 0) return Recusa();
  if (ehMenos) {
    // Over a full selection the minus starts a new number; otherwise it flips the sign of the
    // present one.
    if (TudoSelecionado()) insert(QStringLiteral("-"));
    else AlternaSinal();
    return;
  }
  if (ehSeparador) return DigitaSeparador();
  // With the decimals full, a digit typed inside them pushes out the last: "12,34" with the caret
  // after the comma and a 9 typed becomes "12,93". At the end of the text there is no room, so the
  // key is refused.
  if (!hasSelectedText() && CasasDecimaisCheias()) {
    if (cursorPosition() >= text().size()) return Recusa();
    const int caret = cursorPosition();
    setText(text().left(text().size() - 1));
    // setText moves the caret to the end, so it is put back before the insertion.
    setCursorPosition(caret);
  }
  insert(QString(c));
}

void TNumEdit::focusInEvent(QFocusEvent* evento) {
  QLineEdit::focusInEvent(evento);
  // Brings a half-typed text such as "5" to the full form "5,00"; the selection lets the next
  // digit replace it.
  setText(TextoFixo(Value()));
  selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* evento) {
  QLineEdit::focusOutEvent(evento);
  // Switching windows or opening a menu is not leaving the field.
  const Qt::FocusReason motivo = evento->reason();
  if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || !ForaDaFaixa()) return;
  // A handler replaces the beep, but the focus comes back in both cases.
  if (OnOutOfRange) OnOutOfRange();
  else Recusa();
  // The focus cannot be refused from inside the focus change; take it back
  // as soon as that change is over.
  DisparaProtegido(0, this, [this] {
    setFocus(Qt::OtherFocusReason);
    selectAll();
  });
}

void TNumEdit::mousePressEvent(QMouseEvent* evento) {
  selecionaNoClique_ = !hasFocus();
  QLineEdit::mousePressEvent(evento);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* evento) {
  QLineEdit::mouseReleaseEvent(evento);
  if (selecionaNoClique_) selectAll();
  selecionaNoClique_ = false;
}

void TNumEdit::paintEvent(QPaintEvent* evento) {
  // The usual painting would show the raw text, so it serves only while editing. Below, the frame
  // is drawn by the style and the formatted text on top of it.
  if (hasFocus()) return QLineEdit::paintEvent(evento);
  QPainter pintor(this);
  QStyleOptionFrame opcao;
  initStyleOption(&opcao);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &pintor, this);
  QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &opcao, this);
  const QMargins margens = textMargins();
  area = area.marginsRemoved(margens).adjusted(2, 0, -2, 0);
  pintor.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  pintor.setFont(font());
  pintor.drawText(area, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, TextoExibido());
}

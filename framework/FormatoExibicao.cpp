/*
 * Turns database values into display text: dates are formatted here, and other types pass through
 * to QVariant's own conversion. Nulls leave first, so a null date never reaches the date
 * formatting.
 */
#include "framework/FormatoExibicao.h"

#include <QDateTime>

#include "platform/TDateTime.h"

bool EhTipoData(const QMetaType& tipo) {
  return tipo.id() == QMetaType::QDate || tipo.id() == QMetaType::QDateTime;
}

QVariant ValorExibido(const QVariant& valor) {
  if (valor.isNull()) return valor;
  switch (valor.typeId()) {
    case QMetaType::QDate: return platform::DataParaTexto(valor.toDate());
    case QMetaType::QDateTime: {
      const QDateTime dataHora = valor.toDateTime();
      QString texto = platform::DataParaTexto(dataHora.date());
      if (dataHora.time() != QTime(0, 0)) texto += dataHora.time().toString(QStringLiteral(" HH:mm:ss"));
      return texto;
    }
    default: return valor;
  }
}

QString TextoExibido(const QVariant& valor) { return ValorExibido(valor).toString(); }

// Format 'f' avoids the exponent: 12345678 stays "12345678", not "1.23457e+07".
QString TextoInteiro(double valor) { return QString::number(valor, 'f', 0); }

#pragma once
// Dates travel through the module as day counts (integer part days since
// 30/12/1899, fraction the time of day), the convention every stored value
// and every comparison of the station was written against.
#include <QDateTime>

namespace platform {

double ParaTDateTime(const QDateTime& dataHora);
QDateTime DeTDateTime(double dias);
double Agora();

}  // namespace platform

namespace platform {
// The module's short date format, "dd/mm/yyyy".
inline const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
inline QString DataParaTexto(const QDate& data) { return data.toString(kFormatoData); }
inline QDate TextoParaData(const QString& texto) { return QDate::fromString(texto.trimmed(), kFormatoData); }
}  // namespace platform

#pragma once
// The station's printer resolution (parametro_balanca): "1" 203 dpi (also
// when unset), "2" 300 dpi, "3" 600 dpi. The layout's ZPL template and the
// screen's preview of the label both follow it.
#include <QSqlDatabase>
#include <QString>

QString ResolucaoImpressoraEstacao(QSqlDatabase db);
int DpiDaResolucao(const QString& resolucao);

/*
 * Looks up the station's resolution code and, separately, maps such a code to dots per inch.
 */
#include "labels/ResolucaoImpressora.h"

#include "host/Query.h"
#include "host/U_TERVA.h"

QString ResolucaoImpressoraEstacao(QSqlDatabase db) {
  TQuery r(QStringLiteral("select resolucao_impressora_zebra from terva_pcp.parametro_balanca\n"
                          " where codigo_empresa = terva.pkg_terva__get_empresa() and estacao = :estacao"),
           db);
  // A false Open() and a null or blank value take the same path and end as "1".
  const QString resolucao =
      r.Bind(QStringLiteral("estacao"), NomeTerminal()).Open() ? r.Value(0).toString().trimmed() : QString();
  return resolucao.isEmpty() ? QStringLiteral("1") : resolucao;
}

int DpiDaResolucao(const QString& resolucao) {
  return resolucao == QLatin1String("3") ? 600 : resolucao == QLatin1String("2") ? 300 : 203;
}


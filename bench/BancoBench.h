#pragma once
// What every benchmark needs to reach the checkout's cluster and to report
// latencies: one way to open a database there, one way to read a percentile.
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <algorithm>
#include <vector>

// The database `nome` on the checkout's local cluster (scripts/db.sh), as the
// application user, under the connection name `conexao`. Open or not: the
// caller reports what it needs built.
inline QSqlDatabase AbreBancoBench(const QString& conexao, const QString& nome) {
  QString host, porta;
  QFile env(QStringLiteral(DEBONING_SOURCE_DIR "/.local/pg/env"));
  if (env.open(QIODevice::ReadOnly))
    for (const QByteArray& linha : env.readAll().split('\n')) {
      if (linha.startsWith("PGHOST=")) host = QString::fromUtf8(linha.mid(7));
      if (linha.startsWith("PGPORT=")) porta = QString::fromUtf8(linha.mid(7));
    }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conexao);
  db.setHostName(host);
  db.setPort(porta.toInt());
  db.setDatabaseName(nome);
  db.setUserName(QStringLiteral("terva"));
  const QString senha = qEnvironmentVariable("DEBONING_DB_PASSWORD");
  db.setPassword(senha.isEmpty() ? QStringLiteral("terva") : senha);
  db.open();
  return db;
}

// The p-quantile (0..1) of the samples, nearest rank.
inline double Percentil(std::vector<double> amostras, double p) {
  if (amostras.empty()) return 0;
  std::sort(amostras.begin(), amostras.end());
  return amostras[std::min(amostras.size() - 1, size_t(p * double(amostras.size() - 1) + 0.5))];
}

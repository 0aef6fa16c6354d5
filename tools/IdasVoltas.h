#pragma once
// Round trips between a client and the server, counted honestly from the wire:
// libpq's protocol trace of the connection, where every Sync (extended
// protocol) or Query (simple protocol) the client sends ends one exchange the
// client waits for. Shared by the benchmarks and the load tool.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <cstdio>
#include <libpq-fe.h>

inline PGconn* ConexaoPg(const QSqlDatabase& db) {
  const QVariant h = db.driver()->handle();
  return *static_cast<PGconn* const*>(h.data());
}

class TContadorIdasVoltas {
 public:
  TContadorIdasVoltas(const QSqlDatabase& db, const QString& arquivo) : conexao_(ConexaoPg(db)), arquivo_(arquivo) {
    saida_ = std::fopen(arquivo.toLocal8Bit().constData(), "w");
    if (saida_) {
      PQtrace(conexao_, saida_);
      PQsetTraceFlags(conexao_, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
  }
  TContadorIdasVoltas(const TContadorIdasVoltas&) = delete;
  TContadorIdasVoltas& operator=(const TContadorIdasVoltas&) = delete;
  ~TContadorIdasVoltas() { Encerra(); }

  // Stops tracing and returns the round trips seen; -1 when no trace was taken.
  int Encerra() {
    if (!saida_) return idas_;
    PQuntrace(conexao_);
    std::fclose(saida_);
    saida_ = nullptr;
    QFile f(arquivo_);
    if (!f.open(QIODevice::ReadOnly)) return idas_;
    idas_ = 0;
    while (!f.atEnd()) {
      const QList<QByteArray> campos = f.readLine().split('\t');
      if (campos.size() >= 3 && campos[0] == "F" && (campos[2].startsWith("Sync") || campos[2].startsWith("Query"))) ++idas_;
    }
    return idas_;
  }

 private:
  PGconn* conexao_;
  QString arquivo_;
  FILE* saida_ = nullptr;
  int idas_ = -1;
};

// The host side of the plug-in contract, as far as the station needs it: it
// opens the ERP's connection, leaves the session rows for the module, loads
// the module and calls its exports in the documented order.
#include <dlfcn.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "CaminhoModulo.h"
#include "HostOptions.h"

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using ExFn = void (*)(void*, bool);
using LibExitFn = void (*)();

int Falha(const QString& texto) {
  std::fprintf(stderr, "terva-host: %s\n", qPrintable(texto));
  return 1;
}

bool Executa(QSqlDatabase& db, const QString& sql, const QVariantList& valores, QString& erro) {
  QSqlQuery q(db);
  q.prepare(sql);
  for (const QVariant& v : valores) q.addBindValue(v);
  if (q.exec()) return true;
  erro = q.lastError().text();
  return false;
}

// The module reads these rows once and deletes them. The password is never
// written: the module shares this open connection and needs none.
bool GravaSessao(QSqlDatabase& db, const THostOptions& o, QString& erro) {
  const QList<QPair<QString, QString>> linhas = {
      {"LANGUAGE", QString::number(o.language)}, {"DEFAULT COMPANY", QString::number(o.company)},
      {"SERVER NAME", o.host},                   {"PORT", o.port > 0 ? QString::number(o.port) : QString()},
      {"DATABASE NAME", o.database},             {"USER NAME", db.userName()}};
  int ordem = 0;
  for (const auto& [nome, valor] : linhas)
    if (!Executa(db, "insert into terva.terva_session (name, c_value, n_value) values (?, ?, ?)",
                 {QStringLiteral("*BDE*") + nome, valor, ++ordem}, erro))
      return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Asked before any window system is needed, so it answers on any terminal.
  for (int i = 1; i < argc; ++i)
    if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
      std::fputs(qPrintable(HostUsage()), stdout);
      return 0;
    }
  QApplication app(argc, argv);
  QString erro;
  const auto opcoes = ParseHostOptions(app.arguments(), erro);
  if (!opcoes) return Falha(erro + QLatin1Char('\n') + HostUsage());

  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("terva-host"));
  db.setHostName(opcoes->host);
  db.setPort(opcoes->port);
  db.setDatabaseName(opcoes->database);
  db.setUserName(opcoes->user);
  db.setPassword(opcoes->password);
  if (!db.open()) return Falha(QStringLiteral("cannot connect to the database: %1").arg(db.lastError().text()));
  if (!Executa(db, QStringLiteral("select terva.set_nls_parameters()"), {}, erro) ||
      !Executa(db, QStringLiteral("select terva.pkg_terva__set_empresa(?)"), {opcoes->company}, erro) ||
      !GravaSessao(db, *opcoes, erro))
    return Falha(QStringLiteral("cannot prepare the session: %1").arg(erro));

  const QString modulo = opcoes->module.isEmpty() ? CaminhoModuloPadrao() : opcoes->module;
  void* biblioteca = dlopen(QFile::encodeName(modulo).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!biblioteca) return Falha(QStringLiteral("cannot load the module: %1").arg(QString::fromLocal8Bit(dlerror())));
  auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(biblioteca, "DBSync"));
  auto exPesagem = reinterpret_cast<ExFn>(dlsym(biblioteca, "Ex_F_PesagemDesossa"));
  auto libExit = reinterpret_cast<LibExitFn>(dlsym(biblioteca, "LibExit"));
  if (!dbSync || !exPesagem || !libExit) {
    dlclose(biblioteca);
    return Falha(QStringLiteral("%1 does not export DBSync, Ex_F_PesagemDesossa and LibExit").arg(modulo));
  }

  int resultado = 0;
  try {
    dbSync(nullptr, &db, nullptr);
    FechaJanelasApos(opcoes->closeAfterMs);
    TRoteiroAutomacao roteiro(opcoes->automation, nullptr);
    roteiro.Inicia();
    exPesagem(nullptr, opcoes->modal);
    if (!opcoes->modal) app.exec();
    if (roteiro.Falhou()) resultado = 1;
  } catch (const std::exception& e) {
    resultado = Falha(QStringLiteral("the module failed: %1").arg(QString::fromUtf8(e.what())));
  }
  libExit();
  dlclose(biblioteca);
  return resultado;
}

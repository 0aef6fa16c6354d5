// deboning-doctor: tells a technician whether a station is ready for a
// shift, one line per check with what to do when it is not. It never
// changes data: its database session is read-only.
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

#include "erp/host/CaminhoModulo.h"
#include "host/Erros.h"
#include "host/U_TERVA.h"
#include "module/Modulo.h"
#include "tools/ConsoleEstacao.h"
#include "tools/Diagnostico.h"

namespace {

// The list is fixed at build time as one comma-separated string; empty pieces, such as one left by
// a trailing comma, are dropped.
QStringList EsquemasDoModulo() {
  return QString::fromLatin1(DEBONING_SCHEMA_FILES).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The environment variable wins over the module path. Otherwise the folder is the one beside the
// module: /opt/m/lib.so gives /opt/m/sounds, and a relative path is resolved against the current
// directory.
QString PastaSons(const QString& modulo) {
  const QString configurada = qEnvironmentVariable("DEBONING_SOUND_DIR");
  if (!configurada.isEmpty()) return configurada;
  return QFileInfo(modulo.isEmpty() ? CaminhoModuloPadrao() : modulo).absolutePath() + QStringLiteral("/sounds");
}

// The module is bound to the connection as the host binds it (which reads
// and clears this session's own hand-over rows, none here); from then on
// the session cannot write.
// Gives why the module could not be bound, empty when it was. The session
// is read-only either way, or closed with erroConexao saying why.
QString LigaModuloSomenteLeitura(QSqlDatabase& db, QString& erroConexao) {
  QString erro;
  try {
    modulo::DBSync(&db);
  } catch (const ETerva& e) {
    // A failed binding does not end the run: the message is kept, the session is still made
    // read-only and the other checks can go on.
    erro = e.Mensagem();
  }
  QSqlQuery q(db);
  // The setting holds for the transactions that start after it on this connection, so it has to
  // come before the diagnosis runs its queries.
  if (!q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"))) {
    erroConexao = q.lastError().text();
    // Closing here keeps the promise of never writing: without the read-only setting, no check
    // gets a usable session.
    db.close();
  }
  return erro;
}

void ImprimeLinhas(const QList<TVerificacao>& verificacoes) {
  for (const TVerificacao& v : verificacoes) {
    std::printf("%-4s %-9s %s\n", qPrintable(TextoSituacao(v.situacao)), qPrintable(v.nome), qPrintable(v.visto));
    // The 15 spaces are the two padded columns and their separators, 4 + 1 + 9 + 1, so the advice
    // starts under the text of what was seen.
    if (!v.oQueFazer.isEmpty()) std::printf("               -> %s\n", qPrintable(v.oQueFazer));
  }
}

void ImprimeJson(const QList<TVerificacao>& verificacoes, const QString& terminal) {
  QJsonArray lista;
  for (const TVerificacao& v : verificacoes)
    lista.append(QJsonObject{{QStringLiteral("check"), v.nome},
                             {QStringLiteral("status"), TextoSituacao(v.situacao)},
                             {QStringLiteral("seen"), v.visto},
                             {QStringLiteral("todo"), v.oQueFazer}});
  // Only Falha makes this false, the same test main uses for its exit status; keep the two alike,
  // or the JSON and the status will disagree.
  const bool ok = std::none_of(verificacoes.begin(), verificacoes.end(),
                               [](const TVerificacao& v) { return v.situacao == TSituacaoVerificacao::Falha; });
  const QJsonObject raiz{{QStringLiteral("terminal"), terminal}, {QStringLiteral("ok"), ok}, {QStringLiteral("checks"), lista}};
  std::printf("%s\n", QJsonDocument(raiz).toJson(QJsonDocument::Indented).constData());
}

}  // namespace

int main(int argc, char** argv) {
  const auto aplicacao = CriaAplicacaoConsole(argc, argv, true);
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Checks that a weighing station is ready: database and rights, schema, the terminal's settings, scale, "
      "reader, printer, label layouts, sounds, clocks and two-phase commit. The connection comes from the PG* "
      "environment variables. Exit status: 0 when every check passed, 1 when one failed, 2 on bad options."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("terminal"), QStringLiteral("Terminal (station) name; default this computer's, as the station takes it."),
       QStringLiteral("name")},
      {QStringLiteral("company"), QStringLiteral("Company code (default 1)."), QStringLiteral("n"), QStringLiteral("1")},
      {QStringLiteral("printer"), QStringLiteral("Printer port to test; default the weighing screen's."), QStringLiteral("port")},
      {QStringLiteral("module"), QStringLiteral("Path of the module library (where its sounds are)."), QStringLiteral("path")},
      {QStringLiteral("json"), QStringLiteral("One JSON document instead of lines, for a plant's monitoring.")},
  });
  p.process(*aplicacao);
  bool empresaOk = false;
  TOpcoesDiagnostico opcoes;
  // A missing option gives the default "1". Text that is not a whole number leaves empresaOk false
  // and ends with status 2, before a connection is tried.
  opcoes.empresa = p.value(QStringLiteral("company")).toInt(&empresaOk);
  if (!empresaOk) {
    std::fprintf(stderr, "deboning-doctor: --company needs a whole number\n");
    return 2;
  }
  // A typed name is put in upper case; the computer's own name is used just as NomeTerminal gives
  // it.
  opcoes.terminal = p.isSet(QStringLiteral("terminal")) ? p.value(QStringLiteral("terminal")).toUpper() : NomeTerminal();
  opcoes.portaImpressora = p.value(QStringLiteral("printer"));
  opcoes.pastaSons = PastaSons(p.value(QStringLiteral("module")));
  opcoes.esquemas = EsquemasDoModulo();

  // The service is given the address of this local object, so it is taken out again before main
  // returns and the object dies.
  TDialogosConsole dialogos(QStringLiteral("deboning-doctor"));
  dialogos.imprime = false;
  TServicoDialogos::Instala(&dialogos);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("deboning-doctor"));
  // libpq counts this in seconds, so an unreachable server delays the report instead of holding it
  // up for long.
  db.setConnectOptions(QStringLiteral("connect_timeout=5"));
  QString erroConexao, erroModulo;
  if (db.open())
    erroModulo = LigaModuloSomenteLeitura(db, erroConexao);
  else
    erroConexao = db.lastError().text();
  // A failed connection is a finding, not an early exit: the diagnosis runs either way and gets
  // both error texts, each empty when that step went well.
  const QList<TVerificacao> verificacoes = TDiagnostico(db, erroConexao, erroModulo, opcoes).Executa();
  if (p.isSet(QStringLiteral("json")))
    ImprimeJson(verificacoes, opcoes.terminal);
  else
    ImprimeLinhas(verificacoes);
  TServicoDialogos::Instala(nullptr);
  const bool falhou = std::any_of(verificacoes.begin(), verificacoes.end(),
                                  [](const TVerificacao& v) { return v.situacao == TSituacaoVerificacao::Falha; });
  return falhou ? 1 : 0;
}

/*
 * Turns the command line and the PG* environment variables into a THostOptions, and holds the help
 * text. ParseHostOptions reads the options first, then converts the numbers, then has
 * LeRoteiroAutomacao check the --auto steps, and last requires a database name. The first problem
 * ends it with a text in erro and no options, before the host program connects to anything.
 */
#include "HostOptions.h"

#include <QCommandLineParser>

// The step list repeats what LeRoteiroAutomacao accepts, and the 10 s repeat kEsperaBotaoMs;
// change them together. The doubled backslashes print as a single one.
QString HostUsage() {
  return QStringLiteral(
      "usage: terva-host [--host H] [--port P] [--dbname D] [--user U] [--language 1|2|3]\n"
      "                  [--company N] [--non-modal] [--module PATH] [--close-after MS]\n"
      "                  [--auto STEPS] [--help]\n"
      "The password comes from PGPASSWORD; unset options come from PGHOST, PGPORT,\n"
      "PGDATABASE and PGUSER.\n"
      "--auto drives the screens unattended; steps separated by ';', run in order:\n"
      "  wait:MS     wait MS milliseconds\n"
      "  click:NAME  click the visible button with this object name (the modal screen's first),\n"
      "              waiting up to 10 s for it to show and be enabled\n"
      "  mode:N      click entry mode N of the weighing screen (0 Balança, 1 Manual, 2 Leitor,\n"
      "              3 Leitor e Balança), as a click on the mode group does, also where the\n"
      "              plant's settings hide the group; waits for it as click: does\n"
      "  type:NAME=TEXT  type TEXT as keystrokes into the visible field with this object\n"
      "              name (its text selected first), then leave it with Tab\n"
      "  key:KEY     press KEY in the active window, e.g. key:F5, key:Alt+F10, key:Escape\n"
      "  shot:FILE   save a picture (PNG) of the window on top to FILE\n"
      "  dump        print, for each visible window, \"window<TAB>name<TAB>title\", then\n"
      "              \"name<TAB>text\" for each visible label and line edit (tabs and\n"
      "              line breaks in texts escaped as \\t, \\n)\n"
      "  close       close every window, like --close-after\n"
      "e.g. --auto \"click:btnIniciar;wait:1500;dump;close\". A step that cannot be\n"
      "done (no such button, disabled) is reported, closes everything and exits with 1.\n");
}

// args must begin with the program name, which the parser skips. There is no help option here
// because main answers it before calling.
std::optional<THostOptions> ParseHostOptions(const QStringList& args, QString& erro) {
  QCommandLineParser p;
  p.addOptions({{"host", "server host or socket folder", "host"},
                {"port", "server port", "port"},
                {"dbname", "database name", "name"},
                {"user", "database user", "user"},
                {"language", "session language 1..3", "n"},
                {"company", "default company", "n"},
                {"module", "path of the module library", "path"},
                {"close-after", "close the screen after this many ms", "ms"},
                {"auto", "steps to run unattended", "steps"},
                {"non-modal", "open the list without waiting"}});
  // parse, unlike process, returns on a bad option instead of ending the program, so the caller
  // decides how to report it.
  if (!p.parse(args)) {
    erro = p.errorText();
    return std::nullopt;
  }
  // An option given on the command line wins even when its value is empty: --host "" ignores
  // PGHOST.
  auto texto = [&](const char* opcao, const char* variavel) {
    return p.isSet(opcao) ? p.value(opcao) : qEnvironmentVariable(variavel);
  };
  // Empty text counts as success and leaves the default in place, so a missing language stays 1.
  // "54x" fails, and the message carries the option's name even if the value came from the
  // environment.
  auto inteiro = [&](const QString& valor, const char* nome, int& destino) {
    if (valor.isEmpty()) return true;
    bool ok = false;
    destino = valor.toInt(&ok);
    if (!ok) erro = QStringLiteral("%1 must be a number: %2").arg(QLatin1String(nome), valor);
    return ok;
  };
  THostOptions o;
  o.host = texto("host", "PGHOST");
  o.database = texto("dbname", "PGDATABASE");
  o.user = texto("user", "PGUSER");
  o.password = qEnvironmentVariable("PGPASSWORD");
  // Left empty when not given; main then looks in the default places.
  o.module = p.value("module");
  o.modal = !p.isSet("non-modal");
  // The chain stops at the first bad number, so erro speaks of that one.
  if (!inteiro(texto("port", "PGPORT"), "port", o.port) || !inteiro(p.value("language"), "language", o.language) ||
      !inteiro(p.value("company"), "company", o.company) ||
      !inteiro(p.value("close-after"), "close-after", o.closeAfterMs))
    return std::nullopt;
  if (p.isSet("auto")) {
    // LeRoteiroAutomacao fills erro itself, so its message passes on unchanged.
    auto passos = LeRoteiroAutomacao(p.value("auto"), erro);
    if (!passos) return std::nullopt;
    o.automation = *passos;
  }
  if (o.database.isEmpty()) {
    erro = QStringLiteral("no database named (--dbname or PGDATABASE)");
    return std::nullopt;
  }
  return o;
}

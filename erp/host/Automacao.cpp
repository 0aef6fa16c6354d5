/*
 * Parses a script of steps, then plays it against the widgets of the open windows.
 * LeRoteiroAutomacao turns the text into a list of checked steps or an error, so the runner can
 * rely on their arguments. TRoteiroAutomacao::Proximo runs one step per timer shot: Executa picks
 * the action, and a false result means try again or, once falhou_ is set, stop. Clicks and keys
 * are queued rather than carried out inside the step, so a modal screen they open cannot hold it
 * up. Falha marks the run as failed and keeps closing windows, which lets the module's modal calls
 * return.
 */
#include "Automacao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

QList<QWidget*> JanelasVisiveis() {
  QList<QWidget*> janelas;
  // The modal window first: names repeat from screen to screen, and the
  // operator can only reach the one on top.
  if (QWidget* modal = QApplication::activeModalWidget()) janelas << modal;
  // topLevelWidgets lists the modal window too, so the contains test keeps it from being searched
  // and dumped twice.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !janelas.contains(w)) janelas << w;
  return janelas;
}

void FechaJanelas() {
  if (QWidget* w = QApplication::activeModalWidget()) w->close();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->close();
}

// One line per field, whatever the text holds.
QString UmaLinha(QString texto) {
  // The backslash must be doubled first, or the ones added for tab and line breaks would be
  // doubled as well. A real tab becomes \t, while a backslash followed by t in the text becomes
  // \\t, so a reader can tell them apart.
  return texto.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('\t'), QLatin1String("\\t"))
      .replace(QLatin1Char('\r'), QLatin1String("\\r"))
      .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

void Imprime(const QString& a, const QString& b) {
  std::printf("%s\t%s\n", qPrintable(UmaLinha(a)), qPrintable(UmaLinha(b)));
}

void DespejaJanelas() {
  for (QWidget* janela : JanelasVisiveis()) {
    std::printf("window\t");
    Imprime(janela->objectName(), janela->windowTitle());
    for (QWidget* w : janela->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      if (auto* l = qobject_cast<QLabel*>(w))
        Imprime(l->objectName(), l->text());
      else if (auto* e = qobject_cast<QLineEdit*>(w))
        Imprime(e->objectName(), e->text());
    }
  }
  // Output to a pipe or file is buffered; the flush lets a reader see the dump when the step runs,
  // not at exit.
  std::fflush(stdout);
}

// Posted, not sent: a key may open a modal screen, and the step must return
// to the event loop first, as a real key press would.
void PostaTecla(QWidget* alvo, QKeyCombination tecla, const QString& texto = {}) {
  // The event queue takes ownership of posted events and deletes them, so they have to come from
  // new.
  QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, tecla.key(), tecla.keyboardModifiers(), texto));
  QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, tecla.key(), tecla.keyboardModifiers(), texto));
}

// The key a typed character produces on a plain keyboard, so that key
// filters (the numeric edit's) see what an operator's typing gives them.
QKeyCombination TeclaDoCaractere(QChar c) {
  // Qt numbers digit and Latin letter keys by their character codes: '7' gives Key_7, 'a' gives
  // Key_A without modifier, 'A' gives Shift with Key_A.
  if (c.isDigit()) return QKeyCombination(Qt::Key(Qt::Key_0 + c.digitValue()));
  if (c.isLetter() && c.toUpper().unicode() < 128)
    return QKeyCombination(c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, Qt::Key(c.toUpper().unicode()));
  return QKeyCombination(Qt::Key(c.unicode()));
}

// Falls back from the focused widget to the modal window, then to the active one; null when the
// application has none of them.
QWidget* AlvoDasTeclas() {
  if (QWidget* foco = QApplication::focusWidget()) return foco;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

std::optional<QKeyCombination> LeTecla(const QString& texto) {
  const QKeySequence sequencia = QKeySequence::fromString(texto, QKeySequence::PortableText);
  // Exactly one key combination is accepted. Empty text counts 0 and is refused before the first
  // element is read; "Ctrl+K, Ctrl+C" counts 2.
  if (sequencia.count() != 1 || sequencia[0].key() == Qt::Key_unknown) return std::nullopt;
  return sequencia[0];
}

}  // namespace

// The first unreadable step rejects the whole script, so nothing runs halfway. Blank pieces
// between semicolons are skipped, and an empty script gives an empty list, not an error. Since the
// split comes first, no argument can contain a semicolon.
std::optional<QList<TPassoAutomacao>> LeRoteiroAutomacao(const QString& texto, QString& erro) {
  using Tipo = TPassoAutomacao::Tipo;
  QList<TPassoAutomacao> passos;
  for (const QString& bruto : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString passo = bruto.trimmed();
    if (passo.isEmpty()) continue;
    const QString verbo = passo.section(QLatin1Char(':'), 0, 0).trimmed();
    // Everything after the first colon, so later colons stay in the argument: "shot:a:b.png" gives
    // "a:b.png".
    const QString argumento = passo.section(QLatin1Char(':'), 1).trimmed();
    const bool temArgumento = passo.contains(QLatin1Char(':'));
    bool ok = true;
    TPassoAutomacao p;
    if (verbo == QLatin1String("wait")) {
      p.tipo = Tipo::Espera;
      p.ms = argumento.toInt(&ok);
      ok = ok && p.ms >= 0;
    } else if (verbo == QLatin1String("click")) {
      p.tipo = Tipo::Clica;
      p.nome = argumento;
      ok = !p.nome.isEmpty();
    } else if (verbo == QLatin1String("mode")) {
      p.tipo = Tipo::Modo;
      const int modo = argumento.toInt(&ok);
      ok = ok && modo >= 0 && modo <= 3;
      // "mode:2" becomes a click on rbFormaEntrada2. After a failed conversion modo is 0, but ok
      // is already false and the step is refused.
      p.nome = QStringLiteral("rbFormaEntrada%1").arg(modo);
    } else if (verbo == QLatin1String("type")) {
      p.tipo = Tipo::Digita;
      p.nome = argumento.section(QLatin1Char('='), 0, 0).trimmed();
      // Only the first equals sign separates: "type:edX=1=2" types "1=2" into edX. Empty text is
      // allowed and leaves just the Tab.
      p.texto = argumento.section(QLatin1Char('='), 1);
      ok = !p.nome.isEmpty() && argumento.contains(QLatin1Char('='));
    } else if (verbo == QLatin1String("key")) {
      p.tipo = Tipo::Tecla;
      p.texto = argumento;
      ok = LeTecla(argumento).has_value();
    } else if (verbo == QLatin1String("shot")) {
      p.tipo = Tipo::Retrata;
      p.texto = argumento;
      ok = !argumento.isEmpty();
    } else if (verbo == QLatin1String("dump") || verbo == QLatin1String("close")) {
      p.tipo = verbo == QLatin1String("dump") ? Tipo::Despeja : Tipo::Fecha;
      // Even a bare colon, as in "dump:", is refused.
      ok = !temArgumento;
    } else {
      ok = false;
    }
    if (!ok) {
      erro = QStringLiteral("--auto: cannot read the step \"%1\"").arg(passo);
      return std::nullopt;
    }
    passos << p;
  }
  return passos;
}

void FechaJanelasApos(int ms) {
  // A negative time means no automatic closing, the default of THostOptions::closeAfterMs.
  if (ms < 0) return;
  // Repeats for the life of the application object that owns it, as one pass may uncover or miss
  // further windows. The first pass comes after ms, so callers wanting one at once call
  // FechaJanelas themselves.
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] { FechaJanelas(); });
  timer->start(ms);
}

TRoteiroAutomacao::TRoteiroAutomacao(QList<TPassoAutomacao> passos, QObject* parent)
    : QObject(parent), passos_(std::move(passos)) {}

// Nothing runs here; the first step waits for an event loop, such as that of the modal screen
// opened afterwards.
void TRoteiroAutomacao::Inicia() { QTimer::singleShot(0, this, &TRoteiroAutomacao::Proximo); }

// Each step returns to the event loop before the next: a click that opens a
// modal screen blocks in that screen's loop, where the next timer fires.
void TRoteiroAutomacao::Proximo() {
  if (falhou_ || atual_ >= passos_.size()) return;
  const TPassoAutomacao& passo = passos_[atual_];
  // The clock starts at the first attempt and keeps running over the retries, so the waiting limit
  // covers the step as a whole.
  if (!passoAtual_.isValid()) passoAtual_.start();
  if (!Executa(passo)) {
    if (!falhou_) QTimer::singleShot(50, this, &TRoteiroAutomacao::Proximo);
    return;
  }
  ++atual_;
  // Gives the next step its own full waiting time.
  passoAtual_.invalidate();
  // A wait step is done at once and its delay goes into this timer: "wait:800" puts the next step
  // 800 ms later, with the event loop running meanwhile.
  QTimer::singleShot(passo.tipo == TPassoAutomacao::Tipo::Espera ? passo.ms : 0, this, &TRoteiroAutomacao::Proximo);
}

bool TRoteiroAutomacao::Executa(const TPassoAutomacao& passo) {
  switch (passo.tipo) {
    case TPassoAutomacao::Tipo::Espera: return true;
    case TPassoAutomacao::Tipo::Clica: return Clica(passo.nome);
    // Same click as above, but hidden buttons count too.
    case TPassoAutomacao::Tipo::Modo: return Clica(passo.nome, false);
    case TPassoAutomacao::Tipo::Digita: return Digita(passo.nome, passo.texto);
    case TPassoAutomacao::Tipo::Tecla: Tecla(passo.texto); return true;
    case TPassoAutomacao::Tipo::Despeja: DespejaJanelas(); return true;
    // A picture that fails is not retried: Falha has set falhou_, and Proximo stops on it.
    case TPassoAutomacao::Tipo::Retrata: Retrata(passo.texto); return !falhou_;
    case TPassoAutomacao::Tipo::Fecha:
      FechaJanelas();
      FechaJanelasApos(200);
      return true;
  }
  return true;
}

bool TRoteiroAutomacao::Clica(const QString& nome, bool soVisivel) {
  QAbstractButton* desabilitado = nullptr;
  for (QWidget* janela : JanelasVisiveis())
    for (QAbstractButton* botao : janela->findChildren<QAbstractButton*>(nome)) {
      if (soVisivel && !botao->isVisible()) continue;
      if (!botao->isEnabled()) {
        // Remembered for the error text only; the search goes on, since another window may hold an
        // enabled button of the same name.
        desabilitado = botao;
        continue;
      }
      // Queued: the click may open a modal screen, and this step must return first.
      QMetaObject::invokeMethod(botao, &QAbstractButton::click, Qt::QueuedConnection);
      return true;
    }
  // Until the limit, false without Falha makes Proximo try again in 50 ms: at 9,990 ms it still
  // retries, at 10,000 ms the step fails.
  if (passoAtual_.elapsed() < kEsperaBotaoMs) return false;
  Falha(desabilitado ? QStringLiteral("%1 stayed disabled").arg(nome)
                     : QStringLiteral("no visible button named %1").arg(nome));
  return false;
}

bool TRoteiroAutomacao::Digita(const QString& nome, const QString& texto) {
  for (QWidget* janela : JanelasVisiveis())
    for (QWidget* campo : janela->findChildren<QWidget*>(nome)) {
      auto* edit = qobject_cast<QLineEdit*>(campo);
      if (!campo->isVisible() || !campo->isEnabled() || (edit && edit->isReadOnly())) continue;
      campo->setFocus(Qt::TabFocusReason);
      // The typed text replaces the old content: "12" typed over "350" leaves "12".
      if (edit) edit->selectAll();
      // The keys go to the field itself and are delivered in the order posted, so the Tab comes
      // after the last character.
      for (QChar c : texto) PostaTecla(campo, TeclaDoCaractere(c), QString(c));
      // Leaving the field runs its exit handler, as the operator's Tab does.
      PostaTecla(campo, QKeyCombination(Qt::Key_Tab));
      return true;
    }
  if (passoAtual_.elapsed() < kEsperaBotaoMs) return false;
  Falha(QStringLiteral("no visible, editable field named %1").arg(nome));
  return false;
}

// The window on top as the operator sees it, drawn by the widgets themselves
// (also on the offscreen platform).
void TRoteiroAutomacao::Retrata(const QString& arquivo) {
  const QList<QWidget*> janelas = JanelasVisiveis();
  if (janelas.isEmpty()) return Falha(QStringLiteral("no window to take a picture of for %1").arg(arquivo));
  // The first window is the modal one when there is one, by the order JanelasVisiveis keeps.
  if (!janelas.first()->grab().save(arquivo, "PNG")) Falha(QStringLiteral("cannot write %1").arg(arquivo));
}

void TRoteiroAutomacao::Tecla(const QString& tecla) {
  // The dereference relies on LeRoteiroAutomacao having accepted this key text with the same
  // LeTecla.
  if (QWidget* alvo = AlvoDasTeclas()) PostaTecla(alvo, *LeTecla(tecla));
}

void TRoteiroAutomacao::Falha(const QString& texto) {
  // Set before the windows close, so that a Proximo still pending does nothing and the host finds
  // the failure once the module's screen returns.
  falhou_ = true;
  std::fprintf(stderr, "terva-host: --auto: %s\n", qPrintable(texto));
  FechaJanelas();
  FechaJanelasApos(200);
}

/*
 * Opens a raw pseudo-terminal pair and feeds its master side, turns escaped text into bytes and
 * back, and makes termination signals end the event loop. The constructor opens both ends and can
 * publish the slave under a link, which the destructor takes away. The signal handler and a socket
 * notifier share one pipe, so the application object must exist before EncerraComSinais is called.
 */
#include "tools/Pty.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

TPseudoTerminal::TPseudoTerminal(const QString& link) : link_(link) {
  char nome[256] = {};
  termios modo{};
  cfmakeraw(&modo);
  if (openpty(&mestre_, &escravo_, nome, &modo, nullptr) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  // The current flags are read first and kept, with O_NONBLOCK added to them.
  fcntl(mestre_, F_SETFL, fcntl(mestre_, F_GETFL) | O_NONBLOCK);
  caminho_ = QString::fromLocal8Bit(nome);
  if (!link_.isEmpty()) {
    QFile::remove(link_);
    if (!QFile::link(caminho_, link_)) throw std::runtime_error("cannot create the link " + link_.toStdString());
  }
}

TPseudoTerminal::~TPseudoTerminal() {
  // The link goes only while it still points at this slave; one since redirected to another
  // terminal stays.
  if (!link_.isEmpty() && QFile::symLinkTarget(link_) == caminho_) QFile::remove(link_);
  if (escravo_ >= 0) ::close(escravo_);
  if (mestre_ >= 0) ::close(mestre_);
}

void TPseudoTerminal::Escreve(const QByteArray& dados) {
  qsizetype enviado = 0;
  while (enviado < dados.size()) {
    const ssize_t n = ::write(mestre_, dados.constData() + enviado, size_t(dados.size() - enviado));
    // A short write goes round the loop again; a full buffer gives -1 and ends it.
    if (n <= 0) return;
    enviado += n;
  }
}

QByteArray DecodificaEscapes(const QString& texto) {
  const QByteArray origem = texto.toLatin1();
  QByteArray resultado;
  for (qsizetype i = 0; i < origem.size(); ++i) {
    const char c = origem[i];
    if (c != '\\' || i + 1 >= origem.size()) {
      resultado += c;
      continue;
    }
    const char e = origem[++i];
    switch (e) {
      case 'r': resultado += '\r'; break;
      case 'n': resultado += '\n'; break;
      case 't': resultado += '\t'; break;
      case 'e': resultado += '\x1b'; break;
      case '\\': resultado += '\\'; break;
      case 'x': {
        const QByteArray hex = origem.mid(i + 1, 2);
        bool ok = false;
        const int valor = hex.toInt(&ok, 16);
        // "\x02" gives byte 2 and skips both digits; "\xg1" keeps "\x" and then reads "g1" as
        // plain text.
        if (ok && hex.size() == 2) {
          resultado += char(valor);
          i += 2;
        } else {
          resultado += "\\x";
        }
        break;
      }
      default: resultado += '\\'; resultado += e;
    }
  }
  return resultado;
}

QString EscapaControles(const QByteArray& dados) {
  QString texto;
  for (const char c : dados) {
    // Where char is signed, byte 0xE9 would be negative, pass as below 0x20 and be escaped.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') texto += QStringLiteral("\\r");
    else if (c == '\n') texto += QStringLiteral("\\n");
    else if (c == '\\') texto += QStringLiteral("\\\\");
    else if (u < 0x20 || u == 0x7f) texto += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    else texto += QChar(u);
  }
  return texto;
}

namespace {
int tuboSinais[2] = {-1, -1};
void AoSinal(int) {
  // A signal handler may call write but not quit, so the byte only wakes the notifier.
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(tuboSinais[1], &c, 1);
}
}  // namespace

void EncerraComSinais() {
  if (::pipe(tuboSinais) != 0) return;
  auto* notificador = new QSocketNotifier(tuboSinais[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notificador, &QSocketNotifier::activated, QCoreApplication::instance(),
                   [] { QCoreApplication::quit(); });
  // The handlers go in last, when the pipe they write to is already open.
  std::signal(SIGINT, AoSinal);
  std::signal(SIGTERM, AoSinal);
}

#include "labels/PortaImpressora.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <arpa/inet.h>
#include <cups/cups.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "scale/NomesPortas.h"

namespace {

std::atomic<int> limiteDefinido{0};

QString TextoErrno(int erro) { return QString::fromLocal8Bit(strerror(erro)); }

[[noreturn]] void Falha(TEtapaPorta etapa, const QString& texto, std::optional<bool> algoChegou = std::nullopt) {
  throw EFalhaPorta(etapa, texto, algoChegou);
}

// Bytes a socket has sent that its peer has not acknowledged yet.
int NaoConfirmados(int fd) {
  int pendente = 0;
  return ::ioctl(fd, SIOCOUTQ, &pendente) == 0 ? pendente : 0;
}

// Closes the descriptor on every way out; Fecha() reports the close itself.
class TDescritor {
 public:
  explicit TDescritor(int fd) : fd_(fd) {}
  ~TDescritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  void Fecha() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Falha(TEtapaPorta::Fechar, TextoErrno(errno));
  }

 private:
  int fd_;
};

// A printer or print server that goes away while we write must not end the
// host process with SIGPIPE: the signal is held back in this thread for the
// write (errors come back as EPIPE) and a pending one is taken away after.
class TSemSigpipe {
 public:
  TSemSigpipe() {
    sigemptyset(&sigpipe_);
    sigaddset(&sigpipe_, SIGPIPE);
    sigset_t pendentes;
    sigpending(&pendentes);
    jaPendente_ = sigismember(&pendentes, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &sigpipe_, &anterior_);
  }
  ~TSemSigpipe() {
    sigset_t pendentes;
    sigpending(&pendentes);
    if (!jaPendente_ && sigismember(&pendentes, SIGPIPE) == 1) {
      const timespec zero{0, 0};
      sigtimedwait(&sigpipe_, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
  }
  TSemSigpipe(const TSemSigpipe&) = delete;
  TSemSigpipe& operator=(const TSemSigpipe&) = delete;

 private:
  sigset_t sigpipe_;
  sigset_t anterior_;
  bool jaPendente_ = false;
};

// Waits for the events on fd until the deadline; false when it passed.
bool Espera(int fd, short eventos, const QDeadlineTimer& prazo) {
  for (;;) {
    pollfd p{fd, eventos, 0};
    const int ms = int(qMin<qint64>(prazo.remainingTime(), 1000 * 3600));
    const int r = ::poll(&p, 1, ms < 0 ? 0 : ms);
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

void EnviaTudo(int fd, const QByteArray& dados, const QDeadlineTimer& prazo, bool socket) {
  qsizetype enviado = 0;
  // What the printer's side took: on a socket, what its peer acknowledged.
  const auto algoChegou = [&] { return enviado - (socket ? NaoConfirmados(fd) : 0) > 0; };
  while (enviado < dados.size()) {
    const char* p = dados.constData() + enviado;
    const size_t resta = size_t(dados.size() - enviado);
    const ssize_t n = socket ? ::send(fd, p, resta, MSG_NOSIGNAL) : ::write(fd, p, resta);
    if (n > 0) {
      enviado += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!Espera(fd, POLLOUT, prazo))
        Falha(TEtapaPorta::Escrever,
              QStringLiteral("a impressora parou de receber após %1 de %2 bytes").arg(enviado).arg(dados.size()),
              algoChegou());
      continue;
    }
    Falha(TEtapaPorta::Escrever, n < 0 ? TextoErrno(errno) : QStringLiteral("nada foi aceito"), algoChegou());
  }
}

// ---- network printer, raw port ----

// The name lookup counts against the job's bound like the rest: a dead DNS
// server must not hold a weighing past it. Asked through glibc's
// asynchronous lookup, whose threads run no code of this library, so an
// unload never meets a lookup still waiting in our code.
addrinfo* Resolve(const QString& host, quint16 porta, const QDeadlineTimer& prazo) {
  struct TPedido {
    QByteArray nome, servico;
    addrinfo dica{};
    gaicb bloco{};
  };
  auto* pedido = new TPedido;
  pedido->nome = host.toUtf8();
  pedido->servico = QByteArray::number(porta);
  pedido->dica.ai_family = AF_UNSPEC;
  pedido->dica.ai_socktype = SOCK_STREAM;
  pedido->bloco.ar_name = pedido->nome.constData();
  pedido->bloco.ar_service = pedido->servico.constData();
  pedido->bloco.ar_request = &pedido->dica;
  gaicb* lista[] = {&pedido->bloco};
  if (const int r = ::getaddrinfo_a(GAI_NOWAIT, lista, 1, nullptr); r != 0) {
    delete pedido;
    Falha(TEtapaPorta::Abrir, QString::fromLocal8Bit(gai_strerror(r)));
  }
  int r = EAI_INPROGRESS;
  while ((r = ::gai_error(&pedido->bloco)) == EAI_INPROGRESS && !prazo.hasExpired()) {
    const qint64 ms = qMax<qint64>(prazo.remainingTime(), 1);
    const timespec espera{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    const gaicb* aguardados[] = {&pedido->bloco};
    ::gai_suspend(aguardados, 1, &espera);
  }
  if (r == EAI_INPROGRESS) {
    // A lookup that cannot be cancelled still writes into the request: it
    // is left to it, a few bytes, rather than freed under its feet.
    if (::gai_cancel(&pedido->bloco) == EAI_CANCELED) delete pedido;
    Falha(TEtapaPorta::Abrir, QStringLiteral("o nome %1 não foi resolvido a tempo").arg(host));
  }
  addrinfo* enderecos = pedido->bloco.ar_result;
  delete pedido;
  if (r != 0) Falha(TEtapaPorta::Abrir, QString::fromLocal8Bit(gai_strerror(r)));
  return enderecos;
}

int Conecta(const QString& host, quint16 porta, const QDeadlineTimer& prazo) {
  addrinfo* enderecos = Resolve(host, porta, prazo);
  QString ultimoErro = QStringLiteral("sem endereço");
  int fd = -1;
  for (addrinfo* a = enderecos; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int erro = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      erro = errno;
      if (erro == EINPROGRESS) {
        erro = ETIMEDOUT;
        if (Espera(fd, POLLOUT, prazo)) {
          socklen_t tam = sizeof erro;
          ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tam);
        }
      }
    }
    if (erro != 0) {
      ultimoErro = TextoErrno(erro);
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(enderecos);
  if (fd < 0) Falha(TEtapaPorta::Abrir, ultimoErro);
  return fd;
}

// After our end of the job, the printer closes its side once it has taken
// everything; a reset instead means it dropped part of the label, and no
// close within the bound means it stopped taking data.
void EsperaFimDaImpressora(int fd, qsizetype total, const QDeadlineTimer& prazo) {
  if (::shutdown(fd, SHUT_WR) != 0) Falha(TEtapaPorta::Escrever, TextoErrno(errno), total > NaoConfirmados(fd));
  char descarte[512];
  for (;;) {
    if (!Espera(fd, POLLIN, prazo)) {
      const int pendente = NaoConfirmados(fd);
      Falha(TEtapaPorta::Escrever,
            QStringLiteral("a impressora não confirmou o fim da etiqueta (%1 bytes sem confirmação)").arg(pendente),
            total > pendente);
    }
    const ssize_t n = ::recv(fd, descarte, sizeof descarte, 0);
    if (n > 0) continue;  // status the printer sends back
    if (n == 0) return;
    if (errno == EINTR || errno == EAGAIN) continue;
    Falha(TEtapaPorta::Escrever, TextoErrno(errno));
  }
}

void EscreveRede(const TDestinoPorta& destino, const QByteArray& dados, const QDeadlineTimer& prazo) {
  TDescritor sock(Conecta(destino.alvo, destino.porta, prazo));
  EnviaTudo(sock.fd(), dados, prazo, true);
  EsperaFimDaImpressora(sock.fd(), dados.size(), prazo);
  sock.Fecha();
}

// ---- device or file ----

// A character device may take the bytes and still be sending them: a USB
// printer's driver completes a non-blocking write as soon as the transfer is
// queued, and cancels what is in flight when the last descriptor closes. The
// job is out only when the device says it is: the transfer done (POLLOUT on
// the printer class driver), the serial queue empty, the pipe read.
int PendenteNoDispositivo(int fd) {
  int pendente = 0;
  if (::isatty(fd)) return ::ioctl(fd, TIOCOUTQ, &pendente) == 0 ? pendente : 0;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) return ::ioctl(fd, FIONREAD, &pendente) == 0 ? pendente : 0;
  return 0;
}

// A printer port that answers the parallel-port status (the USB printer
// class does) also tells when it cannot print what it took.
void ConfereEstadoImpressora(int fd) {
  int estado = 0;
  if (::ioctl(fd, LPGETSTATUS, &estado) != 0) return;  // not a printer port: nothing to ask
  if (estado & LP_POUTPA) Falha(TEtapaPorta::Escrever, QStringLiteral("impressora sem papel"));
  if (!(estado & LP_PERRORP)) Falha(TEtapaPorta::Escrever, QStringLiteral("impressora em erro"));
  if (!(estado & LP_PSELECD)) Falha(TEtapaPorta::Escrever, QStringLiteral("impressora fora de linha"));
}

void EsperaSaida(int fd, qsizetype total, const QDeadlineTimer& prazo) {
  const auto naoSaiu = [&](qsizetype pendente) {
    Falha(TEtapaPorta::Escrever, QStringLiteral("%1 de %2 bytes não saíram pela porta").arg(pendente).arg(total),
          pendente < total);
  };
  if (!Espera(fd, POLLOUT, prazo)) naoSaiu(qMax(PendenteNoDispositivo(fd), 1));
  for (int pendente; (pendente = PendenteNoDispositivo(fd)) > 0;) {
    if (prazo.hasExpired()) naoSaiu(pendente);
    ::usleep(2000);
  }
  ConfereEstadoImpressora(fd);
}

// A device path must name something that exists and is not a plain file: a
// missing USB printer must not turn into a file where its node belongs, nor
// a mistyped name into a file in the current folder.
int AbreDispositivo(const QString& caminho) {
  const QByteArray nativo = QFile::encodeName(caminho);
  const int fd = ::open(nativo.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) Falha(TEtapaPorta::Abrir, QStringLiteral("%1: %2").arg(caminho, TextoErrno(errno)));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    ::close(fd);
    Falha(TEtapaPorta::Abrir, QStringLiteral("%1 não é um dispositivo de impressora").arg(caminho));
  }
  return fd;
}

void EscreveDispositivo(const QString& caminho, const QByteArray& dados, const QDeadlineTimer& prazo) {
  TDescritor dispositivo(AbreDispositivo(caminho));
  const int fd = dispositivo.fd();
  // A serial line must pass the label through untouched (no CR added to LF).
  if (::isatty(fd)) {
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
      cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
  }
  EnviaTudo(fd, dados, prazo, false);
  EsperaSaida(fd, dados.size(), prazo);
  dispositivo.Fecha();
}

// "file:PATH", the one form that makes a file: it keeps the label as a
// device would (the last job), and never follows a link planted in its place.
void EscreveArquivo(const QString& caminho, const QByteArray& dados, const QDeadlineTimer& prazo) {
  const QByteArray nativo = QFile::encodeName(caminho);
  const int fd = ::open(nativo.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) Falha(TEtapaPorta::Abrir, QStringLiteral("%1: %2").arg(caminho, TextoErrno(errno)));
  TDescritor arquivo(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    Falha(TEtapaPorta::Abrir, QStringLiteral("%1 não é um arquivo comum").arg(caminho));
  EnviaTudo(fd, dados, prazo, false);
  if (::fsync(fd) != 0) Falha(TEtapaPorta::Escrever, TextoErrno(errno));
  arquivo.Fecha();
}

// ---- print queue ----

struct TConexaoCups {
  http_t* http = nullptr;
  ~TConexaoCups() {
    if (http) httpClose(http);
  }
};

int AindaNoPrazo(http_t*, void* dados) { return static_cast<QDeadlineTimer*>(dados)->hasExpired() ? 0 : 1; }

QString ErroCups() { return QString::fromUtf8(cupsLastErrorString()); }

void EscreveFila(const QString& fila, const QByteArray& dados, QDeadlineTimer prazo) {
  TConexaoCups c;
  int cancelado = 0;
  c.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        int(qMax<qint64>(prazo.remainingTime(), 1)), &cancelado);
  if (!c.http) Falha(TEtapaPorta::Abrir, QStringLiteral("servidor de impressão indisponível"));
  httpSetTimeout(c.http, qMax<double>(prazo.remainingTime() / 1000.0, 0.1), AindaNoPrazo, &prazo);
  QByteArray nome = fila.toUtf8();
  if (nome.isEmpty()) {
    cups_dest_t* padrao = cupsGetNamedDest(c.http, nullptr, nullptr);
    if (!padrao) Falha(TEtapaPorta::Abrir, QStringLiteral("não há fila de impressão padrão"));
    nome = padrao->name;
    cupsFreeDests(1, padrao);
  }
  const int job = cupsCreateJob(c.http, nome.constData(), "etiqueta", 0, nullptr);
  if (job <= 0) Falha(TEtapaPorta::Criar, ErroCups());
  // A job that was created and then failed is cancelled, so no half label
  // waits in the queue to print later.
  const auto falhaCancelando = [&](TEtapaPorta etapa) {
    const QString erro = ErroCups();
    cupsCancelJob2(c.http, nome.constData(), job, 0);
    Falha(etapa, erro, false);
  };
  if (cupsStartDocument(c.http, nome.constData(), job, "etiqueta", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
    falhaCancelando(TEtapaPorta::Criar);
  if (cupsWriteRequestData(c.http, dados.constData(), size_t(dados.size())) != HTTP_STATUS_CONTINUE)
    falhaCancelando(TEtapaPorta::Escrever);
  // Every "successful-ok-..." status (0x0000-0x00ff) is a spooled job.
  if (cupsFinishDocument(c.http, nome.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
    falhaCancelando(TEtapaPorta::Fechar);
}

QString DoAmbiente(const QString& nome) {
  return qEnvironmentVariable(QByteArray("DEBONING_" + nome.toLatin1()).constData()).trimmed();
}

}  // namespace

TDestinoPorta ResolvePorta(const QString& nome) {
  const QString limpo = nome.trimmed();
  const QString maiusculo = limpo.toUpper();
  if (maiusculo == QLatin1String("TSPRN")) return {TTipoPorta::FilaPadrao, {}, 0};
  if (maiusculo.startsWith(QLatin1String("CUPS:"))) {
    const QString fila = limpo.mid(5).trimmed();
    return {fila.isEmpty() ? TTipoPorta::FilaPadrao : TTipoPorta::FilaNomeada, fila, 0};
  }
  if (maiusculo.startsWith(QLatin1String("FILE:"))) return {TTipoPorta::Arquivo, limpo.mid(5), 0};
  if (maiusculo.startsWith(QLatin1String("TCP://"))) {
    const QUrl url(limpo);
    return {TTipoPorta::Rede, url.host(), quint16(url.port(9100))};
  }
  if (maiusculo == QLatin1String("PRN")) {
    const QString dispositivo = DoAmbiente(maiusculo);
    if (dispositivo.isEmpty()) return {TTipoPorta::FilaPadrao, {}, 0};
    return {TTipoPorta::Dispositivo, dispositivo, 0};
  }
  static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]?)$"));
  if (const auto m = lpt.match(maiusculo); m.hasMatch()) {
    const QString dispositivo = DoAmbiente(maiusculo);
    return {TTipoPorta::Dispositivo,
            dispositivo.isEmpty() ? QStringLiteral("/dev/usb/lp%1").arg(m.captured(1).toInt() - 1) : dispositivo, 0};
  }
  return {TTipoPorta::Dispositivo, DispositivoDaPorta(limpo), 0};
}

int LimiteImpressoraMs() {
  if (const int definido = limiteDefinido.load(); definido > 0) return definido;
  bool ok = false;
  const int ambiente = qEnvironmentVariableIntValue("DEBONING_PRINTER_TIMEOUT_MS", &ok);
  return ok && ambiente > 0 ? ambiente : 10000;
}

void DefineLimiteImpressoraMs(int ms) { limiteDefinido.store(ms); }

namespace {
std::atomic<bool> ultimaEscritaFalhou{false};

void Escreve(const QString& nomePorta, const QByteArray& dados) {
  const QDeadlineTimer prazo(LimiteImpressoraMs());
  const TDestinoPorta destino = ResolvePorta(nomePorta);
  const TSemSigpipe semSigpipe;
  switch (destino.tipo) {
    case TTipoPorta::FilaPadrao:
    case TTipoPorta::FilaNomeada:
      return EscreveFila(destino.alvo, dados, prazo);
    case TTipoPorta::Rede:
      return EscreveRede(destino, dados, prazo);
    case TTipoPorta::Dispositivo:
      return EscreveDispositivo(destino.alvo, dados, prazo);
    case TTipoPorta::Arquivo:
      return EscreveArquivo(destino.alvo, dados, prazo);
  }
}
}  // namespace

void EscrevePorta(const QString& nomePorta, const QByteArray& dados) {
  try {
    Escreve(nomePorta, dados);
  } catch (const EFalhaPorta&) {
    ultimaEscritaFalhou = true;
    throw;
  }
  ultimaEscritaFalhou = false;
}

bool UltimaEscritaFalhou() { return ultimaEscritaFalhou; }

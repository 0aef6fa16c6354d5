// printer-sim: a label printer without hardware. Listens on a loopback TCP
// port (the raw 9100 style: one connection, one job) and/or a
// pseudo-terminal (a job ends after a quiet gap), and stores every job byte
// for byte, one file per job. It can refuse connections, drop a connection
// after N bytes, or stall (stop taking data), so every failure path of a
// station's printer output can be exercised, also only after some jobs went
// through whole (a printer that fails in the middle of a run of labels).
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "labels/PreviaZpl.h"
#include "tools/Pty.h"

namespace {

enum class TModo { Normal, Recusa, Queda, Trava };

struct TOpcoes {
  TModo modo = TModo::Normal;
  qint64 quedaApos = 0;
  int tomadosAntes = 0;  // jobs taken whole before the failure starts (TCP)
  int intervaloPty = 300;
  QDir pasta;
  bool png = false;
};

[[noreturn]] void Falha(const QString& texto) {
  std::fprintf(stderr, "printer-sim: %s\n", qPrintable(texto));
  std::exit(2);
}

// The highest job number already in the folder: a restarted printer goes
// on after it instead of writing over the labels kept there.
int MaiorTrabalho(const QDir& pasta) {
  static const QRegularExpression nome(QStringLiteral("^job-(\\d+)\\.prn$"));
  int maior = 0;
  for (const QString& arquivo : pasta.entryList({QStringLiteral("job-*.prn")}, QDir::Files))
    if (const QRegularExpressionMatch m = nome.match(arquivo); m.hasMatch()) maior = std::max(maior, m.captured(1).toInt());
  return maior;
}

class TImpressora : public QObject {
 public:
  explicit TImpressora(TOpcoes opcoes) : opcoes_(std::move(opcoes)), trabalhos_(MaiorTrabalho(opcoes_.pasta)) {}

  void UsaTcp(quint16 porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int sim = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    if (opcoes_.modo == TModo::Trava) {
      // A small window, so a stalled printer is felt after a few kilobytes.
      const int pequeno = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &pequeno, sizeof pequeno);
    }
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(porta);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0)
      Falha(QStringLiteral("cannot bind 127.0.0.1:%1: %2").arg(porta).arg(QString::fromLocal8Bit(strerror(errno))));
    socklen_t tam = sizeof endereco;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tam);
    // Refusing: the port is held but nobody listens, so connecting is refused.
    if (!Falhando(TModo::Recusa)) {
      if (::listen(fd, 16) != 0) Falha(QStringLiteral("cannot listen: %1").arg(QString::fromLocal8Bit(strerror(errno))));
      ouvinte_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
      connect(ouvinte_, &QSocketNotifier::activated, this, [this, fd] { Aceita(fd); });
    }
    servidor_ = fd;
    std::printf("tcp 127.0.0.1:%u\n", ntohs(endereco.sin_port));
  }

  void UsaPty(const QString& link) {
    pty_ = std::make_unique<TPseudoTerminal>(link);
    std::printf("pty %s\n", qPrintable(pty_->Caminho()));
    if (opcoes_.modo == TModo::Trava) return;  // nobody ever reads the line
    auto* notificador = new QSocketNotifier(pty_->Mestre(), QSocketNotifier::Read, this);
    fimPty_.setSingleShot(true);
    connect(&fimPty_, &QTimer::timeout, this, [this] { GuardaTrabalho(trabalhoPty_); });
    connect(notificador, &QSocketNotifier::activated, this, [this, notificador] {
      char buffer[65536];
      const ssize_t n = ::read(pty_->Mestre(), buffer, sizeof buffer);
      if (n <= 0) return;
      trabalhoPty_.append(buffer, int(n));
      if (opcoes_.modo == TModo::Queda && trabalhoPty_.size() >= opcoes_.quedaApos) {
        trabalhoPty_.truncate(opcoes_.quedaApos);
        notificador->setEnabled(false);
        GuardaTrabalho(trabalhoPty_);
        pty_.reset();  // the line goes dead
        return;
      }
      fimPty_.start(opcoes_.intervaloPty);
    });
  }

 private:
  void Aceita(int servidor) {
    for (;;) {
      const int cliente = ::accept4(servidor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (cliente < 0) return;
      if (Falhando(TModo::Trava)) {
        parados_.append(cliente);  // held open, never read
        continue;
      }
      auto* notificador = new QSocketNotifier(cliente, QSocketNotifier::Read, this);
      auto trabalho = std::make_shared<QByteArray>();
      connect(notificador, &QSocketNotifier::activated, this, [this, cliente, notificador, trabalho] {
        char buffer[65536];
        const ssize_t n = ::recv(cliente, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n > 0) {
          trabalho->append(buffer, int(n));
          if (!Falhando(TModo::Queda) || trabalho->size() < opcoes_.quedaApos) return;
          trabalho->truncate(opcoes_.quedaApos);
          // Drop: the connection is reset with part of the label unread.
          linger corte{1, 0};
          ::setsockopt(cliente, SOL_SOCKET, SO_LINGER, &corte, sizeof corte);
        }
        notificador->setEnabled(false);
        notificador->deleteLater();
        // Stored before the close, so the sender's success means the file is there.
        const bool inteiro = !Falhando(opcoes_.modo);
        GuardaTrabalho(*trabalho);
        if (inteiro) TomouInteiro();
        ::close(cliente);
      });
    }
  }

  // The failure mode is in force: from the start, or once the jobs to take
  // whole before it went through.
  bool Falhando(TModo modo) const { return opcoes_.modo == modo && tomados_ >= opcoes_.tomadosAntes; }

  // A refusing printer stops listening once its whole jobs are done: the
  // sender of the job still closing has its answer already, the next
  // connection is refused.
  void TomouInteiro() {
    ++tomados_;
    if (!Falhando(TModo::Recusa) || servidor_ < 0) return;
    delete ouvinte_;
    ouvinte_ = nullptr;
    ::close(servidor_);
    servidor_ = -1;
  }

  void GuardaTrabalho(QByteArray& dados) {
    if (dados.isEmpty()) return;
    const QString caminho = opcoes_.pasta.filePath(QStringLiteral("job-%1.prn").arg(++trabalhos_, 4, 10, QLatin1Char('0')));
    QFile arquivo(caminho + QStringLiteral(".part"));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size() || !arquivo.flush())
      Falha(QStringLiteral("cannot write %1").arg(caminho));
    arquivo.close();
    QFile::remove(caminho);
    arquivo.rename(caminho);
    std::printf("job %s %lld\n", qPrintable(caminho), static_cast<long long>(dados.size()));
    if (opcoes_.png) GuardaImagens(caminho, dados);
    std::fflush(stdout);
    dados.clear();
  }

  // What the job would look like on the label: one PNG per label of the job,
  // beside it. A job that is not ZPL simply gives no image.
  static void GuardaImagens(const QString& caminhoTrabalho, const QByteArray& dados) {
    const QList<QImage> etiquetas = RenderizaEtiquetasZpl(dados);
    const QString base = caminhoTrabalho.chopped(4);
    for (qsizetype i = 0; i < etiquetas.size(); ++i) {
      const QString caminho =
          etiquetas.size() == 1 ? base + QStringLiteral(".png") : QStringLiteral("%1-%2.png").arg(base).arg(i + 1);
      if (etiquetas[i].save(caminho)) std::printf("image %s\n", qPrintable(caminho));
    }
  }

  TOpcoes opcoes_;
  std::unique_ptr<TPseudoTerminal> pty_;
  QByteArray trabalhoPty_;
  QTimer fimPty_;
  QList<int> parados_;
  int trabalhos_;
  int tomados_ = 0;
  int servidor_ = -1;
  QSocketNotifier* ouvinte_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  // Fonts for the label images; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Simulated label printer. Prints its addresses (\"tcp 127.0.0.1:PORT\", \"pty PATH\"), then stores every "
      "job it receives as DIR/job-NNNN.prn, byte for byte, and prints \"job PATH BYTES\" for each.\n"
      "TCP: one connection is one job, ended when the sender closes its side; the printer then closes too.\n"
      "Pseudo-terminal: a job ends after --gap ms without data.\n"
      "Failures: --refuse (TCP connections refused), --drop-after N (the connection is reset after N bytes; on "
      "the pseudo-terminal the line goes dead), --stall (data is never taken: a small TCP window, the "
      "pseudo-terminal never read). With --after N (TCP) the failure starts once N jobs were taken whole."));
  p.addHelpOption();
  p.addOptions({
      {QStringLiteral("tcp"), QStringLiteral("Listen on 127.0.0.1:PORT (0 picks a free port)."), QStringLiteral("port")},
      {QStringLiteral("pty"), QStringLiteral("Serve a pseudo-terminal.")},
      {QStringLiteral("link"), QStringLiteral("With --pty, also make a symlink to it at this path."), QStringLiteral("path")},
      {QStringLiteral("dir"), QStringLiteral("Folder for the jobs (default ./printer-jobs)."), QStringLiteral("dir"),
       QStringLiteral("printer-jobs")},
      {QStringLiteral("gap"), QStringLiteral("Quiet ms that end a pseudo-terminal job (default 300)."), QStringLiteral("ms"),
       QStringLiteral("300")},
      {QStringLiteral("refuse"), QStringLiteral("Refuse TCP connections.")},
      {QStringLiteral("drop-after"), QStringLiteral("Drop the connection after N bytes of a job."), QStringLiteral("n")},
      {QStringLiteral("stall"), QStringLiteral("Accept but never take any data.")},
      {QStringLiteral("after"), QStringLiteral("The failure starts after N whole jobs (TCP only)."), QStringLiteral("n"),
       QStringLiteral("0")},
      {QStringLiteral("png"), QStringLiteral("Also draw each ZPL job as DIR/job-NNNN.png (job-NNNN-K.png for a job of "
                                             "several labels) and print \"image PATH\" for each.")},
  });
  p.process(app);
  if (!p.isSet(QStringLiteral("tcp")) && !p.isSet(QStringLiteral("pty")))
    Falha(QStringLiteral("give --tcp PORT and/or --pty (see --help)"));
  const int modos = int(p.isSet(QStringLiteral("refuse"))) + int(p.isSet(QStringLiteral("drop-after"))) +
                    int(p.isSet(QStringLiteral("stall")));
  if (modos > 1) Falha(QStringLiteral("--refuse, --drop-after and --stall exclude each other"));

  TOpcoes opcoes;
  bool ok = true;
  opcoes.intervaloPty = p.value(QStringLiteral("gap")).toInt(&ok);
  if (!ok || opcoes.intervaloPty <= 0) Falha(QStringLiteral("--gap needs a whole number > 0"));
  if (p.isSet(QStringLiteral("refuse"))) opcoes.modo = TModo::Recusa;
  if (p.isSet(QStringLiteral("stall"))) opcoes.modo = TModo::Trava;
  if (p.isSet(QStringLiteral("drop-after"))) {
    opcoes.modo = TModo::Queda;
    opcoes.quedaApos = p.value(QStringLiteral("drop-after")).toLongLong(&ok);
    if (!ok || opcoes.quedaApos < 0) Falha(QStringLiteral("--drop-after needs a whole number >= 0"));
  }
  opcoes.tomadosAntes = p.value(QStringLiteral("after")).toInt(&ok);
  if (!ok || opcoes.tomadosAntes < 0) Falha(QStringLiteral("--after needs a whole number >= 0"));
  if (opcoes.tomadosAntes > 0 && (modos == 0 || p.isSet(QStringLiteral("pty"))))
    Falha(QStringLiteral("--after goes with --refuse, --drop-after or --stall, over --tcp only"));
  if (!QDir().mkpath(p.value(QStringLiteral("dir")))) Falha(QStringLiteral("cannot create the folder %1").arg(p.value(QStringLiteral("dir"))));
  opcoes.pasta = QDir(p.value(QStringLiteral("dir")));
  opcoes.png = p.isSet(QStringLiteral("png"));

  TImpressora impressora(opcoes);
  try {
    if (p.isSet(QStringLiteral("tcp"))) {
      const int porta = p.value(QStringLiteral("tcp")).toInt(&ok);
      if (!ok || porta < 0 || porta > 65535) Falha(QStringLiteral("--tcp needs a port number"));
      impressora.UsaTcp(quint16(porta));
    }
    if (p.isSet(QStringLiteral("pty"))) impressora.UsaPty(p.value(QStringLiteral("link")));
  } catch (const std::exception& e) {
    Falha(QString::fromLocal8Bit(e.what()));
  }
  std::fflush(stdout);
  EncerraComSinais();
  return app.exec();
}

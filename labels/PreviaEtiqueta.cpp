#include "labels/PreviaEtiqueta.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPromise>
#include <QStringDecoder>
#include <QThreadPool>

#include <utility>

#include <memory>

#include "framework/ErroNaoTratado.h"
#include "labels/CodificacaoAnsi.h"

namespace {

// A screenful: a job of thousands of lines is shown by its beginning.
constexpr int MaximoLinhasTexto = 60;
constexpr int MaximoColunasTexto = 120;

}  // namespace

bool EhZpl(const QByteArray& dados) {
  for (qsizetype i = dados.indexOf('^'); i >= 0 && i + 2 < dados.size(); i = dados.indexOf('^', i + 1))
    if ((dados[i + 1] | 0x20) == 'x' && (dados[i + 2] | 0x20) == 'a') return true;
  return false;
}

QString TextoDaImpressao(const QByteArray& dados) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString texto = utf8(dados);
  if (utf8.hasError()) texto = DeAnsi(dados);
  QStringList linhas;
  for (QString linha : texto.split(QLatin1Char('\n'))) {
    if (linhas.size() == MaximoLinhasTexto) {
      linhas << QStringLiteral("…");
      break;
    }
    if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
    for (QChar& c : linha)
      if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QChar(0x00B7);
    if (linha.size() > MaximoColunasTexto) linha = linha.left(MaximoColunasTexto) + QStringLiteral("…");
    linhas << linha;
  }
  return linhas.join(QLatin1Char('\n'));
}

QImage ReduzEtiqueta(const QImage& etiqueta, const QSize& tamanho) {
  if (etiqueta.isNull() || tamanho.isEmpty()) return {};
  return etiqueta.scaled(tamanho, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TPreviaPronta PreparaPrevia(const QByteArray& dados, const QSize& tamanho, const TOpcoesPreviaZpl& opcoes) {
  TPreviaPronta pronta;
  if (EhZpl(dados)) {
    TPreviaZpl previa(opcoes);
    previa.Renderiza(dados, [&](int, const QImage& etiqueta) { pronta.Etiqueta = etiqueta; });
    pronta.Avisos = previa.Avisos();
  }
  if (pronta.Etiqueta.isNull())
    pronta.Texto = TextoDaImpressao(dados);
  else
    pronta.Reduzida = ReduzEtiqueta(pronta.Etiqueta, tamanho);
  return pronta;
}

TPreviaEtiqueta::TPreviaEtiqueta(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("TPreviaEtiqueta"));
  setFrameShape(QFrame::StyledPanel);
  // The layout gives the room; the label never asks for its own size.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setMinimumSize(160, 120);
  ConectaProtegido(&vigia_, &QFutureWatcherBase::finished, this, &TPreviaEtiqueta::Terminou);
}

QSize TPreviaEtiqueta::TamanhoUtil() const {
  return (contentsRect().size() - QSize(8, 8)) * devicePixelRatioF();
}

void TPreviaEtiqueta::Mostra(const QByteArray& dados) {
  pendente_ = dados;
  if (!trabalhando_) Inicia();
}

void TPreviaEtiqueta::resizeEvent(QResizeEvent* evento) {
  QFrame::resizeEvent(evento);
  // A drawing under way was sized for the old room: scaled again when done.
  reescalar_ = true;
  if (!trabalhando_ && !pronta_.Etiqueta.isNull()) Inicia();
}

namespace {
// The module's own workers, not Qt's global pool: the host unloads the
// module's code with the library, so every drawing must have ended by then
// (EncerraPrevias), and the global pool belongs to the host.
QThreadPool*& PoolGuardado() {
  static QThreadPool* pool = nullptr;
  return pool;
}
}  // namespace

QThreadPool& PoolPrevias() {
  if (!PoolGuardado()) PoolGuardado() = new QThreadPool;
  return *PoolGuardado();
}

void EncerraPrevias() {
  QThreadPool* pool = std::exchange(PoolGuardado(), nullptr);
  if (!pool) return;
  pool->waitForDone();
  delete pool;
}

void TPreviaEtiqueta::Inicia() {
  auto promessa = std::make_shared<QPromise<TPreviaPronta>>();
  vigia_.setFuture(promessa->future());
  trabalhando_ = true;
  const QSize tamanho = TamanhoUtil();
  std::function<TPreviaPronta()> trabalho;
  if (pendente_) {
    trabalho = [dados = *pendente_, tamanho, opcoes = opcoes_] { return PreparaPrevia(dados, tamanho, opcoes); };
    pendente_.reset();
  } else {
    trabalho = [pronta = pronta_, tamanho]() mutable {
      pronta.Reduzida = ReduzEtiqueta(pronta.Etiqueta, tamanho);
      return pronta;
    };
  }
  reescalar_ = false;
  promessa->start();
  // The worker owns copies only: a screen closed meanwhile loses nothing.
  PoolPrevias().start([promessa, trabalho = std::move(trabalho)] {
    try {
      promessa->addResult(trabalho());
    } catch (...) {
      // Out of memory on a huge label: the screen shows no image, never dies.
      promessa->addResult(TPreviaPronta{});
    }
    promessa->finish();
  });
}

void TPreviaEtiqueta::Terminou() {
  trabalhando_ = false;
  // Bytes that came while this ran make what it drew stale.
  if (pendente_) {
    Inicia();
    return;
  }
  if (vigia_.future().resultCount() > 0) pronta_ = vigia_.result();
  setToolTip(pronta_.Avisos.join(QLatin1Char('\n')));
  update();
  if (reescalar_ && !pronta_.Etiqueta.isNull()) {
    Inicia();
    return;
  }
  reescalar_ = false;
  emit Mostrada();
}

void TPreviaEtiqueta::paintEvent(QPaintEvent* evento) {
  QFrame::paintEvent(evento);
  QPainter pintor(this);
  const QRect area = contentsRect().adjusted(4, 4, -4, -4);
  if (!pronta_.Reduzida.isNull()) {
    QSize tamanho = pronta_.Reduzida.size() / devicePixelRatioF();
    tamanho = tamanho.boundedTo(area.size());
    const QRect destino(area.left() + (area.width() - tamanho.width()) / 2,
                        area.top() + (area.height() - tamanho.height()) / 2, tamanho.width(), tamanho.height());
    pintor.fillRect(destino.adjusted(-1, -1, 1, 1), Qt::darkGray);
    pintor.drawImage(destino, pronta_.Reduzida);
    return;
  }
  if (!pronta_.Texto.isEmpty()) {
    pintor.fillRect(area, Qt::white);
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setPointSize(8);
    pintor.setFont(fonte);
    pintor.setPen(Qt::black);
    pintor.setClipRect(area);
    pintor.drawText(area.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, pronta_.Texto);
    return;
  }
  pintor.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  pintor.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                  trabalhando_ ? QStringLiteral("Desenhando etiqueta...") : QStringLiteral("Nenhuma etiqueta impressa"));
}

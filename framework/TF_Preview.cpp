/*
 * Shows a banded report in Qt's print preview widget, with page buttons, a zoom list and a
 * page-number field that also steers the scrolling. The base class builds the widgets and owns the
 * printer the preview draws on; the derived class connects them. Execute stores the report and
 * clears Executed; showing the dialog makes the viewer request its pages, and the paintRequested
 * handler draws them and sets Executed. Keys pressed in NumEdit1 pass through eventFilter to
 * NumEdit1KeyDown, and AtualizaPagina then brings the status text and the field in line with the
 * viewer.
 */
#include "framework/TF_Preview.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/RelatorioBandas.h"
#include "framework/ServicoDialogos.h"
#include "framework/TNumEdit.h"
#include "host/Erros.h"

namespace {

// The dead space Qt's viewer leaves above and below a page it scrolls to.
constexpr int kFolgaPagina = 10;

QToolButton* Botao(QWidget* barra, const QString& nome, const QString& texto, const QString& dica) {
  auto* b = new QToolButton(barra);
  b->setObjectName(nome);
  b->setText(texto);
  b->setToolTip(dica);
  b->setAutoRaise(true);
  b->setMinimumSize(87, 50);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  barra->layout()->addWidget(b);
  return b;
}

QAction* Item(QMenu* menu, QWidget* janela, const QString& nome, const QString& texto, const QKeySequence& atalho) {
  QAction* a = menu->addAction(texto);
  a->setObjectName(nome);
  a->setShortcut(atalho);
  // The action is added to the window as well as to the menu, so its shortcut works while the menu
  // is closed.
  janela->addAction(a);
  return a;
}

}  // namespace

TCF_Preview::TCF_Preview(QWidget* parent)
    : TCapturaErros<QDialog>(parent), Impressora(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("F_Preview"));
  setWindowTitle(QStringLiteral("Visualização"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowState(Qt::WindowMaximized);

  ToolBar1 = new QWidget(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  auto* barra = new QHBoxLayout(ToolBar1);
  barra->setContentsMargins(2, 2, 2, 2);
  B_Sair = Botao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
  B_Imprime =
      Botao(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
  SpeedButton3 = Botao(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("|<"), QStringLiteral("Primeira página"));
  SpeedButton4 = Botao(ToolBar1, QStringLiteral("SpeedButton4"), QStringLiteral("<"), QStringLiteral("Página anterior"));
  SpeedButton5 = Botao(ToolBar1, QStringLiteral("SpeedButton5"), QStringLiteral(">"), QStringLiteral("Próxima página"));
  SpeedButton6 = Botao(ToolBar1, QStringLiteral("SpeedButton6"), QStringLiteral(">|"), QStringLiteral("Última página"));
  Label2 = new QLabel(QStringLiteral("Paginação"), ToolBar1);
  NumEdit1 = new TNumEdit(ToolBar1);
  NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
  NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
  NumEdit1->SetAlignment(Qt::AlignCenter);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  QFont negrito = NumEdit1->font();
  negrito.setBold(true);
  NumEdit1->setFont(negrito);
  NumEdit1->SetValue(1);
  NumEdit1->setMaximumWidth(80);
  Label3 = new QLabel(QStringLiteral("Zoom"), ToolBar1);
  AdrockComboBox1 = new QComboBox(ToolBar1);
  AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
  AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
  AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                             QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                             QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                             QStringLiteral("150%")});
  barra->addWidget(Label2);
  barra->addWidget(NumEdit1);
  barra->addWidget(Label3);
  barra->addWidget(AdrockComboBox1);
  barra->addStretch();

  // The viewer works on Impressora without owning it; Execute sets the page layout on this same
  // printer.
  ppViewer1 = new QPrintPreviewWidget(Impressora.get(), this);
  ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
  ppViewer1->fitToWidth();

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  L_Status = new QLabel(QStringLiteral("..."), Panel1);
  L_Status->setObjectName(QStringLiteral("L_Status"));
  QFont fonteStatus = L_Status->font();
  fonteStatus.setBold(true);
  L_Status->setFont(fonteStatus);
  auto* status = new QHBoxLayout(Panel1);
  status->setContentsMargins(4, 2, 4, 2);
  status->addWidget(L_Status);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Imprime1 = Item(PopupMenu1, this, QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
  PopupMenu1->addSeparator();
  IrParaPagina1 = Item(PopupMenu1, this, QStringLiteral("IrParaPagina1"), QStringLiteral("Ir para página ..."),
                       QKeySequence(Qt::CTRL | Qt::Key_G));
  Zoom1 = Item(PopupMenu1, this, QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  PopupMenu1->addSeparator();
  Sair1 = Item(PopupMenu1, this, QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
  setContextMenuPolicy(Qt::CustomContextMenu);
  ConectaProtegido(this, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& ponto) { PopupMenu1->popup(mapToGlobal(ponto)); });

  // The page-number field comes first in tab order.
  setTabOrder(NumEdit1, AdrockComboBox1);
  auto* tela = new QVBoxLayout(this);
  tela->setContentsMargins(0, 0, 0, 0);
  tela->setSpacing(0);
  tela->addWidget(ToolBar1);
  tela->addWidget(ppViewer1, 1);
  tela->addWidget(Panel1);
}

TCF_Preview::~TCF_Preview() = default;

TF_Preview::TF_Preview(QWidget* parent) : TCF_Preview(parent) {
  ConectaProtegido(ppViewer1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* impressora) {
    // Executed is set after the drawing, so a report that throws leaves it false and the next
    // entry into NumEdit1 tries again.
    if (relatorio_) relatorio_->Imprime(*impressora);
    Executed = true;
  });
  ConectaProtegido(ppViewer1, &QPrintPreviewWidget::previewChanged, this, [this] { AtualizaPagina(); });
  ConectaProtegido(B_Sair, &QToolButton::clicked, this, [this] { close(); });
  ConectaProtegido(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
  ConectaProtegido(SpeedButton3, &QToolButton::clicked, this, [this] { VaiParaPagina(1); });
  // The neighbouring page number is passed unchecked; VaiParaPagina ignores one outside the
  // report.
  ConectaProtegido(SpeedButton4, &QToolButton::clicked, this, [this] { VaiParaPagina(ppViewer1->currentPage() - 1); });
  ConectaProtegido(SpeedButton5, &QToolButton::clicked, this, [this] { VaiParaPagina(ppViewer1->currentPage() + 1); });
  ConectaProtegido(SpeedButton6, &QToolButton::clicked, this, [this] { VaiParaPagina(ppViewer1->pageCount()); });
  ConectaProtegido(AdrockComboBox1, &QComboBox::currentIndexChanged, this, [this] { AdrockComboBox1Change(); });
  ConectaProtegido(Imprime1, &QAction::triggered, B_Imprime, &QToolButton::click);
  ConectaProtegido(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
  ConectaProtegido(IrParaPagina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(); });
  ConectaProtegido(Zoom1, &QAction::triggered, this, [this] { AdrockComboBox1->setFocus(); });
  NumEdit1->installEventFilter(this);
}

// Keeps a pointer to the report, not a copy, so the report must live while the dialog is open. The
// layout is set before the pages are requested, because they are laid out from it.
void TF_Preview::Execute(const TRelatorioBandas& relatorio) {
  relatorio_ = &relatorio;
  Impressora->setPageLayout(relatorio.Layout);
  Executed = false;
  ExecutaDialogo(*this);
}

void TF_Preview::showEvent(QShowEvent* evento) {
  TCF_Preview::showEvent(evento);
  {
    // Without the blocker a changed index would run AdrockComboBox1Change, and an index already at
    // 0 would send no signal at all, so fitToWidth is called directly below.
    const QSignalBlocker semEvento(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
  }
  ppViewer1->fitToWidth();
  NumEdit1->setFocus();
  // An offscreen or not yet active window gets no focus event of its own.
  if (!Executed) NumEdit1Enter();
}

// updatePreview emits paintRequested, whose handler sets Executed, so returning to the field later
// does not draw the report again.
void TF_Preview::NumEdit1Enter() {
  if (Executed) return;
  ppViewer1->updatePreview();
  AtualizaPagina();
}

void TF_Preview::AtualizaPagina() {
  L_Status->setText(QStringLiteral("Página %1 de %2").arg(ppViewer1->currentPage()).arg(ppViewer1->pageCount()));
  if (!NumEdit1->hasFocus() || NumEdit1->Value() != ppViewer1->currentPage()) NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::B_ImprimeClick() {
  // Runs the whole report again on the printer from ImpressoraPadrao(), not on the one the preview
  // uses.
  if (relatorio_) relatorio_->Imprime(*ImpressoraPadrao());
}

void TF_Preview::AdrockComboBox1Change() {
  // The three named texts must match those added in the constructor. Anything else is read as a
  // percentage: "75%" loses its sign and gives a factor of 0.75.
  const QString zoom = AdrockComboBox1->currentText();
  if (zoom == QStringLiteral("Largura da Página")) {
    ppViewer1->fitToWidth();
  } else if (zoom == QStringLiteral("Página Inteira")) {
    ppViewer1->fitInView();
  } else if (zoom == QStringLiteral("Tamanho Normal")) {
    ppViewer1->setZoomFactor(1.0);
  } else {
    QString numero = zoom;
    numero.remove(QLatin1Char('%'));
    ppViewer1->setZoomFactor(numero.toDouble() / 100.0);
  }
  NumEdit1->setFocus();
}

// The number goes through text so that one too big for an int is refused with a message:
// 3000000000 fails toInt. In a report of five pages, 0 or 99 converts well and is then ignored by
// VaiParaPagina.
void TF_Preview::IrParaPagina() {
  const QString texto = QString::number(NumEdit1->Value(), 'f', 0);
  bool ok = false;
  const int pagina = texto.toInt(&ok);
  if (!ok) throw ETerva(QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto));
  VaiParaPagina(pagina);
}

void TF_Preview::VaiParaPagina(int pagina) {
  if (pagina < 1 || pagina > ppViewer1->pageCount()) return;
  ppViewer1->setCurrentPage(pagina);
  AtualizaPagina();
}

// QPrintPreviewWidget gives no public access to its scroll bars, so its inner view is looked up as
// a child; this rests on how Qt builds the widget.
QGraphicsView* TF_Preview::Rolagem() const { return ppViewer1->findChild<QGraphicsView*>(); }

// Gives the vertical scroll value that brings the top of the current page, or with fundo its
// bottom, to the edge of the viewport. mapFromScene yields viewport coordinates, so the bar's
// value is added to turn them into scroll positions. With the bar at 500, a viewport 600 high and
// a page from -200 to 900, the top is 500 - 200 - 10 = 290 and the bottom 500 + 900 + 10 - 600 =
// 810.
int TF_Preview::PosicaoDaPagina(bool fundo) const {
  QGraphicsView* vista = Rolagem();
  QScrollBar* barra = vista->verticalScrollBar();
  QList<QGraphicsItem*> paginas = vista->scene() ? vista->scene()->items() : QList<QGraphicsItem*>();
  // Pages are the items without a parent. The scene lists items in stacking order, so they are
  // sorted from top to bottom to make the index match the page number.
  paginas.removeIf([](QGraphicsItem* item) { return item->parentItem() != nullptr; });
  std::sort(paginas.begin(), paginas.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
    return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
  });
  const int indice = ppViewer1->currentPage() - 1;
  if (indice < 0 || indice >= paginas.size()) return barra->value();
  const QRect naTela = vista->mapFromScene(paginas[indice]->sceneBoundingRect()).boundingRect();
  const int posicao = fundo ? barra->value() + naTela.bottom() + kFolgaPagina - vista->viewport()->height()
                            : barra->value() + naTela.top() - kFolgaPagina;
  return std::clamp(posicao, barra->minimum(), barra->maximum());
}

int TF_Preview::TopoDaPagina() const { return PosicaoDaPagina(false); }
// A page shorter than the viewport would give a bottom position before its top one. Taking the
// larger makes both equal, so Page Down goes straight on to the next page.
int TF_Preview::FundoDaPagina() const { return std::max(PosicaoDaPagina(true), TopoDaPagina()); }

void TF_Preview::NumEdit1KeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
  QScrollBar* vertical = Rolagem()->verticalScrollBar();
  QScrollBar* horizontal = Rolagem()->horizontalScrollBar();
  // Ctrl must be held without Shift or Alt; the keypad flag is masked out, so keypad Home and End
  // work too.
  const bool soCtrl = (modificadores & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
  const int pagina = ppViewer1->currentPage();
  switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      IrParaPagina();
      break;
    case Qt::Key_PageUp:
      // Scrolls ten steps but not past the top of the page; once there, it moves to the previous
      // page and shows its bottom. With the top at 290, the bar at 350 and a step of 20, 350 - 200
      // = 150 is raised to 290.
      if (vertical->value() > TopoDaPagina()) {
        vertical->setValue(std::max(TopoDaPagina(), vertical->value() - 10 * vertical->singleStep()));
      } else if (pagina > 1) {
        VaiParaPagina(pagina - 1);
        vertical->setValue(FundoDaPagina());
      }
      break;
    case Qt::Key_PageDown:
      // The mirror of Page Up: first down to the bottom of the page, then to the top of the next
      // one. At the bottom of the last page nothing moves.
      if (vertical->value() < FundoDaPagina()) {
        vertical->setValue(std::min(FundoDaPagina(), vertical->value() + 10 * vertical->singleStep()));
      } else if (pagina < ppViewer1->pageCount()) {
        VaiParaPagina(pagina + 1);
        vertical->setValue(TopoDaPagina());
      }
      break;
    case Qt::Key_Home:
      if (soCtrl)
        VaiParaPagina(1);
      else
        vertical->setValue(TopoDaPagina());
      break;
    case Qt::Key_End:
      if (soCtrl)
        VaiParaPagina(ppViewer1->pageCount());
      else
        vertical->setValue(FundoDaPagina());
      break;
    case Qt::Key_Up:
      // The arrows are not held to the current page, so they can scroll on into its neighbour; the
      // bar itself limits the value to its range.
      vertical->setValue(vertical->value() - vertical->singleStep());
      break;
    case Qt::Key_Down:
      vertical->setValue(vertical->value() + vertical->singleStep());
      break;
    case Qt::Key_Left:
      horizontal->setValue(horizontal->value() - horizontal->singleStep());
      break;
    case Qt::Key_Right:
      horizontal->setValue(horizontal->value() + horizontal->singleStep());
      break;
    default:
      break;
  }
  // Scrolling can change the current page, so the status text and the field are refreshed after
  // the key.
  AtualizaPagina();
}

bool TF_Preview::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo != NumEdit1) return TCF_Preview::eventFilter(alvo, evento);
  // IrParaPagina can throw, and an exception must not pass through Qt's event delivery, so the
  // handlers run inside Protegido.
  Protegido(this, [&] {
    switch (evento->type()) {
      case QEvent::FocusIn:
        NumEdit1Enter();
        break;
      case QEvent::FocusOut:
        // Leaving the field goes to the typed page, just as Enter does.
        IrParaPagina();
        break;
      case QEvent::KeyPress: {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        NumEdit1KeyDown(tecla->key(), tecla->modifiers());
        break;
      }
      default:
        break;
    }
  });
  // Ctrl+Z is the menu's "Zoom", not the field's undo.
  if (evento->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(evento)->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Z))
    return true;
  // The keys are not consumed: the field handles them too.
  return false;
}

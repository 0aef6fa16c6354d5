/*
 * Shows the operator an error that reached the module's handler, in words taken from the database
 * when it can supply them. Translate takes the exception's text, logs it and then picks one of two
 * paths: the accounting list, or this dialog with the translated text. The dialog is one reused
 * instance, so each ordinary error overwrites the memo and sMensagemTecnica, and the copy action
 * reads both of them back. Translation is itself a database call that can fail, so its failure
 * becomes a note under the raw text instead of a second error.
 */
#include "module/TF_Erro.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "host/Log.h"
#include "host/Query.h"
#include "module/TF_ProcessarContabilizacaoInconsistencia.h"

// Null until Inicia creates the dialog, and null again after LibExit. The handler DBSync installs
// dereferences it unchecked, so LibExit removes that handler before deleting the form.
TF_Erro* F_Erro = nullptr;

// Builds and names the widgets only; the behaviour is connected in TF_Erro's constructor.
TCF_Erro::TCF_Erro(QWidget* parent) : TCapturaErros<QDialog>(parent) {
  setObjectName(QStringLiteral("F_Erro"));
  setWindowTitle(QStringLiteral("Mensagem"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setStyleSheet(QStringLiteral("QDialog { background: white; }"));
  resize(520, 220);

  // Image1: the artwork the rest stands on.
  Image1 = new QFrame(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFrameShape(QFrame::Box);
  // The #Image1 selector keeps the border on this frame. The label and the memo inside it are
  // frames too, and a rule for plain QFrame would outline them as well.
  Image1->setStyleSheet(QStringLiteral("#Image1 { border: 2px solid #1f3f7a; background: white; }"));

  Image2 = new QLabel(Image1);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  Image2->setAlignment(Qt::AlignTop);

  Memo1 = new QPlainTextEdit(Image1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  QFont fonte = Memo1->font();
  fonte.setPointSize(11);
  fonte.setBold(true);
  Memo1->setFont(fonte);

  SpeedButton1 = new QToolButton(Image1);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("&OK"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  SpeedButton1->setMinimumWidth(90);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
  Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
  Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
  Fechar1->setObjectName(QStringLiteral("Fechar1"));
  // Return is the main key and Enter the one on the numeric keypad; Qt treats them as different
  // keys, so both are listed.
  Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  // The action must belong to the dialog as well as to the menu, or its shortcuts would not work
  // while the popup menu is closed.
  addAction(Fechar1);
  // Replaces the text editor's built-in context menu with PopupMenu1.
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  ConectaProtegido(Memo1, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& ponto) { PopupMenu1->popup(Memo1->mapToGlobal(ponto)); });

  auto* texto = new QHBoxLayout;
  texto->addWidget(Image2);
  texto->addWidget(Memo1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(SpeedButton1);
  auto* quadro = new QVBoxLayout(Image1);
  quadro->addLayout(texto, 1);
  quadro->addLayout(botoes);
  auto* tela = new QVBoxLayout(this);
  tela->setContentsMargins(0, 0, 0, 0);
  tela->addWidget(Image1);
}

TF_Erro::TF_Erro(QWidget* parent) : TCF_Erro(parent) {
  ConectaProtegido(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  ConectaProtegido(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
  ConectaProtegido(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
}

bool TF_Erro::ErroContabil(const QString& mensagem) {
  return mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

// With "A" shown and "B" technical the result is the first heading, A, an empty line, the second
// heading, B and a final line break.
QString TF_Erro::InformacoesTecnicas(const QString& exibida, const QString& tecnica) {
  return QStringList{QStringLiteral("****** Mensagem Exibida ******"), exibida, QString(),
                     QStringLiteral("****** Mensagem Técnica ******"), tecnica}
             .join(QLatin1Char('\n')) +
         QLatin1Char('\n');
}

namespace {
// The screen whose handler failed: the window of the sender when it is a
// widget, else the sender itself.
QString TelaDe(QObject* sender) {
  if (!sender) return QStringLiteral("-");
  // A failing button is logged under the name of the top-level window holding it; a widget without
  // a parent is its own window.
  if (auto* w = qobject_cast<QWidget*>(sender); w && w->window()) return w->window()->objectName();
  return sender->objectName();
}

void RegistraErro(QObject* sender, const std::exception& erro, const QString& mensagem) {
  // The pointer form of the cast gives null for an error that did not come from the database,
  // which has no statement or SQLSTATE to log.
  const auto* banco = dynamic_cast<const EBancoDados*>(&erro);
  if (!banco) {
    qCWarning(logUi).noquote() << "error shown | screen" << TelaDe(sender) << "|" << mensagem;
    return;
  }
  // simplified() folds the statement's line breaks and runs of blanks into single spaces before
  // the cut, so the 120 characters hold SQL rather than indentation.
  qCWarning(logUi).noquote() << "error shown | screen" << TelaDe(sender) << "| statement"
                             << banco->Sql().simplified().left(120) << "| SQLSTATE"
                             << (banco->SqlState().isEmpty() ? QStringLiteral("-") : banco->SqlState()) << "|"
                             << mensagem;
}
}  // namespace

// Logging comes first, so the error is on record even if the accounting path or the dialog then
// fails.
void TF_Erro::Translate(QObject* sender, const std::exception& E) {
  const QString mensagem = TextoDoErro(E);
  RegistraErro(sender, E, mensagem);
  // Tested on the untranslated text, since the operator wording need not keep the marker. This
  // path leaves the memo and sMensagemTecnica as the previous error set them.
  if (ErroContabil(mensagem)) {
    ProcessaInconsistenciaContabil();
    return;
  }
  // Set before the dialog opens, because the copy action reads it while the dialog is up.
  sMensagemTecnica = mensagem;
  // A lost connection's text is already the operator's: the server that
  // would translate it is away.
  Memo1->setPlainText(dynamic_cast<const EConexaoPerdida*>(&E) ? mensagem : MensagemOperador(mensagem));
  ExecutaDialogo(*this);
}

// Why the message could not be translated: a transaction that an earlier
// error aborted refuses every statement until it is rolled back, which is
// not the same as a database out of reach.
QString TF_Erro::NotaSemTraducao(const std::exception& falha) {
  // Only SQLSTATE 25P02 selects the first note; any other failure, from the database or not, gets
  // the second.
  const auto* erroBanco = dynamic_cast<const EBancoDados*>(&falha);
  const bool abortada = erroBanco && erroBanco->SqlState() == QLatin1String("25P02");  // in_failed_sql_transaction
  if (abortada)
    return QStringLiteral(
        "\n\n(Não foi possível traduzir esta mensagem: a transação em andamento foi abortada por um erro "
        "anterior e o banco de dados recusa novos comandos até que ela seja desfeita. "
        "A mensagem é exibida como foi recebida.)");
  return QStringLiteral(
      "\n\n(Não foi possível acessar o banco de dados para traduzir esta mensagem; "
      "ela é exibida como foi recebida.)");
}

QString TF_Erro::MensagemOperador(const QString& mensagem) {
  try {
    // Inside an open transaction a failing translation must not abort the
    // caller's work as well.
    TSavepoint savepoint;
    TQuery q(QStringLiteral("select terva.pkg_erro__mensagem_erro(:mensagem) mensagem"));
    q.Bind(QStringLiteral("mensagem"), mensagem);
    q.Open();
    const QString traduzida = q.Value(QStringLiteral("mensagem")).toString();
    // Reached only once the translation has been read. If anything above throws, the savepoint is
    // destroyed unreleased before the catch block runs.
    savepoint.Libera();
    return traduzida;
  } catch (const std::exception& falha) {
    return mensagem + NotaSemTraducao(falha);
  }
}

void TF_Erro::ProcessaInconsistenciaContabil() {
  // Holds a failure of the steps below until the table has been cleared.
  std::exception_ptr falha;
  try {
    // Has to run before AbreInconsistencias, which reads the table straight away.
    TQuery(QStringLiteral("select terva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()")).Exec();
    const auto tela = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
    tela->AbreInconsistencias();
    // With zero rows no window opens. Either way the window is destroyed at the end of the try
    // block, before the rows it listed are deleted.
    if (tela->Q_Inconsistencia->Linhas() > 0) ExecutaDialogo(*tela);
  } catch (...) {
    falha = std::current_exception();
  }
  // The list is cleared whatever happened above, so the next accounting
  // error starts from an empty table.
  TF_ProcessarContabilizacaoInconsistencia::ZeraInconsistencias();
  // Passed on only now, so the caller still learns of the failure after the clean-up.
  if (falha) std::rethrow_exception(falha);
}

void TF_Erro::SpeedButton1Click() { accept(); }

void TF_Erro::Copiarinformaestcnicas1Click() {
  // The memo's text includes the note about a failed translation, if there was one.
  QGuiApplication::clipboard()->setText(InformacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica));
}

/*
 * Edits one record of a dataset in a modal window, in insert, change, view or delete mode. The
 * public entry points set up the dataset and the controls and then show the dialog; the buttons,
 * and the menu items that click them, save or close. Saving posts the buffer, applies the cached
 * changes and calls OnCommit in one transaction, and only after the commit are the changes
 * accepted in the cache. Closing passes through a check for unsaved changes. MainTable is the
 * shared state that most steps depend on.
 */
#include "framework/TF_DetailGrid5.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TecladoFormulario.h"
#include "host/Query.h"
#include "framework/U_TERVA_Controles.h"
#include "host/siLang.h"

namespace {

const TTextoTraduzido TextoIDS_0{"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"};
const TTextoTraduzido TextoIDS_1{"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?",
                                 "Do you save record?"};
const TTextoTraduzido TextoNovo{"&Novo", "&Nuevo", "&New"};
const TTextoTraduzido TextoAdiciona{"&Adiciona", "&Añade", "&Adds"};
const TTextoTraduzido TextoExclui{"&Exclui", "&Borra", "&Delete"};

bool EmEdicao(const TDataSet* ds) {
  return ds && (ds->Estado() == TDataSet::TEstado::Edicao || ds->Estado() == TDataSet::TEstado::Insercao);
}

QAction* Item(QMenu* menu, const char* nome, const QString& texto, const QKeySequence& atalho) {
  QAction* item = menu->addAction(texto);
  item->setObjectName(QString::fromLatin1(nome));
  item->setShortcut(atalho);
  return item;
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : TF_Global_Form5(parent) {
  setObjectName(QStringLiteral("F_DetailGrid5"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  UsaTeclaEnter();

  B_Novo = AdicionaBotao(QStringLiteral("B_Novo"), {}, QStringLiteral("Gravar e inserir um registro"));
  B_Grava = AdicionaBotao(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"));
  B_Sair = AdicionaBotao(QStringLiteral("B_Sair"), {}, QStringLiteral("Fechar a janela"));
  ConectaProtegido(B_Novo, &QToolButton::clicked, this, [this] { B_NovoClick(); });
  ConectaProtegido(B_Grava, &QToolButton::clicked, this, [this] { B_GravaClick(); });
  ConectaProtegido(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Novo1 = Item(PopupMenu1, "Novo1", {}, QKeySequence(Qt::Key_Insert));
  Grava1 = Item(PopupMenu1, "Grava1", QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
  Sair1 = Item(PopupMenu1, "Sair1", {}, QKeySequence(Qt::Key_Escape));
  // Adding the actions to the window makes their shortcuts work while the menu is closed. Those of
  // PopupMenu2 are not added here; its Adiciona1 uses the same Insert key as Novo1.
  addActions({Novo1, Grava1, Sair1});
  // The items click the buttons instead of calling the handlers, so a disabled button also stops
  // its menu item and shortcut.
  ConectaProtegido(Novo1, &QAction::triggered, B_Novo, &QToolButton::click);
  ConectaProtegido(Grava1, &QAction::triggered, B_Grava, &QToolButton::click);
  ConectaProtegido(Sair1, &QAction::triggered, B_Sair, &QToolButton::click);
  setContextMenuPolicy(Qt::CustomContextMenu);
  ConectaProtegido(this, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& ponto) { PopupMenu1->popup(mapToGlobal(ponto)); });

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  Adiciona1 = Item(PopupMenu2, "Adiciona1", {}, QKeySequence(Qt::Key_Insert));
  Modifica1 = Item(PopupMenu2, "Modifica1", QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return));
  Exclui1 = Item(PopupMenu2, "Exclui1", {}, QKeySequence(Qt::CTRL | Qt::Key_Delete));

  // An empty default lets the save and delete paths call it without a test. It receives 0 after a
  // save and 1 after a deletion, inside the open transaction, so an exception from it prevents the
  // commit.
  OnCommit = [](int) {};
  // Comes last because it sets texts on the buttons and items created above.
  AplicaIdioma(IdiomaAtivo());
}

QString TF_DetailGrid5::IDS_0() { return Traduz(TextoIDS_0); }
QString TF_DetailGrid5::IDS_1() { return Traduz(TextoIDS_1); }

void TF_DetailGrid5::AplicaIdioma(int idioma) {
  TF_Global_Form5::AplicaIdioma(idioma);
  B_Novo->setText(TextoNovo.Em(idioma));
  Novo1->setText(TextoNovo.Em(idioma));
  B_Sair->setText(TextoSair.Em(idioma));
  Sair1->setText(TextoSair.Em(idioma));
  Adiciona1->setText(TextoAdiciona.Em(idioma));
  Exclui1->setText(TextoExclui.Em(idioma));
}

// MainTable must be set before the call, so that the flags are read on the dataset's own
// connection. Only the value 1 restricts; a null result becomes 0 and leaves the operation
// allowed.
void TF_DetailGrid5::LeRestricoes() {
  TQuery q(QStringLiteral(
               "SELECT coalesce(terva.pkg_terva__get_no_insert(),0) NO_INSERT, "
               "coalesce(terva.pkg_terva__get_no_update(),0) NO_UPDATE, "
               "coalesce(terva.pkg_terva__get_no_delete(),0) NO_DELETE FROM terva.dual"),
           MainTable ? MainTable->Conexao() : DataBase());
  q.Open();
  NO_Insert = q.Value(QStringLiteral("NO_INSERT")).toInt() == 1;
  NO_Update = q.Value(QStringLiteral("NO_UPDATE")).toInt() == 1;
  NO_Delete = q.Value(QStringLiteral("NO_DELETE")).toInt() == 1;
}

void TF_DetailGrid5::DesfazSomenteLeitura() {
  showHabilitado_ = true;
  for (const TSavedObject& salvo : SavedObjects) {
    // The control may have been destroyed since its state was saved.
    if (!salvo.Control) continue;
    // Views are tested before plain widgets, since a view is a widget too but its saved number
    // holds edit triggers, not an enabled flag.
    if (auto* grade = qobject_cast<QAbstractItemView*>(salvo.Control.data()))
      grade->setEditTriggers(QAbstractItemView::EditTriggers(salvo.State));
    else if (auto* item = qobject_cast<QAction*>(salvo.Control.data())) item->setEnabled(salvo.State);
    else if (auto* botao = qobject_cast<QWidget*>(salvo.Control.data())) botao->setEnabled(salvo.State);
  }
  SavedObjects.clear();
  SaveObjectsNow = false;
}

// Saves each control's state before changing it, for DesfazSomenteLeitura to put back. B_Sair and
// Sair1 stay enabled so that the operator can leave the window.
void TF_DetailGrid5::ExibeSomenteLeitura() {
  showHabilitado_ = false;
  auto guarda = [this](QObject* controle, int estado) {
    if (SavedObjects.size() < MaxSavedObjects)
      SavedObjects.append({controle, QString::fromLatin1(controle->metaObject()->className()), estado});
  };
  for (QToolButton* botao : findChildren<QToolButton*>()) {
    if (botao == B_Sair) continue;
    guarda(botao, botao->isEnabled());
    botao->setEnabled(false);
  }
  for (QAction* item : findChildren<QAction*>()) {
    if (item == Sair1 || item->menu()) continue;
    guarda(item, item->isEnabled());
    item->setEnabled(false);
  }
  for (QAbstractItemView* grade : findChildren<QAbstractItemView*>()) {
    // The drop-down list of a combo box is an item view as well, but not a grid of the screen.
    if (grade->inherits("QComboBoxListView")) continue;
    guarda(grade, int(grade->editTriggers()));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  SaveObjectsNow = false;
}

int TF_DetailGrid5::ExibeModal() {
  // The destructor drops an unposted edit however the dialog ends, by an exception too, so the
  // dataset returns to browsing. Changes already in the cache are not touched.
  struct TLimpa {
    TDataSet* ds;
    ~TLimpa() {
      if (EmEdicao(ds)) ds->Cancel();
    }
  } limpa{MainTable};
  return ExecutaDialogo(*this);
}

// The dataset is set first because the steps after it use it. Controls locked by an earlier
// read-only display are released before the new record is started.
int TF_DetailGrid5::NovoRegistro(TDataSet* query) {
  MainTable = query;
  LeRestricoes();
  DesfazSomenteLeitura();
  Novo();
  return ExibeModal();
}

int TF_DetailGrid5::AlteraRegistro(TDataSet* query) {
  MainTable = query;
  LeRestricoes();
  showHabilitado_ = true;
  // Only requests the lock: showEvent applies it once the window is being shown, so controls that
  // derived screens have created by then are covered too.
  SaveObjectsNow = NO_Update;
  Altera();
  return ExibeModal();
}

// Shows the record without setting MainTable or starting an edit. The save and insert controls are
// disabled meanwhile and get their previous state back when the function ends, also by an
// exception.
int TF_DetailGrid5::ConsultaRegistro(TDataSet* query) {
  const QList<QPair<QObject*, bool>> salvos{
      {B_Grava, B_Grava->isEnabled()}, {B_Novo, B_Novo->isEnabled()}, {Grava1, Grava1->isEnabled()}, {Novo1, Novo1->isEnabled()}};
  B_Grava->setEnabled(false);
  B_Novo->setEnabled(false);
  Grava1->setEnabled(false);
  Novo1->setEnabled(false);
  struct TRestaura {
    const QList<QPair<QObject*, bool>>& salvos;
    TDataSet* query;
    ~TRestaura() {
      // Buttons and actions share only QObject as a base, but both have an "enabled" property, so
      // one call serves both.
      for (const auto& [controle, estado] : salvos) controle->setProperty("enabled", estado);
      if (EmEdicao(query)) query->Cancel();
    }
  } restaura{salvos, query};
  return ExecutaDialogo(*this);
}

// Without the question, resposta decides by itself. Returns false only when the deletion was
// declined; a failure is thrown on after the cache has been reverted.
bool TF_DetailGrid5::ExcluiRegistro(TDataSet* query, bool pergunta, int resposta) {
  if (pergunta) resposta = MensagemSistema(QMessageBox::Question, windowTitle(), IDS_0(), QMessageBox::Yes | QMessageBox::No);
  if (resposta != QMessageBox::Yes) return false;
  MainTable = query;
  try {
    TTransacao transacao(MainTable->Conexao());
    MainTable->Delete();
    MainTable->ApplyUpdates();
    OnCommit(1);
    transacao.Commit();
  } catch (...) {
    // Brings the removed row back into the cache, and with it discards every other unsaved change
    // of the dataset.
    Cancela();
    throw;
  }
  // Stays after the commit: accepting the changes earlier would leave Cancela nothing to restore
  // if the commit failed.
  MainTable->CommitUpdates();
  return true;
}

void TF_DetailGrid5::Novo() {
  if (MainTable) MainTable->Insert();
}

// With no current record this does nothing, whereas Edit would throw.
void TF_DetailGrid5::Altera() {
  if (MainTable && MainTable->TemRegistro()) MainTable->Edit();
}

// A failed save can be repeated. If an INSERT fails, Post has already put the row in the cache as
// Inserida; editing resumes on that row, and the next save tries the INSERT again with the
// corrected values.
void TF_DetailGrid5::Grava() {
  if (!MainTable) return;
  try {
    TTransacao transacao(MainTable->Conexao());
    MainTable->Post();
    MainTable->ApplyUpdates();
    OnCommit(0);
    transacao.Commit();
  } catch (...) {
    // Back to edit state with the operator's input, to correct and save again.
    Altera();
    throw;
  }
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::Cancela() {
  if (MainTable) MainTable->CancelUpdates();
}

// A shortcut does not move the focus, so the last field may not have run its exit handling.
// Removing the focus and giving it back forces that before the record is saved or checked.
void TF_DetailGrid5::ExecutaOnExit() {
  QWidget* foco = focusWidget();
  if (!foco) return;
  foco->clearFocus();
  foco->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::CliqueTitulo(QTableView* grade, int coluna) { OrdenaGradePorColuna(grade, coluna); }

void TF_DetailGrid5::OrdenaPorTitulos(QTableView* grade) {
  grade->horizontalHeader()->setSectionsClickable(true);
  ConectaProtegido(grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this, grade](int coluna) { CliqueTitulo(grade, coluna); });
}

void TF_DetailGrid5::FormShow() {
  if (!FirstTabField) {
    // The first field in tab order, as the control active at creation.
    for (QWidget* w = Corpo()->nextInFocusChain(); w && w != Corpo(); w = w->nextInFocusChain()) {
      if (Corpo()->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) {
        FirstTabField = w;
        break;
      }
    }
  }
  if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible()) FirstTabField->setFocus();
}

void TF_DetailGrid5::showEvent(QShowEvent* evento) {
  TF_Global_Form5::showEvent(evento);
  // The focus is set before the lock, because ExibeSomenteLeitura clears showHabilitado_. The lock
  // also resets its own request, so it is applied once per request.
  if (showHabilitado_) Protegido(this, [this] { FormShow(); });
  if (SaveObjectsNow) ExibeSomenteLeitura();
}

// An exception from Grava skips Novo, so the rejected input stays on screen to be corrected.
void TF_DetailGrid5::B_NovoClick() {
  ExecutaOnExit();
  Grava();
  Novo();
  if (showHabilitado_) FormShow();
}

void TF_DetailGrid5::B_GravaClick() {
  ExecutaOnExit();
  Grava();
  // Raised only after a successful save. While it is set, reject goes straight to the base class
  // instead of starting another change check.
  fechando_ = true;
  done(Accepted);
  fechando_ = false;
}

void TF_DetailGrid5::B_SairClick() { close(); }

// Tells whether the window may close. The dataset is asked about cached changes, and
// RegistroAlterado separately about the record, since UpdatesPending does not count input still in
// the buffer. Without update permission nothing is asked.
bool TF_DetailGrid5::VerificaAlteracoes() {
  if (!MainTable || NO_Update) return true;
  if (EmEdicao(MainTable)) ExecutaOnExit();
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return true;
  switch (MensagemSistema(QMessageBox::Question, windowTitle(), IDS_1(),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      // If saving throws, no answer is returned and closeEvent keeps the window open.
      Grava();
      return true;
    case QMessageBox::No:
      Cancela();
      return true;
    default:
      return false;
  }
}

void TF_DetailGrid5::closeEvent(QCloseEvent* evento) {
  // Starts as false, so that a check interrupted by an exception counts as a refusal to close.
  bool podeFechar = false;
  Protegido(this, [&] { podeFechar = VerificaAlteracoes(); });
  if (!podeFechar) {
    evento->ignore();
    return;
  }
  // QDialog's own close handling calls reject; the flag lets that call through, where it would
  // otherwise ask to close again.
  fechando_ = true;
  TF_Global_Form5::closeEvent(evento);
  fechando_ = false;
}

void TF_DetailGrid5::reject() {
  // Every way out goes through the change check of closeEvent.
  if (!fechando_) {
    close();
    return;
  }
  TF_Global_Form5::reject();
}

bool TF_DetailGrid5::TeclaEnter(QWidget* foco) {
  return TTecladoFormulario::TrataEnter(this, foco, TTecladoFormulario::TModo::Formulario);
}

#pragma once
// Record-editing screens: new / save / exit over a cached record set, a
// transaction per save, the user's restrictions from the database, a
// read-only display for users who may not change records, and a change
// check when the screen closes.
#include <QList>
#include <QPointer>
#include <functional>

#include "framework/TF_Global_Form5.h"

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class TDataSet;

struct TSavedObject {
  QPointer<QObject> Control;
  QString ClassName;
  // Enabled state (buttons, menu items) or the edit triggers (grids).
  int State = 0;
};

class TF_DetailGrid5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_DetailGrid5(QWidget* parent = nullptr);

  QToolButton* B_Novo;
  QToolButton* B_Grava;
  QToolButton* B_Sair;
  QMenu* PopupMenu1;
  QAction* Novo1;
  QAction* Grava1;
  QAction* Sair1;
  // For the grids of derived screens.
  QMenu* PopupMenu2;
  QAction* Adiciona1;
  QAction* Modifica1;
  QAction* Exclui1;

  TDataSet* MainTable = nullptr;
  QPointer<QWidget> FirstTabField;
  // Runs inside the save's transaction after the changes are applied:
  // 0 after a save, 1 after a delete.
  std::function<void(int)> OnCommit;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  bool SaveObjectsNow = false;
  static constexpr int MaxSavedObjects = 512;
  QList<TSavedObject> SavedObjects;
  int SavedObjectsCount() const { return int(SavedObjects.size()); }

  // Open the screen modally on a new record / the current record / for viewing.
  int NovoRegistro(TDataSet* query);
  int AlteraRegistro(TDataSet* query);
  int ConsultaRegistro(TDataSet* query);
  // Deletes the current record; `resposta` is used when not asking
  // (QMessageBox::Yes deletes). Returns whether it deleted.
  bool ExcluiRegistro(TDataSet* query, bool pergunta, int resposta);

  void Novo();
  void Altera();
  void Grava();
  void Cancela();
  void ExecutaOnExit();
  void CliqueTitulo(QTableView* grade, int coluna);
  void OrdenaPorTitulos(QTableView* grade);

  // The template texts, three languages each.
  static QString IDS_0();
  static QString IDS_1();

 protected:
  bool TeclaEnter(QWidget* foco) override;
  // The screen's show handler (prepares a fresh record); runs on show and
  // again after "&Novo". Overrides call the inherited one first.
  virtual void FormShow();
  virtual void B_NovoClick();
  virtual void B_GravaClick();
  virtual void B_SairClick();
  void AplicaIdioma(int idioma) override;

  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void reject() override;

 private:
  void LeRestricoes();
  void DesfazSomenteLeitura();
  void ExibeSomenteLeitura();
  // Closes the screen, then drops an insert or edit still pending.
  int ExibeModal();
  // Whether closing may go on (asks IDS_1 when there are changes).
  bool VerificaAlteracoes();

  bool showHabilitado_ = true;
  bool fechando_ = false;
  bool criado_ = false;
};

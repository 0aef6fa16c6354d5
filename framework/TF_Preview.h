#pragma once
// The report preview: the pages of a TRelatorioBandas in Qt's print preview,
// first at page width, with page buttons, the page-number field, a zoom list
// and printing to the default queue. Texts are Portuguese in every language.
//
// The caller creates the window, calls Execute and releases it afterwards.
#include <QDialog>
#include <memory>

#include "framework/ErroNaoTratado.h"

class QAction;
class QComboBox;
class QGraphicsView;
class QLabel;
class QMenu;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;
class TNumEdit;
class TRelatorioBandas;

class TCF_Preview : public TCapturaErros<QDialog> {
  Q_OBJECT
 public:
  explicit TCF_Preview(QWidget* parent = nullptr);
  ~TCF_Preview() override;

  std::unique_ptr<QPrinter> Impressora;  // the page device of the viewer
  QPrintPreviewWidget* ppViewer1;
  QWidget* Panel1;
  QLabel* L_Status;
  QWidget* ToolBar1;
  QToolButton* B_Sair;
  QToolButton* B_Imprime;
  QToolButton* SpeedButton3;  // first page
  QToolButton* SpeedButton4;  // previous page
  QToolButton* SpeedButton5;  // next page
  QToolButton* SpeedButton6;  // last page
  QLabel* Label2;
  TNumEdit* NumEdit1;
  QLabel* Label3;
  QComboBox* AdrockComboBox1;
  QMenu* PopupMenu1;
  QAction* Imprime1;
  QAction* IrParaPagina1;
  QAction* Zoom1;
  QAction* Sair1;
};

class TF_Preview : public TCF_Preview {
  Q_OBJECT
 public:
  explicit TF_Preview(QWidget* parent = nullptr);

  // Shows the report modally; returns when the window closes.
  void Execute(const TRelatorioBandas& relatorio);

  // The report has been generated for the current showing.
  bool Executed = false;

  void B_ImprimeClick();
  void AdrockComboBox1Change();
  void IrParaPagina();
  // The keys of the page-number field, acting on the viewer's scroll box.
  void NumEdit1KeyDown(int tecla, Qt::KeyboardModifiers modificadores);

  // The viewer's scroll box, and where the current page starts and ends on it.
  QGraphicsView* Rolagem() const;
  int TopoDaPagina() const;
  int FundoDaPagina() const;

 protected:
  void showEvent(QShowEvent* evento) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void NumEdit1Enter();
  void AtualizaPagina();
  void VaiParaPagina(int pagina);
  int PosicaoDaPagina(bool fundo) const;

  const TRelatorioBandas* relatorio_ = nullptr;
};

#pragma once
// The shared pick list: a caller hands over a select statement, the operator
// narrows its rows by a field, an operator and a value, sorts them by a
// column title and confirms one row; the caller gets one column back.
//
// The statement is kept as lines with two marker lines, "/* Clausula WHERE */"
// and "/* Clausula ORDER BY */", and a search or a sort rewrites only the
// lines at its marker, so one never undoes the other. Column names come from
// the query's own field list and are always double-quoted; the typed text is
// only ever a bound parameter. It is bound into a LIKE pattern, so a "%" or
// "_" the operator types is a wildcard, as operators are used to; any other
// character (a quote, a backslash) is itself. Date columns are searched in
// their "dd/mm/yyyy" form.
#include <QDialog>
#include <QStringList>
#include <QVariant>

#include "framework/ErroNaoTratado.h"

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class TDataSet;
class TModeloGrade;
class QToolButton;
class QWidget;

enum pgStyle { pgSingle, pgWordSearch };

namespace pesquisa {

inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
inline const QString ParametroValor = QStringLiteral("pesquisa_valor");

// The caller's own parameters, by name (without the colon): the caller's
// statement names them as :NAME and they are bound with it, never written
// into its text. ParametroValor is the dialog's own and cannot be one.
using TParametros = QList<QPair<QString, QVariant>>;

// Texts of the operator list, in the order of ComboBox2.
const QStringList& Operadores();

enum class TCaixa { Maiusculas, Minusculas, Identico };

// A name as an SQL identifier: in double quotes, inner ones doubled.
QString Identificador(const QString& nome);

// The caller's statement wrapped with the two markers (and the initial order).
QStringList Envolve(const QString& sql, const QString& orderField);

struct TCondicao {
  QString linha;   // "WHERE ..." with the value as the parameter ParametroValor
  QVariant valor;  // what to bind to it
};
// The condition for a field, an operator (index into Operadores()), a case
// mode and the typed text. A date field is matched by its display text with
// the LIKE operators and compared as a day with the others; a typed text
// that is no "dd/mm/yyyy" date is then refused with a message.
TCondicao MontaCondicao(const QString& campo, int operador, TCaixa caixa, const QString& texto,
                        bool campoData = false);

// Replaces whatever stands between the two markers by the condition line.
void AplicaCondicao(QStringList& linhas, const QString& linhaCondicao);

}  // namespace pesquisa

class TCF_PesquisaGlobal5 : public TCapturaErros<QDialog> {
  Q_OBJECT
 public:
  explicit TCF_PesquisaGlobal5(QWidget* parent = nullptr);

  QWidget* ToolBar2;
  QToolButton* B_OK;
  QToolButton* B_Cancela;
  QToolButton* B_Localiza;
  QToolButton* B_Tabela;
  QWidget* Panel1;
  QLineEdit* Word_Search;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QRadioButton* RadioMaiuscula;
  QRadioButton* RadioMinuscula;
  QRadioButton* RadioIdentico;
  QTableView* DBGrid1;
  // The rows of the grid: the statement kept as lines in Query->SQL(); both
  // are made anew by each Open on "Data_Base" (the dialog outlives any one
  // binding of the connection).
  TDataSet* Query = nullptr;
  TModeloGrade* DS_Query = nullptr;
  QAction* Localizar1;  // PopupMenu1: "&Localizar" (F3)
  QAction* Localizar2;  // PopupMenu2 of the search text: "Localizar" (Enter)
};

class TF_PesquisaGlobal5 : public TCF_PesquisaGlobal5 {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

  // Shows the rows of sql and returns column resultField (from 1) of the
  // confirmed row; a null QVariant when cancelled. Errors of the statement
  // are raised to the caller. The parameters stay bound through every
  // search and sort of this opening.
  QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                const QString& orderField = {}, const pesquisa::TParametros& parametros = {});

  void B_LocalizaClick();
  void B_OKClick();
  void B_CancelaClick();
  void DBGrid1TitleClick(int coluna);

 protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  void CriaQuery(const QStringList& sql, const pesquisa::TParametros& parametros);
  void AbreQuery();
  void FechaQuery();
  void EscondeRowId();
  void HabilitaLocalizar();
  pesquisa::TCaixa Caixa() const;

  pgStyle estilo_ = pgWordSearch;
  QVariant valorPesquisa_;
  bool temValor_ = false;
};

// The one instance, created at start-up and freed by LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

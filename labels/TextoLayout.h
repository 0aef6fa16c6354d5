#pragma once
// Label text from the layouts the ERP stores in TERVA_VEN.LAYOUT_EXP.
//
// Record layouts: each field of the layout becomes one column of a select
// list wrapped around the layout's own query; all columns of one record share
// the alias X + record order, and the lines of the label are the columns
// grouped by alias. Template layouts: a ZPL text per printer resolution whose
// <<COLUMN>> placeholders take the query's values.
//
// The layout query is stored data that runs as it stands; every value it
// takes is a bound parameter, and no value ever becomes SQL text.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QSqlRecord;
class TQuery;

// Basic rules: the weighing screen. Extended: the label job (trimmed fields,
// 'U' fields holding UTF-16 text as hexadecimal, memo columns).
enum class TRegras { Basicas, Estendidas };

// What a column of the layout query counts as when formatting a field.
enum class TClasseColuna { Numero, Data, Texto, Memo, Outra };
using TTiposColunas = QHash<QString, TClasseColuna>;
TTiposColunas TiposDasColunas(const QSqlRecord& registro);

// One row of the field query.
struct TCampoLayout {
  int ordemRegistro = 0;
  QString tipo;
  QString formato;
  QVariant tamanho;
  QString conteudo;
  int fixo = 0;
  int eliminaEspacoVazio = 0;
};

// Appends the column of one field to the select list `tempSql`.
void MontarColunaLayout(QString& tempSql, const TCampoLayout& campo, TRegras regras, const TTiposColunas& tipos);
// True when the select list has a column of a 'U' field (single-text output).
bool TemColunaUnicode(const QString& tempSql);
// The select list around the layout query (a bare row per label without fields).
QString EmbrulhaSqlLayout(const QString& tempSql, const QString& sqlLayout);

// Column names as the label lines read them: repeats numbered X1, X1_1, X1_2.
QStringList NomesNumerados(const QStringList& nomes);
// The group of a column: its name up to the first '_'.
QString GrupoDaColuna(const QString& nome);
// Trim as the label lines use it: blanks and control characters at both ends.
QString AparaLinha(const QString& texto);

// Writes the rows of the wrapped query as label lines.
void GravarLinhasEtiqueta(TQuery& query, const std::function<void(const QString&)>& escreveLinha);
// Single-text output: every value of every row, unseparated and untrimmed;
// columns named ...UNICODE give HexParaUnicode of their ANSI text.
QString GravarTextoUnico(TQuery& query);

// The :NAME parameters of a statement, in order of first appearance, as
// written (quoted text and :: casts are skipped).
QStringList ParametrosDoSql(const QString& sql);

// A stored layout query runs only as what it must be: one SELECT statement
// (no `;`, nothing before the SELECT but blanks, comments and parentheses,
// no dollar quoting or backslash escapes that could hide a second statement).
bool EhConsultaUnica(const QString& sql);
// Raises the operator's error (and logs) when the layout's query is not one.
void VerificaSqlLayout(const QString& sql, double idLayout);

// A value for each parameter a layout query names, matched ignoring case.
using TValoresParametros = QList<QPair<QString, QVariant>>;

// Binds every parameter of the statement from `valores`. A parameter with no
// value, or (when `exigirTodos`) a value whose name the statement lacks,
// raises the parameter error.
void VinculaParametros(TQuery& query, const TValoresParametros& valores, bool exigirTodos);

// The field query of a layout.
std::vector<TCampoLayout> CamposDoLayout(QSqlDatabase db, double idLayout, TRegras regras);

// Lines of a record layout for the given parameter values: the layout query,
// its column types, the fields, the wrapped query and its rows.
QStringList LinhasEtiquetaRegistros(QSqlDatabase db, double idLayout, const TValoresParametros& valores,
                                    bool exigirTodos);

// An Oracle date picture in PostgreSQL's terms (RRRR, RR).
QString FormatoDataPostgres(const QString& formato);

// ---- template layouts ----

// Field types the parameter list gives its parameters; the numbers are the
// codes the operator message shows.
enum TTipoDados { ftString = 1, ftInteger = 3, ftFloat = 6, ftDate = 9, ftDateTime = 11 };

struct TParametrosEtiqueta {
  QString nome;
  QVariant valor;
  TTipoDados tipoDados = ftString;
};

class TParametrosEtiquetaList {
 public:
  void Add(TParametrosEtiqueta* parametro) { itens_.emplace_back(parametro); }
  void Add(const QString& nome, const QVariant& valor, TTipoDados tipo) {
    Add(new TParametrosEtiqueta{nome, valor, tipo});
  }
  TParametrosEtiqueta* Get(int indice) const { return itens_.at(size_t(indice)).get(); }
  TParametrosEtiqueta* GetParam(const QString& nome) const;
  TParametrosEtiqueta* Items(int indice) const { return Get(indice); }
  TParametrosEtiqueta* Params(const QString& nome) const { return GetParam(nome); }
  int Count() const { return int(itens_.size()); }

  // Prints a template layout, one label per row of its query, on the
  // connection `database` (the label job's own). True when every row was
  // sent; raises the layout's message otherwise.
  bool ImprimirEtiquetaZPL(const QString& porta, const QString& sqlSubstituto, const QString& resolucao,
                           double idLayout, const QString& database = QStringLiteral("Data_Base")) const;

  // The labels' text without sending it (one text per row): for the preview
  // and the benchmark. Marks nothing as used.
  QStringList TextosEtiquetaZPL(const QString& sqlSubstituto, const QString& resolucao, double idLayout,
                                const QString& database = QStringLiteral("Data_Base")) const;

 private:
  QStringList Textos(const QString& sqlSubstituto, const QString& resolucao, double idLayout,
                     const QString& database) const;
  std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

// The template with the row's values in its placeholders.
QString PreencheModelo(const QString& modelo, const QStringList& colunas, const QList<QVariant>& valores);
// A value as the label shows it (dates dd/mm/yyyy, with the time when it has one).
QString ValorComoTexto(const QVariant& valor);

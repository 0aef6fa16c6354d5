#pragma once
// Rules of the production entry list and the weighing screen that need no
// widget: the situation texts of a production table, the colour of a row of
// orders, and the weighing screen's function keys.
#include <QColor>
#include <QString>
#include <QVariant>
#include <Qt>

// The production table's situation as the list shows it on lines not of
// type 'I'. `situacaoTabela` is the package's text, `situacaoHistorico` the
// first letter of the history (null when the table has none): a table that
// the package calls "Iniciada" without an active ('A') or extra ('E')
// history is only "Programada".
QString SituacaoTabelaPcp(const QString& situacaoTabela, const QVariant& situacaoHistorico);

// The situation of the orders of a type 'I' line: "Programada", "Ativa",
// "Desativada", or the package's text when the history is unknown.
QString SituacaoOp(const QString& situacaoTabela, const QVariant& situacaoHistorico);

// Font colour of a cell of the order grid. An invalid colour leaves the
// grid's default. The selected row is drawn white on dark blue by the view.
QColor CorFonteOrdem(const QString& situacao, const QString& situacaoTabelaPcp, int utilizaRendimento);

// The weighing screen's keyboard actions.
enum class TAcaoTecla {
  Nenhuma,
  FocaLote,         // Ctrl+F2
  FocaProduto,      // Ctrl+F3
  AbreFecha,        // F1
  Produto,          // F2
  Especie,          // F3
  Tipificacao,      // F4
  Confirma,         // F5
  Qualidade,        // F6
  Peso,             // F7
  Gancheira,        // F8
  Tara,             // F9
  EstornoEtiqueta,  // Alt+F10
  Ultima,           // F10
  Lote,             // F11
  Parar,            // Alt+F12
  Manual,           // F12
  CodigoDigitado,   // Ctrl+Shift+E
};

// The action of a key on the weighing screen; none at all while the order's
// row is closed (SITUACAO 'A').
TAcaoTecla AcaoTeclaDetalhe(int tecla, Qt::KeyboardModifiers modificadores, const QString& situacaoLinha);

// F2, F3, F4, F6, F9 and F11 switch the file-fed scale off before moving on.
bool AcaoDesligaBalanca(TAcaoTecla acao);

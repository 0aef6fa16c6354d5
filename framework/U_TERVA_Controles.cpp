/*
 * Finds unsaved changes by comparing a dataset's fields according to its state, and switches a
 * container's input widgets on or off by walking the widget tree. The first part only reads the
 * dataset. The second sorts each widget with two classifiers, so a plain line edit turns read-only
 * where other inputs are disabled.
 */
#include "framework/U_TERVA_Controles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"

bool RegistroAlterado(const TDataSet* dataSet) {
  if (!dataSet || !dataSet->TemRegistro()) return false;
  const TDataSet::TEstado estado = dataSet->Estado();
  for (const QString& campo : dataSet->Campos()) {
    // Large objects are judged by their flag alone; the text comparison below is skipped for them.
    if (dataSet->CampoGrande(campo)) {
      if (dataSet->Modificado(campo)) return true;
      continue;
    }
    const QVariant novo = dataSet->Valor(campo);
    if (estado == TDataSet::TEstado::Edicao) {
      const QVariant antigo = dataSet->ValorAntigo(campo);
      // Nullness is compared separately because a null and an empty string both convert to "": a
      // change from null to "" still counts.
      if (novo.isNull() != antigo.isNull() || novo.toString() != antigo.toString()) return true;
    } else if (estado == TDataSet::TEstado::Insercao && !novo.isNull()) {
      return true;
    }
  }
  return false;
}

namespace {

// Edit controls, buttons, radio and check boxes, date edits, combos, grids.
bool EhControleDeEntrada(QWidget* w) {
  return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
         qobject_cast<TNumEdit*>(w);
}

// A plain single-line edit: not a numeric one, not the editor inside a combo or spin box.
bool EhEditSimples(QWidget* w) {
  auto* edit = qobject_cast<QLineEdit*>(w);
  return edit && !qobject_cast<TNumEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
         !qobject_cast<QAbstractSpinBox*>(w->parentWidget());
}

}  // namespace

void HabilitaControles(QWidget* container, bool habilita) {
  if (!container) return;
  for (QWidget* filho : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A grid's or a combo's inner widgets belong to it.
    const bool composto = qobject_cast<QAbstractItemView*>(filho) || qobject_cast<QComboBox*>(filho) ||
                          qobject_cast<QAbstractSpinBox*>(filho) || qobject_cast<QTextEdit*>(filho) ||
                          qobject_cast<QPlainTextEdit*>(filho);
    if (!composto && !filho->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
      HabilitaControles(filho, habilita);
    // TNumEdit is also a QLineEdit, but the first test excludes it, so it is disabled rather than
    // made read-only. Panels and labels match neither test and stay as they are.
    if (EhEditSimples(filho)) static_cast<QLineEdit*>(filho)->setReadOnly(!habilita);
    else if (EhControleDeEntrada(filho)) filho->setEnabled(habilita);
  }
}

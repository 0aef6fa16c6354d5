#pragma once
// The two utility functions that look at a screen's record and controls
// rather than at the database.
class QWidget;
class TDataSet;

// Whether the current record holds changes that would be lost: a large
// object whose modified flag is set; in edit state a field whose new value
// differs, as text, from its old one; in insert state a field that is not
// null. False for no dataset, a closed one, or one without a current record.
bool RegistroAlterado(const TDataSet* dataSet);

// Switches a container's controls on or off for entry, descending into
// containers first. Single-line edits stay enabled and turn read-only;
// other entry controls, buttons, radio and check boxes, date edits, combos
// and grids are enabled or disabled; panels, labels and group boxes stay.
void HabilitaControles(QWidget* container, bool habilita);

#pragma once
#include "rules/MainData.h"
#include "rules/RecordRules.h"
#include "rules/MainScreen.h"
#include "store/RowChanges.h"

// What the window does around an undo or redo of the edit history.

// An undo or redo writes stored rows: a record being edited must not be left holding
// values of rows that change under it. A record open for editing with nothing changed
// is left (its edit cancelled); one with changes stops the step: false.
bool LeaveEditsForHistoryStep(MainData& data);

// "Guarde o cancele los cambios del registro en edición antes de deshacer o rehacer."
QString PendingEditText();

// After an undo or redo wrote rows back: the tables are read anew and come to rest on
// the last sample, and the last station, the step touched that still exist (on the
// records they were on otherwise); the lines, the pick lists and the results shown
// follow. The related samples and the markers follow the notice of the step's rows,
// which the caller holds until this has run (RowChangeNotices::Hold).
void ShowRowsAfterHistoryStep(MainData& data, RecordRules& rules, MainScreen& screen, const ChangedRows& rows);

// The samples bar's line after a step: "Deshecho: pegar 43 muestreos."
QString UndoneText(const QString& label);
QString RedoneText(const QString& label);

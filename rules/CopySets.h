#pragma once
#include "rules/SampleLinesModel.h"
#include "store/CopiedTable.h"
#include "store/SampleRecords.h"
#include "store/StationRecords.h"

#include <QLocale>

#include <QList>


// What the copy buttons put on the clipboard, read apart from the records shown: the
// tables keep their current record. Rows are row numbers of the table, as its grid
// shows them.

// The stations of those rows, or the current station when there are none, with the
// columns of a station record.
CopiedTable StationsToCopy(const StationRecords& stations, const QList<int>& rows);

// Que_Muestra for the samples of those rows, or for the current sample when there are
// none.
CopiedTable SamplesToCopy(const SampleRecords& samples, const QList<int>& rows);

// The lines of the current sample as the lines grid shows them (the quantity column
// only when it is shown), in the lines-grid clipboard format.
QString SampleLinesClipboardText(const SampleLinesModel& lines, bool withQuantity, const QLocale& locale = QLocale());
void CopySampleLinesToClipboard(const SampleLinesModel& lines, bool withQuantity);

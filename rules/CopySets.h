#pragma once
#include "rules/SampleLinesModel.h"
#include "store/DataSet.h"
#include "store/SampleRecords.h"
#include "store/StationRecords.h"

#include <QLocale>

#include <QList>

#include <memory>

// What the copy buttons put on the clipboard, opened as read-only sets of their own:
// the tables keep their record and their scroll rules do not run for every row walked.
// Rows are row numbers of the table, as its grid shows them.

// "Field=value" terms of the rows' keys (their identifiers) joined by " OR ", naming
// filterField.
QString FilterOfRows(const RecordCursor& set, const QList<int>& rows, const QString& filterField);

// The stations of those rows, or the current station when there are none, with the
// stations table's columns.
std::unique_ptr<DataSet> OpenStationsToCopy(const StationRecords& stations, const QList<int>& rows);

// Que_Muestra for the samples of those rows, or for the current sample when there are
// none.
std::unique_ptr<DataSet> OpenSamplesToCopy(const SampleRecords& samples, const QList<int>& rows);

// The lines of the current sample as the lines grid shows them (the quantity column
// only when it is shown), in the lines-grid clipboard format.
QString SampleLinesClipboardText(const SampleLinesModel& lines, bool withQuantity, const QLocale& locale = QLocale());
void CopySampleLinesToClipboard(const SampleLinesModel& lines, bool withQuantity);

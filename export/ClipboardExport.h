#pragma once
#include "store/CopiedTable.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

// Tab-separated texts put on the clipboard for pasting into a spreadsheet. A text
// value that the spreadsheet would take for a formula ("=1+1", "@SUM(...)") is pasted
// with a leading apostrophe, so it arrives as the text it is (SpreadsheetText.h).

// A field value in its plain text form: integers in decimal, numbers with up to 15
// significant digits and the locale's decimal separator (no thousands separators),
// dates in the locale's short date format with a four-digit year, empty for NULL.
QString FieldValueText(const QVariant& value, FieldType type, const QLocale& locale = QLocale());

// Record format: the names of every non-binary column separated by tabs, then one
// line per row with each value followed by a tab; every line ends with CR alone.
// Tabs, CR and LF inside a value become spaces.
QString RecordsClipboardText(const CopiedTable& table, const QLocale& locale = QLocale());
// The same text, put on the clipboard.
void CopyRecordsToClipboard(const CopiedTable& table);

// A column the lines grid shows: the field and its title.
struct ExportColumn {
    QString field;
    QString title;
};

// The title of the lines grid's name column, which the copy splits into two cells.
QString LinesGridNameTitle();

// Lines-grid format from the texts the grid shows: each title followed by a tab
// (the name column's followed by one more), then one line per row with each value
// followed by a tab, the name split after its first space into two cells; every line
// ends with CR LF.
QString LinesGridClipboardText(const QStringList& titles, const QList<QStringList>& rows);
// The same text, put on the clipboard; a clipboard failure is ignored.
void CopyLinesGridToClipboard(const QStringList& titles, const QList<QStringList>& rows);

// Results grid lines: every column whose width is not zero, its text followed by a
// tab, each line ending with CR LF.
QString ResultsGridClipboardText(const QList<QStringList>& rows, const QList<int>& columnWidths);
// Results format: characters 11 to 18 of the results panel's caption, the index value
// and its class as shown, CR LF, then the results grid lines.
QString ResultsClipboardText(const QString& panelCaption, const QString& indexValue, const QString& indexClass,
                             const QList<QStringList>& gridRows, const QList<int>& columnWidths);
void CopyResultsToClipboard(const QString& panelCaption, const QString& indexValue, const QString& indexClass,
                            const QList<QStringList>& gridRows, const QList<int>& columnWidths);

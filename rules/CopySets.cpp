/*
 * Gathers what the copy buttons put on the clipboard: station and sample rows are read by key from
 * their tables through ReadTableForCopy, and the sample lines become title and row texts shared by
 * the text and the clipboard paths.
 */
#include "rules/CopySets.h"

#include "export/ClipboardExport.h"
#include "store/StationFields.h"

#include <QStringList>

namespace {

// The keys of the rows, or the current record's when there are none.
QList<qint64> KeysOfRows(const RecordCursor& records, const QList<int>& rows, qint64 current)
{
    QList<qint64> keys;
    // Rows whose key is 0 are skipped, since only nonzero keys pass the if.
    for (int row : rows)
        if (const qint64 key = records.keyAtPosition(row))
            keys << key;
    // Only an empty row list falls back to the current record; rows that all lack keys give an
    // empty list, as does a current key of 0.
    if (rows.isEmpty() && current != 0)
        keys << current;
    return keys;
}

} // namespace

CopiedTable StationsToCopy(const StationRecords& stations, const QList<int>& rows)
{
    QStringList columns;
    for (const RecordField<Station>& f : StationRecordFields())
        columns << f.info.name;
    return ReadTableForCopy(stations.database(), QStringLiteral("Tbl_Estaciones"), QStringLiteral("ID"),
                            KeysOfRows(stations, rows, stations.record().id), columns);
}

CopiedTable SamplesToCopy(const SampleRecords& samples, const QList<int>& rows)
{
    // No column list is given here, unlike the stations.
    return ReadTableForCopy(samples.database(), QStringLiteral("Que_Muestra"), QStringLiteral("keyIDMuestra"),
                            KeysOfRows(samples, rows, samples.record().id));
}

namespace {

void LinesGridTexts(const SampleLinesModel& lines, bool withQuantity, const QLocale& locale, QStringList& titles,
                    QList<QStringList>& rows)
{
    titles << lines.headerData(SampleLinesModel::Name, Qt::Horizontal).toString();
    if (withQuantity)
        titles << lines.quantityTitle();
    for (int row = 0; row < lines.count(); ++row) {
        QStringList cells{lines.taxonName(row)};
        if (withQuantity) {
            const std::optional<double> quantity = lines.line(row).quantity;
            // A line without quantity gets an empty cell, keeping the row as long as the titles.
            cells << (quantity ? FieldValueText(*quantity, FieldType::Double, locale) : QString());
        }
        rows << cells;
    }
}

} // namespace

QString SampleLinesClipboardText(const SampleLinesModel& lines, bool withQuantity, const QLocale& locale)
{
    QStringList titles;
    QList<QStringList> rows;
    LinesGridTexts(lines, withQuantity, locale, titles, rows);
    return LinesGridClipboardText(titles, rows);
}

void CopySampleLinesToClipboard(const SampleLinesModel& lines, bool withQuantity)
{
    QStringList titles;
    QList<QStringList> rows;
    // The clipboard copy formats the quantity with the default QLocale.
    LinesGridTexts(lines, withQuantity, QLocale(), titles, rows);
    CopyLinesGridToClipboard(titles, rows);
}

/*
 * Builds the tab-separated texts that the records, lines and results views put on the clipboard,
 * and puts them there. Values first take their display form from FieldValueText. oneCell then
 * keeps a tab or line break from splitting a cell, and GuardedCellText keeps a spreadsheet from
 * running text cells as formulas. Each format has a text-building function that can be called
 * alone and a Copy function that only hands that text to the clipboard.
 */
#include "export/ClipboardExport.h"

#include "export/SpreadsheetText.h"
#include "store/DateText.h"

#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>

namespace {

const QString Tab = QStringLiteral("\t");
const QString Cr = QStringLiteral("\r");
const QString CrLf = QStringLiteral("\r\n");

// A value kept in one cell: the characters that would start a new cell or line
// become spaces.
QString oneCell(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

// A text field's value as a pasted cell: kept in one cell and, when a spreadsheet
// would take it for a formula, marked as text. Numbers and dates are written by this
// program and are left as they are.
QString pastedCell(const QString& value, FieldType type)
{
    // Number, boolean and date fields skip the guard; every other type, text included, is guarded.
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Double:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::DateTime:
        return oneCell(value);
    default:
        return GuardedCellText(oneCell(value));
    }
}

void putOnClipboard(const QString& text)
{
    // A null clipboard is skipped, and setText returns nothing to check, so a failure goes
    // unreported.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

QString FieldValueText(const QVariant& value, FieldType type, const QLocale& locale)
{
    // NULL and invalid values both give an empty cell.
    if (value.isNull() || !value.isValid())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        return QString::number(value.toLongLong());
    case FieldType::Double: {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Up to 15 significant digits with no grouping: in a Spanish locale 0.1 gives "0,1" and
        // 1234567.5 gives "1234567,5".
        return plain.toString(value.toDouble(), 'g', 15);
    }
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        // A value that is not a valid date is shown as its own text instead of being dropped.
        if (value.canConvert<QDate>() && value.toDate().isValid())
            return DisplayDateText(value.toDate(), locale);
        return value.toString();
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return value.toString();
        QString text = DisplayDateText(dt.date(), locale);
        // Midnight counts as no time, so a DateTime at 00:00:00 shows only its date.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    case FieldType::Blob:
        return {};
    default:
        return value.toString();
    }
}

QString RecordsClipboardText(const CopiedTable& table, const QLocale& locale)
{
    QStringList names;
    for (const FieldInfo& f : table.columns)
        names.append(f.name);
    // Lines end with CR alone here, unlike the grid formats, which end with CR LF.
    QString text = names.join(Tab) + Cr;
    for (const QVariantList& row : table.rows) {
        for (int c = 0; c < table.columns.size(); ++c) {
            const FieldType type = table.columns[c].type;
            // Each value, the last included, is followed by a tab.
            text += pastedCell(FieldValueText(row.value(c), type, locale), type) + Tab;
        }
        text += Cr;
    }
    return text;
}

void CopyRecordsToClipboard(const CopiedTable& table)
{
    // This copy always uses the default locale.
    putOnClipboard(RecordsClipboardText(table));
}

QString LinesGridNameTitle()
{
    return QStringLiteral("NOMBRE TAXÓN");
}

QString LinesGridClipboardText(const QStringList& titles, const QList<QStringList>& rows)
{
    // -1 when no title matches, and then no column is split.
    const qsizetype nameColumn = titles.indexOf(LinesGridNameTitle());
    QString text;
    for (qsizetype c = 0; c < titles.size(); ++c) {
        text += titles[c] + Tab;
        if (c == nameColumn)
            text += Tab;
    }
    text += CrLf;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < titles.size(); ++c) {
            const QString value = oneCell(row.value(c));
            if (c == nameColumn) {
                // The space stays with the first half, so "Baetis rhodani" gives "Baetis " and
                // "rhodani"; a name with no space gives the whole name and an empty cell.
                const qsizetype space = value.indexOf(QLatin1Char(' '));
                // Each half is a cell of its own, so each is guarded on its own.
                if (space < 0)
                    text += GuardedCellText(value) + Tab + Tab;
                else
                    text += GuardedCellText(value.left(space + 1)) + Tab + GuardedCellText(value.mid(space + 1)) + Tab;
            } else {
                text += GuardedCellText(value) + Tab;
            }
        }
        text += CrLf;
    }
    return text;
}

void CopyLinesGridToClipboard(const QStringList& titles, const QList<QStringList>& rows)
{
    putOnClipboard(LinesGridClipboardText(titles, rows));
}

QString ResultsGridClipboardText(const QList<QStringList>& rows, const QList<int>& columnWidths)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            // A column missing from the widths list counts as shown, since its default width here
            // is 1.
            if (columnWidths.value(c, 1) != 0)
                text += row[c] + Tab;
        }
        text += CrLf;
    }
    return text;
}

QString ResultsClipboardText(const QString& panelCaption, const QString& indexValue, const QString& indexClass,
                             const QList<QStringList>& gridRows, const QList<int>& columnWidths)
{
    // mid returns only the part of those eight characters that exists, so a caption of ten
    // characters or fewer gives an empty first cell.
    return panelCaption.mid(10, 8) + Tab + indexValue + Tab + indexClass + CrLf
        + ResultsGridClipboardText(gridRows, columnWidths);
}

void CopyResultsToClipboard(const QString& panelCaption, const QString& indexValue, const QString& indexClass,
                            const QList<QStringList>& gridRows, const QList<int>& columnWidths)
{
    putOnClipboard(ResultsClipboardText(panelCaption, indexValue, indexClass, gridRows, columnWidths));
}

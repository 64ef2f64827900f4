/*
 * Classifies pasted text by its shape as tab-separated, semicolon- or comma-separated, or a long
 * table, and builds the refusal text for the foreign layouts. The text is split into non-blank
 * lines and, for each candidate separator, into quote-aware cells; separatedBy votes on a
 * consistent separator count, isLongTable on what the rows hold, and DetectForeignLayout chains
 * the two.
 */
#include "import/TextLayout.h"

#include "import/ClipboardImport.h"
#include "import/ImportTexts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

QStringList nonEmptyLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\n|\\r"));
    QStringList lines;
    for (const QString& line : text.split(breaks)) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

// Cells of a line cut at a separator, a separator between double quotes staying part
// of its cell.
QStringList cellsOf(const QString& line, QChar separator)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (QChar c : line) {
        // Quotes only toggle the state and stay in the cell: with ';', the line "a;b";c gives the
        // cells "a;b" (quotes included) and c.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == separator && !quoted) {
            cells.append(cell.trimmed());
            cell.clear();
            continue;
        }
        cell.append(c);
    }
    cells.append(cell.trimmed());
    return cells;
}

// Whether most lines have the same, non-zero number of separators.
bool separatedBy(const QStringList& lines, QChar separator)
{
    QHash<qsizetype, int> linesWithCount;
    for (const QString& line : lines)
        ++linesWithCount[cellsOf(line, separator).size() - 1];
    int best = 0;
    for (auto it = linesWithCount.cbegin(); it != linesWithCount.cend(); ++it) {
        if (it.key() > 0)
            best = std::max(best, it.value());
    }
    // The most common non-zero count must cover four lines in five: with 10 lines, 8 sharing 2
    // separators give 40 >= 40 and pass, while 7 give 35 and fail.
    return best > 0 && best * 5 >= lines.size() * 4;
}

bool isNumber(const QString& cell)
{
    // Accepts an optional sign, digits and one decimal part after a point or a comma; "1.000,5" or
    // "1e3" count as texts.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
    return number.match(cell).hasMatch();
}

bool isLongTable(const QStringList& lines, QChar separator)
{
    int wide = 0;      // lines of three cells or more after the first
    int longRows = 0;  // of those, lines with two texts or more and a number
    QSet<QString> firstValues;
    // Starting at 1 skips the header line; empty cells are dropped before counting, so a line
    // padded with separators is judged by its filled cells only.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList cells = cellsOf(lines[i], separator);
        cells.removeAll(QString());
        if (cells.size() < 3)
            continue;
        ++wide;
        firstValues.insert(cells.first().toCaseFolded());
        int texts = 0;
        int numbers = 0;
        for (const QString& cell : cells)
            ++(isNumber(cell) ? numbers : texts);
        if (texts >= 2 && numbers >= 1)
            ++longRows;
    }
    // With 8 wide lines, first-column values from 2 sites give 2*4 = 8 <= 24 and pass, while 8
    // distinct taxon names give 32 > 24 and fail.
    return wide >= 3 && longRows * 5 >= wide * 4 && firstValues.size() * 4 <= wide * 3;
}

} // namespace

ForeignLayout DetectForeignLayout(const QString& text)
{
    const QStringList lines = nonEmptyLines(text);
    // The program's own copy of a lines grid splits each name into order and family.
    if (lines.isEmpty() || JoinLinesGridCopy(text))
        return ForeignLayout::None;
    if (!text.contains(QLatin1Char('\t'))) {
        // The semicolon is tried first, so a file whose numbers carry decimal commas is classified
        // by its semicolons.
        for (QChar separator : {QLatin1Char(';'), QLatin1Char(',')}) {
            if (!separatedBy(lines, separator))
                continue;
            if (isLongTable(lines, separator))
                return ForeignLayout::LongTable;
            return separator == QLatin1Char(';') ? ForeignLayout::SemicolonSeparated : ForeignLayout::CommaSeparated;
        }
        return ForeignLayout::None;
    }
    return isLongTable(lines, QLatin1Char('\t')) ? ForeignLayout::LongTable : ForeignLayout::None;
}

QString ForeignLayoutRefusal(ForeignLayout layout)
{
    switch (layout) {
    case ForeignLayout::None:
        return {};
    case ForeignLayout::CommaSeparated:
        return ImportTexts::separatedByCommas() + QLatin1Char(' ') + ImportTexts::expectedLayout();
    case ForeignLayout::SemicolonSeparated:
        return ImportTexts::separatedBySemicolons() + QLatin1Char(' ') + ImportTexts::expectedLayout();
    case ForeignLayout::LongTable:
        return ImportTexts::longTable() + QLatin1Char(' ') + ImportTexts::expectedLayout();
    }
    return {};
}

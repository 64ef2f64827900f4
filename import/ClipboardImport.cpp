#include "import/ClipboardImport.h"

#include "import/ImportLimits.h"
#include "import/ImportTexts.h"
#include "import/LineEnds.h"
#include "store/Database.h"
#include "store/DecimalText.h"
#include "store/TaxonStore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QChar CarriageReturn = QLatin1Char('\r');
constexpr QChar Tab = QLatin1Char('\t');

bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.left(end);
}

const QStringList& catchAllEntries()
{
    static const QStringList entries = {QStringLiteral("Otros [9999]"), QStringLiteral("Hepática [331]"),
                                        QStringLiteral("Musgo [370]")};
    return entries;
}

QString namePartOf(const QString& item)
{
    const qsizetype at = item.lastIndexOf(QStringLiteral(" ["));
    return at < 0 ? item : item.left(at);
}

} // namespace

NameConversions NameConversions::load(const Database& db)
{
    NameConversions conversions;
    for (const TaxonNameConversion& c : TaxonStore(db).nameConversions())
        conversions.add(c.name, c.replacement);
    return conversions;
}

void NameConversions::add(const QString& name, const QString& replacement)
{
    const QString key = name.toCaseFolded();
    if (!table.contains(key))
        table.insert(key, replacement);
}

QString NameConversions::find(const QString& name) const
{
    const auto it = table.constFind(name.toCaseFolded());
    return it == table.constEnd() ? QString() : *it;
}

QString TrimCell(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString ShortenSpaceRuns(const QString& text)
{
    QString out = text;
    for (int pass = 0; pass < 5; ++pass)
        out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out;
}

QString ConvertTaxonName(const QString& name, const NameConversions& conversions)
{
    if (name.isEmpty())
        return {};
    const QString whole = conversions.find(name);
    if (!whole.isNull())
        return whole;
    // Empty words (left by a run of spaces too long to shorten) are dropped rather
    // than ending the name there, so no word the user wrote is lost.
    QStringList words;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString replacement = conversions.find(word);
        words.append(replacement.isNull() ? word : replacement);
    }
    return words.join(QLatin1Char(' '));
}

std::optional<ImportGrid> ParseClipboardText(const QString& text, bool firstRowHasTitles,
                                             const QList<LinesGridColumn>& visibleColumns,
                                             const NameConversions& conversions)
{
    qsizetype i = 0;
    if (firstRowHasTitles) {
        const qsizetype cr = text.indexOf(CarriageReturn);
        if (cr >= 0)
            i = cr + 1;
        // The title line's own line feed (a blank that the first cell's trim would drop).
        if (i > 0 && i < text.size() && text.at(i) == QLatin1Char('\n'))
            ++i;
    }
    // A line feed alone ends a line too when the text's lines end with carriage
    // returns: one stray line feed must not glue two taxa into one cell.
    const bool crLines = text.contains(CarriageReturn);

    // Lines as read, each holding only its own cells from the name column on; the
    // grid is laid out once every line is known, so no row is padded to the widest.
    QList<QStringList> lines;
    QStringList pasted;       // by line: its first cell before conversion
    QList<bool> used;         // by cell index: some line has text there
    QList<bool> endedByTab;   // by cell index: the column first appeared for a cell ended by a tab
    QStringList line;
    QString cellText;
    // A cell that opens with a quote and has not closed it yet: a spreadsheet quotes
    // a cell holding a line break, so a line feed there belongs to the cell.
    bool cellStarted = false;
    bool cellQuoted = false;
    qsizetype quotes = 0;
    auto endCell = [&] {
        cellStarted = cellQuoted = false;
        quotes = 0;
        QString value = TrimCell(cellText);
        if (line.isEmpty()) {
            pasted.append(value);
            value = TrimCell(ConvertTaxonName(value, conversions));
        }
        line.append(value);
        cellText.clear();
    };
    // Only a line ended by its line break counts: text after the last one is not read.
    auto endLine = [&] {
        endCell();
        for (qsizetype index = 0; index < line.size(); ++index) {
            if (index >= used.size()) {
                used.append(false);
                endedByTab.append(index + 1 < line.size());
            }
            if (!line[index].isEmpty())
                used[index] = true;
        }
        lines.append(line);
        line.clear();
    };

    const qsizetype n = text.size();
    for (; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == CarriageReturn) {
            endLine();
            ++i; // the line feed of the pair, read or not
        } else if (ch == QLatin1Char('\n') && crLines && !(cellQuoted && quotes % 2 == 1)) {
            endLine();
        } else if (ch == Tab) {
            endCell();
        } else {
            if (!cellStarted && !isBlankOrControl(ch)) {
                cellStarted = true;
                cellQuoted = ch == QLatin1Char('"');
            }
            if (ch == QLatin1Char('"'))
                ++quotes;
            cellText.append(ch);
        }
    }
    if (lines.isEmpty())
        return std::nullopt;

    // The value cells of a line, in the order read, are kept only where some line has
    // text: a column with no header, no name and no quantity (a trailing tab, a line
    // of tabs) neither makes the layout multi-sample nor becomes an empty sample.
    const int visible = int(visibleColumns.size());
    QList<int> kept;                         // cell indexes of the value columns kept
    QList<int> columnOf(used.size(), -1);     // by cell index: its grid column, or -1
    for (int c = 1; c < used.size(); ++c) {
        if (used[c]) {
            columnOf[c] = ImportGrid::FirstValueColumn + int(kept.size());
            kept.append(c);
        }
    }
    const int visibleValues = std::max(visible - 1, 0);
    const int valueColumns = std::max(int(kept.size()), visibleValues);

    ImportGrid grid(ImportGrid::NameColumn + std::max(visible, 1));
    grid.setColumnWidth(ImportGrid::StatusColumn, 80);
    grid.setColumnWidth(ImportGrid::FoundNameColumn, 200);
    for (int v = 0; v < visible; ++v) {
        grid.setCell(0, ImportGrid::NameColumn + v, visibleColumns[v].title);
        grid.setColumnWidth(ImportGrid::NameColumn + v, visibleColumns[v].width + 20);
    }
    for (int k = visibleValues; k < valueColumns; ++k) {
        const int before = grid.columnCount() - 1;
        grid.addColumn(grid.title(before),
                       endedByTab[kept[k]] ? ImportGrid::DefaultColumnWidth : grid.columnWidth(before));
        grid.multiSample = true;
    }
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringList& cells = lines[l];
        const int row = grid.addRow();
        grid.setCell(row, ImportGrid::NameColumn, cells.first());
        grid.setPastedText(row, pasted.value(l));
        for (int c = 1; c < cells.size(); ++c) {
            if (columnOf[c] >= 0)
                grid.setCell(row, columnOf[c], cells[c]);
        }
    }

    grid.setCell(0, ImportGrid::StatusColumn, ImportTexts::titleStatus());
    grid.setCell(0, ImportGrid::FoundNameColumn, ImportTexts::titleFoundName());
    if (grid.multiSample) {
        grid.setCell(1, ImportGrid::StatusColumn, ImportTexts::headerCode());
        grid.setCell(2, ImportGrid::StatusColumn, ImportTexts::headerVegetation());
        grid.setCell(3, ImportGrid::StatusColumn, ImportTexts::headerDate());
    }
    // The campaign row comes right after the header rows: the fourth line of the
    // multi-sample layout, the first of the single-sample one.
    const qsizetype campaignLine = grid.multiSample ? 3 : 0;
    if (campaignLine < lines.size() && IsCampaignLabel(pasted.value(campaignLine))) {
        grid.hasCampaignRow = true;
        const int row = grid.campaignRow();
        grid.setCell(row, ImportGrid::NameColumn, pasted.value(campaignLine));
        grid.setCell(row, ImportGrid::StatusColumn, ImportTexts::headerCampaign());
    }
    return grid;
}

bool IsCampaignLabel(const QString& cell)
{
    QString label = TrimCell(cell);
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    label = label.trimmed();
    return QString::compare(label, QStringLiteral("Campaña"), Qt::CaseInsensitive) == 0
        || QString::compare(label, QStringLiteral("Campana"), Qt::CaseInsensitive) == 0;
}

QString LayoutText(const ImportGrid& grid)
{
    QString text = grid.multiSample ? ImportTexts::multiSampleLayout() : ImportTexts::singleSampleLayout();
    if (grid.hasCampaignRow)
        text += QLatin1Char(' ') + (grid.multiSample ? ImportTexts::campaignRowOfSamples(grid.campaignRow())
                                                     : ImportTexts::campaignRowOfCurrentSample(grid.campaignRow()));
    return text;
}

TaxonLookupResult LookupTaxonByName(const Database& db, const QString& name)
{
    TaxonLookupResult result;
    result.name = name;
    if (name.size() > ImportLimits::MaxNameLength)
        return result;
    const QList<Taxon> found = TaxonStore(db).withFullNameContaining(name);
    int rows = 0;
    int firstId = 0;
    QString firstName;
    int exactRows = 0;
    int exactId = 0;
    QString exactName;
    for (const Taxon& taxon : found) {
        const int id = taxon.id;
        const QString& nomTot = taxon.fullName;
        if (++rows == 1) {
            firstId = id;
            firstName = nomTot;
        }
        if (QString::compare(nomTot, name, Qt::CaseInsensitive) == 0
            || QString::compare(taxon.name, name, Qt::CaseInsensitive) == 0) {
            if (++exactRows == 1) {
                exactId = id;
                exactName = nomTot;
            }
        }
    }
    if (rows == 1) {
        result.count = TaxonMatchCount::One;
        result.id = firstId;
        result.name = firstName;
    } else if (rows > 1 && exactRows == 1) {
        result.count = TaxonMatchCount::One;
        result.id = exactId;
        result.name = exactName;
    } else {
        result.count = rows > 1 ? TaxonMatchCount::Several : TaxonMatchCount::None;
    }
    return result;
}

int CheckImportNames(ImportGrid& grid, const Database& db)
{
    int errors = 0;
    QHash<QString, TaxonLookupResult> seen; // a name repeated down the text is looked up once
    for (int row = grid.firstDataRow(); row < grid.rowCount(); ++row) {
        const QString name = grid.cell(row, ImportGrid::NameColumn);
        auto it = seen.constFind(name);
        if (it == seen.constEnd())
            it = seen.insert(name, LookupTaxonByName(db, name));
        const TaxonLookupResult& found = *it;
        switch (found.count) {
        case TaxonMatchCount::One:
            grid.setCell(row, ImportGrid::StatusColumn, ImportTexts::statusOk(found.id));
            grid.setCell(row, ImportGrid::FoundNameColumn, found.name);
            break;
        case TaxonMatchCount::None:
            grid.setCell(row, ImportGrid::StatusColumn, ImportTexts::statusNotFound());
            grid.setCell(row, ImportGrid::FoundNameColumn, QString());
            ++errors;
            break;
        case TaxonMatchCount::Several:
            grid.setCell(row, ImportGrid::StatusColumn, ImportTexts::statusSeveral());
            grid.setCell(row, ImportGrid::FoundNameColumn, QString());
            ++errors;
            break;
        }
    }
    return errors;
}

QStringList ReadReferenceNameList(const Database& db)
{
    QStringList list;
    for (const Taxon& taxon : TaxonStore(db).byFullName())
        list.append(taxon.fullName + QStringLiteral(" [") + QString::number(taxon.id) + QLatin1Char(']'));
    return list;
}

bool IsCatchAllEntry(const QString& item, Qt::CaseSensitivity cs)
{
    for (const QString& entry : catchAllEntries()) {
        if (QString::compare(item, entry, cs) == 0)
            return true;
    }
    return false;
}

QString ItemNameWithSpace(const QString& item)
{
    const qsizetype at = item.lastIndexOf(QStringLiteral(" ["));
    return at < 0 ? item : item.left(at + 1);
}

QStringList FilterNameList(const QString& typedName, const QStringList& fullList)
{
    auto search = [&fullList](const QString& upperName) {
        QStringList found;
        for (const QString& item : fullList) {
            if (item.toUpper().contains(upperName))
                found.append(item);
        }
        return found;
    };
    const QString name = typedName.toUpper();
    QStringList result = search(name);
    if (result.isEmpty()) {
        const qsizetype space = name.indexOf(QLatin1Char(' '));
        if (space >= 0)
            result = search(name.left(space));
    }
    for (const QString& item : fullList) {
        if (IsCatchAllEntry(item, Qt::CaseInsensitive) && !result.contains(item, Qt::CaseInsensitive))
            result.append(item);
    }
    return result;
}

void RecheckImportRow(ImportGrid& grid, int row, const QStringList& fullList)
{
    const QString name = withoutTrailingBlanks(grid.cell(row, ImportGrid::NameColumn).toUpper());
    QStringList candidates;
    for (const QString& item : fullList) {
        if (item.toUpper().startsWith(name))
            candidates.append(item);
    }
    QString chosen;
    if (candidates.size() == 1) {
        chosen = candidates.first();
    } else {
        for (const QString& item : candidates) {
            if (namePartOf(item).toUpper() == name) {
                chosen = item;
                break;
            }
        }
    }
    if (!chosen.isEmpty()) {
        const qsizetype bracket = chosen.lastIndexOf(QStringLiteral(" ["));
        grid.setCell(row, ImportGrid::StatusColumn, QStringLiteral("OK ") + chosen.mid(bracket + 1));
        grid.setCell(row, ImportGrid::FoundNameColumn, ItemNameWithSpace(chosen));
    } else {
        grid.setCell(row, ImportGrid::StatusColumn,
                     candidates.isEmpty() ? ImportTexts::statusNotFound() : ImportTexts::statusSeveral());
    }
}

void PickNameListEntry(ImportGrid& grid, int row, const QString& item, const QStringList& fullList)
{
    if (IsCatchAllEntry(item, Qt::CaseSensitive) && grid.originalName(row).isEmpty())
        grid.setOriginalName(row, grid.cell(row, ImportGrid::NameColumn));
    grid.setCell(row, ImportGrid::NameColumn, ItemNameWithSpace(item));
    RecheckImportRow(grid, row, fullList);
}

int CountImportErrors(const ImportGrid& grid)
{
    int errors = 0;
    for (int row = grid.firstDataRow(); row < grid.rowCount(); ++row) {
        if (!grid.cell(row, ImportGrid::StatusColumn).startsWith(QStringLiteral("OK")))
            ++errors;
    }
    return errors;
}

int TaxonIdFromStatus(const QString& status)
{
    const qsizetype bracket = status.indexOf(QLatin1Char('['));
    if (bracket < 0)
        return 0;
    const QString after = status.mid(bracket + 1, 30);
    qsizetype digits = 0;
    while (digits < after.size() && after.at(digits) >= QLatin1Char('0') && after.at(digits) <= QLatin1Char('9'))
        ++digits;
    return digits == 0 ? 0 : after.left(digits).toInt();
}

double ReadImportQuantity(const QString& text, const QLocale& locale)
{
    const std::optional<double> value = ReadLocaleNumber(text, locale);
    return value && std::abs(*value) <= ImportLimits::MaxQuantity ? *value : 0.0;
}

std::optional<QString> JoinLinesGridCopy(const QString& text)
{
    const qsizetype firstCr = text.indexOf(CarriageReturn);
    if (firstCr < 0)
        return std::nullopt;
    const QStringList header = text.left(firstCr).split(Tab);
    if (header.size() < 3 || header[0] != ImportTexts::linesGridNameTitle() || !header[1].isEmpty()
        || !header.last().isEmpty())
        return std::nullopt;

    QString joined;
    joined.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype cr = firstCr; cr >= 0; cr = text.indexOf(CarriageReturn, start)) {
        QString line = text.mid(start, cr - start);
        const bool lineFeed = line.startsWith(QLatin1Char('\n'));
        if (lineFeed)
            line.remove(0, 1);
        QStringList cells = line.split(Tab);
        // Name in two cells, then the values, each followed by a tab.
        if (cells.size() >= 3 && cells.last().isEmpty()) {
            cells.removeLast();
            cells[0] += cells[1];
            cells.removeAt(1);
            line = cells.join(Tab);
        }
        if (lineFeed)
            joined += QLatin1Char('\n');
        joined += line + CarriageReturn;
        start = cr + 1;
    }
    joined += text.mid(start);
    return joined;
}

ImportSession::ImportSession(const Database& db, const QString& clipboardText, QList<LinesGridColumn> visibleColumns,
                             const QLocale& locale, const ImportBounds& bounds)
    : db(db), columns(std::move(visibleColumns)), locale(locale)
{
    // A text too large is not even copied: the refusal is all the analysis gives.
    if (clipboardText.size() > bounds.maxTextBytes) {
        refused = ImportTexts::textTooLarge(bounds.maxTextBytes);
        return;
    }
    // Spreadsheets on Linux end their lines with a line feed alone, and a copy may
    // lack the last line's break: every line is read whatever ends it (and counted
    // so against the limits).
    text = WithClipboardLineEnds(clipboardText);
    refused = ImportSizeRefusal(text, bounds);
    if (!refused.isEmpty()) {
        text.clear();
        return;
    }
    // Blanks and line breaks alone hold no line to read.
    if (std::all_of(text.cbegin(), text.cend(), isBlankOrControl))
        text.clear();
    text = ShortenSpaceRuns(text);
    if (std::optional<QString> lines = JoinLinesGridCopy(text)) {
        text = *lines;
        linesGridCopy = true;
    }
}

const NameConversions& ImportSession::conversions()
{
    if (!conversionTable)
        conversionTable = NameConversions::load(db);
    return *conversionTable;
}

const QStringList& ImportSession::referenceList()
{
    if (!reference)
        reference = ReadReferenceNameList(db);
    return *reference;
}

ImportPreview ImportSession::preview(const ImportGrid& grid, DuplicatePolicy duplicates) const
{
    ImportPreview p;
    p.details = BuildImportPlan(grid, db, locale, target);
    p.details.duplicates = duplicates;
    p.problems = p.details.problems;
    p.plan = DescribeImportPlan(p.details);
    return p;
}

QString WhyNoTable(const QString& text)
{
    for (QChar c : text) {
        if (!isBlankOrControl(c) && !c.isSpace())
            return ImportTexts::noLineEnded();
    }
    return ImportTexts::holdsNoData();
}

std::optional<ImportGrid> ImportSession::analyse(bool firstRowHasTitles)
{
    errors = 0;
    valueProblems.clear();
    if (!refused.isEmpty())
        return std::nullopt;
    std::optional<ImportGrid> grid = ParseClipboardText(text, firstRowHasTitles || linesGridCopy, columns, conversions());
    if (grid) {
        errors = CheckImportNames(*grid, db);
        valueProblems = CheckImportValues(*grid, locale);
    }
    return grid;
}

#pragma once
#include "import/ImportGrid.h"
#include "import/ImportLimits.h"
#include "import/ImportPlan.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The name conversion table (Tbl_ConvNombres) read once: names as users write them
// and the reference name to use instead. Names compare without regard to letter
// case, as the database compares them; when a name appears twice the first row wins.
class NameConversions {
public:
    static NameConversions load(const Database& db);
    void add(const QString& name, const QString& replacement);
    // The replacement of a name, or a null string when the table has none.
    QString find(const QString& name) const;
    int size() const { return int(table.size()); }

private:
    QHash<QString, QString> table; // case-folded name -> replacement
};

// Trims blanks and control characters (anything up to the space) from both ends,
// and nothing else: a non-breaking space stays part of the text.
QString TrimCell(const QString& text);

// Five passes that each replace every pair of spaces by one, so that runs of up to
// 32 spaces become one space.
QString ShortenSpaceRuns(const QString& text);

// A name as the user wrote it, converted: the whole name when the table has it,
// otherwise word by word (words split at spaces, each replaced when the table has
// it, joined again by single spaces).
QString ConvertTaxonName(const QString& name, const NameConversions& conversions);

// Why a text gave no table at all (ParseClipboardText found no line): it holds
// nothing but blanks, tabs and line breaks, or no line of it ends with a line break.
QString WhyNoTable(const QString& text);

// Reads the clipboard text into an import grid: lines end at a carriage return (the
// character after it is skipped), cells at a tab; each cell is trimmed, the first
// cell of a line converted. Text after the last carriage return is not read. With
// firstRowHasTitles everything up to the first carriage return is skipped. The
// layout is multi-sample as soon as a line has more cells than the visible
// lines-grid columns. A line right after the header rows (the first line in the
// single-sample layout) whose first cell is IsCampaignLabel is the campaign row.
// Returns nothing when no line was read.
std::optional<ImportGrid> ParseClipboardText(const QString& text, bool firstRowHasTitles,
                                             const QList<LinesGridColumn>& visibleColumns,
                                             const NameConversions& conversions);

// Whether the first cell of a line names the campaign row: "Campaña" or "Campana" in
// any letter case, with or without a final colon.
bool IsCampaignLabel(const QString& cell);

// The layout text of the assistant for a grid.
QString LayoutText(const ImportGrid& grid);

enum class TaxonMatchCount { None = 0, One = 1, Several = 2 };

struct TaxonLookupResult {
    TaxonMatchCount count = TaxonMatchCount::None;
    int id = 0;   // the taxon when exactly one matches, else 0
    QString name; // the reference NomTot when exactly one matches, else the name given
};

// Looks a name up in the reference list: every taxon whose NomTot contains the name,
// ignoring letter case. When several contain it but exactly one has the name itself
// as its Nombre or its NomTot (ignoring case), that one is the match, so that
// "Veliidae" finds Veliidae and not also Mesoveliidae. An empty name matches all; a
// name longer than any taxon name matches none without being looked up.
TaxonLookupResult LookupTaxonByName(const Database& db, const QString& name);

// Looks up the name of every data row (each distinct name once) and writes its status ("OK [id]",
// "ERROR(INEX.)" or "ERROR(MULT.)") and the reference name found. Returns the rows
// in error.
int CheckImportNames(ImportGrid& grid, const Database& db);

// The reference list as the assistant shows it: "NomTot [ID]" sorted by NomTot.
QStringList ReadReferenceNameList(const Database& db);

// The catch-all reference entries (others, liverworts, mosses) recognised by their
// item text, either exactly as stored or ignoring letter case.
bool IsCatchAllEntry(const QString& item, Qt::CaseSensitivity cs);

// The name part of a reference list item, up to and including the space before " [".
QString ItemNameWithSpace(const QString& item);

// The entries of the full list that suit a typed name: those containing it
// (ignoring case); failing that, those containing its first word; then the
// catch-all entries not yet listed.
QStringList FilterNameList(const QString& typedName, const QStringList& fullList);

// Re-evaluates one data row against the full list after its name changed: a prefix
// match on the item texts, the item whose name equals the name winning over longer
// ones.
void RecheckImportRow(ImportGrid& grid, int row, const QStringList& fullList);

// Writes a picked reference entry into a row's name cell and rechecks the row. A
// catch-all entry keeps the row's previous name as its original name.
void PickNameListEntry(ImportGrid& grid, int row, const QString& item, const QStringList& fullList);

// The data rows whose status does not begin with "OK".
int CountImportErrors(const ImportGrid& grid);

// The taxon identifier in a status cell (the digits after its first "["), 0 when none.
int TaxonIdFromStatus(const QString& status);

// A quantity cell read in the user's locale (its decimal separator, no thousands
// separators); empty text or anything not a number gives 0.
double ReadImportQuantity(const QString& text, const QLocale& locale);

// The program's own copy of the lines grid (a header line beginning with the name
// column's title and an empty cell, the name split after its first space into two
// cells, a tab after every cell) turned back into lines of a name and its values,
// so that lines copied from one sample paste into another as they were. Nothing
// when the text does not begin with that header line; lines of another shape are
// left as they are.
std::optional<QString> JoinLinesGridCopy(const QString& text);

// What the assistant shows beside the grid before the paste: the values that will not
// be written as they read (with their cells) and what the paste will create.
struct ImportPreview {
    QList<ImportProblem> problems;
    QStringList plan;   // DescribeImportPlan
    ImportPlan details; // the plan itself: combinations, samples that exist already, date reading
};

// One clipboard import: the clipboard text read once, analysed again on every
// check with the current choice of a title row.
class ImportSession {
public:
    ImportSession(const Database& db, const QString& clipboardText, QList<LinesGridColumn> visibleColumns,
                  const QLocale& locale = QLocale(), const ImportBounds& bounds = {});

    // Parses and checks the text; nothing when it holds no complete line or is too
    // large to import (refusal() then says why).
    std::optional<ImportGrid> analyse(bool firstRowHasTitles);
    int errorCount() const { return errors; }
    // Why the text was refused without being analysed; empty when it was not.
    const QString& refusal() const { return refused; }
    // The values of the last analysis that will not be written as they read, in the
    // locale given to the session.
    const QList<ImportProblem>& problems() const { return valueProblems; }

    const NameConversions& conversions();
    const QStringList& referenceList();

    // Where a single-sample paste goes (the current sample and its quantification type).
    void setTarget(const ImportTarget& where) { target = where; }

    // The problems and the plan of a grid as the user has it now (after corrections),
    // with the choice for samples that exist already.
    ImportPreview preview(const ImportGrid& grid, DuplicatePolicy duplicates = DuplicatePolicy::Skip) const;

private:
    const Database& db;
    QString text;
    bool linesGridCopy = false; // its header line is always skipped
    QList<LinesGridColumn> columns;
    std::optional<NameConversions> conversionTable;
    std::optional<QStringList> reference;
    QLocale locale;
    ImportTarget target;
    int errors = 0;
    QString refused;
    QList<ImportProblem> valueProblems;
};

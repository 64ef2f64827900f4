#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One column the lines grid shows at the moment of the paste: its title and width.
// Normally two ("NOMBRE TAXÓN" and the quantity column), one while the current
// sample is a presence/absence sample and its quantity column is hidden.
struct LinesGridColumn {
    QString title;
    int width = 64;
};

// The analysed clipboard table. Row 0 holds the titles; every clipboard line read
// is one row from row 1 on. Column 0 is the status, column 1 the reference name
// found, column 2 the taxon name (after conversion), columns 3 and beyond the values.
// In the multi-sample layout rows 1 to 3 are the station code, vegetation type and
// date of each value column, and the taxa start at row 4. An optional row right after
// them, whose first cell reads "Campaña" (or "Campana", any case), gives each value
// column its field campaign; the taxa then start at row 5. In the single-sample layout
// the same row may come first (row 1): the campaign of the current sample.
//
// Each row keeps only the cells it was given: a clipboard with one very wide line
// and many narrow ones costs the text it holds, not rows times columns.
class ImportGrid {
public:
    static constexpr int StatusColumn = 0;
    static constexpr int FoundNameColumn = 1;
    static constexpr int NameColumn = 2;
    static constexpr int FirstValueColumn = 3;
    static constexpr int DefaultColumnWidth = 64;
    // The header rows of the multi-sample layout.
    static constexpr int CodeRow = 1;
    static constexpr int VegetationRow = 2;
    static constexpr int DateRow = 3;

    ImportGrid() = default;
    ImportGrid(int columns);

    int rowCount() const { return int(cells.size()); }
    int columnCount() const { return int(widths.size()); }
    int firstDataRow() const { return (multiSample ? 4 : 1) + (hasCampaignRow ? 1 : 0); }
    // The campaign row: 4 in the multi-sample layout, 1 in the single-sample one, -1
    // when the text has none.
    int campaignRow() const { return hasCampaignRow ? (multiSample ? 4 : 1) : -1; }
    // The campaign of a value column (trimmed), empty when none is given.
    QString campaign(int column) const;

    // Empty text outside the grid; writing outside the grid is ignored.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QString title(int column) const { return cell(0, column); }

    int columnWidth(int column) const { return widths.value(column, DefaultColumnWidth); }
    void setColumnWidth(int column, int width);

    // Adds an empty row at the end and returns its index.
    int addRow();
    // Adds a column at the end with the given title (in row 0) and width.
    void addColumn(const QString& title, int width);
    // Takes away a column and shifts the ones after it to the left.
    void removeColumn(int column);

    // The name a row had before the user replaced it by one of the catch-all
    // reference entries ("Otros", "Hepática", "Musgo"); empty when none. Kept beside
    // the grid so that no value cell is overwritten.
    QString originalName(int row) const { return originalNames.value(row); }
    void setOriginalName(int row, const QString& name);

    // The name cell of a row as it was pasted, before the name conversion and any
    // correction in the assistant; it is what the user typed in the spreadsheet and is
    // kept with the line written.
    QString pastedText(int row) const { return pastedTexts.value(row); }
    void setPastedText(int row, const QString& text);

    bool multiSample = false;
    bool hasCampaignRow = false;

private:
    QList<QStringList> cells;
    QList<int> widths;
    QStringList originalNames;
    QStringList pastedTexts;
};

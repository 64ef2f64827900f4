#pragma once
#include <QString>

#include <optional>

// Merged cells of a workbook sheet. A merged range holds its value in its first cell
// only: the cells it covers read as empty, though the spreadsheet shows the value
// across them, so a table with merged cells cannot be read as the user sees it.
struct MergedRange {
    int row = 0;    // 1-based, the range's first cell
    int column = 0; // 0-based
    QString range;  // as the spreadsheet writes it ("A6:A7")
};

// The first merged range of a sheet of an .xlsx or .ods file, read from the workbook's
// own XML inside its zip; nothing when the sheet has none or cannot be found.
std::optional<MergedRange> FirstMergedRange(const QString& path, const QString& sheet);

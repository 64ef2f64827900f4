#pragma once
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A table read from a file the user chose: a text file of separated values or a
// spreadsheet workbook, as a header of column titles and rows of typed cells. Every row
// keeps its place in the file, so that any message about a value can name the row and
// the column the user sees in the spreadsheet.

struct TableCell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString text;      // the cell as the file holds it, trimmed ("3,5", "15/02/2019", "Sitio 1")
    double number = 0; // Kind::Number: "3,5" and "3.5" both give 3.5
    QDate date;        // Kind::Date; the time of day, if any, is dropped
    bool isEmpty() const { return kind == Kind::Empty; }
};

struct TableRow {
    int fileRow = 0; // 1-based: the sheet's row number, or the line a text record starts on
    QList<TableCell> cells;
    TableCell cell(int column) const { return cells.value(column); }
};

struct TableFile {
    QString path;
    QString sheet;    // the sheet read (workbooks); empty for text files
    QString encoding; // "UTF-8" or "Latin-1" (text files); empty for workbooks
    QChar separator;  // ',', ';' or '\t' (text files); null for workbooks
    int headerRow = 0;  // file row of the header: the first row that is not empty
    QStringList header; // column titles, trimmed
    QList<TableRow> rows; // the rows after the header; empty rows are left out

    bool workbook() const { return separator.isNull(); }
    int columnCount() const;
    // Column of a title: the exact title first, then ignoring letter case and accents
    // ("Estación" is "estacion"); -1 when none.
    int columnOf(const QString& title) const;
    // "columna C «abundancia»": the letters the spreadsheet shows, for text files too.
    QString columnName(int column) const;
    // "fila 12, columna C «abundancia»": how every message names a cell.
    QString cellName(int fileRow, int column) const;
};

struct TableReadOptions {
    QString sheet; // workbooks: the sheet to read by name; empty for the first one
};

struct TableReadResult {
    std::optional<TableFile> table;
    QString error; // why there is no table, in the user's words
};

// Upper bounds of a table file: beyond them it is refused before its rows are read.
namespace TableFileLimits {
constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;
constexpr int MaxRows = 1000000;
} // namespace TableFileLimits

// Reads .csv, .tsv and .txt (cells separated by commas, semicolons or tabs, found from
// the first line; UTF-8 with or without its byte order mark, else Latin-1 as Windows
// writes it; a file with null or other control bytes is neither and is refused), .xlsx
// and .ods (the sheet asked for, or the first one). Date cells read as dates (in text
// files yyyy-mm-dd, dd/mm/yyyy, dd-mm-yyyy and dd.mm.yyyy, with two-digit years too),
// numbers as numbers with a decimal point or comma and no thousands separators,
// formulas as the values the spreadsheet last computed; merged cells are refused
// because only their first cell holds the value the others show.
TableReadResult ReadTableFile(const QString& path, const TableReadOptions& options = {});

// The sheets of a workbook in order; an empty list for a text file, or when the file
// cannot be read (error then says why).
QStringList TableFileSheets(const QString& path, QString* error = nullptr);

// The file types the reader takes, for file choosers.
QString TableFileFilter();

// Types one cell's text as the reader does: a date, a number or text.
TableCell TypedTableCell(const QString& text);

// "C" for the third column, "AA" for the 27th.
QString SpreadsheetColumnLetters(int column);

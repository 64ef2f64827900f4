#pragma once
#include "store/SampleSelection.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

class Database;
class SampleLineRows;
class SampleStationRows;

// The two tables a results export writes, read straight from the store one row at a
// time (a database of 100 000 samples has close to a million lines: nothing is held
// beyond the current row).
enum class ExportTable {
    Results, // one row per sample: its station, its fields, the 16 metrics, the index
    Lines,   // one row per taxa line of those samples: the long table R and pandas read
};

// Which samples are exported: those of the listed station codes (any letter case;
// every station when empty), dated within [from, to] (a null date leaves that end
// open; a sample without a date is left out once either end is given).
using ExportFilter = SampleSelection;

// How a column's values are written: text, a whole number, a number, a date.
enum class CellKind { Empty, Text, Integer, Number, Date };

struct ExportColumnInfo {
    QString title;
    CellKind kind;
};

// One value of the current row. Text is UTF-8 and valid until the next row.
struct ExportCell {
    CellKind kind = CellKind::Empty;
    std::string_view text; // Text; Date: its ISO form yyyy-MM-dd
    qint64 integer = 0;    // Integer
    double number = 0;     // Number
    int year = 0, month = 0, day = 0; // Date
};

// Walks one table of the export. Raises DatabaseError with the engine's message on
// failure.
class ExportRows {
public:
    ExportRows(const Database& db, ExportTable table, const ExportFilter& filter = {});
    ~ExportRows();
    ExportRows(const ExportRows&) = delete;
    ExportRows& operator=(const ExportRows&) = delete;

    const QList<ExportColumnInfo>& columns() const;
    // The number of rows the walk will give (a query of its own).
    qint64 count() const;
    // Moves to the next row; false after the last one.
    bool next();
    ExportCell cell(int column) const;

private:
    ExportCell resultCell(int column) const;
    ExportCell computedResultCell(int column) const;

    const Database& db;
    ExportTable table;
    ExportFilter filter;
    // The rows of the table walked; the other stays empty.
    std::unique_ptr<SampleStationRows> results;
    std::unique_ptr<SampleLineRows> lines;
    // The index cells of the current results row, worked out from its stored values.
    QByteArray quantificationText;
    QByteArray variantText;
    QByteArray classText;
    double indexValue = 0;
    bool hasIndex = false;
};

// The file name of the lines table beside a CSV results file: "muestras.csv" gives
// "muestras-lineas.csv".
QString LinesCsvPath(const QString& resultsCsvPath);

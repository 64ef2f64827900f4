#pragma once
#include "export/ExportProgress.h"
#include "export/ExportRows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;

// Export of the stored results, and optionally of the taxa lines, to a spreadsheet
// (.xlsx) or to CSV, for the window's "Exportar resultados…" and for hidroval-cli.

enum class ExportFormat { Xlsx, Csv };
// From the file name's suffix (.xlsx or .csv, any letter case); none for others.
std::optional<ExportFormat> ExportFormatOf(const QString& path);

// CSV separators: comma with "." decimals (R, pandas), or semicolon with ","
// decimals (a spreadsheet in Spanish).
enum class CsvSeparator { Comma, Semicolon };

struct ExportOptions {
    ExportFilter filter;
    bool lines = false; // the lines table too: a second sheet, or a second CSV file
    CsvSeparator separator = CsvSeparator::Comma;
};

struct ExportOutcome {
    bool ok = false;
    bool cancelled = false;
    QString error;     // why nothing was written
    QStringList files; // written, results first
    qint64 samples = 0;
    qint64 lines = 0;
    QStringList notes; // what was written otherwise than stored (texts cut to fit a cell)
};

// Writes the export to `path` (its suffix chooses the format). Each file is built
// under a temporary name beside it and renamed only when complete; on any failure
// no file is left and `error` says why. Existing files are replaced.
// With lines, a CSV export writes them to LinesCsvPath(path).
ExportOutcome ExportResults(const Database& db, const QString& path, const ExportOptions& options,
                            const ExportProgress& progress = {});

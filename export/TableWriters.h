#pragma once
#include "export/ResultsExport.h"

#include <cstdio>

// The writers behind ExportResults. Each walks its tables to the end and reports
// progress through `counter`; a failure returns false with `error` set to its
// reason (without the file name), a cancel returns false with `error` empty.

// One table as CSV: header line, then one line per row, CRLF line ends, RFC 4180
// quoting, UTF-8 without a byte order mark, ISO dates.
bool WriteCsvTable(ExportRows& rows, std::FILE* file, CsvSeparator separator, ExportCounter& counter, QString* error);

// The results (and lines) as a workbook written to `path`: sheet "Resultados" and,
// with lines, "Líneas". `notes` receives what had to be cut to fit a cell.
bool WriteXlsxWorkbook(ExportRows& results, ExportRows* lines, const QString& path, const QString& scratchFolder,
                       ExportCounter& counter, QString* error, QStringList* notes);

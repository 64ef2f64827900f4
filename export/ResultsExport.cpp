/*
 * Exports the results table, and optionally the lines table, to an .xlsx workbook or to one or two
 * CSV files, chosen by the path's suffix. Both row sets are counted first, which sizes the
 * progress counter and lets the sheet row limit be checked before any file exists. Each file is a
 * PendingFile: created, written, then committed only after counter.finish() confirms no cancel. A
 * failure returns its text in ExportOutcome::error; an empty error after a failed write means the
 * user cancelled.
 */
#include "export/ResultsExport.h"

#include "store/PendingFile.h"
#include "export/TableWriters.h"
#include "store/Database.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// A sheet holds 1 048 576 rows, the titles' row among them.
constexpr qint64 SheetRowsMax = LXW_ROW_MAX - 1;

// Writes one CSV table into a pending file.
bool WriteCsvFile(PendingFile& pending, ExportRows& rows, CsvSeparator separator, ExportCounter& counter)
{
    // Binary mode, so the CRLF line ends written by WriteCsvTable reach the file untranslated on
    // every platform.
    std::FILE* file = std::fopen(QFile::encodeName(pending.temporaryPath()).constData(), "wb");
    if (!file) {
        pending.fail(errno);
        return false;
    }
    static constexpr size_t BufferSize = 1 << 20;
    // The 1 MiB buffer must stay alive until fclose below; the unique_ptr frees it only when the
    // function returns.
    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    std::setvbuf(file, buffer.get(), _IOFBF, BufferSize);
    QString error;
    bool ok = WriteCsvTable(rows, file, separator, counter, &error);
    // A full disk often shows only when the last buffer is flushed.
    if (std::fflush(file) != 0 && ok) {
        error = FileErrorReason(errno);
        ok = false;
    }
    // fclose runs even after a failure so the handle is released; the `&& ok` keeps the first
    // reason found.
    if (std::fclose(file) != 0 && ok) {
        error = FileErrorReason(errno);
        ok = false;
    }
    // A false result with an empty error is a cancel: the pending file's error stays empty so the
    // caller can tell.
    if (!ok && !error.isEmpty())
        pending.fail(error);
    return ok;
}

} // namespace

std::optional<ExportFormat> ExportFormatOf(const QString& path)
{
    // suffix() is the text after the last dot, so "datos.copia.CSV" gives "csv".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    return std::nullopt;
}

ExportOutcome ExportResults(const Database& db, const QString& path, const ExportOptions& options,
                            const ExportProgress& progress)
{
    ExportOutcome outcome;
    const std::optional<ExportFormat> format = ExportFormatOf(path);
    if (!format) {
        outcome.error = QStringLiteral("formato desconocido \"%1\": use .xlsx o .csv").arg(path);
        return outcome;
    }
    try {
        // Building ExportRows may throw DatabaseError, handled by the catch below.
        ExportRows results(db, ExportTable::Results, options.filter);
        std::unique_ptr<ExportRows> lines;
        if (options.lines)
            lines = std::make_unique<ExportRows>(db, ExportTable::Lines, options.filter);
        outcome.samples = results.count();
        outcome.lines = lines ? lines->count() : 0;
        // One total for both tables, so progress runs once from start to end across results and
        // lines.
        ExportCounter counter{progress, outcome.samples + outcome.lines};

        if (*format == ExportFormat::Xlsx) {
            for (const auto& [rows, sheet] : {std::pair{outcome.samples, "Resultados"}, std::pair{outcome.lines, "Líneas"}}) {
                // Checked before any file is made; 1 048 576 results rows exceed SheetRowsMax (1
                // 048 575) because the titles take one row.
                if (rows > SheetRowsMax) {
                    outcome.error = QStringLiteral("la hoja \"%1\" tendría %2 filas y una hoja admite %3; "
                                                   "exporte a CSV o filtre por estaciones o fechas")
                                        .arg(QString::fromUtf8(sheet))
                                        .arg(rows)
                                        .arg(SheetRowsMax);
                    return outcome;
                }
            }
            PendingFile pending(path);
            if (!pending.create()) {
                outcome.error = pending.error();
                return outcome;
            }
            QString error;
            const bool ok = WriteXlsxWorkbook(results, lines.get(), pending.temporaryPath(),
                                              QFileInfo(path).absolutePath(), counter, &error, &outcome.notes);
            if (!ok) {
                // Per the writers' rule, an empty error means cancelled; returning lets the
                // PendingFile destructor remove the temporary workbook.
                outcome.cancelled = error.isEmpty();
                if (!outcome.cancelled) {
                    pending.fail(error);
                    outcome.error = pending.error();
                }
                return outcome;
            }
            // A cancel that arrives after writing but before commit still leaves the existing file
            // untouched.
            if (!counter.finish()) {
                outcome.cancelled = true;
                return outcome;
            }
            if (!pending.commit()) {
                outcome.error = pending.error();
                return outcome;
            }
            outcome.files = {path};
        } else {
            // Both files are complete before either takes its name.
            PendingFile resultsFile(path);
            std::unique_ptr<PendingFile> linesFile;
            if (lines)
                linesFile = std::make_unique<PendingFile>(LinesCsvPath(path));
            // linesFile is null without lines and is skipped; both files are created before
            // writing so an unusable folder fails early.
            for (PendingFile* p : {&resultsFile, linesFile.get()}) {
                if (p && !p->create()) {
                    outcome.error = p->error();
                    return outcome;
                }
            }
            bool ok = WriteCsvFile(resultsFile, results, options.separator, counter);
            if (ok && lines)
                ok = WriteCsvFile(*linesFile, *lines, options.separator, counter);
            if (!ok) {
                // The results file's reason wins; if neither file has one, the failure was a
                // cancel.
                outcome.error = !resultsFile.error().isEmpty() ? resultsFile.error()
                                : linesFile                    ? linesFile->error()
                                                               : QString();
                outcome.cancelled = outcome.error.isEmpty();
                return outcome;
            }
            if (!counter.finish()) {
                outcome.cancelled = true;
                return outcome;
            }
            // Results are renamed first; if this fails, both temporary files go with their
            // destructors on return.
            if (!resultsFile.commit()) {
                outcome.error = resultsFile.error();
                return outcome;
            }
            outcome.files = {path};
            if (linesFile) {
                if (!linesFile->commit()) {
                    // The pair belongs together: without its lines the results go too.
                    QFile::remove(path);
                    outcome.files.clear();
                    outcome.error = linesFile->error();
                    return outcome;
                }
                outcome.files << linesFile->target();
            }
        }
    } catch (const DatabaseError& e) {
        // Unwinding has already destroyed every PendingFile in the try block, removing their
        // temporary files.
        outcome.error = QStringLiteral("error de la base de datos: %1").arg(e.message());
        outcome.files.clear();
        return outcome;
    }
    // Reached only when every file is written and committed.
    outcome.ok = true;
    return outcome;
}

/*
 * Runs ExportResults inside the job base class; the lambda copies path and options, so they
 * outlive this constructor.
 */
#include "export/ResultsExportJob.h"

ResultsExportJob::ResultsExportJob(const QString& databasePath, const QString& path, const ExportOptions& options,
                                   QObject* parent)
    : ExportJobFor<ExportOutcome>(
          databasePath,
          [path, options](const Database& db, const ExportProgress& progress) {
              return ExportResults(db, path, options, progress);
          },
          parent)
{
}

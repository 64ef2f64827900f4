#pragma once
#include "export/ExportJob.h"
#include "export/ResultsExport.h"

// ExportResults run in a thread of its own (the last step of a workbook, its
// compression, reports no progress and may take many seconds).
class ResultsExportJob : public ExportJobFor<ExportOutcome> {
public:
    ResultsExportJob(const QString& databasePath, const QString& path, const ExportOptions& options,
                     QObject* parent = nullptr);
};

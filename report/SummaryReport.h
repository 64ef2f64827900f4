#pragma once
#include "report/SummaryData.h"
#include "report/SummaryLayout.h"
#include "report/SummaryMap.h"

class Database;

// The whole summary report from the database: the table of the selection, its map
// drawn from the tiles at hand, laid out as pages ready for the preview and the PDF.
struct SummaryReport {
    SummaryTable table;
    ReportLayout layout;
};
SummaryReport MakeSummaryReport(const Database& db, const SummarySelection& selection, const SummaryMapTiles& tiles,
                                SummaryLayoutOptions options);

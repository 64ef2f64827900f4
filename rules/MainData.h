#pragma once
#include "rules/SampleLinesModel.h"
#include "store/Database.h"
#include "store/EditHistory.h"
#include "store/RowChangeNotices.h"
#include "store/SampleRecords.h"
#include "store/StationRecords.h"
#include "store/TaxonNames.h"

// The database connection and the tables that live for the whole run:
// the stations (Tbl_Estaciones, as Station records), the samples (Tbl_Muestra, as
// SampleRecord values), the taxa's full names (Que_Taxones), and the lines of the
// current sample (lines), which follow the samples' current record.
class MainData {
public:
    MainData();

    Database connection;
    StationRecords stations;
    SampleRecords samples;
    TaxonNames taxonNames;
    SampleLinesModel lines;
    // The window's edits, to undo and redo; the command line keeps none.
    EditHistory history;
    // The rows each edit of the history, and each undo and redo, wrote: what shows
    // stored rows follows them from here (nothing is announced without a history).
    RowChangeNotices notices;

    // Every post and delete of the stations and samples, and the commands that open
    // edits of their own, go into the history from now on.
    void keepEditHistory();
    // The history the edits go into; null when none is kept (the command line).
    EditHistory* editHistory() { return historyKept ? &history : nullptr; }

    // Opens the three tables in this order; each lands on its first record, and the
    // lines are those of the first sample.
    void openTables();
    void closeTables();

    // The lines of the samples table's current record are read again (rows written past
    // them); none while the table is empty or its new record is not stored yet.
    void showLinesOfCurrentSample();

private:
    bool historyKept = false;
};

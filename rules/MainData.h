#pragma once
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/EditHistory.h"

// The database connection and the tables that live for the whole run:
// TabEstacions (Tbl_Estaciones), TabMostra (Tbl_Muestra), TabMostraDAT
// (Tbl_MuestraDat, the lines of the current sample, with the NomTot lookup) and
// TabQueTaxons (Que_Taxones, source of that lookup).
class MainData {
public:
    MainData();

    Database connection;
    DataSet TabEstacions;
    DataSet TabMostra;
    DataSet TabMostraDAT;
    DataSet TabQueTaxons;
    // The window's edits, to undo and redo; the command line keeps none.
    EditHistory history;

    // Every post and delete of the stations, samples and lines, and the commands that
    // open edits of their own on those tables, go into the history from now on.
    void keepEditHistory();
    // The history the edits go into; null when none is kept (the command line).
    EditHistory* editHistory() { return historyKept ? &history : nullptr; }

    // Opens the four tables in this order; each lands on its first record.
    void openTables();
    void closeTables();

    // The fields TabMostraDAT declares; TextoOriginal (the name as pasted) only where
    // the database has the column.
    static QStringList linesFieldNames(bool withPastedText);

private:
    bool historyKept = false;
};

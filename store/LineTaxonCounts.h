#pragma once
#include "store/SampleSelection.h"

#include <QList>
#include <QString>

class Database;

// A taxon the lines of the selected samples name, with how many lines name it.
struct LineTaxonCount {
    qint64 taxonId = 0;      // IDTaxon; 0 for lines without one
    bool listed = false;     // the reference list (Tbl_Taxones) has it, with a name
    QString name;            // its Nombre, when listed
    QString orderName;       // its NombreOrden, when listed
    qint64 lines = 0;
};

// Every taxon the lines of the samples a selection chooses name, by identifier, with
// the number of lines of each.
QList<LineTaxonCount> LineTaxonCounts(const Database& db, const SampleSelection& selection);

#pragma once
#include "export/ExportProgress.h"
#include "export/ExportRows.h"

#include <QString>
#include <QStringList>

class Database;

// A Darwin Core archive of sampling events (the zip GBIF and the national nodes take):
// event.txt, one event per sample (and one per field campaign, the parent of its
// samples); occurrence.txt, one occurrence per taxa line; measurementorfact.txt, the
// stored metrics and the IMEERA value and class of each sample; meta.xml and eml.xml.
//
// Identifiers stay the same from one export to the next: each database gets a dataset
// identifier (a UUID, made once and kept with the metadata), and every id is that
// identifier followed by what the row is and the row's own identifier in the database:
// "<uuid>:muestra:<sample ID>", "<uuid>:linea:<line ID>", "<uuid>:estacion:<station ID>",
// "<uuid>:muestra:<sample ID>:<result field>", and for a campaign
// "<uuid>:campana:<first 16 hex digits of the SHA-1 of its name in lower case>".

struct DarwinCoreOptions {
    ExportFilter filter;
    // Export although rows have faults, leaving those rows out (faults of the metadata
    // still stop the export).
    bool anyway = false;
};

struct DarwinCoreOutcome {
    bool ok = false;
    bool cancelled = false;        // stopped through the progress: nothing written
    QString error;                 // why nothing was written
    QStringList metadataProblems;  // the dataset's description is incomplete: never exported
    QStringList rowProblems;       // samples, stations, taxa or lines that cannot be published
    qint64 events = 0;             // samples written (campaigns not counted)
    qint64 campaigns = 0;
    qint64 occurrences = 0;
    qint64 measurements = 0;
    qint64 leftOutEvents = 0;      // samples left out for their faults (with `anyway`)
    qint64 leftOutOccurrences = 0; // lines left out, those of left-out samples included
};

// Makes the database's dataset identifier when it has none yet, and answers it.
QString EnsureDatasetIdentifier(const Database& db);

// Checks the samples the filter selects and the metadata kept in the database, then,
// when nothing stops it, writes the archive to path (under a temporary name, renamed
// when complete; nothing is left on failure or when stopped). Every fault is named
// before anything is written. The progress counts the samples checked, then the
// events, occurrences and samples' measurements written; the database is only read
// when it has its dataset identifier already (EnsureDatasetIdentifier).
DarwinCoreOutcome ExportDarwinCoreArchive(const Database& db, const QString& path, const DarwinCoreOptions& options,
                                          const ExportProgress& progress = {});

#pragma once
#include "store/SampleSelection.h"

#include <QList>
#include <QString>

class Database;

// A line whose name as pasted holds control characters (other than tab, line feed and
// carriage return), with its sample.
struct PastedNameFault {
    qint64 lineId = 0;
    qint64 sampleId = 0;
    QString sampleCode; // CodMuestra
};

// The lines of the samples a selection chooses whose pasted names hold control
// characters, by line identifier; none in a database made before the pasted names.
// The engine looks for the characters itself: the pasted names of a large database
// never leave it.
QList<PastedNameFault> PastedNameFaults(const Database& db, const SampleSelection& selection);

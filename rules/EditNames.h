#pragma once
#include "store/SampleRecords.h"
#include "store/StationRecords.h"

#include <QString>

// The names the undo history gives the user's edits, as the program menu shows them
// after "Deshacer"/"Rehacer" ("pegar 43 muestreos").
namespace EditNames {

QString station(const StationRecords& stations, RecordEdit edit);
QString sample(const SampleRecords& samples, RecordEdit edit);
// A line by its taxon's name (NomTot), empty when the line names no taxon.
QString line(const QString& taxonName, RecordEdit edit);

QString pastedSamples(int samples);
QString importedSamples(int samples);
QString pastedLines(int lines);
QString removedAllLines();
QString recalculated(const QString& sampleCode);
QString stationMaps(const QString& stationCode);
QString importedStations(int created, int changed);

} // namespace EditNames

#pragma once
#include "export/ExportProgress.h"
#include "export/ExportRows.h"
#include "export/GisWriter.h"

#include <QString>
#include <QStringList>

class Database;

// The GIS layers of "Exportar capa SIG…" and of hidroval-cli gis: the stations as
// points with their latest index, and optionally every sample as a point at its
// station with its stored metrics, for QGIS and other GIS programs.

struct GisExportOptions {
    ExportFilter filter;  // stations by code; the samples' dates (also those a station's index comes from)
    bool samples = false; // the samples layer too
};

struct GisExportOutcome {
    bool ok = false;
    bool cancelled = false; // stopped through the progress: nothing written
    QString error;     // why nothing was written
    QStringList files; // every file written (a Shapefile is several)
    qint64 stations = 0;
    qint64 samples = 0;
    // Left out for want of coordinates: stations, and samples whose station has none.
    qint64 unlocatedStations = 0;
    qint64 unlocatedSamples = 0;
};

// The path a file is written to: the name given, with ".gpkg" added when it has no
// suffix at all (a GeoPackage is the default).
QString GisTargetPath(const QString& path);
// Where a format of one layer per file puts the samples: "puntos.shp" gives
// "puntos-muestras.shp". A GeoPackage or KML file holds both layers.
QString GisSamplesPath(const QString& path);

// Writes the layers to `path` (its suffix chooses the format: .gpkg, .geojson, .shp or
// .kml). The files that stood at the targets are replaced only when every file of
// the export was written; on failure `error` says why and nothing changes, and so
// when the progress (stations, then samples, read) says stop.
GisExportOutcome ExportGisLayers(const Database& db, const QString& path, const GisExportOptions& options,
                                 const ExportProgress& progress = {});

// What the export did, in a sentence for the user: "12 estaciones, 40 muestras;
// 2 estaciones sin coordenadas no incluidas".
QString GisOutcomeSummary(const GisExportOutcome& outcome, bool samples);

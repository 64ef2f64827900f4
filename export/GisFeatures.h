#pragma once
#include "export/ExportRows.h"

#include <QVariantList>

#include <functional>

class Database;

// A point of a GIS layer: where it stands (WGS 84 degrees) and its field values in
// the layer's order (GisLayers.h); a null QVariant is an empty field.
struct GisFeature {
    double longitude = 0;
    double latitude = 0;
    QVariantList values;
};

// Takes each feature as it is read; false stops the reading (the file could not take it).
using GisFeatureSink = std::function<bool(const GisFeature&)>;

struct GisReadCount {
    qint64 located = 0;   // given to the sink
    qint64 unlocated = 0; // left out: no coordinates (NULL or 0), or none a map can hold
    bool stopped = false; // the sink said stop
};

// Whether a station's stored coordinates place it on the map: 0 or NULL in either
// means it was never located; values beyond ±180 / ±90 cannot be drawn.
bool IsLocated(const QVariant& coordX, const QVariant& coordY);

// How many stations the filter's codes name (every station when none), located or not.
qint64 CountStations(const Database& db, const ExportFilter& filter);
// The stations of the filter's codes (every station when none), by code, each with
// the index of its latest sample that has one within the filter's dates (the sample
// the quality map colours the station by, when no dates are given).
GisReadCount ReadStationFeatures(const Database& db, const ExportFilter& filter, const GisFeatureSink& sink);
// The samples the filter chooses, as the results export does, at their station's place.
GisReadCount ReadSampleFeatures(const Database& db, const ExportFilter& filter, const GisFeatureSink& sink);

#pragma once
#include <QList>
#include <QString>

// The two point layers of a GIS export, as QGIS and other GIS programs read them:
// the stations with their latest index, and (on request) every sample with its
// stored metrics. Field names are those of the results export; a Shapefile (whose
// table, a dBASE file, holds names of at most 10 characters) gets each field's short
// name instead, the table the README gives.

enum class GisFieldKind { Text, Integer, Real, Date };

struct GisFieldInfo {
    QString name;          // GeoPackage, GeoJSON and KML
    QString shapefileName; // at most 10 characters, unique within its layer
    GisFieldKind kind;
    int width = 0;         // text fields: the longest value the database holds
};

struct GisLayerInfo {
    QString name; // the layer's name in a GeoPackage or KML file
    QList<GisFieldInfo> fields;
    int labelField = 0; // the field a KML placemark is named by
};

// Stations: code, name, river, basin, vegetation type, and the index of their latest
// sample that has one (sample code, date, variant, value, class).
const GisLayerInfo& GisStationLayer();
// Samples: identifier, code, station code, campaign, date, the 16 metrics in the
// results grid's order, and the sample's index (variant, value, class).
const GisLayerInfo& GisSampleLayer();

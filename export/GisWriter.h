#pragma once
#include "export/GisFeatures.h"
#include "export/GisLayers.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GDALDataset;
class OGRLayer;

// The GIS file formats, all read by QGIS: GeoPackage (the default: one file, both
// layers, any field name), GeoJSON, Shapefile and KML.
enum class GisFormat { GeoPackage, GeoJson, Shapefile, Kml };
// From the file name's suffix (.gpkg, .geojson, .shp, .kml, any letter case).
std::optional<GisFormat> GisFormatOf(const QString& path);
QString GisFormatSuffix(GisFormat format); // "gpkg", "geojson", "shp", "kml"
// Whether the format holds several layers in one file; the others take one file per
// layer (a Shapefile is in fact several files: .shp, .shx, .dbf, .prj, .cpg).
bool GisFormatHoldsLayers(GisFormat format);

// Writes point layers in WGS 84 (EPSG:4326) through GDAL. Everything is built in
// GDAL's memory files first; commit() then writes each file under a temporary name
// beside its target and renames them all over their targets only once every one is
// complete, so a failed export leaves the files that stood there as they were.
class GisWriter {
public:
    explicit GisWriter(GisFormat format);
    ~GisWriter();
    GisWriter(const GisWriter&) = delete;
    GisWriter& operator=(const GisWriter&) = delete;

    // Starts a layer in the file at `path` (a second layer of a multi-layer format
    // goes into the same file as the first when given the same path).
    bool beginLayer(const QString& path, const GisLayerInfo& layer);
    bool add(const GisFeature& feature);
    bool endLayer();
    // Writes every file to its path; on failure none of them replaces anything.
    // Answers the paths written (every part of a Shapefile). When beforeRenaming,
    // asked once every file is complete under its temporary name, answers false,
    // nothing replaces anything either and error() stays empty.
    bool commit(QStringList* written, const std::function<bool()>& beforeRenaming = {});

    // Why the last step failed (GDAL's own words, or the file's), empty otherwise.
    QString error() const { return errorText; }

private:
    bool closeDatasets();
    bool fail(const QString& what);

    GisFormat format;
    QString memoryFolder;
    QMap<QString, GDALDataset*> datasets; // by target path
    GDALDataset* dataset = nullptr;       // of the open layer
    OGRLayer* layer = nullptr;
    const GisLayerInfo* layerInfo = nullptr;
    std::vector<int> fieldIndexes;        // of the open layer's fields, in its order
    int nameIndex = -1;                   // of a KML placemark's name
    QStringList targets;                  // every target path, in the order begun
    QString errorText;
    struct ErrorCapture;
    std::unique_ptr<ErrorCapture> capture;
};

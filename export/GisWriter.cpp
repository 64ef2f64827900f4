#include "export/GisWriter.h"

#include "store/PendingFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <atomic>
#include <mutex>
#include <unistd.h>

// GDAL reports failures through an error handler; this one keeps the last failure's
// text for the user and swallows warnings (GDAL would print them on standard error).
// Handlers are per thread: an export in a thread of its own keeps its own.
struct GisWriter::ErrorCapture {
    ErrorCapture() { CPLPushErrorHandlerEx(&ErrorCapture::handle, this); }
    ~ErrorCapture() { CPLPopErrorHandler(); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    static void CPL_STDCALL handle(CPLErr level, CPLErrorNum, const char* message)
    {
        auto* self = static_cast<ErrorCapture*>(CPLGetErrorHandlerUserData());
        if (self && level >= CE_Failure)
            self->lastFailure = QString::fromUtf8(message);
    }
    // The last failure reported since the previous take, and forgets it.
    QString take() { return std::exchange(lastFailure, QString()); }

    QString lastFailure;
};

namespace {

const char* DriverName(GisFormat format)
{
    switch (format) {
    case GisFormat::GeoPackage: return "GPKG";
    case GisFormat::GeoJson: return "GeoJSON";
    case GisFormat::Shapefile: return "ESRI Shapefile";
    case GisFormat::Kml: return "KML";
    }
    return "GPKG";
}

void RegisterDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

OGRFieldType FieldType(GisFieldKind kind, GisFormat format)
{
    switch (kind) {
    case GisFieldKind::Text: return OFTString;
    case GisFieldKind::Integer: return OFTInteger;
    case GisFieldKind::Real: return OFTReal;
    // KML has no date type: its dates are ISO texts (2019-05-15), not GDAL's 2019/05/15.
    case GisFieldKind::Date: return format == GisFormat::Kml ? OFTString : OFTDate;
    }
    return OFTString;
}

QString NewMemoryFolder()
{
    static std::atomic_int counter{0};
    return QStringLiteral("/vsimem/hidroval-gis-%1-%2").arg(getpid()).arg(++counter);
}

} // namespace

std::optional<GisFormat> GisFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (GisFormat f : {GisFormat::GeoPackage, GisFormat::GeoJson, GisFormat::Shapefile, GisFormat::Kml}) {
        if (suffix == GisFormatSuffix(f))
            return f;
    }
    return std::nullopt;
}

QString GisFormatSuffix(GisFormat format)
{
    switch (format) {
    case GisFormat::GeoPackage: return QStringLiteral("gpkg");
    case GisFormat::GeoJson: return QStringLiteral("geojson");
    case GisFormat::Shapefile: return QStringLiteral("shp");
    case GisFormat::Kml: return QStringLiteral("kml");
    }
    return {};
}

bool GisFormatHoldsLayers(GisFormat format)
{
    return format == GisFormat::GeoPackage || format == GisFormat::Kml;
}

GisWriter::GisWriter(GisFormat format)
    : format(format), memoryFolder(NewMemoryFolder()), capture(std::make_unique<ErrorCapture>())
{
    RegisterDrivers();
}

GisWriter::~GisWriter()
{
    for (GDALDataset* d : std::as_const(datasets))
        GDALClose(d);
    VSIRmdirRecursive(memoryFolder.toUtf8().constData());
}

bool GisWriter::fail(const QString& what)
{
    const QString gdal = capture->take();
    errorText = gdal.isEmpty() ? what : what + QStringLiteral(": ") + gdal;
    return false;
}

bool GisWriter::beginLayer(const QString& path, const GisLayerInfo& info)
{
    GDALDataset*& target = datasets[path];
    if (!target) {
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(DriverName(format));
        if (!driver)
            return fail(QStringLiteral("GDAL no tiene el formato %1").arg(QString::fromLatin1(DriverName(format))));
        const QString memoryPath =
            QStringLiteral("%1/%2/%3").arg(memoryFolder).arg(targets.size()).arg(QFileInfo(path).fileName());
        targets << path;
        target = driver->Create(memoryPath.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
        if (!target) {
            datasets.remove(path);
            return fail(QStringLiteral("no se pudo crear \"%1\"").arg(path));
        }
    }
    dataset = target;
    layerInfo = &info;

    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    // Longitude first, as the points are given, whatever the authority's axis order.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    CPLStringList options;
    if (format == GisFormat::Shapefile)
        options.SetNameValue("ENCODING", "UTF-8"); // written in the .cpg beside the table
    if (format == GisFormat::GeoJson)
        options.SetNameValue("RFC7946", "YES"); // the current standard: WGS 84, no crs member
    layer = dataset->CreateLayer(info.name.toUtf8().constData(), &wgs84, wkbPoint, options.List());
    if (!layer)
        return fail(QStringLiteral("no se pudo crear la capa \"%1\"").arg(info.name));
    for (const GisFieldInfo& field : info.fields) {
        const bool shapefile = format == GisFormat::Shapefile;
        OGRFieldDefn definition((shapefile ? field.shapefileName : field.name).toUtf8().constData(),
                                FieldType(field.kind, format));
        // Only a dBASE table has fixed widths; elsewhere a text takes what it holds.
        if (shapefile && field.kind == GisFieldKind::Text)
            definition.SetWidth(field.width);
        if (layer->CreateField(&definition) != OGRERR_NONE)
            return fail(QStringLiteral("no se pudo crear el campo \"%1\"").arg(field.name));
    }
    // A driver may hold fields of its own before ours (a KML placemark's name and
    // description): each of ours is found by its name.
    fieldIndexes.clear();
    for (const GisFieldInfo& field : info.fields) {
        const bool shapefile = format == GisFormat::Shapefile;
        fieldIndexes.push_back(
            layer->GetLayerDefn()->GetFieldIndex((shapefile ? field.shapefileName : field.name).toUtf8().constData()));
        if (fieldIndexes.back() < 0)
            return fail(QStringLiteral("no se pudo crear el campo \"%1\"").arg(field.name));
    }
    nameIndex = format == GisFormat::Kml ? layer->GetLayerDefn()->GetFieldIndex("Name") : -1;
    // One transaction per layer: a GeoPackage otherwise commits every point alone.
    dataset->StartTransaction();
    return true;
}

bool GisWriter::add(const GisFeature& feature)
{
    OGRFeature* f = OGRFeature::CreateFeature(layer->GetLayerDefn());
    for (int n = 0; n < feature.values.size(); ++n) {
        const QVariant& v = feature.values.at(n);
        const int i = fieldIndexes.at(size_t(n));
        if (v.isNull()) {
            f->SetFieldNull(i);
            continue;
        }
        switch (layerInfo->fields.at(n).kind) {
        case GisFieldKind::Text: f->SetField(i, v.toString().toUtf8().constData()); break;
        case GisFieldKind::Integer: f->SetField(i, GIntBig(v.toLongLong())); break;
        case GisFieldKind::Real: f->SetField(i, v.toDouble()); break;
        case GisFieldKind::Date: {
            const QDate d = v.toDate();
            if (format == GisFormat::Kml) {
                f->SetField(i, d.toString(Qt::ISODate).toUtf8().constData());
                break;
            }
            f->SetField(i, d.year(), d.month(), d.day(), 0, 0, 0.0F, 0);
            break;
        }
        }
    }
    // A KML placemark's own name is what Google Earth and QGIS label it with.
    if (nameIndex >= 0)
        f->SetField(nameIndex, feature.values.at(layerInfo->labelField).toString().toUtf8().constData());
    f->SetGeometryDirectly(new OGRPoint(feature.longitude, feature.latitude));
    const OGRErr result = layer->CreateFeature(f);
    OGRFeature::DestroyFeature(f);
    if (result != OGRERR_NONE)
        return fail(QStringLiteral("no se pudo escribir un punto de la capa \"%1\"").arg(layerInfo->name));
    return true;
}

bool GisWriter::endLayer()
{
    const OGRErr result = dataset->CommitTransaction();
    layer = nullptr;
    if (result != OGRERR_NONE && result != OGRERR_UNSUPPORTED_OPERATION)
        return fail(QStringLiteral("no se pudo completar la capa \"%1\"").arg(layerInfo->name));
    return true;
}

bool GisWriter::closeDatasets()
{
    capture->take();
    for (GDALDataset* d : std::as_const(datasets))
        GDALClose(d);
    datasets.clear();
    // Closing writes what the drivers held back (a GeoJSON's end, a GeoPackage's
    // spatial index): a failure there is the file's failure.
    const QString failure = capture->take();
    if (!failure.isEmpty()) {
        errorText = failure;
        return false;
    }
    return true;
}

bool GisWriter::commit(QStringList* written, const std::function<bool()>& beforeRenaming)
{
    if (!closeDatasets())
        return false;
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (int i = 0; i < targets.size(); ++i) {
        const QString memoryDir = QStringLiteral("%1/%2").arg(memoryFolder).arg(i);
        // The parts of a target sit beside it, named as the driver named them; the
        // folder is written as the target's path wrote it.
        const QString& target = targets.at(i);
        const QString folderPrefix = target.left(target.size() - QFileInfo(target).fileName().size());
        const CPLStringList names(VSIReadDir(memoryDir.toUtf8().constData()));
        for (int n = 0; n < names.size(); ++n) {
            const QString name = QString::fromUtf8(names[n]);
            vsi_l_offset size = 0;
            const QByteArray memoryPath = (memoryDir + QLatin1Char('/') + name).toUtf8();
            const GByte* bytes = VSIGetMemFileBuffer(memoryPath.constData(), &size, FALSE);
            if (!bytes && size != 0)
                return fail(QStringLiteral("no se pudo leer \"%1\" de la memoria").arg(name));
            auto file = std::make_unique<PendingFile>(folderPrefix + name);
            if (!file->create()
                || !file->write(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)))) {
                errorText = file->error();
                return false;
            }
            pending.push_back(std::move(file));
        }
    }
    if (beforeRenaming && !beforeRenaming()) {
        errorText.clear();
        return false; // the temporary files go with their PendingFile
    }
    QStringList done;
    for (const auto& file : pending) {
        if (!file->commit()) {
            // The files of an export belong together: those already renamed go too.
            for (const QString& path : std::as_const(done))
                QFile::remove(path);
            errorText = file->error();
            return false;
        }
        done << file->target();
    }
    if (written)
        *written = done;
    return true;
}

// The GIS layers read back through GDAL in every format: every field of every point,
// the points left out for want of coordinates, the filters, and files that stood at
// the targets kept unless the whole export was written.
#include "tests/gis/GisFixture.h"

#include "export/GisExport.h"
#include "export/GisLayers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cmath>

namespace {

using Fields = QMap<QString, QVariant>;

// A point the export should write: its coordinates and every field of its layer by full name, with
// a null QVariant for a field left empty.
struct ExpectedPoint {
    double x, y;
    Fields fields;
};

// The null QVariant that stands for an empty field in the expected maps.
const QVariant none;

// Only bos-03 and PUNA-01 are located in the fixture; YUN-02 at 0,0 and SIN-04 with a NULL
// longitude are left out. The list is in the order the layer must hold its points.
QList<ExpectedPoint> ExpectedStations()
{
    auto station = [](const char* code, const char* name, QVariant river, QVariant basin, const char* type) {
        return Fields{{"CodigoEstacion", QString::fromUtf8(code)}, {"NombreEstacion", QString::fromUtf8(name)},
                      {"Rio", river}, {"Cuenca", basin}, {"TipoFormVegetal", QString::fromUtf8(type)}};
    };
    Fields quebrada = station("bos-03", "Quebrada", none, none, "B");
    // bos-03 has no samples, so all five of its sample and index fields are empty.
    quebrada.insert({{"CodMuestra", none}, {"Fecha", none}, {"Indice", none}, {"ValorIndice", none}, {"ClaseIndice", none}});
    // Its latest sample (2021) has no index: the index is that of the one before.
    Fields puna = station("PUNA-01", "Río \"Grande\", ñandú", QString("Grande"), QString("Bermejo"), "P");
    puna.insert({{"CodMuestra", QString("P1-2020")}, {"Fecha", QDate(2020, 3, 1)}, {"Indice", QString("IMEERA-P")},
                 {"ValorIndice", 50.0}, {"ClaseIndice", QString("Malo")}});
    // The coordinates are those stored in Tbl_Estaciones for each station.
    return {{-64.5, -26.75, quebrada}, {-65.25, -22.125, puna}};
}

// Only PUNA-01's samples 1, 3 and 4 are located. Sample 2 belongs to YUN-02 at 0,0, and sample 5
// has no station.
QList<ExpectedPoint> ExpectedSamples()
{
    auto sample = [](qint64 id, const char* code, QVariant campaign, QDate date, QVariant abundance, QVariant richness,
                     QVariant abi) {
        Fields f{{"IDMuestra", id}, {"CodMuestra", QString::fromUtf8(code)}, {"CodigoEstacion", QString("PUNA-01")},
                 {"Campana", campaign}, {"Fecha", date}};
        // Every one of the 16 metric fields starts empty. The insert below replaces the three that
        // the fixture fills, because QMap::insert overwrites a key that is already present.
        for (const GisFieldInfo& field : GisSampleLayer().fields.mid(5, 16))
            f.insert(field.name, none);
        f.insert({{"Abundancia", abundance}, {"Riqueza_S", richness}, {"ABI", abi}});
        return f;
    };
    // R_IMEERA_P of 130 in the fixture reads back with the class "Muy bueno".
    Fields first = sample(1, "P1-2019", QString::fromUtf8("otoño 2019"), QDate(2019, 5, 15), 120.5, 12.0, 45.0);
    first.insert({{"Indice", QString("IMEERA-P")}, {"ValorIndice", 130.0}, {"ClaseIndice", QString("Muy bueno")}});
    // True zeros stay zeros; no index is empty, never 0.
    Fields third = sample(3, "P1-2021", QString("primavera 2021"), QDate(2021, 11, 30), 0.0, 0.0, none);
    third.insert({{"Indice", none}, {"ValorIndice", none}, {"ClaseIndice", none}});
    // A NULL Campana in the database must read back as an empty field.
    Fields fourth = sample(4, "P1-2020", none, QDate(2020, 3, 1), 80.0, 9.0, 30.0);
    fourth.insert({{"Indice", QString("IMEERA-P")}, {"ValorIndice", 50.0}, {"ClaseIndice", QString("Malo")}});
    return {{-65.25, -22.125, first}, {-65.25, -22.125, third}, {-65.25, -22.125, fourth}};
}

// The name a field is read back under: its short name in a Shapefile.
QString ReadName(const GisLayerInfo& layer, const QString& name, bool shapefile)
{
    // Outside a Shapefile, fields keep their full names.
    if (!shapefile)
        return name;
    for (const GisFieldInfo& f : layer.fields)
        if (f.name == name)
            return f.shapefileName;
    // A name missing from the layer is returned unchanged, so the contains check in ExpectPoints
    // reports it.
    return name;
}

void ExpectSameValue(const QVariant& expected, const QVariant& read, const std::string& where)
{
    // An expected null requires an empty field, never a zero or an empty string.
    if (expected.isNull()) {
        EXPECT_TRUE(read.isNull()) << where << ": expected empty, read " << read.toString().toStdString();
        return;
    }
    // ASSERT returns only from this helper, so the typed comparison below is skipped when the
    // field is empty.
    ASSERT_FALSE(read.isNull()) << where << ": expected " << expected.toString().toStdString() << ", read empty";
    // A format without a date type gives the date back as ISO text, which is compared against
    // expected.toDate() in Qt::ISODate form.
    if (expected.typeId() == QMetaType::QDate && read.typeId() == QMetaType::QString)
        EXPECT_EQ(read.toString(), expected.toDate().toString(Qt::ISODate)) << where;
    else if (expected.typeId() == QMetaType::Double)
        EXPECT_NEAR(read.toDouble(), expected.toDouble(), 1e-9) << where;
    else if (expected.typeId() == QMetaType::LongLong)
        EXPECT_EQ(read.toLongLong(), expected.toLongLong()) << where;
    else
        EXPECT_EQ(read.toString(), expected.toString()) << where;
}

void ExpectPoints(const QList<ReadPoint>& read, const QList<ExpectedPoint>& expected, const GisLayerInfo& layer,
                  bool shapefile, const std::string& where)
{
    // Points are matched by position, so the export must keep the expected order.
    ASSERT_EQ(read.size(), expected.size()) << where;
    for (int i = 0; i < read.size(); ++i) {
        const std::string point = where + " point " + std::to_string(i);
        // The coordinates must agree within 1e-7 degrees.
        EXPECT_NEAR(read[i].x, expected[i].x, 1e-7) << point;
        EXPECT_NEAR(read[i].y, expected[i].y, 1e-7) << point;
        // Every field of the layer, none missing or added by the export.
        EXPECT_EQ(expected[i].fields.size(), layer.fields.size()) << point;
        for (const GisFieldInfo& field : layer.fields) {
            // A Shapefile is read back under each field's short dBASE name.
            const QString name = ReadName(layer, field.name, shapefile);
            ASSERT_TRUE(read[i].fields.contains(name)) << point << ": no field " << name.toStdString();
            ExpectSameValue(expected[i].fields.value(field.name), read[i].fields.value(name),
                            point + " " + field.name.toStdString());
        }
    }
}

// The single layer of a one-layer file, whatever the format names it.
QList<ReadPoint> OnlyLayer(const QString& path)
{
    const auto layers = ReadLayers(path);
    EXPECT_EQ(layers.size(), 1) << path.toStdString();
    // On a wrong count the first layer is still checked. With no layer at all, the empty list
    // fails the size check in ExpectPoints.
    return layers.isEmpty() ? QList<ReadPoint>() : layers.first();
}

struct FormatCase {
    const char* file;
    QStringList written; // besides the file itself, relative to its folder
};

class GisFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GisFormats, EveryFieldOfEveryPointReadsBack)
{
    GisFixture f;
    const QDir dir(f.t.folder());
    const QString path = dir.filePath(GetParam().file);
    // The options are an empty filter with samples turned on, so both layers are written.
    const GisExportOutcome outcome = ExportGisLayers(f.t.db(), path, {{}, true});
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    QStringList expectedFiles{path};
    for (const QString& name : GetParam().written)
        expectedFiles << dir.filePath(name);
    // The comparison uses sets because the test does not fix the order of the reported files.
    EXPECT_EQ(QSet<QString>(outcome.files.begin(), outcome.files.end()),
              QSet<QString>(expectedFiles.begin(), expectedFiles.end()));
    for (const QString& file : outcome.files)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(outcome.stations, 2);
    // The unlocated stations are YUN-02 and SIN-04.
    EXPECT_EQ(outcome.unlocatedStations, 2) << "0,0 and a NULL longitude";
    EXPECT_EQ(outcome.samples, 3);
    EXPECT_EQ(outcome.unlocatedSamples, 2) << "the unlocated station's sample and the one of no station";

    const std::optional<GisFormat> format = GisFormatOf(path);
    ASSERT_TRUE(format);
    const bool shapefile = *format == GisFormat::Shapefile;
    QList<ReadPoint> stations, samples;
    // GeoPackage and KML keep both layers in one file. The one-layer formats write the samples to
    // the path that GisSamplesPath gives.
    if (GisFormatHoldsLayers(*format)) {
        const auto layers = ReadLayers(path);
        // QMap keys come back sorted, so this order holds whatever order the layers were written
        // in.
        EXPECT_EQ(layers.keys(), (QStringList{"estaciones", "muestras"}));
        stations = layers.value("estaciones");
        samples = layers.value("muestras");
    } else {
        stations = OnlyLayer(path);
        samples = OnlyLayer(GisSamplesPath(path));
    }
    ExpectPoints(stations, ExpectedStations(), GisStationLayer(), shapefile, GetParam().file);
    ExpectPoints(samples, ExpectedSamples(), GisSampleLayer(), shapefile, GetParam().file);
}

// The Shapefile case expects the .shx, .dbf, .prj and .cpg side files for each of its two layers.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, GisFormats,
    ::testing::Values(FormatCase{"capa.gpkg", {}}, FormatCase{"capa.geojson", {"capa-muestras.geojson"}},
                      FormatCase{"capa.kml", {}},
                      FormatCase{"capa.shp",
                                 {"capa.shx", "capa.dbf", "capa.prj", "capa.cpg", "capa-muestras.shp",
                                  "capa-muestras.shx", "capa-muestras.dbf", "capa-muestras.prj", "capa-muestras.cpg"}}));

// dBASE field names hold at most 10 characters. Two fields whose short names differ only in letter
// case would collide in the table.
TEST(GisLayers, ShapefileNamesFitADbaseTableAndStayApart)
{
    for (const GisLayerInfo* layer : {&GisStationLayer(), &GisSampleLayer()}) {
        QSet<QString> names, shortNames;
        for (const GisFieldInfo& f : layer->fields) {
            EXPECT_LE(f.shapefileName.size(), 10) << f.shapefileName.toStdString();
            EXPECT_FALSE(f.shapefileName.isEmpty());
            names.insert(f.name);
            shortNames.insert(f.shapefileName.toUpper()); // dBASE names ignore letter case
        }
        EXPECT_EQ(names.size(), layer->fields.size()) << layer->name.toStdString();
        EXPECT_EQ(shortNames.size(), layer->fields.size()) << layer->name.toStdString();
    }
    // A change to the metric list must keep this count in step with the fields that
    // ExpectedSamples fills.
    EXPECT_EQ(GisSampleLayer().fields.size(), 5 + 16 + 3) << "the sample fields, the 16 metrics and the index";
}

TEST(GisExport, FiltersChooseStationsAndTheSamplesTheirIndexComesFrom)
{
    GisFixture f;
    const QString path = QDir(f.t.folder()).filePath("filtro.gpkg");
    GisExportOptions options;
    // PUNA-01 is matched even though it is written in lower case here.
    options.filter.stationCodes = {"puna-01", "YUN-02"}; // any letter case
    // Only the 2019-05-15 sample falls on or before this date, so PUNA-01 takes its index from
    // P1-2019.
    options.filter.to = QDate(2019, 12, 31);
    options.samples = true;
    const GisExportOutcome outcome = ExportGisLayers(f.t.db(), path, options);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.stations, 1);
    // YUN-02 is chosen by the filter, but at 0,0 it is counted as unlocated.
    EXPECT_EQ(outcome.unlocatedStations, 1);
    EXPECT_EQ(outcome.samples, 1);
    EXPECT_EQ(outcome.unlocatedSamples, 0) << "YUN-02's sample is of 2020";
    const auto layers = ReadLayers(path);
    ASSERT_EQ(layers.value("estaciones").size(), 1);
    const Fields puna = layers.value("estaciones").first().fields; // a copy: value() returns a temporary list
    // P1-2020 and P1-2021 fall after the "to" date, so the station's latest sample within the
    // dates is P1-2019.
    EXPECT_EQ(puna.value("CodMuestra").toString(), "P1-2019") << "the latest index within the dates";
    EXPECT_EQ(puna.value("ClaseIndice").toString(), "Muy bueno");
    ASSERT_EQ(layers.value("muestras").size(), 1);
    EXPECT_EQ(layers.value("muestras").first().fields.value("IDMuestra").toLongLong(), 1);
}

TEST(GisExport, AStationsLayerAloneHasNoSamples)
{
    GisFixture f;
    const QDir dir(f.t.folder());
    // Empty options give no samples layer. The path has no suffix, so the export adds .gpkg.
    const GisExportOutcome outcome = ExportGisLayers(f.t.db(), dir.filePath("solo"), {});
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.files, QStringList{dir.filePath("solo.gpkg")}) << "a GeoPackage when no suffix is given";
    EXPECT_EQ(ReadLayers(dir.filePath("solo.gpkg")).keys(), QStringList{"estaciones"});
    // The summary counts both the stations written and those left out, with the plural forms.
    EXPECT_EQ(GisOutcomeSummary(outcome, false), "2 estaciones; 2 estaciones sin coordenadas no incluidas");
}

TEST(GisExport, WhatStoodAtTheTargetsStaysWhenTheExportFails)
{
    GisFixture f;
    const QDir dir(f.t.folder());
    const struct {
        const char* target;
        // Each case puts a folder at a name the export must write as a file.
        const char* blocked; // a folder where the export needs a file
    } cases[] = {
        {"a.shp", "a.dbf"},               // a later part of the same Shapefile
        {"b.geojson", "b-muestras.geojson"}, // the samples' file of a one-layer format
        {"c.gpkg", "c.gpkg"},             // the target itself
    };
    for (const auto& c : cases) {
        const QString target = dir.filePath(c.target);
        // When the blocked name is a different file, an old file is placed at the target first so
        // the test can check that the export leaves it intact.
        if (QString(c.target) != c.blocked) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // A failed mkdir here would mean the name was already taken, which would spoil the case.
        ASSERT_TRUE(dir.mkdir(c.blocked));
        const GisExportOutcome outcome = ExportGisLayers(f.t.db(), target, {{}, true});
        EXPECT_FALSE(outcome.ok) << c.target;
        // The error must name the blocked path and say it is a folder ("carpeta").
        EXPECT_TRUE(outcome.error.contains(c.blocked)) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains("carpeta")) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.files.isEmpty());
        if (QString(c.target) != c.blocked) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "old") << c.target;
        }
    }
    // No temporary file is left behind beside the targets.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

TEST(GisExport, AnUnknownSuffixIsRefused)
{
    GisFixture f;
    const GisExportOutcome outcome = ExportGisLayers(f.t.db(), QDir(f.t.folder()).filePath("capa.dxf"), {});
    EXPECT_FALSE(outcome.ok);
    // The refusal lists the four suffixes the export accepts.
    EXPECT_TRUE(outcome.error.contains(".gpkg, .geojson, .shp o .kml")) << outcome.error.toStdString();
}

} // namespace

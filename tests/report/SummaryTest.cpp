// The summary report: the table read from a small database (campaigns and dates as
// columns, the station's variant of the index, the latest sample's S and ABI, stations
// without samples), its pages (colours by class, turned and continued pages, footers),
// its map from the tile cache, and the PDF the command writes.
#include "map/MapRenderer.h"
#include "map/TileFetcher.h"
#include "map/TileServers.h"
#include "metrics/IndexClass.h"
#include "report/SummaryReport.h"
#include "tests/report/PdfTools.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// Four stations: A (forest) and B (paramo) with samples of two campaigns and of a date
// outside any campaign; C (paramo) without samples; D (forest, not located) sampled once.
class SummaryFixture {
public:
    SummaryFixture()
    {
        station(1, "A-01", "Río Alto", "B", -65.5, -22.9);
        station(2, "B-02", "Quebrada", "P", -65.4, -23.0);
        station(3, "C-03", "Sin muestras", "P", -65.3, -23.1);
        station(4, "D-04", "Sin coordenadas", "B", 0, 0);
        // A: two samples of summer (the later one gives the cell), one dated without campaign.
        sample(1, 1, "2019-02-15", "verano 2019", 80, {}, 10, 50);
        sample(2, 1, "2019-02-20", "verano 2019", 50, {}, 12, 55);
        sample(3, 1, "2019-07-01", {}, 30, {}, 14, 60);
        // B: summer written otherwise, autumn without a date, and one never computed.
        sample(4, 2, "2019-02-10", "VERANO 2019", {}, 100, 20, 90);
        sample(5, 2, {}, "otoño 2019", {}, 60, 8, 30);
        sample(6, 2, "2019-01-05", {}, {}, {}, {}, {});
        // D: dated only.
        sample(7, 4, "2019-07-01", {}, 5, {}, 3, 9);
    }
    Database& db() { return t.db(); }
    QString path() const { return t.path(); }
    QString folder() const { return t.folder(); }

private:
    void station(int id, const char* code, const char* name, const char* type, double x, double y)
    {
        db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {id, QString::fromUtf8(code), QString::fromUtf8(name), QString::fromLatin1(type), x, y});
    }
    void sample(int id, int station, const char* date, const QString& campaign, QVariant forest, QVariant paramo,
                QVariant richness, QVariant abi)
    {
        const auto null = [](const QVariant& v) { return v.isValid() ? v : QVariant(QMetaType::fromType<double>()); };
        db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Campana, R_IMEERA_B, "
                                 "R_IMEERA_P, R_Riqueza_S, R_ABI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, QStringLiteral("M-%1").arg(id), date ? QVariant(QString::fromLatin1(date)) : QVariant(QMetaType::fromType<QString>()),
                   station, campaign.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(campaign),
                   null(forest), null(paramo), null(richness), null(abi)});
    }
    TestDatabase t;
};

QStringList titles(const SummaryTable& table)
{
    QStringList out;
    for (const SummaryColumn& c : table.columns)
        out << c.title;
    return out;
}

QStringList codes(const SummaryTable& table)
{
    QStringList out;
    for (const SummaryRow& r : table.rows)
        out << r.code;
    return out;
}

TEST(Summary, CampaignsAndDatesBecomeColumnsInTheirOrder)
{
    SummaryFixture f;
    const SummaryTable t = LoadSummary(f.db(), {}, spanish);
    // By date: the summer campaign at its first sample (10 Feb), the dates without a
    // campaign, and the autumn campaign, which has no date, last. One campaign whatever
    // its letter case, under its first spelling.
    EXPECT_EQ(titles(t), (QStringList{"5/1/2019", "verano 2019", "1/7/2019", "otoño 2019"}));
    EXPECT_EQ(t.columns.at(1).date, QDate(2019, 2, 10));
    EXPECT_FALSE(t.columns.at(3).date.isValid());
    // Without stations chosen: those with samples, by code.
    EXPECT_EQ(codes(t), (QStringList{"A-01", "B-02", "D-04"}));
}

TEST(Summary, EachCellHoldsTheStationsVariantOfItsLatestIndex)
{
    SummaryFixture f;
    const SummaryTable t = LoadSummary(f.db(), {}, spanish);
    ASSERT_EQ(t.rows.size(), 3);
    struct Expected {
        int row, column;
        double value; // NoDataValue: no index
        int classIndex, samples;
    };
    const Expected cases[] = {
        {0, 1, 50, 1, 2},          // A summer: the later of two samples, "Bueno" (forest)
        {0, 2, 30, 3, 1},          // A 1 Jul: "Malo"
        {0, 0, NoDataValue, -1, 0}, // A has nothing on 5 Jan
        {1, 1, 100, 0, 1},         // B summer: paramo 100, "Muy bueno"
        {1, 3, 60, 2, 1},          // B autumn: paramo 60, "Moderado"
        {1, 0, NoDataValue, -1, 1}, // B 5 Jan: a sample without an index
        {2, 2, 5, 4, 1},           // D 1 Jul: "Pésimo"
    };
    for (const Expected& e : cases) {
        const SummaryCell& cell = t.rows.at(e.row).cells.at(e.column);
        EXPECT_EQ(cell.value, e.value) << e.row << "," << e.column;
        EXPECT_EQ(cell.classIndex, e.classIndex) << e.row << "," << e.column;
        EXPECT_EQ(cell.samples, e.samples) << e.row << "," << e.column;
    }
    // S and ABI of the latest sample: A's of 1 Jul; B's of 10 Feb (the undated autumn
    // sample counts as earlier than any dated one), whose results were stored.
    EXPECT_EQ(t.rows.at(0).richness, 14);
    EXPECT_EQ(t.rows.at(0).abi, 60);
    EXPECT_EQ(t.rows.at(1).richness, 20);
    EXPECT_EQ(t.rows.at(1).abi, 90);
    // The map's colour: the class of the latest sample with an index.
    EXPECT_EQ(t.rows.at(0).latestClass, 3);
    EXPECT_EQ(t.rows.at(1).latestClass, 0);
    EXPECT_FALSE(t.rows.at(2).located);
}

// A forest station's cell reads R_IMEERA_B even when the sample also holds a paramo
// value (a database whose new samples started with zeros).
TEST(Summary, TheStationsVegetationChoosesTheIndex)
{
    SummaryFixture f;
    f.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET R_IMEERA_P = 0 WHERE ID = 3"));
    const SummaryTable t = LoadSummary(f.db(), {}, spanish);
    EXPECT_EQ(t.rows.at(0).cells.at(2).value, 30);
}

TEST(Summary, TheSelectionChoosesStationsCampaignsAndPeriods)
{
    SummaryFixture f;
    SummarySelection chosen;
    chosen.stationIds = {3, 1};
    SummaryTable t = LoadSummary(f.db(), chosen, spanish);
    EXPECT_EQ(codes(t), (QStringList{"A-01", "C-03"})); // a chosen station without samples stays
    EXPECT_EQ(t.rows.at(1).samples, 0);
    EXPECT_EQ(titles(t), (QStringList{"verano 2019", "1/7/2019"}));

    SummarySelection summer;
    summer.campaigns = {QStringLiteral("Verano 2019")};
    t = LoadSummary(f.db(), summer, spanish);
    EXPECT_EQ(titles(t), (QStringList{"verano 2019"}));
    EXPECT_EQ(codes(t), (QStringList{"A-01", "B-02"}));

    SummarySelection period;
    period.from = QDate(2019, 6, 1);
    period.to = QDate(2019, 12, 31);
    t = LoadSummary(f.db(), period, spanish);
    EXPECT_EQ(titles(t), (QStringList{"1/7/2019"})); // the undated autumn left out
    EXPECT_EQ(codes(t), (QStringList{"A-01", "D-04"}));

    SummarySelection nothing;
    nothing.campaigns = {QStringLiteral("invierno 2030")};
    t = LoadSummary(f.db(), nothing, spanish);
    EXPECT_TRUE(t.rows.isEmpty());
    EXPECT_TRUE(t.columns.isEmpty());
    EXPECT_EQ(SummaryCampaigns(f.db()), (QStringList{"otoño 2019", "verano 2019"}));
}

TEST(Summary, CellsAreDrawnOnTheirClassColours)
{
    SummaryFixture f;
    SummarySelection chosen;
    chosen.stationIds = {1, 2, 3};
    const SummaryTable t = LoadSummary(f.db(), chosen, spanish);
    SummaryLayoutOptions options;
    options.locale = spanish;
    options.issued = QDate(2026, 5, 4);
    const ReportLayout layout = LayOutSummary(t, {}, options);
    ASSERT_EQ(layout.pages.size(), 2); // the table, then the map page
    const LayoutPage& page = layout.pages.first();
    EXPECT_FALSE(page.landscape); // four columns fit upright
    const auto textOf = [&](const QString& role) {
        const LayoutItem* item = ItemWithRole(page, role);
        return item ? item->text : QStringLiteral("<absent>");
    };
    EXPECT_EQ(textOf("column:1"), "verano 2019");
    EXPECT_EQ(textOf("cell:0:1"), "50*"); // two samples, the last with an index shown
    EXPECT_EQ(textOf("cell:0:2"), "30");
    EXPECT_EQ(textOf("cell:1:0"), "N/D"); // a sample without an index
    EXPECT_EQ(textOf("cell:1:1"), "100");
    EXPECT_EQ(textOf("cell:0:0"), "<absent>");
    EXPECT_EQ(textOf("no-samples:2"), QString::fromUtf8(SummaryNoSamplesText));
    EXPECT_EQ(textOf("s:0"), "14");
    EXPECT_EQ(textOf("abi:1"), "90");
    EXPECT_EQ(textOf("type:1"), "P");
    const struct {
        const char* role;
        int classIndex;
    } fills[] = {{"cell-fill:0:1", 1}, {"cell-fill:0:2", 3}, {"cell-fill:1:1", 0}, {"cell-fill:1:3", 2}};
    for (const auto& c : fills) {
        const LayoutItem* fill = ItemWithRole(page, QString::fromLatin1(c.role));
        ASSERT_TRUE(fill) << c.role;
        EXPECT_EQ(fill->colour, IndexClassColour(c.classIndex)) << c.role;
    }
    // No fill where there is no index.
    EXPECT_FALSE(ItemWithRole(page, "cell-fill:1:0"));
    EXPECT_FALSE(ItemWithRole(page, "cell-fill:0:0"));
    // Without a located station's map picture the map page says so.
    EXPECT_TRUE(ItemWithRole(layout.pages.last(), "no-map"));
    EXPECT_EQ(textOf("page-number"), "Página 1 de 2");
}

// A table made in memory with as many columns and rows as a case needs.
SummaryTable wideTable(int columns, int rows)
{
    SummaryTable t;
    for (int c = 0; c < columns; ++c)
        t.columns.append(SummaryColumn{QStringLiteral("campaña %1").arg(c + 1), QStringLiteral("campaña %1").arg(c + 1),
                                       QDate(2020, 1, 1).addMonths(c)});
    for (int r = 0; r < rows; ++r) {
        SummaryRow row;
        row.stationId = r + 1;
        row.code = QStringLiteral("E-%1").arg(r + 1);
        row.variant = VegetationType::Forest;
        row.samples = columns;
        for (int c = 0; c < columns; ++c)
            row.cells.append(SummaryCell{double(10 * c), VegetationType::Forest, ClassifyIndex(VegetationType::Forest, 10 * c).classIndex, 1});
        t.rows.append(row);
    }
    return t;
}

TEST(Summary, ColumnsThatDoNotFitTurnTheSheetsAndThenContinue)
{
    EXPECT_EQ(SummaryColumnsPerPage(false), 4);
    EXPECT_EQ(SummaryColumnsPerPage(true), 9);
    struct Case {
        int columns, rows;
        bool landscape;
        int tablePages; // before the map's page
    };
    const Case cases[] = {
        {4, 3, false, 1},  // fits upright
        {5, 3, true, 1},   // turned
        {9, 3, true, 1},   // the most a turned sheet holds
        {10, 3, true, 2},  // continued: 9 columns, then 1
        {20, 3, true, 3},  // 9, 9, 2
        {4, 80, false, 2}, // rows continue upright
        {12, 80, true, 6}, // rows and columns: (80 rows over 3 pages) × 2 column groups
    };
    for (const Case& c : cases) {
        SummaryLayoutOptions options;
        options.locale = spanish;
        const ReportLayout layout = LayOutSummary(wideTable(c.columns, c.rows), {}, options);
        ASSERT_EQ(layout.pages.size(), c.tablePages + 1) << c.columns << "x" << c.rows;
        for (int p = 0; p < layout.pages.size(); ++p) {
            const LayoutPage& page = layout.pages.at(p);
            EXPECT_EQ(page.landscape, c.landscape) << c.columns;
            // Every page: the header, the footer with its number, nothing past the sheet's band.
            EXPECT_TRUE(ItemWithRole(page, "header-line"));
            const LayoutItem* number = ItemWithRole(page, "page-number");
            ASSERT_TRUE(number);
            EXPECT_EQ(number->text, QStringLiteral("Página %1 de %2").arg(p + 1).arg(layout.pages.size()));
            const QSizeF sheet = SheetSizeMm(page);
            for (const LayoutItem& item : page.items) {
                EXPECT_LE(item.rect.right(), sheet.width() - 10 + 1e-6) << item.role.toStdString();
                EXPECT_LE(item.rect.bottom(), sheet.height() - 10 + 1e-6) << item.role.toStdString();
            }
        }
        // Every column and every row is somewhere, once per column group.
        int heads = 0, rowsSeen = 0;
        for (const LayoutPage& page : layout.pages)
            for (const LayoutItem& item : page.items) {
                heads += item.role.startsWith("column:") ? 1 : 0;
                rowsSeen += item.role.startsWith("code:") ? 1 : 0;
            }
        const int perPage = SummaryColumnsPerPage(c.landscape);
        const int groups = (c.columns + perPage - 1) / perPage;
        EXPECT_EQ(rowsSeen, c.rows * groups) << c.columns << "x" << c.rows;
        EXPECT_GE(heads, c.columns) << c.columns;
    }
}

// The map takes its tiles from the disk cache, never the network: a view whose tiles
// are all in the cache shows them; without a cache its background is the map's own.
TEST(Summary, TheMapTakesItsTilesFromTheCache)
{
    SummaryTable table;
    SummaryRow row;
    row.stationId = 1;
    row.code = QStringLiteral("A-01");
    row.located = true;
    row.latitude = -22.9;
    row.longitude = -65.5;
    row.latestClass = 4;
    table.rows.append(row);
    const QSize size(400, 300);

    QTemporaryDir cache;
    SummaryMapTiles tiles;
    tiles.cacheFolder = cache.path();
    // The topographic server, pointed nowhere: a download would fail, not wait.
    tiles.tileSettings.insert(QStringLiteral("ArcGisWorldTopoMapUrl"), QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
    tiles.tileServer = TileServerIndex::ArcGisWorldTopoMap;
    const QImage bare = DrawSummaryMap(table, size, tiles);
    ASSERT_EQ(bare.size(), size);
    EXPECT_EQ(QColor(bare.pixel(3, 3)), QColor(0xe5, 0xe3, 0xdf)); // the plain background

    // One station is shown at zoom 12: put every tile of that view in the cache.
    const SummaryMapView fit = FitSummaryMap({QPointF(row.latitude, row.longitude)}, size, 120, 12);
    EXPECT_EQ(fit.zoom, 12);
    MapViewport view;
    view.latitude = fit.latitude;
    view.longitude = fit.longitude;
    view.zoom = fit.zoom;
    view.size = size;
    TileFetcher fetcher;
    fetcher.setCacheFolder(cache.path());
    const TileServer server = TileServers::resolve(tiles.tileServer, tiles.tileSettings, MapSlot::Topographic);
    const QPointF origin = view.originWorld();
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(10, 200, 30));
    for (int x = int(origin.x() / 256) - 1; x <= int((origin.x() + size.width()) / 256) + 1; ++x)
        for (int y = int(origin.y() / 256) - 1; y <= int((origin.y() + size.height()) / 256) + 1; ++y) {
            const QString path = fetcher.tilePath(TileKey{server.cacheName(), 12, x, y});
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(tile.save(path, "PNG"));
        }
    const QImage tiled = DrawSummaryMap(table, size, tiles);
    EXPECT_EQ(QColor(tiled.pixel(3, 3)), QColor(10, 200, 30));
    // The station's pin is in its class colour, at the centre.
    bool pinned = false;
    for (int y = 100; y < 150 && !pinned; ++y)
        for (int x = 190; x < 210 && !pinned; ++x)
            pinned = QColor(tiled.pixel(x, y)) == IndexClassColour(4);
    EXPECT_TRUE(pinned);
}

TEST(Summary, TheCommandWritesThePdf)
{
    SummaryFixture f;
    const QString out = f.folder() + "/resumen.pdf";
    const QString settings = f.folder() + "/vacio.ini"; // no lab header, no MBTiles
    CliResult r = RunCli({"summary", f.path(), "--out", out, "--settings", settings, "--station", "A-01", "C-03"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("2 estaciones, 2 columnas, 3 muestras, 2 páginas")) << r.err.toStdString();
    if (!FindTool("pdfinfo").isEmpty()) {
        EXPECT_EQ(PdfInfoValue(out, "Pages"), "2");
        EXPECT_TRUE(PdfInfoValue(out, "Page size").startsWith("595")); // upright A4
    }
    if (!FindTool("pdftotext").isEmpty()) {
        const QString text = RunTool("pdftotext", {"-layout", out, "-"});
        for (const char* expected : {"INFORME RESUMEN", "verano 2019", "1/7/2019", "A-01", "C-03", "50*",
                                     "sin muestras en la selección", "MAPA DE LAS ESTACIONES", "Página 2 de 2"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }

    // Usage errors and an unknown station.
    r = RunCli({"summary", f.path(), "--out", f.folder() + "/x.rtf"});
    EXPECT_EQ(r.exitCode, 2);
    r = RunCli({"summary", f.path(), "--out", out, "--from", "2019-12-01", "--to", "2019-01-01"});
    EXPECT_EQ(r.exitCode, 2);
    r = RunCli({"summary", f.path(), "--out", out, "--station", "NO-EXISTE"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("NO-EXISTE"));
}

// More campaigns than an upright page holds: the PDF's pages are turned.
TEST(Summary, TheCommandTurnsThePagesForManyCampaigns)
{
    SummaryFixture f;
    for (int i = 0; i < 6; ++i)
        f.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Campana, R_IMEERA_B) "
                                   "VALUES (?, 'X', ?, 1, ?, 40)"),
                    {100 + i, QDate(2021, 1 + i, 1).toString(Qt::ISODate), QStringLiteral("c%1").arg(i)});
    const QString out = f.folder() + "/ancho.pdf";
    const CliResult r = RunCli({"summary", f.path(), "--out", out, "--settings", f.folder() + "/vacio.ini"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    if (FindTool("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_TRUE(PdfInfoValue(out, "Page size").startsWith("842")) << PdfInfoValue(out, "Page size").toStdString();
}

} // namespace

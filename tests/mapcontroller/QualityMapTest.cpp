// The quality map in the main window: the switch on the map panel, the legend, the
// markers in their class colours and how they follow a recomputed sample.
#include "map/MarkerQuality.h"
#include "rules/QualityIndexes.h"
#include "store/DateText.h"
#include "tests/mapcontroller/LoopbackMapWindow.h"
#include "tests/support/MainWindowHarness.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MapController.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/MapPanel.h"
#include "ui/main/SamplesTab.h"
#include "ui/map/MapWidget.h"
#include "ui/map/QualityLegend.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Station 1 "Bueno" (forest 60), station 2 "Pésimo" (paramo 30), station 3 with a
// sample never computed, stations 4 "Muy bueno" and 5 "Malo" at one point (a
// cluster). Sample 50 at station 3 has two lines from which an index can be computed.
void Seed(Database& db)
{
    db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) VALUES"
            " (1,'E1','Alto','B',-78.5,-0.2),(2,'E2','Bajo','P',-77.5,-1.2),(3,'E3','Medio','B',-79.5,-1.5),"
            " (4,'E4','Gemela','B',-79.0,-2.5),(5,'E5','Gemelo','P',-79.0,-2.5)");
    db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion, R_IMEERA_B, R_IMEERA_P)"
            " VALUES (10,1,'M-10','2023-04-01',3,60,NULL),(20,2,'M-20','2023-05-01',3,NULL,30),"
            " (40,4,'M-40','2023-06-01',3,90,NULL),(41,5,'M-41','2023-06-01',3,NULL,50),"
            " (50,3,'M-50','2024-01-01',3,NULL,NULL)");
    db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,50,1101,30),(2,50,1912,40)");
}

class QualityMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loopback.start("[Config]\nShowInitialMsg=0\n[Map]\nCoordY=-1,5\nCoordX=-78,5\nZoom=7\n", Seed));
        harness = loopback.harness.get();
        window = harness->window.get();
        map = harness->mapController()->widget();
        toggle = harness->mapPanel()->findChild<QCheckBox*>("CheckBoxQualityMap");
        ASSERT_NE(toggle, nullptr);
        legend = map->findChild<QualityLegend*>("QualityLegend");
        ASSERT_NE(legend, nullptr);
    }

    const MapMarker& markerOf(int tag) const
    {
        const MapMarker* marker = FindMarkerByTag(map->markers(), tag);
        EXPECT_NE(marker, nullptr) << tag;
        static const MapMarker none;
        return marker ? *marker : none;
    }
    // The colour of the map's last frame in the body of a marker's pin (or icon).
    QColor pinColour(int tag)
    {
        const QImage frame = map->grab().toImage();
        const MapMarker& marker = markerOf(tag);
        const QPointF point = map->viewport().toScreen(marker.latitude, marker.longitude);
        return frame.pixelColor((point - QPointF(0, 14)).toPoint());
    }
    int clusterClass()
    {
        const ClusterLevel& level = map->markerGroup().level(map->zoom());
        for (const MapItem& item : level.items)
            if (item.isCluster())
                return item.worstClass;
        ADD_FAILURE() << "no cluster";
        return -2;
    }

    LoopbackMapWindow loopback;
    MainWindowHarness* harness = nullptr;
    MainWindow* window = nullptr;
    MapWidget* map = nullptr;
    QCheckBox* toggle = nullptr;
    QualityLegend* legend = nullptr;
};

} // namespace

TEST_F(QualityMapTest, TheSwitchColoursTheMarkersAndShowsTheLegend)
{
    // Off at first: the icons, no legend.
    EXPECT_EQ(toggle->text(), "Calidad");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(map->qualityMode());
    EXPECT_FALSE(legend->isVisible());
    const QColor icon = pinColour(1);
    EXPECT_EQ(markerOf(1).qualityClass, NoQualityClass) << "nothing is read while off";

    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    ASSERT_TRUE(toggle->isChecked());
    EXPECT_TRUE(map->qualityMode());
    EXPECT_TRUE(legend->isVisible());
    QStringList captions;
    for (const QLabel* label : legend->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            captions << label->text();
    EXPECT_EQ(captions, (QStringList{"<b>IMEERA</b>", "Muy bueno", "Bueno", "Moderado", "Malo", "Pésimo", "Sin índice"}));

    const struct {
        int station;
        int qualityClass;
    } expected[] = {{1, 1}, {2, 4}, {3, NoQualityClass}, {4, 0}, {5, 3}};
    for (const auto& e : expected)
        EXPECT_EQ(markerOf(e.station).qualityClass, e.qualityClass) << e.station;
    EXPECT_EQ(clusterClass(), 3) << "the cluster of stations 4 and 5 shows the worse";
    EXPECT_EQ(pinColour(1).rgb(), QualityColour(1).rgb());
    EXPECT_EQ(pinColour(2).rgb(), QualityColour(4).rgb());
    EXPECT_EQ(pinColour(3).rgb(), NoQualityColour.rgb());
    EXPECT_TRUE(markerOf(1).qualityHint.startsWith("IMEERA B: 60 · Bueno · ")) << markerOf(1).qualityHint.toStdString();
    EXPECT_EQ(markerOf(3).qualityHint, "Sin índice");

    // The samples tab colours each sample by its own index.
    window->setCurrentTab(MainScreen::Tab::Samples);
    EXPECT_EQ(markerOf(20).qualityClass, 4);
    EXPECT_EQ(markerOf(50).qualityClass, NoQualityClass);
    EXPECT_EQ(markerOf(20).qualityHint, "IMEERA P: 30 · Pésimo · " + DisplayDateText(QDate(2023, 5, 1)));
    EXPECT_EQ(pinColour(20).rgb(), QualityColour(4).rgb());
    window->setCurrentTab(MainScreen::Tab::Stations);

    // Off again: the icons come back, the legend goes.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
    EXPECT_FALSE(map->qualityMode());
    EXPECT_FALSE(legend->isVisible());
    EXPECT_EQ(pinColour(1), icon);
}

TEST_F(QualityMapTest, ARecomputedSampleRecoloursItsStation)
{
    harness->mapController()->setQualityMode(true);
    EXPECT_TRUE(toggle->isChecked()) << "the switch shows the mode";
    ASSERT_EQ(markerOf(3).qualityClass, NoQualityClass);

    // "Recalcular" on sample 50 stores its index: station 3 takes its class.
    window->setCurrentTab(MainScreen::Tab::Samples);
    ASSERT_TRUE(harness->data().samples.moveToId(50));
    harness->samplesTab()->recalcButton()->click();
    const std::optional<StoredIndex> stored = ReadLatestStationIndex(harness->data().connection, 3);
    ASSERT_TRUE(stored.has_value()) << "the recomputation stored an index";
    EXPECT_EQ(stored->sampleId, 50);
    EXPECT_EQ(markerOf(50).qualityClass, QualityClassOf(*stored));
    window->setCurrentTab(MainScreen::Tab::Stations);
    EXPECT_EQ(markerOf(3).qualityClass, QualityClassOf(*stored));
    EXPECT_TRUE(markerOf(3).qualityHint.endsWith("(" + stored->sampleCode + ")")) << markerOf(3).qualityHint.toStdString();
    EXPECT_EQ(pinColour(3).rgb(), QualityColour(QualityClassOf(*stored)).rgb());
}

// The colours follow the rows each change wrote, whoever wrote them: an undo and a redo
// of the window's own edit, and rows written past the window and announced (a sample
// that moves to another station takes its index along, its old station loses it).
TEST_F(QualityMapTest, ColoursFollowAnnouncedChangesOfTheirSamples)
{
    harness->mapController()->setQualityMode(true);
    window->setCurrentTab(MainScreen::Tab::Samples);
    ASSERT_TRUE(harness->data().samples.moveToId(50));
    harness->samplesTab()->recalcButton()->click();
    const std::optional<StoredIndex> stored = ReadLatestStationIndex(harness->data().connection, 3);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(markerOf(50).qualityClass, QualityClassOf(*stored));

    HeaderBar* header = window->findChild<HeaderBar*>();
    header->undoAction()->trigger();
    EXPECT_EQ(markerOf(50).qualityClass, NoQualityClass) << "the undone recomputation left no index";
    header->redoAction()->trigger();
    EXPECT_EQ(markerOf(50).qualityClass, QualityClassOf(*stored));
    window->setCurrentTab(MainScreen::Tab::Stations);
    EXPECT_EQ(markerOf(3).qualityClass, QualityClassOf(*stored));
    header->undoAction()->trigger();
    EXPECT_EQ(markerOf(3).qualityClass, NoQualityClass) << "the station's only index went with the undo";
    header->redoAction()->trigger();
    EXPECT_EQ(markerOf(3).qualityClass, QualityClassOf(*stored));

    // Sample 10 (station 1's only index, forest 60 "Bueno") moves to station 2, later
    // than station 2's own sample 20 (paramo 30 "Pésimo").
    Database& db = harness->data().connection;
    db.exec("UPDATE Tbl_Muestra SET IDEstacion = 2, Fecha = '2023-06-15' WHERE ID = 10");
    ChangedRows rows;
    rows.add("Tbl_Muestra", 10);
    rows.addColumn("Tbl_Muestra", "IDEstacion");
    rows.addColumn("Tbl_Muestra", "Fecha");
    harness->data().notices.announce(rows);
    EXPECT_EQ(markerOf(1).qualityClass, NoQualityClass) << "station 1 has no sample with an index left";
    EXPECT_EQ(markerOf(2).qualityClass, 1) << "station 2's latest sample is now sample 10";
    EXPECT_EQ(pinColour(2).rgb(), QualityColour(1).rgb());

    // A change of what no index is made of recolours nothing.
    db.exec("UPDATE Tbl_Muestra SET R_IMEERA_B = 95 WHERE ID = 10");
    ChangedRows remark;
    remark.add("Tbl_Muestra", 10);
    remark.addColumn("Tbl_Muestra", "Observaciones");
    harness->data().notices.announce(remark);
    EXPECT_EQ(markerOf(2).qualityClass, 1) << "an index is read again only when its columns changed";
}

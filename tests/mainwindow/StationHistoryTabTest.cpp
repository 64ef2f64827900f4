// The index history in the stations tab: hidden and unbuilt at start, following the
// current station and its posted samples, and opening the sample of a clicked point.
#include "tests/support/MainWindowHarness.h"
#include "ui/history/StationHistoryPanel.h"
#include "ui/main/StationsTab.h"

#include <gtest/gtest.h>

#include <QChartView>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace {

class StationHistoryTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), [](Database& db) {
            MainWindowHarness::seedTwoStations(db);
            // A later sample of E1 with its results stored already.
            db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion, R_IMEERA_B, R_Riqueza_S,"
                    " R_ABI) VALUES (4, 1, 'E1-c', '2024-06-01', 3, 40, 6, 30)");
        });
        ASSERT_TRUE(harness->started);
        panel = harness->stationsTab()->historyPanel();
    }
    QTabWidget* pager() const { return harness->window->findChild<QTabWidget*>(); }

    std::unique_ptr<MainWindowHarness> harness;
    StationHistoryPanel* panel = nullptr;
};

} // namespace

TEST_F(StationHistoryTabTest, ShownOnDemandFollowingTheStationAndItsPostedSamples)
{
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->chartView(), nullptr) << "nothing is built at start-up";

    harness->stationsTab()->historyButton()->click();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_NE(panel->chartView(), nullptr);
    EXPECT_EQ(panel->history().stationId, 1);
    EXPECT_EQ(panel->history().points.size(), 1u);
    EXPECT_EQ(panel->history().withoutIndex, 2);

    ASSERT_TRUE(harness->data().stations.moveToId(2));
    EXPECT_EQ(panel->history().stationId, 2);
    EXPECT_TRUE(panel->history().points.empty());
    ASSERT_TRUE(harness->data().stations.moveToId(1));

    // Recalcular stores and posts the first sample's results on the samples tab; the
    // stations tab's chart shows it when it comes back.
    pager()->setCurrentIndex(1);
    ASSERT_EQ(harness->data().samples.record().id, 1);
    harness->window->findChild<QToolButton*>("SpeedButton6")->click();
    pager()->setCurrentIndex(0);
    ASSERT_EQ(panel->history().points.size(), 2u);
    EXPECT_EQ(panel->history().points[0].sampleId, 1);
    EXPECT_EQ(panel->history().points[1].sampleId, 4);
    EXPECT_EQ(panel->summaryLabel()->text(), "2 muestras con índice · 1 sin índice (no se muestran)");
}

TEST_F(StationHistoryTabTest, APointClickedOpensItsSampleOnTheSamplesTab)
{
    harness->stationsTab()->historyButton()->click();
    emit panel->sampleOpened(4);
    EXPECT_EQ(pager()->currentIndex(), 1);
    EXPECT_EQ(harness->data().samples.record().id, 4);
}

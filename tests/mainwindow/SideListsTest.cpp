// The lists of stations and of samples, hidden at start, take their rows when shown:
// shown, they hold every row with the current record's row current, and whatever was
// asked of their selection while hidden holds.
#include "tests/support/MainWindowHarness.h"
#include "ui/common/DataGrid.h"
#include "ui/history/StationHistoryPanel.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>

namespace {

QList<int> selectedRows(DataGrid* grid)
{
    QList<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

class SideListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(),
                                                      MainWindowHarness::seedTwoStations);
        ASSERT_TRUE(harness->started);
    }
    std::unique_ptr<MainWindowHarness> harness;
};

} // namespace

TEST_F(SideListsTest, AListTakesItsRowsWhenShown)
{
    struct List {
        const char* name;
        MainScreen::Tab tab;
        DataGrid* grid;
        RecordCursor* set;
        QWidget* panel;
        std::function<void()> toggle;
    };
    StationsTab* stations = harness->stationsTab();
    SamplesTab* samples = harness->samplesTab();
    const List lists[] = {
        {"stations", MainScreen::Tab::Stations, stations->stationsGrid(), &harness->data().stations,
         stations->sideListPanel(), [stations] { stations->toggleSideList(); }},
        {"samples", MainScreen::Tab::Samples, samples->samplesGrid(), &harness->data().samples,
         samples->sideListPanel(), [samples] { samples->toggleSideList(); }},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        harness->window->setCurrentTab(list.tab);
        list.set->last();
        EXPECT_EQ(list.grid->dataModel()->rowCount(), 0) << "hidden, the list holds no row";
        list.toggle();
        ASSERT_TRUE(list.panel->isVisible());
        EXPECT_EQ(list.grid->dataModel()->rowCount(), list.set->recordCount());
        EXPECT_EQ(list.grid->currentIndex().row(), list.set->position());
        // Shown, it follows the table as before.
        list.set->first();
        EXPECT_EQ(list.grid->currentIndex().row(), 0);
        list.toggle();
        EXPECT_EQ(list.grid->dataModel()->rowCount(), list.set->recordCount()) << "hidden again, it keeps its rows";
    }
}

TEST_F(SideListsTest, ASampleOpenedElsewhereIsTheOneSelectedWhenTheListIsShown)
{
    // The station history opens a sample: it becomes the only row selected in the samples
    // list, which is hidden.
    emit harness->stationsTab()->historyPanel()->sampleOpened(3);
    ASSERT_EQ(harness->window->currentTab(), MainScreen::Tab::Samples);
    ASSERT_EQ(harness->data().samples.record().id, 3);
    SamplesTab* samples = harness->samplesTab();
    ASSERT_TRUE(samples->sideListPanel()->isHidden());
    DataGrid* grid = samples->samplesGrid();
    const int row = harness->data().samples.position();
    EXPECT_EQ(selectedRows(grid), QList<int>{row});
    samples->toggleSideList();
    EXPECT_EQ(selectedRows(grid), QList<int>{row});
    EXPECT_EQ(grid->currentIndex().row(), row);
}

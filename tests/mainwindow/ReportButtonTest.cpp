// "Previsualizar informe" in the samples tab: which samples the report covers, and
// the preview window it opens with the warning panel's message while it prepares.
#include "report/ReportData.h"
#include "tests/support/MainWindowHarness.h"
#include "ui/common/DataGrid.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ReportController.h"
#include "ui/main/WarningPanel.h"
#include "ui/report/ReportPreviewWindow.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Uses the same two-station seed as the main window tests, plus the report controller looked up by
// name in the harness.
class ReportButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(),
                                                      MainWindowHarness::seedTwoStations);
        ASSERT_TRUE(harness->started);
        window = harness->window.get();
        controller = harness->part<ReportController>("ReportController");
        ASSERT_TRUE(controller);
    }
    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
    ReportController* controller = nullptr;
};

TEST_F(ReportButtonTest, WithTheSamplesListHiddenOnlyTheCurrentSample)
{
    window->setCurrentTab(MainScreen::Tab::Samples);
    // Row 1 of the samples is the sample with id 2.
    harness->data().samples.moveTo(1);
    // Rows chosen in the list do not count while the list is hidden.
    auto* grid = window->findChild<DataGrid*>(QStringLiteral("DBGrid2"));
    ASSERT_TRUE(grid);
    // Row 2 is selected while the list is hidden, so the controller must ignore it and take only
    // the current sample.
    grid->selectionModel()->select(grid->dataModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(controller->chosenSamples(), QList<qint64>{2});
}

TEST_F(ReportButtonTest, RowsChosenInTheVisibleListInTheOrderChosenTheLastStaysCurrent)
{
    window->setCurrentTab(MainScreen::Tab::Samples);
    // SpeedButton2 shows the samples list, so its selection counts.
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
    auto* grid = window->findChild<DataGrid*>(QStringLiteral("DBGrid2"));
    ASSERT_TRUE(grid);
    QItemSelectionModel* selection = grid->selectionModel();
    // Cleared first, so only the two rows picked below are chosen.
    selection->clearSelection();
    selection->select(grid->dataModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(grid->dataModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<qint64> chosen = controller->chosenSamples();
    // Rows 2 and 0 give ids 3 and 1 in the order picked, and the last one picked becomes the
    // current sample.
    EXPECT_EQ(chosen, (QList<qint64>{3, 1}));
    EXPECT_EQ(harness->data().samples.record().id, 1);
    // The report's sections follow the sample query's order.
    QList<qint64> sections;
    // Loading the report reorders the same ids to the query's order, 1 then 3.
    for (const ReportSample& s : LoadReportSamples(harness->data().connection, chosen))
        sections << s.value(QStringLiteral("keyIDMuestra")).toLongLong();
    EXPECT_EQ(sections, (QList<qint64>{1, 3}));
}

TEST_F(ReportButtonTest, ButtonShowsPreparingThenThePreviewAndHidesTheMessageAfter)
{
    window->setCurrentTab(MainScreen::Tab::Samples);
    harness->data().samples.moveTo(0);
    ReportPreviewWindow* preview = controller->previewWindow();
    bool sawPreview = false;
    QString message;
    int pages = 0;
    // The preview is modal: look at it from inside its own loop, then close it.
    std::function<void()> check = [&] {
        // Re-arms itself every 20 ms until the modal preview shows, running inside the preview's
        // own loop.
        if (!preview->isVisible()) {
            QTimer::singleShot(20, check);
            return;
        }
        sawPreview = true;
        // The warning text is read while the preview is up, when it should still say that the
        // report is being prepared.
        message = harness->warningPanel()->text();
        pages = int(preview->report().pages.size());
        preview->closeButton()->click();
    };
    QTimer::singleShot(0, check);
    // The click returns only after check has closed the preview.
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton5"))->click();
    EXPECT_TRUE(sawPreview);
    EXPECT_EQ(message, QStringLiteral("Preparando informe..."));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("INFORME"));
    // Once the preview is closed, the preparing message is hidden.
    EXPECT_FALSE(harness->warningPanel()->isVisible());
}

} // namespace

// "Informe resumen…" in the program menu opens the summary window over the program,
// with the database's stations to choose from.
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "ui/summary/SummaryReportDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

namespace {

TEST(SummaryMenu, TheProgramMenuOpensTheSummaryWindow)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), MainWindowHarness::seedTwoStations);
    ASSERT_TRUE(harness.started);
    auto* action = harness.part<QAction>("summaryReportAction");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("Informe resumen…"));
    int stations = -1;
    QWidget* owner = nullptr;
    // The watch is handed the dialog while its modal loop runs; it records the station list's
    // count and the dialog's parent, then rejects it so that trigger() can return.
    ModalDialogWatch<SummaryReportDialog> watch([&](SummaryReportDialog& d) {
        stations = d.stationsList()->count();
        owner = d.parentWidget();
        d.reject();
    });
    // This is a fallback: if the watch never answers, whatever modal widget is active is closed
    // after ten seconds, so the test fails instead of hanging.
    QTimer::singleShot(10000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    action->trigger();
    EXPECT_EQ(stations, 2);
    // The dialog must be parented to the program's window, so it opens over it.
    EXPECT_EQ(owner, harness.window.get());
}

} // namespace

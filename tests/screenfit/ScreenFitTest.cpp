// Every window fits the small laptop screens (1024×768, 1366×768) whatever it shows:
// the clipboard assistant with a few, the 43 field and 2 000 samples, and the other
// dialogs of the program, each opened through its own modal loop.
#include "import/ClipboardImport.h"
#include "import/TableFile.h"
#include "report/ReportBuilder.h"
#include "tests/screenfit/SmallScreens.h"
#include "tests/support/FieldPaste.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestDatabase.h"
#include "ui/about/AboutDialog.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/assistant/ClipboardReview.h"
#include "ui/assistant/ColumnMappingDialog.h"
#include "ui/export/DarwinCoreExportDialog.h"
#include "ui/export/ResultsExportDialog.h"
#include "ui/finder/StationFinderDialog.h"
#include "ui/report/ReportPreviewWindow.h"
#include "ui/settings/SettingsDialog.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};

// A multi-sample paste of `samples` columns, every one at a station of its own; without
// dates, every column is also a value to tell (the sample takes the day's date).
QString pasteOfSamples(int samples, bool dated)
{
    QStringList codes{QStringLiteral("Estación")}, types{QStringLiteral("Tipo")}, dates{QStringLiteral("Fecha")};
    QStringList baetidae{QStringLiteral("Baetidae")}, elmidae{QStringLiteral("Elmidae")};
    for (int i = 1; i <= samples; ++i) {
        codes << QStringLiteral("RIO-%1").arg(i);
        types << (i % 2 ? QStringLiteral("P") : QStringLiteral("B"));
        dates << (dated ? QStringLiteral("15/02/2019") : QString());
        baetidae << QString::number(i);
        elmidae << QString::number(i % 7);
    }
    QString text;
    for (const QStringList& row : {codes, types, dates, baetidae, elmidae})
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return text;
}

// Puts the windows opened next on the screen, as the pointer's screen or the owner's.
void useScreen(QScreen* screen)
{
    QCursor::setPos(screen, screen->geometry().center());
}

std::string rectText(const QRect& r)
{
    return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

bool insideScreen(const QWidget& window, const QScreen* screen)
{
    return screen->availableGeometry().contains(window.frameGeometry());
}

// A control the user can see whole: shown, inside its window and covered by nothing.
bool wholeInSight(const QWidget& control)
{
    const QWidget* window = control.window();
    const QRect inWindow(control.mapTo(window, QPoint(0, 0)), control.size());
    return control.isVisible() && window->rect().contains(inWindow)
        && control.visibleRegion().boundingRect() == control.rect();
}

struct AssistantCase {
    QSize screen;
    int samples;
    // The size the user left the window at on a larger monitor; empty: as designed.
    QSize leftAt;
};

class AssistantOnSmallScreens : public ::testing::TestWithParam<AssistantCase> {};

TEST_P(AssistantOnSmallScreens, FitsWithTheGridInSightAndThePasteButtonAtHand)
{
    const AssistantCase c = GetParam();
    QScreen* screen = ScreenOfSize(c.screen);
    ASSERT_NE(screen, nullptr) << "the test program runs on the small screens";
    const QString text = c.samples == 43 ? FieldSamplesPasteText() : pasteOfSamples(c.samples, c.samples < 100);
    ASSERT_FALSE(text.isEmpty());

    TestDatabase t;
    ImportSession session(t.db(), text, usualColumns);
    ClipboardAssistant assistant;
    assistant.setScreen(screen);
    // Left partly below the bottom of the screen (a larger monitor's place for it).
    const QRect area = screen->availableGeometry();
    assistant.move(area.left(), area.bottom() - 200);
    if (!c.leftAt.isEmpty()) {
        assistant.move(area.topLeft());
        assistant.resize(c.leftAt);
    }

    bool seen = false;
    ModalDialogWatch<ClipboardAssistant> watch([&](ClipboardAssistant& shown) {
        seen = true;
        EXPECT_EQ(shown.screen(), screen);
        EXPECT_TRUE(insideScreen(shown, screen))
            << rectText(shown.frameGeometry()) << " on " << rectText(screen->availableGeometry());
        EXPECT_TRUE(wholeInSight(*shown.pasteButton)) << "Pegar datos";
        EXPECT_TRUE(shown.pasteButton->isEnabled());
        EXPECT_TRUE(wholeInSight(*shown.cancelButton)) << "Cancelar operación";
        // The grid keeps rows enough to correct names.
        EXPECT_GE(shown.nameGrid->viewport()->height() / shown.nameGrid->verticalHeader()->defaultSectionSize(), 8);
        // The summary is short; every sample is in the detail list, which scrolls.
        EXPECT_TRUE(shown.planLabel->isVisible());
        EXPECT_LE(shown.planLabel->text().count(QLatin1Char('\n')), 4) << shown.planLabel->text().toStdString();
        EXPECT_TRUE(shown.planLabel->text().startsWith(QStringLiteral("Se crearán %1 muestreos").arg(c.samples)))
            << shown.planLabel->text().toStdString();
        EXPECT_EQ(shown.planDetailList->count(), c.samples);
        EXPECT_TRUE(shown.planDetailList->isVisible());
        if (c.samples > 5) {
            EXPECT_GT(shown.planDetailList->verticalScrollBar()->maximum(), 0);
        }
        // However many new stations, the summary names a few and cuts the list.
        EXPECT_LE(shown.planLabel->text().size(), 400);
        if (c.samples == 2000) {
            EXPECT_TRUE(shown.problemList->isVisible());
            EXPECT_EQ(shown.problemList->count(), 2001) << "a heading and one row per empty date";
            EXPECT_TRUE(shown.planLabel->text().contains(QStringLiteral("RIO-1, RIO-2, "))) << shown.planLabel->text().toStdString();
            EXPECT_TRUE(shown.planLabel->text().contains(QStringLiteral(", …"))) << shown.planLabel->text().toStdString();
        }
        QTest::mouseClick(shown.cancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(ReviewClipboardImport(assistant, session, {}));
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Samples, AssistantOnSmallScreens,
                         ::testing::Values(AssistantCase{SmallScreen, 3, {}}, AssistantCase{WideScreen, 3, {}},
                                           AssistantCase{SmallScreen, 43, {}}, AssistantCase{WideScreen, 43, {}},
                                           AssistantCase{SmallScreen, 43, QSize(1600, 1100)},
                                           AssistantCase{SmallScreen, 2000, {}}, AssistantCase{WideScreen, 2000, {}}),
                         [](const ::testing::TestParamInfo<AssistantCase>& info) {
                             const AssistantCase& c = info.param;
                             std::string name = std::to_string(c.samples) + "_samples_on_" + std::to_string(c.screen.width());
                             if (!c.leftAt.isEmpty())
                                 name += "_left_large";
                             return name;
                         });

// The 43 field samples go to 15 new stations, each named once in the summary.
TEST(AssistantPlan, FieldSamplesNameEachNewStationOnce)
{
    TestDatabase t;
    ImportSession session(t.db(), FieldSamplesPasteText(), usualColumns);
    ClipboardAssistant assistant;
    QString summary;
    QStringList detail;
    ModalDialogWatch<ClipboardAssistant> watch([&](ClipboardAssistant& shown) {
        summary = shown.planLabel->text();
        for (int i = 0; i < shown.planDetailList->count(); ++i)
            detail << shown.planDetailList->item(i)->text();
        QTest::mouseClick(shown.cancelButton, Qt::LeftButton);
    });
    ReviewClipboardImport(assistant, session, {});
    const QString firstLine = summary.section(QLatin1Char('\n'), 0, 0);
    const QString heading = QStringLiteral("Se crearán 43 muestreos y 15 estaciones nuevas: ");
    ASSERT_TRUE(firstLine.startsWith(heading)) << firstLine.toStdString();
    const QStringList named = firstLine.mid(heading.size()).split(QStringLiteral(", "));
    EXPECT_EQ(named.size(), 15) << firstLine.toStdString();
    EXPECT_EQ(QSet<QString>(named.begin(), named.end()).size(), 15) << firstLine.toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("PUNA-12")));
    ASSERT_EQ(detail.size(), 43);
    EXPECT_TRUE(detail.first().startsWith(QStringLiteral("muestra 1: estación nueva «"))) << detail.first().toStdString();
    EXPECT_TRUE(detail.first().contains(QStringLiteral("fecha 15/02/2019"))) << detail.first().toStdString();
}

// ---- the other dialogs ---------------------------------------------------------------

struct DialogCase {
    const char* name;
    // Opens the dialog modally (owned by `owner`, a main window filling the screen) and
    // returns when it is closed.
    std::function<void(QWidget& owner, TestDatabase& t)> open;
};

class DialogsOnTheSmallScreen : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogsOnTheSmallScreen, OpenWithinTheAvailableArea)
{
    QScreen* screen = ScreenOfSize(SmallScreen);
    ASSERT_NE(screen, nullptr);
    useScreen(screen);
    TestDatabase t;
    QWidget owner;
    owner.setScreen(screen);
    owner.setGeometry(screen->availableGeometry());
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    bool seen = false;
    ModalDialogWatch<QDialog> watch([&](QDialog& shown) {
        seen = true;
        EXPECT_TRUE(insideScreen(shown, screen)) << rectText(shown.frameGeometry()) << " on " << rectText(screen->availableGeometry());
        shown.reject();
    });
    GetParam().open(owner, t);
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogsOnTheSmallScreen,
    ::testing::Values(
        DialogCase{"settings", [](QWidget& owner, TestDatabase&) { SettingsDialog(&owner).exec(); }},
        // Opened from the station drop-down near the bottom of the screen.
        DialogCase{"finder",
                   [](QWidget& owner, TestDatabase& t) {
                       QWidget anchor(&owner);
                       anchor.setGeometry(10, owner.height() - 60, 200, 24);
                       anchor.show();
                       StationFinderDialog(&owner).chooseStation(t.db(), &anchor);
                   }},
        DialogCase{"report preview",
                   [](QWidget& owner, TestDatabase&) {
                       ReportSample sample;
                       sample.fields.insert(QStringLiteral("Codigo"), QStringLiteral("PUNA-12"));
                       for (int i = 1; i <= 80; ++i)
                           sample.lines.append({QStringLiteral("Taxón %1").arg(i), double(i)});
                       ReportPreviewWindow preview(&owner);
                       preview.setReport(LayOutReport({sample}, QLocale(QLocale::Spanish, QLocale::Spain)));
                       preview.exec();
                   }},
        DialogCase{"about", [](QWidget& owner, TestDatabase& t) { AboutDialog(t.folder(), &owner).showAbout(1, 2, 3, 4); }},
        DialogCase{"export", [](QWidget& owner, TestDatabase& t) { ResultsExportDialog(t.db(), &owner).exec(); }},
        DialogCase{"gbif", [](QWidget& owner, TestDatabase& t) { DarwinCoreExportDialog(t.db(), &owner).exec(); }},
        // The columns of the field samples' long table, read from their file.
        DialogCase{"column mapping",
                   [](QWidget& owner, TestDatabase&) {
                       const TableReadResult read = ReadTableFile(qEnvironmentVariable("HIDROVAL_SOURCE_DIR") +
                                                                  QStringLiteral("/data/real/field_samples_nw_argentina.csv"));
                       ASSERT_TRUE(read.table) << read.error.toStdString();
                       ColumnMappingDialog(*read.table, GuessColumnMapping(*read.table), QLocale(), &owner).exec();
                   }}),
    [](const ::testing::TestParamInfo<DialogCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

} // namespace

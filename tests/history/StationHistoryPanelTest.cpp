// The history chart of a station as a widget: built only once shown, its points, a
// click on a point opening that sample, S and ABI on demand, and the PNG and SVG files.
#include "tests/support/TestDatabase.h"
#include "ui/history/StationHistoryChart.h"
#include "ui/history/StationHistoryPanel.h"
#include "tests/support/PathOccupants.h"

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QToolTip>

namespace {

// Station E1 is of type B and E2 of type P. E1 has two IMEERA B samples (1, 2), one sample with no
// values (3) and one IMEERA P sample (4). E2 has one IMEERA P sample.
class StationHistoryPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& db = t.db();
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E1', 'B'), (2, 'E2', 'P')");
        db.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, R_IMEERA_B, R_IMEERA_P, R_Riqueza_S, R_ABI) VALUES"
                " (1, 'E1-a', '2021-02-15', 1, 80, NULL, 20, 95),"
                " (2, 'E1-b', '2021-05-15', 1, 30, NULL, 9, 31),"
                " (3, 'E1-c', '2021-10-15', 1, NULL, NULL, NULL, NULL),"
                " (4, 'E1-d', '2021-12-01', 1, NULL, 70, 15, 60),"
                " (5, 'E2-a', '2021-03-01', 2, NULL, 100, 12, 50)");
        // Each test gets a new panel on its own database, sized so the chart has room to lay out.
        panel = std::make_unique<StationHistoryPanel>(t.db());
        panel->resize(700, 360);
    }
    // Counts the points of every scatter series in the chart.
    int indexPoints() const
    {
        int n = 0;
        for (QAbstractSeries* s : panel->chartView()->chart()->series())
            if (auto* scatter = qobject_cast<QScatterSeries*>(s))
                n += int(scatter->count());
        return n;
    }

    TestDatabase t;
    std::unique_ptr<StationHistoryPanel> panel;
};

} // namespace

TEST_F(StationHistoryPanelTest, NothingIsReadUntilShownThenFollowsTheStation)
{
    panel->setStation(1);
    // Before the panel is shown, setStation only stores the station: there is no chart view and
    // the history is empty.
    EXPECT_EQ(panel->chartView(), nullptr) << "a hidden panel builds no chart";
    EXPECT_TRUE(panel->history().points.empty());

    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    ASSERT_NE(panel->chartView(), nullptr);
    // The three points are samples 1, 2 and 4; sample 3 has no index.
    EXPECT_EQ(indexPoints(), 3);
    // E1 has both B and P samples, so its history mixes variants.
    EXPECT_TRUE(panel->history().mixedVariants);
    EXPECT_EQ(panel->summaryLabel()->text(), "3 muestras con índice · 1 sin índice (no se muestran)");
    // The axis is titled after the station's own variant, B.
    EXPECT_EQ(panel->chartView()->chart()->axes(Qt::Vertical).first()->titleText(), "IMEERA B");
    // The paramo sample of this forest station is a square named in the legend.
    QStringList named;
    for (QAbstractSeries* s : panel->chartView()->chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(s)) {
            if (scatter->markerShape() == QScatterSeries::MarkerShapeRectangle) {
                // Only sample 4 is of the other variant.
                EXPECT_EQ(scatter->count(), 1);
                named << scatter->name();
            }
        }
    EXPECT_EQ(named, QStringList{"IMEERA P (otra variante)"});

    // While the panel is shown, a new station is read at once.
    panel->setStation(2);
    EXPECT_EQ(indexPoints(), 1);
    EXPECT_EQ(panel->chartView()->chart()->axes(Qt::Vertical).first()->titleText(), "IMEERA P");

    // While hidden a change is only remembered, and read when shown again.
    panel->hide();
    panel->setStation(1);
    // The chart still shows E2's single point.
    EXPECT_EQ(indexPoints(), 1);
    panel->show();
    EXPECT_EQ(indexPoints(), 3);
}

TEST_F(StationHistoryPanelTest, RichnessAndAbiComeOnDemandOnASecondAxis)
{
    panel->setStation(1);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // Before the check box is ticked, only the index axis is present.
    EXPECT_EQ(panel->chartView()->chart()->axes(Qt::Vertical).size(), 1);
    panel->richnessCheck()->setChecked(true);
    QChart* chart = panel->chartView()->chart();
    ASSERT_EQ(chart->axes(Qt::Vertical).size(), 2);
    QStringList names;
    for (QAbstractSeries* s : chart->series())
        if (s->name() == "Riqueza S" || s->name() == "ABI") {
            names << s->name();
            // Samples 1, 2 and 4 have both S and ABI, and sample 3 has neither, so each line has
            // three points.
            EXPECT_EQ(static_cast<QLineSeries*>(s)->count(), 3);
        }
    EXPECT_EQ(names, (QStringList{"Riqueza S", "ABI"}));
}

TEST_F(StationHistoryPanelTest, HoveringAPointNamesItsSampleAndClickingItOpensIt)
{
    panel->setStation(1);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QSignalSpy opened(panel.get(), &StationHistoryPanel::sampleOpened);
    QChartView* view = panel->chartView();
    // The first scatter series holds the station's own variant: the two IMEERA B points.
    QScatterSeries* circles = nullptr;
    for (QAbstractSeries* s : view->chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(s); scatter && !circles)
            circles = scatter;
    ASSERT_NE(circles, nullptr);
    ASSERT_EQ(circles->count(), 2);
    QTest::qWait(50); // the chart lays itself out on the next pass of the event loop
    const QPointF second = circles->at(1);
    // The data point is mapped through the chart to the scene, then into viewport coordinates for
    // the mouse events.
    const QPoint at = view->mapFromScene(view->chart()->mapToPosition(second, circles));
    // The mouse first moves to a spot 30 pixels up and left, so the second move enters the point.
    QTest::mouseMove(view->viewport(), at - QPoint(30, 30));
    QTest::mouseMove(view->viewport(), at);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_TRUE(QToolTip::text().startsWith("E1-b (")) << QToolTip::text().toStdString();
    // Sample 2's IMEERA B of 30 falls in the class "Malo".
    EXPECT_TRUE(QToolTip::text().contains("IMEERA B: 30 — Malo")) << QToolTip::text().toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }));
    // The signal carries the sample's ID, 2, not its position in the series.
    EXPECT_EQ(opened.first().first().toInt(), 2);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); })) << "the hint leaves with the click";
}

TEST_F(StationHistoryPanelTest, ExportsWriteAPngAndAnSvgThatReadBack)
{
    QTemporaryDir dir;
    // The export methods return an empty string on success and a message on failure.
    EXPECT_FALSE(panel->exportPng(dir.filePath("none.png")).isEmpty()) << "nothing shown, nothing to save";
    EXPECT_FALSE(QFile::exists(dir.filePath("none.png")));

    panel->setStation(1);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QTest::qWait(50);
    const QString png = dir.filePath("historial.png");
    ASSERT_EQ(panel->exportPng(png), "");
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The PNG is rendered at twice the size of the chart view.
    EXPECT_EQ(image.size(), panel->chartView()->size() * 2);
    // The whole chart at twice its size: scaled back it looks like the view itself.
    const QImage onScreen = panel->chartView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage scaled = image.scaled(onScreen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < onScreen.height(); ++y)
        for (int x = 0; x < onScreen.width(); ++x) {
            const QColor a = onScreen.pixelColor(x, y), b = scaled.pixelColor(x, y);
            difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    // The mean difference per channel, on a scale of 0 to 255, must stay below 12.
    EXPECT_LT(double(difference) / (onScreen.width() * onScreen.height() * 3), 12.0);
    // The "Bueno" band shows in green behind the chart somewhere.
    bool green = false;
    // Checking every fourth pixel in each direction is enough to find a band.
    for (int y = 0; y < image.height() && !green; y += 4)
        for (int x = 0; x < image.width() && !green; x += 4) {
            const QColor c = image.pixelColor(x, y);
            // This looks for a light green: a high green value, red between 150 and 230, and blue
            // below 200.
            green = c.green() > 200 && c.red() > 150 && c.red() < 230 && c.blue() < 200;
        }
    EXPECT_TRUE(green);

    const QString svg = dir.filePath("historial.svg");
    ASSERT_EQ(panel->exportSvg(svg), "");
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    // Unlike the PNG, the SVG keeps the view's own size.
    EXPECT_EQ(renderer.viewBox().size(), panel->chartView()->size());

    // A path inside missing folders fails, and no file is created.
    EXPECT_FALSE(panel->exportSvg(dir.filePath("missing/folder/h.svg")).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/h.svg")));
}

TEST_F(StationHistoryPanelTest, ASavedChartReplacesALinkAtItsNameAndRefusesAFifo)
{
    panel->setStation(1);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    for (const bool svg : {false, true}) {
        // PlaceOccupant puts each kind of entry at the target name, pointing into the "other"
        // folder where it makes a link.
        for (const Occupant occupant : {Occupant::LinkIntoOtherFolder, Occupant::DanglingLink, Occupant::Fifo}) {
            SCOPED_TRACE(testing::Message() << (svg ? "svg" : "png") << ", occupant " << int(occupant));
            QTemporaryDir dir;
            ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
            const QString path = dir.filePath(svg ? "historial.svg" : "historial.png");
            ASSERT_TRUE(PlaceOccupant(occupant, path, dir.filePath("other")));
            const QStringList otherBefore = FolderSnapshot(dir.filePath("other"));
            const QString failure = svg ? panel->exportSvg(path) : panel->exportPng(path);
            if (occupant == Occupant::Fifo) {
                // A FIFO at the name is refused with a message about a pipe ("tubería") and left
                // in place, as KindAt's 'p' shows.
                EXPECT_TRUE(failure.contains("tubería")) << failure.toStdString();
                EXPECT_EQ(KindAt(path), 'p');
            } else {
                EXPECT_EQ(failure, "");
                // A link at the name, even a dangling one, is replaced by a regular file.
                EXPECT_EQ(KindAt(path), '-');
            }
            // Nothing is written through the link into the folder it pointed to.
            EXPECT_EQ(FolderSnapshot(dir.filePath("other")), otherBefore);
        }
    }
}

TEST(HistoryPointHintTest, NamesTheSampleAndItsValues)
{
    HistoryPoint p;
    p.date = QDate(2021, 5, 15);
    p.variant = VegetationType::Paramo;
    p.index = 72.456;
    p.classWord = "Moderado";
    p.sampleId = 4;
    p.sampleCode = "E1-d";
    p.richness = 15;
    // ABI is never set on the point, so the hint must show it as N/D.
    const QString hint = HistoryPointHint(p);
    EXPECT_TRUE(hint.startsWith("E1-d (")) << hint.toStdString();
    // The index value 72.456 must show as text starting with 72.
    EXPECT_TRUE(hint.contains("IMEERA P: 72")) << hint.toStdString();
    EXPECT_TRUE(hint.contains("Moderado"));
    EXPECT_TRUE(hint.contains("S: 15"));
    EXPECT_TRUE(hint.contains("ABI: N/D"));
}

// The time axis names each month (or year) once, on its first day, whatever the month
// lengths: evenly spaced ticks drifted and wrote "01/2023" twice.
TEST(HistoryTimeAxisTest, LabelsFallOnTheFirstDayOfEachPeriodOnce)
{
    struct Case {
        QDate first, last;
        QStringList labels;
    };
    // The first case spans 20 January to 20 October 2023 and gets monthly labels through 11/2023,
    // one past the last date's month. A single date gets its month and the next one. Twenty months
    // get every second month, and about four years get yearly labels.
    const Case cases[] = {
        {QDate(2023, 1, 20), QDate(2023, 10, 20),
         {"01/2023", "02/2023", "03/2023", "04/2023", "05/2023", "06/2023", "07/2023", "08/2023", "09/2023",
          "10/2023", "11/2023"}},
        {QDate(2023, 2, 15), QDate(2023, 2, 15), {"02/2023", "03/2023"}},
        {QDate(2019, 2, 15), QDate(2020, 10, 15),
         {"02/2019", "04/2019", "06/2019", "08/2019", "10/2019", "12/2019", "02/2020", "04/2020", "06/2020",
          "08/2020", "10/2020", "12/2020"}},
        {QDate(2010, 6, 1), QDate(2014, 3, 1), {"2010", "2011", "2012", "2013", "2014", "2015"}},
    };
    for (const Case& c : cases) {
        StationHistory h;
        for (const QDate& d : {c.first, c.last}) {
            HistoryPoint p;
            p.date = d;
            p.index = 50;
            // Each point carries the same index and class, because only the dates matter here.
            p.classIndex = 2;
            h.points.push_back(p);
        }
        // The chart is not placed in a view, so the unique_ptr owns it and deletes it.
        std::unique_ptr<QChart> chart(BuildHistoryChart(h, false).chart);
        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->categoriesLabels(), c.labels) << c.first.toString(Qt::ISODate).toStdString();
        for (const QString& label : axis->categoriesLabels()) {
            // Each category ends at a time in milliseconds since the epoch, which must fall on the
            // first day of its month or year.
            const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(axis->endValue(label))).date();
            EXPECT_EQ(day.day(), 1) << label.toStdString();
        }
    }
}

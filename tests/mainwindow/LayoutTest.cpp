// The main window at the sizes of a common laptop screen (1366 x 768) and of a narrow
// one (1024 x 768), with a sample whose taxa list is long.
#include "store/QueryHelpers.h"
#include "tests/support/MainWindowHarness.h"
#include "ui/common/DataGrid.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/SamplesTab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Twenty-five lines, long names among them, as a real sample has; a station name, an
// author and a campaign as long as a paste or a user makes them.
void SeedLongSample(Database& db)
{
    // The station name and the sample's author and campaign are long on purpose. They test whether
    // the samples tab still fits when its text fields hold that much.
    db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES "
            "(1,'PUNA-12','Estación genérica para muestreos de tipo P en la Puna de Jujuy','P')");
    db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion, Autor, Campana) VALUES "
            "(1,1,'PUNA-12-1','2019-05-15',3,'Laboratorio de Limnología del Instituto de Biodiversidad Neotropical',"
            "'Campaña de aguas bajas 2019, segunda salida al altiplano')");
    // The 25 taxa with the longest NomTot become the sample's lines. The longest names are what
    // the column-width test measures.
    QSqlQuery taxa = db.exec("SELECT ID FROM Tbl_Taxones ORDER BY length(NomTot) DESC LIMIT 25");
    int line = 0;
    while (taxa.next()) {
        ++line;
        db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?, 1, ?, ?)",
                {line, taxa.value(0), line * 3});
    }
}

class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), SeedLongSample);
        ASSERT_TRUE(harness->started);
        window = harness->window.get();
        window->setCurrentTab(MainScreen::Tab::Samples);
    }

    void resizeTo(int width, int height)
    {
        // The window may refuse a size, for example below its minimum size. The wait gives it 1000
        // ms and the failure says what size it kept.
        window->resize(width, height);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(width, height); }, 1000))
            << "the window cannot be made " << width << " x " << height << ", it stays "
            << window->width() << " x " << window->height();
        // Layouts settle through posted events.
        QApplication::processEvents();
        // A single pass may only post further layout events, so a second pass lets them run.
        QApplication::processEvents();
    }

    // The control lies whole inside the visible part of its tab's scroll box.
    static bool inView(QWidget* control, QScrollArea* box)
    {
        // The control's top-left is mapped into the viewport's coordinates, and its whole
        // rectangle must lie inside. A control that is only partly clipped counts as out of view.
        const QRect r(control->mapTo(box->viewport(), QPoint(0, 0)), control->size());
        return control->isVisible() && box->viewport()->rect().contains(r);
    }

    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(Layout, TheSamplesTabFitsALaptopScreenWhole)
{
    // Browsed, then edited: editing shows the finder's button "Buscar estación" too.
    for (const auto& [size, editing] : {std::pair{QSize(1366, 768), false}, std::pair{QSize(1024, 768), false},
                                        std::pair{QSize(1366, 768), true}, std::pair{QSize(1024, 768), true}}) {
        SCOPED_TRACE(editing ? "editing" : "browsing");
        if (editing && !harness->data().samples.isEditing()) {
            ASSERT_TRUE(harness->data().samples.edit());
        }
        resizeTo(size.width(), size.height());
        EXPECT_EQ(window->width(), size.width()) << "the window narrows to " << size.width();
        SamplesTab* tab = harness->samplesTab();
        QScrollArea* box = tab->scrollBox();
        // A scroll bar whose maximum is 0 has nothing to scroll, so the whole tab fits.
        EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << size.width() << ": nothing to scroll to";
        EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << size.width();
        for (QWidget* control : std::initializer_list<QWidget*>{tab->linesGrid(), tab->removeAllButton(), tab->copyLinesButton(),
                                                               tab->pasteButton(), harness->resultsPanel()})
            EXPECT_TRUE(inView(control, box)) << size.width() << ": " << control->objectName().toStdString();
        if (editing) {
            auto* finder = tab->findChild<QWidget*>("AdvSmoothButton7");
            ASSERT_NE(finder, nullptr);
            EXPECT_TRUE(inView(finder, box)) << size.width();
        }

        // Every metric of the results, ABI and the diversity indices included, without
        // a scroll bar.
        QTableWidget* results = harness->resultsPanel()->grid();
        // With 16 rows the last is row 15. Its bottom edge must not pass the viewport's height.
        ASSERT_EQ(results->rowCount(), 16);
        EXPECT_EQ(results->verticalScrollBar()->maximum(), 0) << size.width();
        EXPECT_LE(results->rowViewportPosition(15) + results->rowHeight(15), results->viewport()->height()) << size.width();
    }
}

TEST_F(Layout, OpeningTheSideListKeepsTheLinesButtonsInView)
{
    resizeTo(1366, 768);
    SamplesTab* tab = harness->samplesTab();
    // Opening the side list takes room from the tab. The buttons are checked with the scroll box
    // back at its top.
    tab->toggleSideList();
    QApplication::processEvents();
    ASSERT_TRUE(tab->sideListPanel()->isVisible());
    QScrollArea* box = tab->scrollBox();
    box->verticalScrollBar()->setValue(0);
    for (QWidget* control : {static_cast<QWidget*>(tab->pasteButton()), static_cast<QWidget*>(tab->copyLinesButton()),
                             static_cast<QWidget*>(tab->removeAllButton())})
        EXPECT_TRUE(inView(control, box)) << control->objectName().toStdString();
}

TEST_F(Layout, TaxonNamesGetTheRoomAndTheirWholeTextInTheTooltip)
{
    resizeTo(1366, 768);
    SampleLinesGrid* lines = harness->samplesTab()->linesGrid();
    ASSERT_EQ(lines->model()->rowCount(), 25);
    EXPECT_EQ(lines->textElideMode(), Qt::ElideMiddle) << "the family, at the end of the name, stays in view";
    // The longest name of the reference list fits at this size.
    const QString longest = QueryFirstValue(harness->data().connection,
                                            "SELECT NomTot FROM Tbl_Taxones ORDER BY length(NomTot) DESC LIMIT 1");
    // The 12 pixels are added to the text's width as room beside the text inside the cell.
    const int needed = lines->fontMetrics().horizontalAdvance(longest) + 12;
    EXPECT_GE(lines->columnWidth(0), needed) << longest.toStdString();
    // Rows 0 and 24 are the first and the last of the 25 lines.
    for (int row : {0, 24}) {
        const QModelIndex name = lines->model()->index(row, 0);
        const QString tip = lines->cellToolTip(name);
        EXPECT_TRUE(tip.startsWith(name.data().toString() + "\n")) << tip.toStdString();
        EXPECT_TRUE(tip.endsWith("Pulse Ctrl-Supr para eliminar linea")) << tip.toStdString();
    }
    // Column 1 holds no name, so its tooltip is only the hint, with no name line before it.
    EXPECT_EQ(lines->cellToolTip(lines->model()->index(0, 1)), "Pulse Ctrl-Supr para eliminar linea");
}

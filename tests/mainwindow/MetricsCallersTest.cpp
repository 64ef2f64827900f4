/*
 * Checks when the window computes a sample's metrics and when it stores them. The database holds
 * one forest station and a sample of four taxa with 40, 30, 20 and 10 individuals, 100 in all. A
 * second sample has no station. Each test starts on the samples tab. The helper stored() reads one
 * column of Tbl_Muestra back as text, so numbers are compared in their text form. The tests act
 * through the recalc button, the quantification radios, the line commands and the record rules,
 * then compare the results panel, the samples-bar warning and the stored columns.
 */
#include "app/startup/StartupSequence.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/QtPrinters.h"
#include "ui/common/DataGrid.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/WarningPanel.h"
#include "ui/results/ResultsPanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The worked example: a forest station and one sample of four taxa, 100 individuals.
class MetricsCallersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), [](Database& db) {
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B')");
            // Sample 2 has no station; moving to it with next() or last() reaches the case the
            // computation warns about.
            db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES"
                    " (1,1,'2024-01-05',3),(2,NULL,'2024-02-01',3)");
            // Four taxa with the attributes of the worked example.
            db.exec("INSERT INTO Tbl_Taxones (ID, Nombre, NombreOrden, IDOrden, NomTot, EsColector, EsEPT, EsIntolerant,"
                    " EsEscalador, EsFijador, EsTolerant, EsDepredador, IMEERA_ABI) VALUES"
                    " (9001,'A','X',1,'X: A',1,1,1,0,0,0,0,10),(9002,'B','X',1,'X: B',0,1,0,1,0,0,0,8),"
                    " (9003,'C','X',1,'X: C',0,0,0,0,1,1,0,5),(9004,'D','X',1,'X: D',0,0,0,0,0,1,1,4)");
            db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES"
                    " (1,1,9001,40),(2,1,9002,30),(3,1,9003,20),(4,1,9004,10)");
        });
        ASSERT_TRUE(harness->started);
        window = harness->window.get();
        // Every test starts on the samples tab with sample 1 current.
        window->setCurrentTab(MainScreen::Tab::Samples);
    }
    QString stored(const char* column, int id = 1)
    {
        // The column name is pasted into the SQL text, so it takes only the fixed names used here;
        // the id is bound.
        return QueryFirstValue(harness->data().connection,
                               QStringLiteral("SELECT %1 FROM Tbl_Muestra WHERE ID=?").arg(column), {id});
    }

    QRadioButton* radio(const QString& text) const
    {
        // Returns the first radio button whose caption matches exactly, or null.
        for (QRadioButton* r : window->findChildren<QRadioButton*>())
            if (r->text() == text)
                return r;
        return nullptr;
    }

    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(MetricsCallersTest, ScrollingShowsResultsWithoutStoringThem)
{
    // Showing a sample computes its class ("Bueno") but must neither write nor leave Browse.
    EXPECT_EQ(harness->resultsPanel()->indexPanel()->classWord(), "Bueno");
    EXPECT_EQ(stored("R_IMEERA_B"), "") << "browsing never writes";
    EXPECT_EQ(harness->data().samples.state(), RecordState::Browse);
}

TEST_F(MetricsCallersTest, RecalcularStoresAndPostsWhenItOpenedTheEdit)
{
    // From Browse, recalc opens the edit itself, stores the results and posts, ending in Browse.
    window->findChild<QToolButton*>("SpeedButton6")->click();
    EXPECT_EQ(harness->data().samples.state(), RecordState::Browse);
    EXPECT_NEAR(stored("R_IMEERA_B").toDouble(), 50.28, 0.005);
    // Four taxa give a richness of 4; the stored code starts with the station's code E1.
    EXPECT_EQ(stored("R_Riqueza_S"), "4");
    EXPECT_TRUE(stored("CodMuestra").startsWith("E1-"));
    EXPECT_FALSE(harness->data().samples.fieldValue("R_GraphResult").toByteArray().isEmpty());

    // Already editing: the results go into the edit buffer and the user posts.
    harness->data().samples.edit();
    harness->data().connection.exec("UPDATE Tbl_MuestraDat SET Cantidad=0 WHERE ID=4");
    window->findChild<QToolButton*>("SpeedButton6")->click();
    EXPECT_EQ(harness->data().samples.state(), RecordState::Edit);
    EXPECT_EQ(stored("R_Riqueza_S"), "4") << "not posted yet";
    harness->rules().saveSample();
    // Only the post stores the new results: abundance 100 − 10 = 90.
    EXPECT_EQ(stored("R_Abundancia"), "90");
}

TEST_F(MetricsCallersTest, RecalcularSaysInTheSamplesBarWhatItDid)
{
    WarningPanel* panel = harness->warningPanel();
    auto* recalc = window->findChild<QToolButton*>("SpeedButton6");
    recalc->click();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->parentWidget()->objectName(), "Panel11") << "the samples bar";
    // The message quotes the sample code just stored.
    EXPECT_EQ(panel->text(), "Recalculados y guardados los resultados del muestreo " + stored("CodMuestra") + ".");

    // In an edit the user opened, the results wait for the user's post.
    harness->data().samples.edit();
    recalc->click();
    // In an edit the user opened, the message says the results are stored with the sample's save.
    EXPECT_TRUE(panel->text().endsWith(": se guardarán al guardar el muestreo.")) << panel->text().toStdString();
    harness->rules().cancelSample();

    // A sample the computation warns about keeps its warning.
    harness->data().samples.last();
    recalc->click();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(panel->text().startsWith("Recalculad")) << panel->text().toStdString();
}

TEST_F(MetricsCallersTest, ChangingTheQuantificationTypeRecomputesWithoutStoring)
{
    QRadioButton* presence = radio("Pres./absencia");
    ASSERT_NE(presence, nullptr);
    // Clicking a radio opens the edit and sets type 0; the quantity column is hidden and nothing
    // is stored.
    presence->click();
    EXPECT_EQ(harness->data().samples.state(), RecordState::Edit);
    EXPECT_EQ(harness->data().samples.fieldValue("TipoCuantificacion").toInt(), 0);
    const SampleLinesGrid* lines = window->findChild<SampleLinesGrid*>("DBGrid7");
    EXPECT_TRUE(lines->isColumnHidden(1)) << "presence data have no quantity column";
    EXPECT_EQ(stored("R_IMEERA_B"), "");
}

TEST_F(MetricsCallersTest, CancellingTheEditShowsTheStoredSampleAgain)
{
    QRadioButton* presence = radio("Pres./absencia");
    ASSERT_NE(presence, nullptr);
    presence->click();
    const SampleLinesGrid* lines = window->findChild<SampleLinesGrid*>("DBGrid7");
    ASSERT_TRUE(lines->isColumnHidden(1));

    // Cancelling restores type 3, shows the quantity column again and recomputes the stored
    // sample's class.
    harness->rules().cancelSample();
    EXPECT_EQ(harness->data().samples.fieldValue("TipoCuantificacion").toInt(), 3);
    // The quantity column decides the paste layout: hidden, a plain two-column list
    // would be taken for several new samples.
    EXPECT_FALSE(lines->isColumnHidden(1));
    EXPECT_EQ(harness->resultsPanel()->indexPanel()->classWord(), "Bueno");
    EXPECT_EQ(harness->data().samples.state(), RecordState::Browse);
}

TEST_F(MetricsCallersTest, EveryChangeOfTheLinesStoresTheSampleResults)
{
    SampleLinesModel& lines = harness->data().lines;
    SampleRecords& sample = harness->data().samples;
    // A line changed while the sample is only browsed: what the copy, the report and
    // the command line read follows at once, and the sample stays browsed.
    LineCommands& commands = harness->taxaEntry()->lines().commands();
    // Starting from 100 individuals, this change gives 105: the current line goes from 40 to 45.
    // The value is written at once, and the sample stays browsed.
    commands.changeQuantity(45.0);
    EXPECT_EQ(sample.state(), RecordState::Browse);
    EXPECT_EQ(stored("R_Abundancia"), "105");
    EXPECT_EQ(sample.fieldValue("R_Abundancia"), QVariant(105.0)) << "the record shows what is stored";

    // In edit: stored at once too, and in the record, whose post writes the same.
    sample.edit();
    // In Edit the same path gives 110 (45 → 50), both in the record buffer and in the table.
    commands.changeQuantity(50.0);
    EXPECT_EQ(sample.fieldValue("R_Abundancia"), QVariant(110.0));
    EXPECT_EQ(stored("R_Abundancia"), "110");

    // A line deleted (Ctrl+Supr) and all lines removed.
    lines.setCurrentRow(0);
    // Removing row 0 (50 individuals) leaves 110 − 50 = 60 and three taxa; the post then writes
    // the same 60.
    ASSERT_TRUE(commands.removeCurrent());
    EXPECT_EQ(stored("R_Abundancia"), "60");
    EXPECT_EQ(stored("R_Riqueza_S"), "3");
    sample.post();
    EXPECT_EQ(stored("R_Abundancia"), "60");
    // Removing all lines asks first; answering yes must clear the stored results, not keep the old
    // ones.
    harness->window->askConfirmation = [](const QString&) { return true; };
    ASSERT_TRUE(harness->taxaEntry()->lines().removeAllLines());
    EXPECT_EQ(stored("R_Riqueza_S"), "") << "no lines: no results, not the old ones";
    EXPECT_EQ(stored("R_Abundancia"), "");
}

TEST_F(MetricsCallersTest, ASampleWithoutStationIsStoppedWithAWarningInTheSamplesBar)
{
    // The sample without a station shows the warning in the samples bar and "N/D" instead of a
    // value.
    harness->data().samples.next();
    EXPECT_FALSE(harness->warningPanel()->isHidden());
    EXPECT_EQ(harness->warningPanel()->parentWidget()->objectName(), "Panel11");
    EXPECT_EQ(harness->resultsPanel()->indexPanel()->valueText(), "N/D");
}

TEST_F(MetricsCallersTest, SuspendedMetricsDoNothing)
{
    // While the pause object lives, moving to another sample computes nothing: no warning, and the
    // class word stays that of sample 1.
    RecordRules::ComputationPause pause(harness->rules());
    harness->data().samples.next();
    EXPECT_TRUE(harness->warningPanel()->isHidden());
    EXPECT_EQ(harness->resultsPanel()->indexPanel()->classWord(), "Bueno") << "the display stays as it was";
}

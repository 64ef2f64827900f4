// The samples list of the samples tab speaks the form's words: Spanish titles, the
// station by its code and the type of data by its name.
#include "tests/support/MainWindowHarness.h"
#include "ui/common/DataGrid.h"

#include <gtest/gtest.h>

#include <QToolButton>

namespace {

class SamplesListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), [](Database& db) {
            MainWindowHarness::seedTwoStations(db);
            // A sample whose station was deleted, and one without a station.
            db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES"
                    " (4,9,'X-a','2024-04-01',1),(5,NULL,'Y-a','2024-05-01',0)");
        });
        ASSERT_TRUE(harness->started);
        harness->window->setCurrentTab(MainScreen::Tab::Samples);
        harness->part<QToolButton>("SpeedButton2")->click();
        grid = harness->samplesTab()->samplesGrid();
        model = grid->dataModel();
    }
    int column(const QString& title) const
    {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    }
    QString shown(int row, const QString& title) const
    {
        return model->data(model->index(row, column(title))).toString();
    }

    std::unique_ptr<MainWindowHarness> harness;
    DataGrid* grid = nullptr;
    RecordListModel* model = nullptr;
};

} // namespace

TEST_F(SamplesListTest, TitlesAreTheFormsWordsNeverTheColumnNames)
{
    const QStringList firstTitles = {"ID", "CÓDIGO", "FECHA", "CAMPAÑA", "ESTACIÓN", "AUTOR", "OBSERVACIONES", "TIPO DE DATOS"};
    for (int c = 0; c < firstTitles.size(); ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), firstTitles[c]);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(title.toStdString());
        EXPECT_FALSE(title.startsWith("R_"));
        if (title != "ID") { // the one field whose name is its title
            EXPECT_NE(title, model->columnList().at(c).field) << "a stored name shown as a title";
        }
    }
    for (const char* result : {"Abundancia", "Riqueza (S)", "ABI", "ASPT", "IMEERA-B", "IMEERA-P"})
        EXPECT_GE(column(QString::fromUtf8(result)), 0) << result;
    // Every column of the samples table but the picture.
    EXPECT_EQ(model->columnCount(), harness->data().samples.fields().size() - 1);
}

TEST_F(SamplesListTest, TheStationShowsByItsCodeAndTheTypeOfDataByItsName)
{
    const struct {
        int row;
        const char* station;
        const char* type;
    } cases[] = {
        {0, "E1", "Cant. (ind/m2)"},
        {2, "E2", "Cant. (ind/m2)"},
        {3, "ID 9 (no existe)", "Rango (1-5)"},
        {4, "", "Pres./absencia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(shown(c.row, "ESTACIÓN"), QString::fromUtf8(c.station));
        EXPECT_EQ(shown(c.row, "TIPO DE DATOS"), QString::fromUtf8(c.type));
    }
    // What is stored stays a number: the sample's station is still its ID.
    EXPECT_EQ(model->data(model->index(0, column("ESTACIÓN")), Qt::EditRole).toInt(), 1);

    // A station's new code shows at once.
    StationRecords& stations = harness->data().stations;
    ASSERT_TRUE(stations.moveToId(2));
    ASSERT_TRUE(stations.edit());
    stations.setFieldValue("Codigo", "E2-nueva");
    ASSERT_TRUE(stations.post());
    EXPECT_EQ(shown(2, "ESTACIÓN"), "E2-nueva");
}

// What the user types into the station and sample fields reaches the database as
// typed: coordinates in either decimal convention, a date typed over a selected one,
// and every pending edit when the window closes.
#include "store/QueryHelpers.h"
#include "tests/support/MainWindowHarness.h"
#include "ui/common/FieldBinder.h"
#include "ui/main/StationPicker.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace {

class TypedValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), [](Database& db) {
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B'),(2,'E2','Dos','P')");
            db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES"
                    " (1,1,'E1-a','2019-05-15',3)");
        });
        ASSERT_TRUE(harness->started);
        window = harness->window.get();
    }
    MainData& data() { return harness->data(); }
    QString stored(const QString& sql, const QVariantList& values = {})
    {
        return QueryFirstValue(data().connection, sql, values);
    }
    // Types into a line edit as a user would: select what is there, type, leave.
    void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(TypedValuesTest, CoordinatesTakeEitherDecimalSeparatorAndStayOnTheGlobe)
{
    window->setCurrentTab(MainScreen::Tab::Stations);
    auto* latitude = window->findChild<QLineEdit*>("DBEditCoordY");
    auto* longitude = window->findChild<QLineEdit*>("DBEditCoordX");
    auto* altitude = window->findChild<QLineEdit*>("DBEditAltitud");
    ASSERT_TRUE(latitude && longitude && altitude);
    const struct {
        const char* latitude;
        const char* longitude;
        const char* altitude;
        double storedLatitude; // NaN: refused
        double storedLongitude;
        double storedAltitude;
    } cases[] = {
        {"-22.481", "-65,5932", "3512.5", -22.481, -65.5932, 3512.5},
        {"-22,481", "-65.5932", "3512,5", -22.481, -65.5932, 3512.5},
        {"-22481", "-65.5932", "3500", qQNaN(), 0, 0},
        {"-22.481", "-655932", "3500", qQNaN(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latitude);
        typeInto(latitude, c.latitude);
        typeInto(longitude, c.longitude);
        typeInto(altitude, c.altitude);
        harness->stationsTab()->binder()->commitPending();
        const bool posted = data().TabEstacions.post();
        if (qIsNaN(c.storedLatitude)) {
            EXPECT_FALSE(posted);
            EXPECT_FALSE(harness->warningPanel()->isHidden());
            EXPECT_TRUE(harness->warningPanel()->text().contains("fuera del intervalo")) << harness->warningPanel()->text().toStdString();
            data().TabEstacions.cancel();
            continue;
        }
        ASSERT_TRUE(posted);
        EXPECT_DOUBLE_EQ(stored("SELECT CoordY FROM Tbl_Estaciones WHERE ID=1").toDouble(), c.storedLatitude);
        EXPECT_DOUBLE_EQ(stored("SELECT CoordX FROM Tbl_Estaciones WHERE ID=1").toDouble(), c.storedLongitude);
        EXPECT_DOUBLE_EQ(stored("SELECT Altitud FROM Tbl_Estaciones WHERE ID=1").toDouble(), c.storedAltitude);
    }
}

TEST_F(TypedValuesTest, ADateTypedOverTheSelectedDateIsTheDateKept)
{
    window->setCurrentTab(MainScreen::Tab::Samples);
    auto* date = window->findChild<QDateEdit*>("DBAdvSmoothDatePicker2");
    ASSERT_NE(date, nullptr);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, "20/06/2018");
    harness->samplesTab()->binder()->commitPending();
    ASSERT_TRUE(data().TabMostra.post());
    EXPECT_TRUE(stored("SELECT Fecha FROM Tbl_Muestra WHERE ID=1").startsWith("2018-06-20"))
        << stored("SELECT Fecha FROM Tbl_Muestra WHERE ID=1").toStdString();
}

TEST_F(TypedValuesTest, NothingTypedIsLostWhenTheWindowCloses)
{
    // A new sample with a station picked, a date typed and an author, and a station
    // being renamed: the window closes with all of it stored.
    window->setCurrentTab(MainScreen::Tab::Samples);
    ASSERT_TRUE(data().TabMostra.insert());
    const int sample = data().TabMostra.asInt("ID");
    StationPicker* picker = harness->samplesTab()->stationPicker();
    picker->setCurrentIndex(picker->findData(2));
    emit picker->activated(picker->currentIndex());
    auto* date = window->findChild<QDateEdit*>("DBAdvSmoothDatePicker2");
    date->setFocus();
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, "20/06/2018");
    QComboBox* author = harness->samplesTab()->authorList();
    author->setFocus();
    QTest::keyClicks(author, "Flores");

    window->setCurrentTab(MainScreen::Tab::Stations);
    typeInto(window->findChild<QLineEdit*>("DBEdit3"), "Uno renombrada");
    typeInto(window->findChild<QLineEdit*>("DBEditCoordY"), "-22.481");

    EXPECT_TRUE(window->close());
    // The closed window has let go of (and compacted) its database: read the file again.
    Database file("after-close");
    file.openFile(harness->dir.filePath("HIDROVAL.sqlite"));
    EXPECT_EQ(QueryFirstValue(file, "SELECT IDEstacion || '|' || substr(Fecha, 1, 10) || '|' || Autor FROM Tbl_Muestra WHERE ID=?",
                              {sample}),
              "2|2018-06-20|Flores");
    EXPECT_EQ(QueryFirstValue(file, "SELECT Nombre || '|' || CoordY FROM Tbl_Estaciones WHERE ID=1"), "Uno renombrada|-22.481");
}

TEST_F(TypedValuesTest, AClosingPostThatFailsKeepsTheWindowOpenAndSaysWhy)
{
    window->setCurrentTab(MainScreen::Tab::Stations);
    typeInto(window->findChild<QLineEdit*>("DBEditCoordY"), "-224,81e3");
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(data().TabEstacions.isEditing()) << "what was typed is still there to correct";
    EXPECT_TRUE(harness->warningPanel()->text().startsWith("Latitud")) << harness->warningPanel()->text().toStdString();
    data().TabEstacions.cancel();
}

// What the user types into the station and sample fields reaches the database as
// typed: coordinates in either decimal convention or in degrees, minutes and seconds,
// a date typed over a selected one, and every pending edit when the window closes;
// what is refused is said with the form's words and stays to be corrected.
#include "store/DatabaseError.h"
#include "store/QueryHelpers.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/MainWindowHarness.h"
#include "ui/common/DataNavigator.h"
#include "ui/common/FieldBinder.h"
#include "ui/main/StationsTab.h"
#include "ui/main/WarningPanel.h"
#include "ui/main/StationPicker.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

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
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, c.toLatin1());
            else // ° º ′ ″: keys of their own on the user's keyboard
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
};

} // namespace

TEST_F(TypedValuesTest, CoordinatesTakeEitherDecimalSeparatorAndDegreesMinutesSeconds)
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
        double storedLatitude;
        double storedLongitude;
        double storedAltitude;
    } cases[] = {
        {"-22.481", "-65,5932", "3512.5", -22.481, -65.5932, 3512.5},
        {"-22,481", "-65.5932", "3512,5", -22.481, -65.5932, 3512.5},
        {"22°28'48\"S", "65°30'W", "3500", -22.48, -65.5, 3500},
        {"22 28,8 S", "65º30′36″O", "3500", -22.48, -65.51, 3500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latitude);
        typeInto(latitude, c.latitude);
        typeInto(longitude, c.longitude);
        typeInto(altitude, c.altitude);
        harness->stationsTab()->binder()->commitPending();
        ASSERT_TRUE(harness->rules().saveStation());
        EXPECT_NEAR(stored("SELECT CoordY FROM Tbl_Estaciones WHERE ID=1").toDouble(), c.storedLatitude, 1e-9);
        EXPECT_NEAR(stored("SELECT CoordX FROM Tbl_Estaciones WHERE ID=1").toDouble(), c.storedLongitude, 1e-9);
        EXPECT_DOUBLE_EQ(stored("SELECT Altitud FROM Tbl_Estaciones WHERE ID=1").toDouble(), c.storedAltitude);
    }
}

TEST_F(TypedValuesTest, ANumberRefusedNamesTheFieldAsTheFormDoesAndStaysToBeCorrected)
{
    window->setCurrentTab(MainScreen::Tab::Stations);
    const struct {
        const char* edit;
        const char* typed;
        const char* refusal; // the start of the message
    } cases[] = {
        {"DBEditCoordY", "-22481", "\"-22481\" no es una coordenada válida para el campo Latitud: escriba grados decimales entre -90 y 90 (-22,4811)"},
        {"DBEditCoordY", "22°61'S", "\"22°61'S\" no es una coordenada válida para el campo Latitud:"},
        {"DBEditCoordY", "-22 28 N", "\"-22 28 N\" no es una coordenada válida para el campo Latitud:"},
        {"DBEditCoordX", "65°30'S", "\"65°30'S\" no es una coordenada válida para el campo Longitud: escriba grados decimales entre -180 y 180 (-65,5932)"},
        {"DBEditCoordX", "-655932", "\"-655932\" no es una coordenada válida para el campo Longitud:"},
        {"DBEditAltitud", "3500 m", "\"3500 m\" no es un valor numérico válido para el campo Altitud."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = window->findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        // Focus moves within the active window only; a message box took it away.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        typeInto(edit, QString::fromUtf8(c.typed));
        // A post (or a move) collects what is typed first: it stops there, saying why.
        QString refusal;
        try {
            harness->stationsTab()->binder()->commitPending();
        } catch (const DatabaseError& e) {
            refusal = e.message();
        }
        EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed)) << "what was typed stays to be corrected";
        // Also once the user has moved on (told so again) and the fields are shown again.
        {
            MessageBoxWatch boxes;
            window->findChild<QLineEdit*>("DBEdit3")->setFocus();
            EXPECT_EQ(boxes.last(), refusal);
        }
        harness->stationsTab()->binder()->refresh();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
        // The record keeps its value, and asks again at the next post.
        EXPECT_EQ(stored("SELECT count(*) FROM Tbl_Estaciones WHERE ID=1 AND CoordY IS NULL AND CoordX IS NULL"
                         " AND Altitud IS NULL"),
                  "1");
        EXPECT_THROW(harness->stationsTab()->binder()->commitPending(), DatabaseError);
        // Cancelling shows the record's value again.
        harness->rules().cancelStation();
        EXPECT_EQ(edit->text(), "");
    }
}

TEST_F(TypedValuesTest, APostStoppedByATypedCoordinateSaysSoOnce)
{
    auto* latitude = window->findChild<QLineEdit*>("DBEditCoordY");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    typeInto(latitude, "-22481");
    ASSERT_TRUE(latitude->hasFocus());
    // The post button collects the typed text first; the program tells the refusal in
    // a message box, which takes the focus from the field.
    MessageBoxWatch boxes;
    try {
        harness->stationsTab()->navigatorBar()->button(DataNavigator::Post)->click();
    } catch (const DatabaseError& e) {
        QMessageBox::critical(window, "Error", e.message());
    }
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.last().startsWith("\"-22481\" no es una coordenada válida para el campo Latitud"));
    EXPECT_EQ(latitude->text(), "-22481") << "what was typed stays to be corrected";
}

TEST_F(TypedValuesTest, LeavingAFieldWithNoCoordinateSaysSoOnceAndKeepsTheText)
{
    window->setCurrentTab(MainScreen::Tab::Stations);
    auto* latitude = window->findChild<QLineEdit*>("DBEditCoordY");
    MessageBoxWatch boxes;
    typeInto(latitude, "22°28'S 65°12'W");
    // Enter: the box that answers takes the focus, which must not ask a second time.
    QTest::keyClick(latitude, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts().isEmpty(); }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.last().startsWith("\"22°28'S 65°12'W\" no es una coordenada válida para el campo Latitud"))
        << boxes.last().toStdString();
    EXPECT_EQ(latitude->text(), "22°28'S 65°12'W");
    EXPECT_TRUE(data().stations.isEditing());

    // Corrected, it is taken.
    typeInto(latitude, "22°28'S");
    QTest::keyClick(latitude, Qt::Key_Return);
    EXPECT_TRUE(latitude->text().startsWith("-22,4666")) << "shown as read, in decimal degrees";
    ASSERT_TRUE(harness->rules().saveStation());
    EXPECT_NEAR(stored("SELECT CoordY FROM Tbl_Estaciones WHERE ID=1").toDouble(), -(22 + 28 / 60.0), 1e-9);
    EXPECT_EQ(boxes.texts().size(), 1);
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
    ASSERT_TRUE(harness->rules().saveSample());
    EXPECT_TRUE(stored("SELECT Fecha FROM Tbl_Muestra WHERE ID=1").startsWith("2018-06-20"))
        << stored("SELECT Fecha FROM Tbl_Muestra WHERE ID=1").toStdString();
}

TEST_F(TypedValuesTest, NothingTypedIsLostWhenTheWindowCloses)
{
    // A new sample with a station picked, a date typed and an author, and a station
    // being renamed: the window closes with all of it stored.
    window->setCurrentTab(MainScreen::Tab::Samples);
    ASSERT_TRUE(harness->rules().newSample());
    const int sample = data().samples.record().id;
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
    auto* latitude = window->findChild<QLineEdit*>("DBEditCoordY");
    typeInto(latitude, "-224,81e3");
    MessageBoxWatch boxes;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(data().stations.isEditing());
    EXPECT_EQ(latitude->text(), "-224,81e3") << "what was typed is still there to correct";
    EXPECT_TRUE(boxes.last().contains("para el campo Latitud")) << boxes.last().toStdString();
    harness->rules().cancelStation();
}

TEST_F(TypedValuesTest, ACoordinateOutOfRangeThatReachesTheRecordIsStillRefusedAtThePost)
{
    // The map and the clipboard put numbers straight into the record: the post
    // refuses what lies off the globe, in the stations bar.
    window->setCurrentTab(MainScreen::Tab::Stations);
    ASSERT_TRUE(data().stations.edit());
    data().stations.setFieldValue("CoordY", -224.81);
    EXPECT_FALSE(harness->rules().saveStation());
    EXPECT_TRUE(harness->warningPanel()->text().startsWith("Latitud")) << harness->warningPanel()->text().toStdString();
    harness->rules().cancelStation();
}

TEST_F(TypedValuesTest, ANumberRefusedInItsFieldKeepsTheStationOnScreen)
{
    auto* latitude = window->findChild<QLineEdit*>("DBEditCoordY");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    typeInto(latitude, "-22481");
    ASSERT_TRUE(data().stations.isEditing());
    // Another station chosen (a list, a marker, the finder) or a new one: the station
    // with the slip stays, and the bar says why.
    data().stations.next();
    EXPECT_FALSE(harness->rules().newStation());
    EXPECT_EQ(data().stations.record().id, 1);
    EXPECT_TRUE(data().stations.isEditing());
    EXPECT_EQ(latitude->text(), "-22481") << "what was typed stays to be corrected";
    EXPECT_TRUE(harness->warningPanel()->text().contains("no es una coordenada válida para el campo Latitud"))
        << harness->warningPanel()->text().toStdString();

    // Corrected, the move goes on and the station keeps what was typed.
    typeInto(latitude, "-22,481");
    data().stations.next();
    EXPECT_EQ(data().stations.record().id, 2);
    EXPECT_NEAR(stored("SELECT CoordY FROM Tbl_Estaciones WHERE ID=1").toDouble(), -22.481, 1e-12);
}

#include "finder/StationFilter.h"
#include "store/Database.h"
#include "tests/support/TestDatabase.h"
#include "ui/finder/StationFinderDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Stations chosen so that each filter below separates them: accents and ñ in several
// columns, numbers in the coordinates and altitude, and a picture whose bytes spell a
// word that the filters look for.
class FinderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& db = t.db();
        db.exec("DELETE FROM Tbl_Estaciones");
        const QString insert = "INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, Provincia, CoordX, CoordY, Altitud, "
                               "Observaciones, Localidad, TipoFormVegetal, Cuenca, Rio, ImgMapaSituacion) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        const QVariant null;
        db.exec(insert, {3, "RN-01", "Río Negro alto", "Ecuador", "Napo", -78.123, -0.5, 3650.0, null, "Cosanga", "B",
                         "Napo", "Río Negro", null});
        db.exec(insert, {7, "PA-02", "Papallacta", "Ecuador", "Pichincha", -78.1444, -0.3667, 3300.0,
                         "aguas NEGRAS abajo del puente", "Papallacta", "P", "Quijos", "río Papallacta", null});
        db.exec(insert, {12, "LL-03", "Laguna Llaviucu", "Ecuador", "Azuay", -79.1, -2.8, 12345.678, null, "Cañar", "P",
                         "Paute", "Tomebamba", null});
        // A picture whose bytes hold words the filter looks for; its length is the
        // literal's, without the terminating null.
        static constexpr char picture[] = "BM\x00\x01 NEGRO 3650 rio";
        db.exec(insert, {20, "SD-04", "Sin datos", null, null, null, null, null, null, null, "B", null, null,
                         QByteArray(picture, sizeof picture - 1)});
        db.exec(insert, {21, "QN-05", "Quebrada negro", "Perú", "Junín", 0.0, 0.0, null, null, null, "P", "Mantaro", null,
                         null});
    }

    QList<int> ids(const QVector<FinderStation>& stations)
    {
        QList<int> out;
        for (const FinderStation& s : stations)
            out << s.id;
        return out;
    }

    TestDatabase t;
};

TEST(FinderValueText, ColumnValuesAsTheFilterReadsThem)
{
    const struct {
        QVariant value;
        QString text;
    } cases[] = {
        {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::QString)), ""},
        {QVariant(qlonglong(12)), "12"},
        {QVariant(-78.5), "-78,5"},
        {QVariant(3650.0), "3650"},
        {QVariant(12345.678), "12345,678"}, // no group separator
        {QVariant(0.1 + 0.2), "0,3"},       // 15 significant digits
        {QVariant(QStringLiteral("Río Negro")), "Río Negro"},
        {QVariant(QByteArray("NEGRO")), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinderValueText(c.value), c.text) << c.value.toString().toStdString();
}

TEST_F(FinderFixture, FilterOverEveryColumnAsText)
{
    const QVector<FinderStation> all = LoadFinderStations(t.db());
    const struct {
        const char* filter;
        QList<int> expected;
    } cases[] = {
        {"", {3, 7, 12, 20, 21}},
        // Name, river and notes in any letter case; "NEGRAS" is not "negro"; the picture
        // of station 20 holds the bytes of NEGRO and does not count.
        {"negro", {3, 21}},
        {"NEGRA", {7}},
        {"PaPaLLacta", {7}},
        // Accented and ñ letters are upper-cased with the locale, and stay distinct
        // from the unaccented ones.
        {"río", {3, 7}},
        {"rio", {}},
        {"cañar", {12}},
        {"CAÑAR", {12}},
        {"perú", {21}},
        {"junín", {21}},
        // Numbers: IDs, altitude and coordinates as the locale writes them.
        {"3650", {3}},
        {"-78,1", {3, 7}},
        {"78.123", {}},
        {"12345,678", {12}},
        {"12", {3, 12}}, // ID 12 and CoordX -78,123 / altitude 12345,678
        {"pichincha", {7}},
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(FilterStations(all, QString::fromUtf8(c.filter))), c.expected) << c.filter;
}

TEST_F(FinderFixture, ShownValuesAndReadingAfresh)
{
    QVector<FinderStation> rows = FindStations(t.db(), "llaviucu");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, 12);
    EXPECT_EQ(rows[0].codigo, "LL-03");
    EXPECT_EQ(rows[0].nombre, "Laguna Llaviucu");
    EXPECT_EQ(rows[0].cuenca, "Paute");
    EXPECT_EQ(rows[0].tipo, "P");

    // Nothing is kept between two searches: a station changed in between is found by its new text.
    t.db().exec("UPDATE Tbl_Estaciones SET Nombre = ? WHERE ID = ?", {"Laguna Toreadora", 12});
    EXPECT_TRUE(FindStations(t.db(), "llaviucu").isEmpty());
    EXPECT_EQ(ids(FindStations(t.db(), "toreadora")), QList<int>{12});
}

TEST_F(FinderFixture, KeyHoldingAColumnSeparatorMatchesNothing)
{
    const QVector<FinderStation> all = LoadFinderStations(t.db());
    // "Napo" ends the province and starts the basin of station 3; a key spanning them
    // must not find it.
    EXPECT_TRUE(FilterStations(all, QStringLiteral("NAPO") + QChar(0) + QStringLiteral("NAPO")).isEmpty());
}

TEST(FinderDatabase, MissingTableReachesTheCaller)
{
    TestDatabase t;
    t.db().exec("DROP TABLE Tbl_Estaciones");
    EXPECT_THROW(LoadFinderStations(t.db()), DatabaseError);
    StationFinderDialog finder;
    finder.setConnection(&t.db());
    EXPECT_THROW(finder.refreshStationList(), DatabaseError);
}

TEST_F(FinderFixture, WindowColumnsAndTheFilterBox)
{
    StationFinderDialog finder;
    EXPECT_EQ(finder.windowTitle(), "Buscador de estaciones");
    QTreeView* list = finder.stationList();
    ASSERT_EQ(list->model()->columnCount(), 5);
    const QStringList titles = {"ID", "CÓDIGO", "NOMBRE", "CUENCA", "TIPO"};
    const int widths[] = {50, 100, 200, 100, 50};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        EXPECT_EQ(list->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);

    finder.setConnection(&t.db());
    finder.refreshStationList();
    EXPECT_EQ(list->model()->rowCount(), 5);
    const QStringList first = {"3", "RN-01", "Río Negro alto", "Napo", "B"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(list->model()->index(0, c).data().toString(), first[c]);

    // Every change of the filter text narrows the list again.
    finder.filterEdit()->setText("negro");
    EXPECT_EQ(list->model()->rowCount(), 2);
    finder.filterEdit()->setText("negro zzz");
    EXPECT_EQ(list->model()->rowCount(), 0);
    finder.filterEdit()->clear();
    EXPECT_EQ(list->model()->rowCount(), 5);

    // A refresh reads the table again, under the filter in the box.
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Cuenca, TipoFormVegetal) VALUES (30, 'NG-06', 'Negro Urcu', 'Napo', 'P')");
    finder.filterEdit()->setText("negro");
    EXPECT_EQ(list->model()->rowCount(), 2);
    finder.refreshStationList();
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), "30");
}

// Runs the finder modally and, once it shows, does what the user would.
int runFinder(StationFinderDialog& finder, const Database& db, const QWidget* anchor, std::function<void()> user)
{
    QTimer::singleShot(0, &finder, [user] { user(); });
    return finder.chooseStation(db, anchor);
}

QPoint rowCentre(QTreeView* list, int row)
{
    return list->visualRect(list->model()->index(row, 2)).center();
}

TEST_F(FinderFixture, ClickingARowReturnsItsStation)
{
    QWidget main;
    main.resize(600, 400);
    QComboBox dropDown(&main);
    dropDown.setGeometry(120, 80, 250, 24);
    main.show();
    StationFinderDialog finder(&main);

    QPoint placedAt;
    const int id = runFinder(finder, t.db(), &dropDown, [&] {
        placedAt = finder.pos();
        finder.filterEdit()->setText("papallacta");
        ASSERT_EQ(finder.stationList()->model()->rowCount(), 1);
        QTest::mouseClick(finder.stationList()->viewport(), Qt::LeftButton, {}, rowCentre(finder.stationList(), 0));
    });
    EXPECT_EQ(id, 7);
    EXPECT_EQ(finder.stationId(), 7);
    EXPECT_FALSE(finder.isVisible());
    // Top-left corner 5 pixels under the drop-down's bottom-left corner.
    EXPECT_EQ(placedAt, dropDown.mapToGlobal(QPoint(0, 24 + 5)));
    EXPECT_EQ(StationFinderDialog::positionBelow(&dropDown), dropDown.mapToGlobal(QPoint(0, 29)));

    // The next opening keeps the filter of the last one, and the list is narrowed by it.
    int rowsShown = -1;
    const int second = runFinder(finder, t.db(), &dropDown, [&] {
        rowsShown = finder.stationList()->model()->rowCount();
        QTest::keyClick(finder.stationList(), Qt::Key_Down);
        QTest::keyClick(finder.stationList(), Qt::Key_Return);
    });
    EXPECT_EQ(finder.filterEdit()->text(), "papallacta");
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(second, 7);
}

TEST_F(FinderFixture, ClosingWithoutAChoiceReturnsNoStation)
{
    StationFinderDialog finder;
    const struct {
        const char* how;
        std::function<void(StationFinderDialog&)> close;
    } ways[] = {
        {"close button", [](StationFinderDialog& f) { f.close(); }},
        {"escape", [](StationFinderDialog& f) { QTest::keyClick(f.filterEdit(), Qt::Key_Escape); }},
        {"row selected but not clicked",
         [](StationFinderDialog& f) {
             f.stationList()->selectionModel()->select(f.stationList()->model()->index(0, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             f.close();
         }},
    };
    for (const auto& w : ways) {
        // A choice made in an earlier opening does not survive into this one.
        finder.filterEdit()->clear();
        EXPECT_EQ(runFinder(finder, t.db(), nullptr,
                            [&] { QTest::mouseClick(finder.stationList()->viewport(), Qt::LeftButton, {}, rowCentre(finder.stationList(), 1)); }),
                  7);
        EXPECT_EQ(runFinder(finder, t.db(), nullptr, [&] { w.close(finder); }), StationFinderDialog::NoStation) << w.how;
        EXPECT_EQ(finder.stationId(), StationFinderDialog::NoStation) << w.how;
    }
}

TEST(ScopedWindowOpacity, DimsWhileAliveAndRestores)
{
    QWidget main;
    {
        ScopedWindowOpacity dim(&main, StationFinderDialog::MainWindowOpacity);
        EXPECT_NEAR(main.windowOpacity(), 240.0 / 255.0, 0.01);
    }
    EXPECT_DOUBLE_EQ(main.windowOpacity(), 1.0);

    // A window destroyed meanwhile is left alone.
    auto* gone = new QWidget;
    ScopedWindowOpacity dim(gone, 0.5);
    delete gone;
}

} // namespace

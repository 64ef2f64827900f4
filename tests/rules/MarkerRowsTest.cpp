// The marker rows read straight from the engine make the same markers as the rows
// QtSql reads, whatever type each value is stored with.
#include "rules/MarkerRows.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

QVector<MapMarker> markersReadByQtSql(const Database& db, const MarkerLayer& layer)
{
    QList<MarkerRow> rows;
    QSqlQuery q = db.exec(layer.selectStatement());
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    return BuildLayerMarkers(layer, rows, QStringLiteral("/nonexistent"));
}

TEST(MarkerRows, SameMarkersAsReadThroughQtSql)
{
    TestDatabase t;
    Database& db = t.db();
    db.exec("DELETE FROM Tbl_Estaciones");
    const QVariant null;
    const struct {
        QVariant id, name, x, y;
    } stations[] = {
        {1, "Río Negro", -78.123456789, -0.5},
        {2, "Papallacta", -78, 1},                      // whole numbers
        {3, "Texto", "-78,5", "0.25"},                  // coordinates stored as text
        {4, "Sin sitio", null, -2.0},                   // not located
        {5, "Cero", 0.0, -2.0},                         // not located either
        {6, null, -79.0, -3.0},                         // no name
        {7, "Ñandú ǆ 𝄞", 1e-300, -1e300},               // outside the plane and the BMP
        {8, QByteArray("\x01\x02", 2), -77.0, -1.0},     // a name that is no text
        {5000000001LL, "Más allá de int", -77.5, -1.5},  // an id no int holds
        {9, 12345, -76.0, -1.0},                        // a number for a name
    };
    for (const auto& s : stations)
        db.exec("INSERT INTO Tbl_Estaciones (ID, Nombre, CoordX, CoordY) VALUES (?, ?, ?, ?)", {s.id, s.name, s.x, s.y});
    db.exec("DELETE FROM Tbl_Muestra");
    db.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion) VALUES (10, 'M-10', 1), (11, NULL, 3), (12, 'M-12', 4), "
            "(13, 'M-13', 99)");

    for (const MarkerLayer* layer : {&MarkerLayer::stations(), &MarkerLayer::samples()}) {
        SCOPED_TRACE(layer->source.toStdString());
        const QVector<MapMarker> expected = markersReadByQtSql(db, *layer);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(BuildLayerMarkers(*layer, ReadMarkerRows(db, *layer), QStringLiteral("/nonexistent")), expected);
        EXPECT_EQ(ReadLayerMarkers(db, *layer, QStringLiteral("/nonexistent")), expected);
    }
}

} // namespace

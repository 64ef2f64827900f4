// The marker rows read straight from the engine make the same markers as the rows
// QtSql reads, whatever type each value is stored with.
#include "rules/MarkerRows.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// The four columns of each layer: id, label, longitude, latitude.
QString selectStatement(const MarkerLayer& layer)
{
    return &layer == &MarkerLayer::stations() ? "SELECT ID,Nombre,CoordX,CoordY FROM Tbl_Estaciones"
                                               : "SELECT keyIDMuestra,CodMuestra,CoordX,CoordY FROM Que_Muestra";
}

QVector<MapMarker> markersReadByQtSql(const Database& db, const MarkerLayer& layer)
{
    QList<MarkerRow> rows;
    QSqlQuery q = db.exec(selectStatement(layer));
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
        {20, "", -75.0, -1.0},                          // an empty name
        {21, "ß\u07FF\u0080 ok", -75.5, -1.0},           // the ends of the two-byte sequences
        {22, "Ribera €", -74.0, -1.0},                  // a three-byte sequence
        {23, "Cañón", -73.0, -1.0},
    };
    for (const auto& s : stations)
        db.exec("INSERT INTO Tbl_Estaciones (ID, Nombre, CoordX, CoordY) VALUES (?, ?, ?, ?)", {s.id, s.name, s.x, s.y});
    // Names that are not well-formed UTF-8: a lead byte without its continuation, an
    // overlong form, a lone continuation byte, a lead byte at the very end.
    db.exec("INSERT INTO Tbl_Estaciones (ID, Nombre, CoordX, CoordY) VALUES "
            "(30, CAST(X'43C328' AS TEXT), -72, -1), (31, CAST(X'C080' AS TEXT), -72, -1.5), "
            "(32, CAST(X'41BF42' AS TEXT), -72, -2), (33, CAST(X'4142C3' AS TEXT), -72, -2.5)");
    db.exec("DELETE FROM Tbl_Muestra");
    db.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion) VALUES (10, 'M-10', 1), (11, NULL, 3), (12, 'M-12', 4), "
            "(13, 'M-13', 99)");

    for (const MarkerLayer* layer : {&MarkerLayer::stations(), &MarkerLayer::samples()}) {
        SCOPED_TRACE(selectStatement(*layer).toStdString());
        const QVector<MapMarker> expected = markersReadByQtSql(db, *layer);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(BuildLayerMarkers(*layer, ReadMarkerRows(db, *layer), QStringLiteral("/nonexistent")), expected);
        const QVector<MapMarker> read = ReadLayerMarkers(db, *layer, QStringLiteral("/nonexistent"));
        EXPECT_EQ(read, expected);
        ASSERT_EQ(read.size(), expected.size());
        for (int i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].hint(), expected[i].Hint) << "marker " << expected[i].Tag;
    }

    // Most labels are kept in the layer's block, not in a string of their own.
    const QVector<MapMarker> read = ReadLayerMarkers(db, MarkerLayer::stations(), QStringLiteral("/nonexistent"));
    const MapMarker* rio = FindMarkerByTag(read, 1);
    ASSERT_NE(rio, nullptr);
    EXPECT_TRUE(rio->Hint.isEmpty());
    EXPECT_NE(rio->labels, nullptr);
    EXPECT_EQ(rio->hint(), "Río Negro ID#1");
}

} // namespace

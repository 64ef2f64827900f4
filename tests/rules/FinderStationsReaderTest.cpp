// The finder's stations read natively, their texts upper-cased together, are the
// stations LoadFinderStations reads value by value, in every locale the case mapping
// differs in.
#include "rules/FinderStationsReader.h"
#include "rules/StationFilter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Both readers must give the same stations in the same order. Each field is compared, and the
// search text is labelled with the station's identifier.
void ExpectSameStations(const Database& db)
{
    const QVector<FinderStation> expected = LoadFinderStations(db);
    const QVector<FinderStation> read = ReadFinderStations(db);
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read[i].id, expected[i].id);
        EXPECT_EQ(read[i].codigo, expected[i].codigo);
        EXPECT_EQ(read[i].nombre, expected[i].nombre);
        EXPECT_EQ(read[i].cuenca, expected[i].cuenca);
        EXPECT_EQ(read[i].tipo, expected[i].tipo);
        EXPECT_EQ(read[i].searchText, expected[i].searchText) << "station " << expected[i].id;
    }
}

TEST(ReadFinderStations, SameAsReadingValueByValue)
{
    TestDatabase t;
    struct Row {
        QVariant codigo, nombre, coordX, altitud, tipo, cuenca, observaciones;
    };
    // The rows cover accented and composed letters, ß and ligatures whose capitals are longer, and
    // Turkish dotted and dotless i. They also cover a Greek sigma, a row of all NULLs, numbers and
    // bytes in text columns, and a text holding the separator character.
    const QList<Row> rows = {
        {"E-1", "Río Negro", -78.123456789012345, 2500, "B", "Cuenca Alta", QVariant()},
        {"e-2", "straße ñandú", 1e21, 0.000012345, "P", "", "ﬁnal ß ǆ"},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {"İ-i", "ıi Iİ", -0.5, 3.0, "b", "Σίσυφος", "a\x1e" "b"},    // the station separator in a text
        {12345, "números", 12.5, 1234567.25, 7, 3.25, QByteArray("\x01\x02", 2)},
    };
    // Pre-incremented, so the rows get identifiers 1 to 5 in list order.
    int id = 0;
    for (const Row& r : rows)
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, Altitud, TipoFormVegetal, Cuenca,"
                    " Observaciones) VALUES (?,?,?,?,?,?,?,?)",
                    {++id, r.codigo, r.nombre, r.coordX, r.altitud, r.tipo, r.cuenca, r.observaciones});
    // The default locale is process-wide, so it is kept here and restored after the loops.
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Greek, QLocale::Greece)}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        ExpectSameStations(t.db());
    }
    // Without the separator in any text, and no letter whose capital is longer, the
    // stations are upper-cased together.
    t.db().exec("DELETE FROM Tbl_Estaciones WHERE ID IN (2, 4)");
    for (const QLocale& locale : {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::Greek, QLocale::Greece)}) {
        QLocale::setDefault(locale);
        ExpectSameStations(t.db());
    }
    // Restores the default locale so later tests run under the one they started with.
    QLocale::setDefault(before);
}

} // namespace

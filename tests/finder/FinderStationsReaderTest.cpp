// The finder's stations read natively, their texts upper-cased together, are the
// stations LoadFinderStations reads value by value, in every locale the case mapping
// differs in.
#include "finder/FinderStationsReader.h"
#include "finder/StationFilter.h"
#include "store/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// The filter keys to try on a list: every column text of every station, its first and
// last two characters, and a few keys made only of what numbers are written with.
QStringList KeysFrom(const QVector<FinderStation>& stations)
{
    QStringList keys = {"0", "5", "-", ",", ".", "-7", "1,", "0,00", "25", "E", "E+"};
    for (const FinderStation& s : stations)
        for (const QString& column : s.searchText.split(QChar::Null, Qt::SkipEmptyParts))
            keys << column << column.left(2) << column.right(2);
    keys.removeDuplicates();
    return keys;
}

void ExpectSameStations(const Database& db)
{
    const QVector<FinderStation> expected = LoadFinderStations(db);
    const FinderStationList list = ReadFinderStations(db);
    // The packed list finds what the filter finds station by station, numbers left
    // out of its search texts included.
    for (const QString& key : KeysFrom(expected)) {
        QList<int> passing;
        for (qsizetype i = 0; i < expected.size(); ++i)
            if (StationPassesFilter(expected[i], key))
                passing << int(i);
        EXPECT_EQ(list.matching(key), passing) << key.toStdString();
    }
    const QVector<FinderStation> read = list.stations();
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
    const QList<Row> rows = {
        {"E-1", "Río Negro", -78.123456789012345, 2500, "B", "Cuenca Alta", QVariant()},
        {"e-2", "straße ñandú", 1e21, 0.000012345, "P", "", "ﬁnal ß ǆ"},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {"İ-i", "ıi Iİ", -0.5, 3.0, "b", "Σίσυφος", "a\x1e" "b"},    // the station separator in a text
        {12345, "números", 12.5, 1234567.25, 7, 3.25, QByteArray("\x01\x02", 2)},
    };
    int id = 0;
    for (const Row& r : rows)
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, Altitud, TipoFormVegetal, Cuenca,"
                    " Observaciones) VALUES (?,?,?,?,?,?,?,?)",
                    {++id, r.codigo, r.nombre, r.coordX, r.altitud, r.tipo, r.cuenca, r.observaciones});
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
    QLocale::setDefault(before);
}

// Real numbers are written digit by digit where the locale's text is plain; near a
// half of the 15th digit, with an exponent, and with other digits or signs, the
// locale writes them.
TEST(ReadFinderStations, RealNumbersAsTheLocaleWritesThem)
{
    TestDatabase t;
    const QList<double> numbers = {
        0.0, -0.0, 0.5, -0.5, 1.0, 10.0, 1000000.0, 123456.0, -77.6628168245257, 3429.14233059479,
        0.1 + 0.2, 2.0 / 3.0, -1.0 / 3.0, 1e14 + 0.5, 1.000030517578125, 1.000030517578135, 999999999999999.4,
        999999999999999.9, 99999999999999.99, 9.999999999999999, 1e15, 1e-4, 0.000123, 0.0000123, 1.23e-05,
        9.99999999999999999e-5, 2.5e-7, 1e300, -1e-300, 4.9e-324, 1234567890123.45, 0.30000000000000004,
    };
    int id = 0;
    for (qsizetype i = 0; i < numbers.size(); i += 3)
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, CoordX, CoordY, Altitud) VALUES (?,?,?,?,?)",
                    {++id, "N", numbers[i], i + 1 < numbers.size() ? QVariant(numbers[i + 1]) : QVariant(),
                     i + 2 < numbers.size() ? QVariant(-numbers[i + 2]) : QVariant()});
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran)}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        ExpectSameStations(t.db());
    }
    QLocale::setDefault(before);
}

// Long texts are upper-cased eight characters at a time where the locale's capitals
// of ASCII are the plain ones; the characters either side of "a" and "z" and any
// byte above ASCII must stop that exactly where they are.
TEST(ReadFinderStations, LongTextsAsTheLocaleUpperCasesThem)
{
    TestDatabase t;
    const QStringList texts = {
        "abcdefghijklmnopqrstuvwxyz", "`az{@AZ[`az{@AZ[`az{", "Quebrada Saraguro aguas abajo del puente",
        "mixed ñandú río in the middle of a long text", QString::fromUtf8("with\0a NUL inside of it", 24),
        "iiiiiiiiIIIIIIIIıııııııı", "1234567-89,01234567~~~", "eight!!!", "seven!!", "ÿÿÿÿÿÿÿÿµµµµµµµµ",
    };
    int id = 0;
    for (const QString& text : texts)
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Observaciones) VALUES (?,?,?,?)",
                    {++id, text.left(15), text, text + text});
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::Turkish, QLocale::Turkey),
                                  QLocale(QLocale::Lithuanian, QLocale::Lithuania), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        ExpectSameStations(t.db());
    }
    QLocale::setDefault(before);
}

// Stations whose keys span many numbers are read in two halves at once; the list is
// the one a single reading gives, in the same order, whatever the gaps between keys.
// Inside a transaction the program's own uncommitted stations are listed too, which a
// second connection could not see.
TEST(ReadFinderStations, ManyStationsReadInHalvesAsInOneGo)
{
    TestDatabase t;
    t.db().exec("DELETE FROM Tbl_Estaciones");
    {
        Transaction tx(t.db());
        for (int i = 0; i < 900; ++i) {
            // Dense keys at the start, sparse ones after: the halves are not even.
            const int key = i < 600 ? i + 1 : 600 + (i - 599) * 97;
            t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, Altitud) VALUES (?,?,?,?,?)",
                        {key, QStringLiteral("E%1").arg(key), QStringLiteral("Estación %1 río").arg(key), -78.0 - key / 7.0,
                         i % 5 ? QVariant(2500 + key) : QVariant()});
        }
        tx.commit();
    }
    ExpectSameStations(t.db());
    const FinderStationList read = ReadFinderStations(t.db());
    ASSERT_EQ(read.size(), 900);
    EXPECT_EQ(read.id(599), 600);
    EXPECT_EQ(read.id(600), 600 + 97);
    EXPECT_EQ(read.id(899), 600 + 300 * 97);

    Transaction tx(t.db());
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Nombre) VALUES (15000, 'Sin guardar')");
    t.db().exec("UPDATE Tbl_Estaciones SET Nombre = 'Cambiada' WHERE ID = 29700");
    ExpectSameStations(t.db());
    const FinderStationList inside = ReadFinderStations(t.db());
    EXPECT_EQ(inside.size(), 901);
    EXPECT_EQ(inside.matching(FinderFilterKey("sin guardar")).size(), 1);
    EXPECT_EQ(inside.matching(FinderFilterKey("cambiada")).size(), 1);
}

} // namespace

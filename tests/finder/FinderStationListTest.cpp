// The packed stations find, for any filter, the rows the per-station filter lets
// through; the numbers they hold are written as the locale writes them.
#include "finder/FinderNumberWriter.h"
#include "finder/FinderStationList.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <random>

namespace {

FinderStation Station(int id, const QString& codigo, const QString& searchText)
{
    FinderStation s;
    s.id = id;
    s.codigo = codigo;
    s.nombre = codigo + QStringLiteral(" nombre");
    s.searchText = searchText;
    return s;
}

QList<int> PassingRows(const QVector<FinderStation>& stations, const QString& key)
{
    QList<int> rows;
    for (qsizetype i = 0; i < stations.size(); ++i)
        if (StationPassesFilter(stations[i], key))
            rows << int(i);
    return rows;
}

TEST(FinderStationList, FindsWhatTheFilterFindsStationByStation)
{
    const QChar end(QChar::Null);
    const QVector<FinderStation> stations = {
        Station(1, "RN", QStringLiteral("1") + end + "RN-01" + end + "RÍO NEGRO" + end + end),
        Station(2, "PA", QStringLiteral("2") + end + "PA" + end + "PAPALLACTA" + end + "-78,1" + end),
        Station(3, "ÑA", QStringLiteral("3") + end + "ÑANDÚ" + end + "ΣΊΣΥΦΟΣ" + end + "日本" + end),
        Station(4, "", QString()),
        Station(5, "EM", QStringLiteral("5") + end + "😀 ÁGUA" + end + "AA" + end),
        Station(6, "AA", QStringLiteral("AA") + end + "AAAA" + end),
    };
    const FinderStationList list = FinderStationList::fromStations(stations);
    ASSERT_EQ(list.size(), stations.size());
    const QString keys[] = {
        "", "R", "RN-01", "O N", "O\u00A0N", "NEGRO", "RÍO", "RIO", "Í", "A", "AA", "AAA", "AAAAA", "78,1", "-", "1",
        "Ñ", "ÚΣ", "ΣΥΦ", "日", "本", "😀", "ÁGUA", "\U0001F600 Á", "Ú" + QString(end) + "Σ", QString(end),
        "NEGRO" + QString(end) + "2", "PAPALLACTAX", "Z",
    };
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(list.matching(key), PassingRows(stations, key));
    }
    // Half a surrogate pair is no character a text holds: it finds nothing (searched
    // unit by unit it would find the first half of "😀").
    EXPECT_TRUE(list.matching(QString(QChar(0xD83D))).isEmpty());

    // Unpacked, each station is the one packed.
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const FinderStation s = list.station(i);
        EXPECT_EQ(s.id, stations[i].id);
        EXPECT_EQ(s.codigo, stations[i].codigo);
        EXPECT_EQ(s.nombre, stations[i].nombre);
        EXPECT_EQ(s.searchText, stations[i].searchText);
    }
}

TEST(FinderStationList, JoinedListsKeepTheirOrderAndTexts)
{
    const QChar end(QChar::Null);
    const QVector<FinderStation> first = {Station(1, "A", "UNO" + QString(end)), Station(2, "B", "DOS" + QString(end))};
    const QVector<FinderStation> second = {Station(3, "C", "TRES" + QString(end)), Station(4, "D", "DOS" + QString(end))};
    FinderStationList joined = FinderStationList::fromStations(first);
    joined.append(FinderStationList::fromStations(second));
    EXPECT_EQ(joined.stations().size(), 4);
    EXPECT_EQ(joined.matching("DOS"), (QList<int>{1, 3}));
    EXPECT_EQ(joined.matching("S"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(joined.shown(2, FinderStationList::Codigo), QStringLiteral("C"));
    EXPECT_EQ(joined.station(3).searchText, "DOS" + QString(end));
}

// The digit-by-digit texts against the locale's own, for numbers of every size and
// of every number of shortest digits (many with 16 and 17, where the rounding to 15
// is decided from those digits).
TEST(FinderNumberWriter, WritesWhatTheLocaleWrites)
{
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 17);
    std::uniform_int_distribution<int> digits(1, 17);
    for (const QLocale& locale : {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Switzerland)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale numbers = locale;
        numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        const FinderNumberWriter writer(locale);
        ASSERT_TRUE(writer.isPlain());
        int mismatches = 0;
        for (int i = 0; i < 60000 && mismatches < 5; ++i) {
            double number = mantissa(random) * std::pow(10.0, exponent(random));
            if (i % 3 == 0) { // a number of few digits, as typed, or exactly a half
                const double scale = std::pow(10.0, digits(random) - 1);
                number = std::round(number * scale) / scale;
                if (i % 2 == 0)
                    number += 0.5 * std::pow(10.0, exponent(random) - 14);
            }
            const QString expected = numbers.toString(number, 'g', 15);
            const QString written = writer.text(number);
            if (written != expected) {
                ++mismatches;
                ADD_FAILURE() << QByteArray::number(number, 'g', 17).toStdString() << ": " << written.toStdString()
                              << " instead of " << expected.toStdString();
            }
        }
    }
}

} // namespace

// The finder's stations kept between openings are read again after any change that could
// make them differ from the table, and only then.
#include "finder/FinderStationsCache.h"
#include "finder/FinderStationsReader.h"
#include "store/StationRecords.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Each station becomes one line with every field joined by '|', so a single EXPECT_EQ compares
// whole lists and a failure shows which field differs.
QStringList shown(const QVector<FinderStation>& stations)
{
    QStringList out;
    for (const FinderStation& s : stations)
        out << QString::number(s.id) + QLatin1Char('|') + s.codigo + QLatin1Char('|') + s.nombre + QLatin1Char('|')
                + s.cuenca + QLatin1Char('|') + s.tipo + QLatin1Char('|') + s.searchText;
    return out;
}

QStringList shown(const FinderStationList& stations)
{
    return shown(stations.stations());
}

QStringList shown(const std::shared_ptr<const FinderStationList>& stations)
{
    // A null pointer shows as an empty list rather than being dereferenced.
    return stations ? shown(*stations) : QStringList();
}

class FinderCacheFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from exactly these three stations, whatever rows the test database
        // held.
        db().exec("DELETE FROM Tbl_Estaciones");
        const QString insert = "INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, TipoFormVegetal, Cuenca, Rio) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)";
        db().exec(insert, {1, "RN-01", "Río Negro", -78.5, "B", "Napo", "Negro"});
        db().exec(insert, {2, "PA-02", "Papallacta", -78.1, "P", "Quijos", "Papallacta"});
        db().exec(insert, {3, "LL-03", "Llaviucu", -79.1, "P", "Paute", "Tomebamba"});
    }
    Database& db() { return t.db(); }

    // The stations the cache gives after `change`: whether it read the table, and
    // that they are what the table holds now.
    bool readAfter(const std::function<void()>& change)
    {
        cache.stations(db());
        // In the comma expression stations is called first, and only lastCallRead's value is
        // tested.
        EXPECT_FALSE((cache.stations(db()), cache.lastCallRead())) << "read again with nothing changed";
        change();
        // The kept list is compared with a direct read made after the change, so a stale cache
        // fails here.
        const QStringList kept = shown(cache.stations(db()));
        EXPECT_EQ(kept, shown(ReadFinderStations(db())));
        // Returns whether the call after the change read the table, so a test can expect either a
        // read or no read.
        return cache.lastCallRead();
    }

    TestDatabase t;
    FinderStationsCache cache;
};

TEST_F(FinderCacheFixture, ReadAgainWhenAStationChanges)
{
    const struct {
        const char* what;
        std::function<void(Database&)> change;
    } cases[] = {
        {"insert", [](Database& d) { d.exec("INSERT INTO Tbl_Estaciones (ID, Nombre) VALUES (9, 'Nueva')"); }},
        {"update of a listed column", [](Database& d) { d.exec("UPDATE Tbl_Estaciones SET Nombre = 'Otro' WHERE ID = 2"); }},
        {"update of a searched column only", [](Database& d) { d.exec("UPDATE Tbl_Estaciones SET Rio = 'Jatunyacu' WHERE ID = 3"); }},
        {"update to the same value", [](Database& d) { d.exec("UPDATE Tbl_Estaciones SET Nombre = Nombre WHERE ID = 1"); }},
        {"delete of one", [](Database& d) { d.exec("DELETE FROM Tbl_Estaciones WHERE ID = 1"); }},
        {"every row deleted at once", [](Database& d) { d.exec("DELETE FROM Tbl_Estaciones"); }},
        {"a column added with a value", [](Database& d) { d.exec("ALTER TABLE Tbl_Estaciones ADD COLUMN Tramo TEXT DEFAULT 'alto'"); }},
        {"an update rolled back", [](Database& d) {
             Transaction tx(d);
             d.exec("UPDATE Tbl_Estaciones SET Codigo = 'X' WHERE ID = 2");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own database and cache, so one case's change cannot mark the next as
        // changed.
        TestDatabase fresh;
        Database& d = fresh.db();
        d.exec("DELETE FROM Tbl_Estaciones");
        d.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Rio) VALUES (1, 'RN-01', 'Río Negro', 'Negro'), "
               "(2, 'PA-02', 'Papallacta', 'Papallacta'), (3, 'LL-03', 'Llaviucu', 'Tomebamba')");
        FinderStationsCache kept;
        // The first call reads, and the second shows that an unchanged table is kept before the
        // change is applied.
        kept.stations(d);
        kept.stations(d);
        EXPECT_FALSE(kept.lastCallRead());
        c.change(d);
        EXPECT_EQ(shown(kept.stations(d)), shown(ReadFinderStations(d)));
        EXPECT_TRUE(kept.lastCallRead());
    }
}

TEST_F(FinderCacheFixture, ReadAgainWhenTheRecordRulesPostOrDelete)
{
    StationRecords stations(db());
    stations.open();
    EXPECT_TRUE(readAfter([&] {
        stations.insert([](Station& s) {
            s.id = 8;
            s.name = QStringLiteral("Quebrada nueva");
        });
        // A failed ASSERT inside the lambda returns only from the lambda; readAfter still makes
        // its checks.
        ASSERT_TRUE(stations.post());
    }));
    EXPECT_TRUE(readAfter([&] {
        ASSERT_TRUE(stations.moveToId(2));
        stations.edit();
        stations.change([](Station& s) { s.basin = QStringLiteral("Coca"); });
        ASSERT_TRUE(stations.post());
    }));
    EXPECT_TRUE(readAfter([&] {
        ASSERT_TRUE(stations.moveToId(3));
        ASSERT_TRUE(stations.remove());
    }));
}

TEST_F(FinderCacheFixture, ReadAgainWhenAnotherConnectionWrites)
{
    // A second connection opened on the same file writes the change, so the cache must notice
    // writes it did not make itself.
    Database other(QStringLiteral("finder-cache-other"));
    other.openFile(t.path());
    EXPECT_TRUE(readAfter([&] { other.exec("UPDATE Tbl_Estaciones SET Nombre = 'Río Negro bajo' WHERE ID = 1"); }));
}

TEST_F(FinderCacheFixture, ReadAgainAfterTheDatabaseIsOpenedAgain)
{
    EXPECT_TRUE(readAfter([&] {
        const QString path = t.path();
        // The table is changed by another connection while this one is closed; that connection is
        // gone before this one reopens.
        db().close();
        {
            Database other(QStringLiteral("finder-cache-between"));
            other.openFile(path);
            other.exec("UPDATE Tbl_Estaciones SET Codigo = 'NN-09' WHERE ID = 3");
        }
        db().openFile(path);
    }));
}

TEST_F(FinderCacheFixture, NothingKeptFromAReadInsideATransaction)
{
    // Read while a new station is not committed, then rolled back: the next opening
    // must not list it.
    {
        Transaction tx(db());
        db().exec("INSERT INTO Tbl_Estaciones (ID, Nombre) VALUES (9, 'Provisional')");
        // Inside the transaction this connection sees the uncommitted station, four in all.
        EXPECT_EQ(cache.stations(db())->size(), 4);
    }
    EXPECT_EQ(shown(cache.stations(db())), shown(ReadFinderStations(db())));
    // After the rollback three stations are listed, so the four read inside the transaction were
    // not kept.
    EXPECT_EQ(cache.stations(db())->size(), 3);
}

TEST_F(FinderCacheFixture, KeptWhenOnlyOtherTablesChange)
{
    // Only Tbl_Muestra changes, so the cache must keep its stations and readAfter returns false.
    EXPECT_FALSE(readAfter([&] {
        db().exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra) VALUES (1, 2, 'M-1')");
        db().exec("UPDATE Tbl_Muestra SET CodMuestra = 'M-2' WHERE ID = 1");
    }));
}

// The stations read ahead on a connection of their own are taken at the next opening
// only when nothing changed since the reading began; otherwise the table is read as
// if there had been none.
bool waitForPrefetch(const FinderStationsCache& cache)
{
    // Polls every millisecond for up to 20 seconds and returns whether the read-ahead ended, so a
    // stuck read-ahead fails the ASSERT instead of hanging the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cache.prefetchEnded() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return cache.prefetchEnded();
}

TEST_F(FinderCacheFixture, ReadAheadTakenWhenNothingChanged)
{
    cache.prefetch(db());
    ASSERT_TRUE(waitForPrefetch(cache));
    // A change to another table does not spoil the stations read ahead.
    db().exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra) VALUES (1, 2, 'M-1')");
    EXPECT_EQ(shown(cache.stations(db())), shown(ReadFinderStations(db())));
    // The read-ahead list is taken as it is: prefetched and not read.
    EXPECT_TRUE(cache.lastCallPrefetched());
    EXPECT_FALSE(cache.lastCallRead());
    // The call after that serves the kept list, so both flags are false.
    cache.stations(db());
    EXPECT_FALSE(cache.lastCallRead());
    EXPECT_FALSE(cache.lastCallPrefetched());
    // Kept and current: nothing to read ahead.
    cache.prefetch(db());
    // With a kept list that is current, prefetch starts nothing, so prefetchEnded stays false.
    EXPECT_FALSE(cache.prefetchEnded());
}

TEST_F(FinderCacheFixture, ReadAheadDroppedAfterAChange)
{
    const struct {
        const char* what;
        // When waited is false, the change may happen while the read-ahead is still running.
        bool waited; // the reading ended before the change
        std::function<void(Database&, const QString&)> change;
    } cases[] = {
        {"a station changed", true, [](Database& d, const QString&) { d.exec("UPDATE Tbl_Estaciones SET Nombre = 'Otro' WHERE ID = 2"); }},
        {"a station changed while reading", false, [](Database& d, const QString&) { d.exec("UPDATE Tbl_Estaciones SET Nombre = 'Otro' WHERE ID = 2"); }},
        {"a station added", true, [](Database& d, const QString&) { d.exec("INSERT INTO Tbl_Estaciones (ID, Nombre) VALUES (9, 'Nueva')"); }},
        {"every station deleted", true, [](Database& d, const QString&) { d.exec("DELETE FROM Tbl_Estaciones"); }},
        {"another connection wrote", true, [](Database&, const QString& path) {
             Database other(QStringLiteral("finder-cache-ahead-other"));
             other.openFile(path);
             other.exec("UPDATE Tbl_Estaciones SET Codigo = 'NN-09' WHERE ID = 3");
         }},
        {"a change rolled back", true, [](Database& d, const QString&) {
             Transaction tx(d);
             d.exec("UPDATE Tbl_Estaciones SET Codigo = 'X' WHERE ID = 2");
         }},
        {"the database opened again after a change", true, [](Database& d, const QString& path) {
             d.close();
             {
                 Database other(QStringLiteral("finder-cache-ahead-between"));
                 other.openFile(path);
                 other.exec("UPDATE Tbl_Estaciones SET Cuenca = 'Coca' WHERE ID = 1");
             }
             d.openFile(path);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase fresh;
        Database& d = fresh.db();
        d.exec("DELETE FROM Tbl_Estaciones");
        d.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Cuenca) VALUES (1, 'RN-01', 'Río Negro', 'Napo'), "
               "(2, 'PA-02', 'Papallacta', 'Quijos'), (3, 'LL-03', 'Llaviucu', 'Paute')");
        FinderStationsCache ahead;
        ahead.prefetch(d);
        if (c.waited) {
            // Only the cases marked waited wait; the others let the change race the reading.
            ASSERT_TRUE(waitForPrefetch(ahead));
        }
        c.change(d, fresh.path());
        EXPECT_EQ(shown(ahead.stations(d)), shown(ReadFinderStations(d)));
        // In every case the read-ahead is dropped and the table is read again on this connection.
        EXPECT_FALSE(ahead.lastCallPrefetched());
        EXPECT_TRUE(ahead.lastCallRead());
    }
}

TEST_F(FinderCacheFixture, AnEndedReadAheadOfChangedStationsIsBegunAgain)
{
    cache.prefetch(db());
    ASSERT_TRUE(waitForPrefetch(cache));
    db().exec("UPDATE Tbl_Estaciones SET Nombre = 'Otro' WHERE ID = 2");
    // The first read-ahead ended before the change, so this call begins a new one, and the list
    // taken next is the new read, not a table read.
    cache.prefetch(db());
    ASSERT_TRUE(waitForPrefetch(cache));
    EXPECT_EQ(shown(cache.stations(db())), shown(ReadFinderStations(db())));
    EXPECT_TRUE(cache.lastCallPrefetched());
    EXPECT_FALSE(cache.lastCallRead());
}

TEST_F(FinderCacheFixture, NothingReadAheadInsideATransaction)
{
    Transaction tx(db());
    db().exec("INSERT INTO Tbl_Estaciones (ID, Nombre) VALUES (9, 'Provisional')");
    // Inside an open transaction prefetch starts nothing, and stations reads on this connection,
    // uncommitted row included.
    cache.prefetch(db());
    EXPECT_FALSE(cache.prefetchEnded());
    EXPECT_EQ(cache.stations(db())->size(), 4);
    EXPECT_FALSE(cache.lastCallPrefetched());
}

} // namespace

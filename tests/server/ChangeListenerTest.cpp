// Hearing other people's changes: the triggers' notifications, gathered into rows by
// table and operation, only once their transaction commits, without the program's own,
// and heard again after the connection is lost and comes back.
#include "tests/server/PreparedServer.h"

#include "store/ServerChangeListener.h"
#include "store/ServerRowWrites.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

inline void PrintTo(const ChangedServerRows& g, std::ostream* os)
{
    QStringList ids;
    for (qint64 id : g.ids)
        ids << QString::number(id);
    *os << g.table.toStdString() << ' ' << char(g.operation.toLatin1()) << " [" << ids.join(QLatin1Char(',')).toStdString() << ']';
}

namespace {

using Group = ChangedServerRows;

struct FoldCase {
    const char* name;
    QStringList payloads;
    QList<Group> expected;
};

TEST(ServerChangeBatch, FoldsEachRowsChangesIntoWhatTheyAmountTo)
{
    const QString S = QStringLiteral("tbl_muestra");
    const QString L = QStringLiteral("tbl_muestradat");
    const FoldCase cases[] = {
        {"one of each", {"tbl_muestra I 1", "tbl_muestra U 2", "tbl_muestra D 3"},
         {{S, 'D', {3}}, {S, 'I', {1}}, {S, 'U', {2}}}},
        {"grouped and in order", {"tbl_muestradat U 9", "tbl_muestra U 4", "tbl_muestradat U 2", "tbl_muestradat U 9"},
         {{S, 'U', {4}}, {L, 'U', {2, 9}}}},
        {"added then changed is added", {"tbl_muestra I 1", "tbl_muestra U 1"}, {{S, 'I', {1}}}},
        {"added then deleted is nothing", {"tbl_muestra I 1", "tbl_muestra U 1", "tbl_muestra D 1"}, {}},
        {"changed then deleted is deleted", {"tbl_muestra U 1", "tbl_muestra D 1"}, {{S, 'D', {1}}}},
        {"deleted then added is changed", {"tbl_muestra D 1", "tbl_muestra I 1"}, {{S, 'U', {1}}}},
        {"same id, other table", {"tbl_muestra D 1", "tbl_muestradat I 1"}, {{S, 'D', {1}}, {L, 'I', {1}}}},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServerChangeBatch batch;
        for (const QString& p : c.payloads)
            EXPECT_TRUE(batch.add(p));
        EXPECT_EQ(batch.take(), c.expected);
        EXPECT_TRUE(batch.isEmpty());
    }
    ServerChangeBatch batch;
    for (const char* bad : {"", "tbl_muestra", "tbl_muestra X 1", "tbl_muestra U uno", "tbl_muestra UU 1", "a U 1 2"})
        EXPECT_FALSE(batch.add(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(batch.isEmpty());
}

class ChangeListener : public ::testing::Test {
protected:
    PreparedServer server;
    std::unique_ptr<PgConnection> other = server.as(QStringLiteral("campo2"));
    ServerChangeListener::Timing quick{100, 50, 400};

    // Every change the spy caught, in the order of its signals.
    static QList<Group> heard(QSignalSpy& spy)
    {
        QList<Group> all;
        for (const QList<QVariant>& signal : spy)
            all += signal.at(0).value<QList<Group>>();
        return all;
    }
};

TEST_F(ChangeListener, HearsAnotherConnectionsInsertsUpdatesAndDeletes)
{
    ServerChangeListener listener(server.uri(), quick);
    QSignalSpy spy(&listener, &ServerChangeListener::rowsChanged);
    const ServerRowWrites samples(*other, VersionedTable::Sample);
    const RowVersion a = samples.insert({{QStringLiteral("CodMuestra"), QStringLiteral("A")}});
    const RowVersion b = samples.insert({{QStringLiteral("CodMuestra"), QStringLiteral("B")}});
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(heard(spy), (QList<Group>{{QStringLiteral("tbl_muestra"), 'I', {a.id, b.id}}}));

    spy.clear();
    samples.update(a.id, 1, {{QStringLiteral("Autor"), QStringLiteral("Ana")}});
    ASSERT_TRUE(spy.wait(10000));
    samples.remove(b.id, 1);
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(heard(spy), (QList<Group>{{QStringLiteral("tbl_muestra"), 'U', {a.id}}, {QStringLiteral("tbl_muestra"), 'D', {b.id}}}));

    // A paste of many lines is one signal.
    spy.clear();
    other->beginTransaction();
    const ServerRowWrites lines(*other, VersionedTable::Line);
    QList<qint64> added;
    for (int taxon = 1; taxon <= 300; ++taxon)
        added << lines.insert({{QStringLiteral("IDMuestra"), a.id}, {QStringLiteral("IDTaxon"), taxon}}).id;
    other->commit();
    ASSERT_TRUE(spy.wait(10000));
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(heard(spy), (QList<Group>{{QStringLiteral("tbl_muestradat"), 'I', added}}));
}

TEST_F(ChangeListener, HearsATransactionOnlyOnceCommittedAndNeverWhenRolledBack)
{
    ServerChangeListener listener(server.uri(), quick);
    QSignalSpy spy(&listener, &ServerChangeListener::rowsChanged);
    const ServerRowWrites stations(*other, VersionedTable::Station);

    other->beginTransaction();
    stations.insert({{QStringLiteral("Codigo"), QStringLiteral("undone")}});
    EXPECT_FALSE(spy.wait(300));
    other->rollback();
    EXPECT_FALSE(spy.wait(300));

    other->beginTransaction();
    const RowVersion kept = stations.insert({{QStringLiteral("Codigo"), QStringLiteral("kept")}});
    EXPECT_FALSE(spy.wait(300));
    other->commit();
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(heard(spy), (QList<Group>{{QStringLiteral("tbl_estaciones"), 'I', {kept.id}}}));
}

TEST_F(ChangeListener, LeavesOutTheProgramsOwnConnection)
{
    ServerChangeListener listener(server.uri(), quick);
    QSignalSpy spy(&listener, &ServerChangeListener::rowsChanged);
    std::unique_ptr<PgConnection> own = server.as(QStringLiteral("campo1"));
    listener.ignoreBackend(own->backendPid());
    ServerRowWrites(*own, VersionedTable::Sample).insert({});
    const RowVersion theirs = ServerRowWrites(*other, VersionedTable::Sample).insert({});
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(heard(spy), (QList<Group>{{QStringLiteral("tbl_muestra"), 'I', {theirs.id}}}));
}

TEST_F(ChangeListener, SaysWhenTheConnectionIsLostAndComesBackAfterWaitingLongerEachTime)
{
    ServerChangeListener listener(server.uri(), quick);
    QSignalSpy lost(&listener, &ServerChangeListener::connectionLost);
    QSignalSpy back(&listener, &ServerChangeListener::connectionRestored);
    QSignalSpy changes(&listener, &ServerChangeListener::rowsChanged);
    ASSERT_TRUE(listener.isConnected());

    // The server refuses connections to the database for a while and ends the listener's.
    PgConnection& admin = TestServer::admin();
    admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(server.name()));
    admin.exec(QStringLiteral("SELECT pg_terminate_backend($1, 5000)"), {listener.backendPid()});
    ASSERT_TRUE(lost.wait(10000));
    EXPECT_FALSE(listener.isConnected());
    EXPECT_FALSE(lost.at(0).at(0).toString().isEmpty());
    // Each failed attempt doubles the wait, up to the bound.
    QTest::qWait(1200);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_EQ(listener.nextRetryMs(), 400);

    admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(server.name()));
    ASSERT_TRUE(back.wait(10000));
    EXPECT_TRUE(listener.isConnected());
    EXPECT_EQ(lost.count(), 1);

    // And it hears changes again.
    const RowVersion added = ServerRowWrites(*other, VersionedTable::Sample).insert({});
    ASSERT_TRUE(changes.wait(10000));
    EXPECT_EQ(heard(changes), (QList<Group>{{QStringLiteral("tbl_muestra"), 'I', {added.id}}}));
}

} // namespace

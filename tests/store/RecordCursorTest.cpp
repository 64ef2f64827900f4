/*
 * Checks RecordCursor through StationRecords and SampleRecords: the signals it sends views, its
 * Browse, Edit and Insert states, moves, bookmarks, field access, and the TypedRecordsModel that
 * shows it as rows. The fixture seeds three stations, three samples and three lines. EventLog
 * turns recordMoved and stateChanged into strings, so a test can compare their exact order. The
 * RecordCursorLarge tests use 1000 samples to check reading beyond one chunk, and sets whose keys
 * are read on demand against a set whose keys are all read at opening.
 */
#include "store/DatabaseError.h"
#include "store/SampleRecords.h"
#include "store/StationRecords.h"
#include "store/TypedRecordsModel.h"
#include "store/QueryHelpers.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

namespace {

// Records what a cursor tells its views, in order: "moved:ID" for another current
// record, "state:Browse|Edit|Insert" for its state.
struct EventLog {
    QStringList events;
    void attach(RecordCursor& ds, const QString& prefix = QString())
    {
        // The ID is read only while the cursor is active, so a move with no current record logs a
        // bare "moved".
        QObject::connect(&ds, &RecordCursor::recordMoved, [this, prefix, &ds] {
            const QVariant id = ds.isActive() ? ds.fieldValue("ID") : QVariant();
            events << prefix + "moved" + (id.isNull() ? QString() : QLatin1Char(':') + id.toString());
        });
        QObject::connect(&ds, &RecordCursor::stateChanged, [this, prefix](RecordState state) {
            // Indexed by int(state), so this order must match RecordState's values from Inactive
            // at 0.
            static const char* names[] = {"Inactive", "Browse", "Edit", "Insert"};
            events << prefix + "state:" + names[int(state)];
        });
    }
    // Returns the events so far and clears them, so each check sees only what came after the
    // previous take().
    QStringList take()
    {
        QStringList e = events;
        events.clear();
        return e;
    }
};

class RecordCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Station 2 has CoordX 0 and station 3 has a non-ASCII code and a NULL CoordX.
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX) VALUES"
                    " (1,'E1','Uno',1.5),(2,'E2','Dos',0),(3,'Ñ3','Ñandú',NULL)");
        // Stations 1 and 2 own the samples; sample 30 has no date.
        t.db().exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha) VALUES (10,1,'2024-03-01'),(20,1,'2024-04-01'),(30,2,NULL)");
        t.db().exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES"
                    " (100,10,1101,5),(101,10,1912,2),(102,20,2701,1)");
    }
    TestDatabase t;
};

} // namespace

TEST_F(RecordCursorTest, OpeningPositionsOnTheFirstRecordAndSaysSo)
{
    StationRecords st(t.db());
    EventLog log;
    log.attach(st);
    st.open();
    // Opening sends the state change first, then the move onto station 1.
    EXPECT_EQ(log.take(), (QStringList{"state:Browse", "moved:1"}));
    EXPECT_EQ(st.recordCount(), 3);
    EXPECT_EQ(st.fieldValue("Codigo"), QVariant("E1"));
    EXPECT_EQ(st.fieldValue("CoordX"), QVariant(1.5));
}

TEST_F(RecordCursorTest, WhatEveryOperationTellsTheViews)
{
    StationRecords st(t.db());
    st.open();
    EventLog log;
    // Attached after open(), so the events of opening are not logged.
    log.attach(st);

    // The initialiser fills the new record before anyone hears of it.
    st.insert([](Station& s) { s.id = 4; });
    // The state comes before the move, and the move already shows ID 4 set by the initialiser.
    EXPECT_EQ(log.take(), (QStringList{"state:Insert", "moved:4"}));
    st.post();
    // Posting sends only the state change, because the current record stays the same.
    EXPECT_EQ(log.take(), (QStringList{"state:Browse"}));

    st.edit();
    EXPECT_EQ(log.take(), (QStringList{"state:Edit"}));
    st.cancel();
    EXPECT_EQ(log.take(), (QStringList{"state:Browse"}));

    st.insert();
    log.take();
    st.cancel(); // cancelling an insert returns to a record
    // Cancelling goes back to station 4, the record that was current before the insert.
    EXPECT_EQ(log.take(), (QStringList{"state:Browse", "moved:4"}));

    st.first();
    log.take();
    st.remove();
    // Removing the first station moves onto station 2 with no change of state.
    EXPECT_EQ(log.take(), (QStringList{"moved:2"}));

    st.insert();
    log.take();
    st.remove(); // a record still being inserted is only cancelled
    EXPECT_EQ(log.take(), (QStringList{"state:Browse", "moved:4"}));
}

// setEditEnding installs a callback that each move or insert asks before leaving an edited record.
// Returning false keeps the record and its typed values.
TEST_F(RecordCursorTest, ARecordWhoseEditDoesNotEndIsNotLeft)
{
    StationRecords st(t.db());
    st.open();
    int asked = 0;
    // The owner's save refuses what was typed: the record stays, being edited.
    st.setEditEnding([&] {
        ++asked;
        return false;
    });
    ASSERT_TRUE(st.edit());
    st.setFieldValue("Nombre", "Uno bis");
    const std::vector<std::pair<const char*, std::function<void()>>> leaving = {
        {"next", [&] { st.next(); }},
        {"last", [&] { st.last(); }},
        {"moveTo", [&] { st.moveTo(2); }},
        {"moveToId", [&] { st.moveToId(3); }},
        {"insert", [&] { EXPECT_FALSE(st.insert()); }},
    };
    for (const auto& [name, leave] : leaving) {
        SCOPED_TRACE(name);
        leave();
        EXPECT_EQ(st.state(), RecordState::Edit);
        EXPECT_EQ(st.position(), 0);
        EXPECT_EQ(st.fieldValue("ID"), QVariant(1));
        EXPECT_EQ(st.fieldValue("Nombre"), QVariant("Uno bis")) << "the typed value stays with its own record";
    }
    // The callback is asked exactly once for each of the five ways of leaving.
    EXPECT_EQ(asked, int(leaving.size()));

    // Once it ends (here as a plain post would), the move goes on.
    st.setEditEnding([&st] { return st.post(); });
    // The callback posts, so the move goes on and the value is written.
    st.next();
    EXPECT_EQ(st.fieldValue("ID"), QVariant(2));
    EXPECT_EQ(st.fieldValue("Nombre"), QVariant("Dos")) << "the next station keeps its own values";
    EXPECT_EQ(QueryFirstValue(t.db(), "SELECT Nombre FROM Tbl_Estaciones WHERE ID=1"), "Uno bis");
}

TEST_F(RecordCursorTest, PostWritesOnlyWhatChangedAndMovingPostsFirst)
{
    StationRecords st(t.db());
    st.open();
    st.edit();
    st.setFieldValue("Nombre", QStringLiteral("Uno bis"));
    // Only the changed Nombre is written, so CoordX keeps its stored 1.5.
    st.next(); // leaving the record posts it
    EXPECT_EQ(st.state(), RecordState::Browse);
    EXPECT_EQ(QueryFirstValue(t.db(), "SELECT Nombre FROM Tbl_Estaciones WHERE ID=1"), "Uno bis");
    EXPECT_EQ(QueryFirstValue(t.db(), "SELECT CoordX FROM Tbl_Estaciones WHERE ID=1"), "1.5");
    // After the post the cursor is in Browse, and writing a field there throws.
    EXPECT_THROW(st.setFieldValue("Nombre", "x"), DatabaseError) << "writing needs edit state";
}

TEST_F(RecordCursorTest, RefusedPostKeepsTheRecordInEditState)
{
    StationRecords st(t.db());
    st.open();
    st.insert();
    // ID 1 already belongs to station 1, so the post throws and the cursor stays in Insert with
    // its values.
    st.setFieldValue("ID", 1); // duplicate identifier
    EXPECT_THROW(st.post(), DatabaseError);
    EXPECT_EQ(st.state(), RecordState::Insert);
    // Setting a field checks the column's width at once and throws without waiting for the post.
    EXPECT_THROW(st.setFieldValue("Codigo", QString(16, 'x')), DatabaseError) << "longer than the column";
}

TEST_F(RecordCursorTest, EndTestsAndMoves)
{
    StationRecords st(t.db());
    st.open();
    QList<int> seen;
    // The loop collects all three stations, so reaching the last one by next() does not set the
    // end flag; one more next() does.
    while (!st.isEof()) {
        seen << st.record().id;
        st.next();
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    st.last();
    // last() sets the end flag at once, unlike reaching the last record by next().
    EXPECT_TRUE(st.isEof());
    st.prior();
    EXPECT_EQ(st.record().id, 2);

    TestDatabase none;
    StationRecords empty(none.db());
    empty.open();
    EXPECT_TRUE(empty.isEmpty());
    // An empty set is at its end, gives null for any field, and refuses both edit and remove.
    EXPECT_TRUE(empty.isEof());
    EXPECT_TRUE(empty.fieldValue("ID").isNull());
    EXPECT_FALSE(empty.edit());
    EXPECT_FALSE(empty.remove());
}

TEST_F(RecordCursorTest, BookmarksSurviveMovesAndDeletes)
{
    StationRecords st(t.db());
    st.open();
    st.moveTo(1);
    // A bookmark taken at position 1 refers to station 2 and is still valid after moving to
    // first().
    const QVariant mark = st.bookmark();
    st.first();
    EXPECT_TRUE(st.gotoBookmark(mark));
    EXPECT_EQ(st.record().id, 2);
    st.remove();
    // Removing the marked record makes the bookmark invalid, and going to it fails.
    EXPECT_FALSE(st.bookmarkValid(mark));
    EXPECT_FALSE(st.gotoBookmark(mark));
}

TEST_F(RecordCursorTest, DatesAndPicturesRoundTrip)
{
    SampleRecords samples(t.db());
    samples.open();
    EXPECT_EQ(samples.fieldValue("Fecha").toDate(), QDate(2024, 3, 1));
    samples.edit();
    samples.setFieldValue("Fecha", QDate(2025, 12, 31));
    // The explicit length 15 also counts the terminating zero byte of the literal, so QByteArray
    // keeps every byte.
    const QByteArray png("\x89PNG\r\n\x1a\n-bytes", 15);
    samples.setFieldValue("R_GraphResult", png);
    samples.post();
    EXPECT_EQ(QueryFirstValue(t.db(), "SELECT Fecha FROM Tbl_Muestra WHERE ID=10"), "2025-12-31");
    samples.next();
    // Sample 20 has no picture, so moving there shows null and moving back shows the stored bytes.
    EXPECT_TRUE(samples.fieldValue("R_GraphResult").isNull());
    samples.prior();
    EXPECT_EQ(samples.fieldValue("R_GraphResult").toByteArray(), png);
}

TEST_F(RecordCursorTest, ModelShowsRowsAndEditsThroughTheRecords)
{
    StationRecords st(t.db());
    st.open();
    // Each pair gives a field and its header, so the model has two columns: ID and CÓDIGO.
    TypedRecordsModel<Station> model(&st, {{"ID", "ID"}, {"Codigo", "CÓDIGO"}});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("CÓDIGO"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("Ñ3"));

    QSignalSpy current(&model, &RecordListModel::currentRowChanged);
    // Editing a cell moves the cursor to that row and puts it in Edit, and the model reports the
    // new current row.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("E2b")));
    EXPECT_EQ(st.position(), 1);
    EXPECT_EQ(st.state(), RecordState::Edit);
    EXPECT_GE(current.count(), 1);
    st.post();
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("E2b"));

    st.setAutoEdit(false);
    // With auto-edit off, cells are not editable and setData refuses.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("no")));

    st.insert();
    // A record being inserted shows as an extra row until it is cancelled.
    EXPECT_EQ(model.rowCount(), 4);
    st.cancel();
    EXPECT_EQ(model.rowCount(), 3);
}

// A model whose rows are withheld shows none, whatever happens to the set meanwhile, and
// every row of the set once they are released.
TEST_F(RecordCursorTest, ModelWithheldRowsShowWhenReleased)
{
    // rows is the count the model must show once released, e.g. 4 while a row is still being
    // inserted, or 2 after a removal.
    const struct {
        const char* what;
        std::function<void(StationRecords&)> change;
        int rows;
    } cases[] = {
        {"nothing", [](StationRecords&) {}, 3},
        {"a row added", [](StationRecords& d) {
             ASSERT_TRUE(d.insert());
             d.setFieldValue("Codigo", QStringLiteral("E4"));
             ASSERT_TRUE(d.post());
         }, 4},
        {"a row being added", [](StationRecords& d) { ASSERT_TRUE(d.insert()); }, 4},
        {"a row removed", [](StationRecords& d) { ASSERT_TRUE(d.remove()); }, 2},
        {"a row changed", [](StationRecords& d) {
             ASSERT_TRUE(d.edit());
             d.setFieldValue("Codigo", QStringLiteral("E1b"));
             ASSERT_TRUE(d.post());
         }, 3},
        {"a refresh", [](StationRecords& d) { d.refresh(); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase fresh;
        fresh.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1,'E1'),(2,'E2'),(3,'E3')");
        StationRecords st(fresh.db());
        TypedRecordsModel<Station> model(&st, {{"ID", "ID"}, {"Codigo", "CÓDIGO"}});
        // Rows are withheld before open(), so the model never shows the set as it was opened.
        model.withholdRows();
        st.open();
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        c.change(st);
        // While withheld, the model shows no rows, keeps its two columns, and sends no row or data
        // signals.
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(model.columnCount(), 2);
        EXPECT_EQ(inserted.count() + removed.count() + changed.count(), 0);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Releasing sends exactly one reset and then shows every row of the set, with the current
        // row matching the cursor.
        model.releaseRows();
        EXPECT_EQ(reset.count(), 1);
        EXPECT_FALSE(model.rowsWithheld());
        EXPECT_EQ(model.rowCount(), c.rows);
        EXPECT_EQ(model.rowCount(), st.recordCount());
        EXPECT_EQ(model.data(model.index(st.position(), 1)), st.fieldValue("Codigo"));
        model.releaseRows(); // once only
        EXPECT_EQ(reset.count(), 1);
        // From now on the model follows the set as any other.
        st.first(); // a row being added is given up, and leaves the model
        EXPECT_EQ(model.rowCount(), st.recordCount());
        removed.clear();
        // After release, a removal reaches the model as one rowsRemoved signal.
        ASSERT_TRUE(st.remove());
        EXPECT_EQ(removed.count(), 1);
        EXPECT_EQ(model.rowCount(), st.recordCount());
    }
}

TEST(RecordCursorLarge, RowsBeyondOneChunkAreRead)
{
    TestDatabase t;
    // All 1000 inserts are committed together before the set is opened.
    Transaction tx(t.db());
    for (int i = 1; i <= 1000; ++i)
        t.db().exec("INSERT INTO Tbl_Muestra (ID, Autor) VALUES (?, ?)", {i * 2, QStringLiteral("A%1").arg(i)});
    tx.commit();
    SampleRecords samples(t.db());
    samples.open();
    ASSERT_EQ(samples.recordCount(), 1000);
    // The positions sit on either side of 256 and 512. For example, p = 255 must give ID (255 + 1)
    // * 2 = 512 and Autor A256.
    for (int p : {0, 255, 256, 511, 999}) {
        samples.moveTo(p);
        EXPECT_EQ(samples.record().id, (p + 1) * 2);
        EXPECT_EQ(samples.fieldValue("Autor").toString(), QStringLiteral("A%1").arg(p + 1));
    }
}

TEST_F(RecordCursorTest, EveryWayOfNamingAMissingFieldGivesTheSameRefusal)
{
    // Reading a value, asking a field's kind and writing a value must all give the same message
    // for an unknown field.
    const std::function<void(StationRecords&)> ways[] = {
        [](StationRecords& st) { st.open(); st.fieldValue("Inexistente"); },
        [](StationRecords& st) { st.open(); st.fieldKind("Inexistente"); },
        [](StationRecords& st) {
            st.open();
            st.edit();
            st.setFieldValue("Inexistente", 1);
        },
    };
    for (const auto& way : ways) {
        StationRecords st(t.db());
        try {
            way(st);
            ADD_FAILURE() << "no refusal";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), "No existe el campo \"Inexistente\" en \"Tbl_Estaciones\".");
        }
    }
}

namespace {

// 1000 samples with even IDs, in a database of their own.
struct ThousandSamples {
    // IDs run 2, 4, … 2000, so position p holds ID (p + 1) * 2.
    ThousandSamples()
    {
        Transaction tx(t.db());
        for (int i = 1; i <= 1000; ++i)
            t.db().exec("INSERT INTO Tbl_Muestra (ID, Autor) VALUES (?, ?)", {i * 2, QStringLiteral("A%1").arg(i)});
        tx.commit();
    }
    TestDatabase t;
};

// Packs count, position, values, end flags and bookmark into one string, so any difference shows
// in a single comparison.
QString stateOf(const SampleRecords& d)
{
    return QStringLiteral("count %1 at %2 ID %3 Autor %4 eof %5 bof %6 bookmark %7")
        .arg(d.recordCount())
        .arg(d.position())
        .arg(d.fieldValue("ID").toString(), d.fieldValue("Autor").toString())
        .arg(d.isEof())
        .arg(d.isBof())
        .arg(d.bookmark().toString());
}

} // namespace

// A set whose keys past the first ones are read on demand (and one that also reads the
// first row it shows alone) does everything a set whose keys are all read at opening
// does, step by step.
TEST(RecordCursorLarge, KeysReadOnDemandBehaveAsKeysReadAtOpening)
{
    // Three separate databases with the same rows, so each set's own writes do not reach the
    // others.
    ThousandSamples eagerDb, lazyDb, aloneDb;
    SampleRecords eager(eagerDb.t.db());
    SampleRecords lazy(lazyDb.t.db());
    lazy.setKeysReadOnDemand(true);
    SampleRecords alone(aloneDb.t.db());
    alone.setKeysReadOnDemand(true);
    alone.setRowsReadAloneFirst(true);
    QVariant mark;
    const struct {
        const char* what;
        std::function<void(SampleRecords&)> step;
    } steps[] = {
        {"open", [](SampleRecords& d) { d.open(); }},
        {"next", [](SampleRecords& d) { d.next(); d.next(); }},
        {"a value far away", [](SampleRecords& d) { EXPECT_EQ(d.recordAt(900)->id, 1802); }},
        {"locate among the first", [](SampleRecords& d) { EXPECT_TRUE(d.moveToId(40)); }},
        {"locate a missing one", [](SampleRecords& d) { EXPECT_FALSE(d.moveToId(41)); }},
        {"mark", [&mark](SampleRecords& d) { mark = d.bookmark(); }},
        {"locate past them", [](SampleRecords& d) { EXPECT_TRUE(d.moveToId(1500)); }},
        {"back to the mark", [&mark](SampleRecords& d) { EXPECT_TRUE(d.gotoBookmark(mark)); }},
        {"move past them", [](SampleRecords& d) { EXPECT_TRUE(d.moveTo(700)); }},
        {"first", [](SampleRecords& d) { d.first(); }},
        {"last", [](SampleRecords& d) { d.last(); }},
        {"refresh", [](SampleRecords& d) { d.refresh(); }},
        {"first again", [](SampleRecords& d) { d.first(); }},
        {"insert", [](SampleRecords& d) {
             ASSERT_TRUE(d.insert());
             d.setFieldValue("ID", 5000);
             d.setFieldValue("Autor", QStringLiteral("nuevo"));
             ASSERT_TRUE(d.post());
         }},
        {"refresh after the insert", [](SampleRecords& d) { d.refresh(); }},
        {"edit the first", [](SampleRecords& d) {
             d.first();
             ASSERT_TRUE(d.edit());
             d.setFieldValue("Autor", QStringLiteral("cambiado"));
             ASSERT_TRUE(d.post());
         }},
        {"a neighbour of the edited row", [](SampleRecords& d) {
             EXPECT_EQ(d.recordAt(1)->author, QStringLiteral("A2"));
             EXPECT_EQ(d.recordAt(0)->author, QStringLiteral("cambiado"));
         }},
        {"refresh, then edit the record shown", [](SampleRecords& d) {
             d.refresh();
             ASSERT_TRUE(d.edit());
             d.setFieldValue("Autor", QStringLiteral("otra vez"));
             ASSERT_TRUE(d.post());
             EXPECT_EQ(d.recordAt(0)->author, QStringLiteral("otra vez"));
         }},
        {"delete the first", [](SampleRecords& d) { ASSERT_TRUE(d.remove()); }},
        {"past the first keys again", [](SampleRecords& d) { EXPECT_TRUE(d.moveTo(999)); }},
    };
    // Each step runs on all three sets, then the two lazy sets must match the eager one exactly.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step(eager);
        s.step(lazy);
        s.step(alone);
        EXPECT_EQ(stateOf(lazy), stateOf(eager));
        EXPECT_EQ(stateOf(alone), stateOf(eager));
    }
}

// Rows written by other statements while the keys past the first ones are not read yet
// show when they are read, and the views hear of it as of a refresh.
TEST(RecordCursorLarge, RowsWrittenElsewhereBeforeTheKeysAreRead)
{
    ThousandSamples s;
    SampleRecords lazy(s.t.db());
    lazy.setKeysReadOnDemand(true);
    lazy.open();
    TypedRecordsModel<SampleRecord> model(&lazy, {{"ID", "ID"}});
    EXPECT_EQ(model.rowCount(), 1000);
    // Two rows are written while the lazy set has read only its first keys.
    s.t.db().exec("INSERT INTO Tbl_Muestra (ID) VALUES (3000), (3001)");
    QSignalSpy resets(&lazy, &RecordCursor::dataReset);
    // Moving to 999 reads the remaining keys, and position 999 holds ID (999 + 1) * 2 = 2000.
    EXPECT_TRUE(lazy.moveTo(999));
    EXPECT_EQ(lazy.record().id, 2000);
    // The reset is counted only after processEvents, so it is expected to arrive through the event
    // loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 1);
    // After the reset the model shows the two new rows, 1002 in all, and position 1001 holds ID
    // 3001.
    EXPECT_EQ(model.rowCount(), 1002);
    EXPECT_TRUE(lazy.moveTo(1001));
    EXPECT_EQ(lazy.record().id, 3001);
}

// A table opened with its first keys counts its rows only when their number is first
// wanted: browsing among the first records needs no count, and the count then taken
// sees the rows written elsewhere meanwhile.
TEST(RecordCursorLarge, TheRowsAreCountedWhenTheirNumberIsFirstWanted)
{
    const struct {
        const char* what;
        const char* elsewhere;
        int rows;
    } cases[] = {
        {"rows added", "INSERT INTO Tbl_Muestra (ID) VALUES (3000), (3001)", 1002},
        {"most rows removed", "DELETE FROM Tbl_Muestra WHERE ID > 200", 100},
        {"nothing", "SELECT 1", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThousandSamples s;
        SampleRecords lazy(s.t.db());
        lazy.setKeysReadOnDemand(true);
        lazy.setRowsReadAloneFirst(true);
        lazy.open();
        EXPECT_FALSE(lazy.isEmpty());
        lazy.next();
        EXPECT_TRUE(lazy.moveTo(150));
        EXPECT_TRUE(lazy.hasRecordAfter(150));
        lazy.prior();
        EXPECT_EQ(lazy.record().id, 300);
        s.t.db().exec(c.elsewhere);
        QSignalSpy resets(&lazy, &RecordCursor::dataReset);
        // Asking for the count is what counts the rows, so it sees the change made elsewhere in
        // each case.
        EXPECT_EQ(lazy.recordCount(), c.rows);
        QCoreApplication::processEvents();
        // Only a count under 256 removes rows from among the first ones. For example, deleting IDs
        // above 200 leaves 100 rows, which gives one reset.
        EXPECT_EQ(resets.count(), c.rows < 256 ? 1 : 0) << "the views hear of rows gone from the first ones";
        // The record shown was ID 300 at position 149. With 100 rows left, it moves to min(149,
        // 99) = 99.
        EXPECT_EQ(lazy.position(), std::min(149, c.rows - 1));
        EXPECT_TRUE(lazy.moveTo(c.rows - 1));
        EXPECT_FALSE(lazy.hasRecordAfter(c.rows - 1));
        EXPECT_TRUE(lazy.hasRecordAfter(c.rows - 2));
    }
}

TEST(RecordCursorLarge, RowsDeletedElsewhereBeforeTheKeysAreRead)
{
    ThousandSamples s;
    SampleRecords lazy(s.t.db());
    lazy.setKeysReadOnDemand(true);
    lazy.open();
    TypedRecordsModel<SampleRecord> model(&lazy, {{"ID", "ID"}});
    // Deleting IDs above 1990 leaves 995 rows while the lazy set still counts 1000.
    s.t.db().exec("DELETE FROM Tbl_Muestra WHERE ID > 1990");
    EXPECT_TRUE(lazy.moveTo(999));
    // The row is gone: nothing to show until the views are reset.
    EXPECT_TRUE(lazy.fieldValue("ID").isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 995);
    // After the reset the set has 995 rows, and the cursor sits on the last one, position 994 with
    // ID 1990.
    EXPECT_EQ(lazy.position(), 994);
    EXPECT_EQ(lazy.record().id, 1990);
}

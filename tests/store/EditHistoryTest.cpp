/*
 * Checks that EditHistory keeps each finished EditScope as one undoable edit, and that undo and
 * redo put every table back exactly as it was. Each test gets a fresh starter database file in a
 * temporary folder, seeded with two stations, two samples and three sample lines. db is opened on
 * that file and history is built on db. DumpTables snapshots compare whole tables before and after
 * each step. Extra Database connections on the same file stand for changes made elsewhere, which
 * an undo must notice and refuse.
 */
#include "store/Database.h"
#include "store/EditHistory.h"
#include "store/StarterDatabase.h"
#include "tests/support/TableDump.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class EditHistoryTest : public ::testing::Test {
protected:
    // Runs before every test, so each test starts from these same seed rows and an empty history.
    void SetUp() override
    {
        // A fatal failure inside SetUp keeps the test body from running, so nothing is written
        // when the folder could not be made.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("h.sqlite");
        CreateStarterDatabase(path);
        db.openFile(path);
        // Station 1 has a picture blob and station 2 has NULL there, so undo must bring back blobs
        // and nulls alike.
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, ImgMapaSituacion) "
                "VALUES (1,'E1','Uno','B',x'0102'),(2,'E2','Dos','P',NULL)");
        // Sample 2 has a NULL R_IMEERA_B, which the "change values" case turns into 0.75.
        db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion, R_IMEERA_B) "
                "VALUES (1,1,'E1-1','2024-01-02',3,0.5),(2,2,'E2-1','2024-01-03',3,NULL)");
        db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,1,1101,3),(2,1,1912,4),(3,2,1101,1)");
    }

    // Runs one statement on db and gives the first column of the first row, or a null QVariant
    // when no row comes back.
    QVariant QueryFirst(const char* sql)
    {
        QSqlQuery q = db.exec(QString::fromUtf8(sql));
        return q.next() ? q.value(0) : QVariant();
    }

    // Members are destroyed in reverse order, so history and db go before dir, and the folder
    // holding the file is removed last.
    QTemporaryDir dir;
    QString path;
    Database db{QStringLiteral("history-test")};
    // Declared after db so that it is built on a db that already exists.
    EditHistory history{db};
};

// name is both the trace label and the edit's label; edit runs the statements of one edit on the
// given database.
struct EditCase {
    const char* name;
    std::function<void(const Database&)> edit;
};

// Each kind of row change: undo brings every table back to what it was, byte for
// byte; redo brings back what the edit left.
TEST_F(EditHistoryTest, UndoAndRedoRestoreEveryTableExactly)
{
    const std::vector<EditCase> cases = {
        {"add rows", [](const Database& d) {
             d.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre) VALUES (7,'N7','Nueva')");
             d.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha) VALUES (9,7,'2025-05-05')");
             d.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (10,9,1101,2)");
         }},
        {"change values and a picture", [](const Database& d) {
             d.exec("UPDATE Tbl_Estaciones SET CoordX=-78.5, CoordY=-0.2, ImgMapaSituacion=x'ffee00' WHERE ID=1");
             d.exec("UPDATE Tbl_Muestra SET R_IMEERA_B=NULL WHERE ID=1");
             d.exec("UPDATE Tbl_Muestra SET R_IMEERA_B=0.75 WHERE ID=2");
         }},
        {"delete a station and unlink its samples", [](const Database& d) {
             d.exec("UPDATE Tbl_Muestra SET IDEstacion=NULL WHERE IDEstacion=1");
             d.exec("DELETE FROM Tbl_Estaciones WHERE ID=1");
         }},
        {"delete a sample with its lines", [](const Database& d) {
             d.exec("DELETE FROM Tbl_MuestraDat WHERE IDMuestra=1");
             d.exec("DELETE FROM Tbl_Muestra WHERE ID=1");
         }},
        {"change a row and change it back: no edit", [](const Database& d) {
             d.exec("UPDATE Tbl_Estaciones SET Nombre='X' WHERE ID=2");
             d.exec("UPDATE Tbl_Estaciones SET Nombre='Dos' WHERE ID=2");
         }},
    };
    // Each case starts with a cleared history and ends with its edit undone, so every case sees
    // the seed rows.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        history.clear();
        const TableDump before = DumpTables(db);
        {
            EditScope scope(&history, QString::fromUtf8(c.name));
            c.edit(db);
            // finish() ends the edit while the scope is still alive; the closing brace only
            // destroys the scope.
            scope.finish();
        }
        const TableDump after = DumpTables(db);
        // An edit whose net effect is nothing, like the last case (Nombre set to 'X' and back to
        // 'Dos'), gives equal dumps and must leave no undo step.
        if (before == after) {
            EXPECT_FALSE(history.canUndo()) << "an edit that changed nothing is not kept";
            continue;
        }
        ASSERT_TRUE(history.canUndo());
        EXPECT_EQ(history.undoLabel(), QString::fromUtf8(c.name));
        // A Step reports whether the undo was applied (done) and, if not, the reason (refusal).
        const EditHistory::Step undone = history.undo();
        ASSERT_TRUE(undone.done) << undone.refusal.toStdString();
        // DifferingTables names the tables that differ, so a failure shows where the restore went
        // wrong.
        EXPECT_TRUE(DumpTables(db) == before) << DifferingTables(DumpTables(db), before).join(',').toStdString();
        EXPECT_TRUE(history.canRedo());
        const EditHistory::Step redone = history.redo();
        ASSERT_TRUE(redone.done) << redone.refusal.toStdString();
        EXPECT_TRUE(DumpTables(db) == after) << DifferingTables(DumpTables(db), after).join(',').toStdString();
        // Back to the start for the next case.
        ASSERT_TRUE(history.undo().done);
    }
}

// Inner scopes join the outermost one: one step, the outer label, and one recorded signal that
// holds the rows of both inserts.
TEST_F(EditHistoryTest, NestedScopesAreOneEditNamedByTheOutermost)
{
    QSignalSpy recorded(&history, &EditHistory::recorded);
    {
        EditScope outer(&history, "pegar 2 muestreos");
        db.exec("INSERT INTO Tbl_Muestra (ID, Fecha) VALUES (20,'2025-01-01')");
        {
            EditScope inner(&history, "crear un muestreo");
            // The inner scope's new label is dropped, because only the outermost scope names the
            // edit.
            inner.setLabel("otro nombre");
            db.exec("INSERT INTO Tbl_Muestra (ID, Fecha) VALUES (21,'2025-01-02')");
            inner.finish();
        }
        // The inner finish() has kept nothing yet; only the outer finish() ends the edit.
        EXPECT_FALSE(history.canUndo()) << "nothing is kept before the outermost edit ends";
        outer.finish();
    }
    EXPECT_EQ(history.undoCount(), 1);
    EXPECT_EQ(history.undoLabel(), "pegar 2 muestreos");
    ASSERT_EQ(recorded.size(), 1);
    // The first argument of the single recorded signal carries the changed rows per table; both 20
    // and 21 must be in it.
    const ChangedRows rows = recorded.at(0).at(0).value<ChangedRows>();
    EXPECT_EQ(rows.of("Tbl_Muestra"), (QSet<qint64>{20, 21}));
}

// A step inside the edit's own savepoint that failed and rolled back leaves the rest.
TEST_F(EditHistoryTest, InnerTransactionsAreSavepointsOfTheEdit)
{
    {
        EditScope scope(&history, "importar");
        db.exec("UPDATE Tbl_Estaciones SET Nombre='Uno bis' WHERE ID=1");
        {
            // A Transaction that is never committed rolls back when it leaves its block. Inside an
            // edit it undoes only its own DELETE.
            Transaction failed(db);
            db.exec("DELETE FROM Tbl_MuestraDat");
        } // rolled back
        {
            Transaction kept(db);
            db.exec("UPDATE Tbl_Estaciones SET Nombre='Dos bis' WHERE ID=2");
            // This inner commit keeps its change inside the edit, so the later undo must also
            // revert 'Dos bis'.
            kept.commit();
        }
        scope.finish();
    }
    // All three seed lines remain, which shows the failed inner step rolled back alone.
    EXPECT_EQ(QueryFirst("SELECT count(*) FROM Tbl_MuestraDat").toInt(), 3);
    ASSERT_TRUE(history.undo().done);
    // Both names are back, including the one changed inside the committed inner transaction.
    EXPECT_EQ(QueryFirst("SELECT group_concat(Nombre) FROM Tbl_Estaciones").toString(), "Uno,Dos");
}

// Rows changed by someone else since the edit: the undo writes nothing, says which
// row, and the history is as it was.
TEST_F(EditHistoryTest, UndoRefusedWhenARowChangedSince)
{
    {
        EditScope scope(&history, "modificar el muestreo E1-1");
        db.exec("UPDATE Tbl_Muestra SET CodMuestra='E1-1b', R_IMEERA_B=0.9 WHERE ID=1");
        db.exec("DELETE FROM Tbl_MuestraDat WHERE ID=3");
        scope.finish();
    }
    // A second connection on the same file changes R_IMEERA_B, a column the edit wrote, after the
    // edit ended.
    Database other(QStringLiteral("someone-else"));
    other.openFile(path);
    other.exec("UPDATE Tbl_Muestra SET R_IMEERA_B=0.1 WHERE ID=1");
    other.close();
    // Snapshot taken after the outside change; a refused undo must leave exactly this.
    const TableDump changed = DumpTables(db);

    const EditHistory::Step step = history.undo();
    EXPECT_FALSE(step.done);
    // The refusal names the sample by its ID, 1, and says that nothing was changed.
    EXPECT_TRUE(step.refusal.contains("el muestreo 1")) << step.refusal.toStdString();
    EXPECT_TRUE(step.refusal.contains("No se ha cambiado nada"));
    EXPECT_TRUE(DumpTables(db) == changed) << DifferingTables(DumpTables(db), changed).join(',').toStdString();
    // A refused undo keeps the history as it was: the step can still be undone and there is still
    // nothing to redo.
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());

    // A line re-added under the deleted one's key stops the undo too.
    Database third(QStringLiteral("third"));
    third.openFile(path);
    // Puts back the value the edit left (0.9), so only the re-added line can block this second
    // undo.
    third.exec("UPDATE Tbl_Muestra SET R_IMEERA_B=0.9 WHERE ID=1");
    // Reuses ID 3, the key of the line the edit deleted, under another sample and taxon.
    third.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (3,2,1912,5)");
    third.close();
    EXPECT_FALSE(history.undo().done);
}

// Only what the edit wrote must stand as it left it: a column it did not touch, changed
// meanwhile by someone else, does not stop the undo and keeps its new value.
TEST_F(EditHistoryTest, ColumnsTheEditDidNotWriteMayChangeMeanwhile)
{
    {
        EditScope scope(&history, "recalcular el muestreo E1-1");
        db.exec("UPDATE Tbl_Muestra SET R_IMEERA_B=0.9 WHERE ID=1");
        scope.finish();
    }
    Database other(QStringLiteral("someone-else"));
    other.openFile(path);
    // Autor was not written by the edit, so this outside change must not block the undo.
    other.exec("UPDATE Tbl_Muestra SET Autor='campo2' WHERE ID=1");
    other.close();
    ASSERT_TRUE(history.undo().done);
    // R_IMEERA_B returns to its seed value 0.5 while Autor keeps the outside value, giving
    // "0.5/campo2".
    EXPECT_EQ(QueryFirst("SELECT R_IMEERA_B || '/' || Autor FROM Tbl_Muestra WHERE ID=1").toString(), "0.5/campo2");
}

// An edit left by an exception keeps what its statements wrote, and can be undone.
TEST_F(EditHistoryTest, EditEndedByAFailureIsKept)
{
    // The second INSERT repeats key 30 and throws DatabaseError, so the scope is left by the
    // exception and finish() is never called.
    EXPECT_THROW(
        {
            EditScope scope(&history, "pegar");
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (30,'T')");
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (30,'T')"); // same key
        },
        DatabaseError);
    // The first insert survives the failure of the second, and it is the part of the edit that
    // undo removes.
    EXPECT_EQ(QueryFirst("SELECT count(*) FROM Tbl_Estaciones WHERE ID=30").toInt(), 1);
    ASSERT_TRUE(history.canUndo());
    ASSERT_TRUE(history.undo().done);
    EXPECT_EQ(QueryFirst("SELECT count(*) FROM Tbl_Estaciones WHERE ID=30").toInt(), 0);
}

TEST_F(EditHistoryTest, ANewEditDropsWhatWasUndoneAndAnotherDatabaseEndsTheHistory)
{
    // Two separate edits, "crear 40" then "crear 41", each kept as its own step.
    for (int id : {40, 41}) {
        EditScope scope(&history, QStringLiteral("crear %1").arg(id));
        // The ID is bound to the placeholder rather than pasted into the SQL.
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (?, 'X')", {id});
        scope.finish();
    }
    // Undoing "crear 41" makes it the step that can be redone.
    ASSERT_TRUE(history.undo().done);
    EXPECT_EQ(history.redoLabel(), "crear 41");
    {
        // A new edit after an undo throws away the redo step.
        EditScope scope(&history, "crear 42");
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (42, 'X')");
        scope.finish();
    }
    EXPECT_FALSE(history.canRedo());
    // The two steps left are "crear 40" and "crear 42".
    EXPECT_EQ(history.undoCount(), 2);

    // Closing and reopening the file ends the history: the next undo is refused and leaves nothing
    // to undo.
    db.close();
    db.openFile(path);
    const EditHistory::Step step = history.undo();
    EXPECT_FALSE(step.done);
    EXPECT_FALSE(history.canUndo()) << "edits of an earlier opening are not undone on this one";
}

TEST_F(EditHistoryTest, NoHistoryMeansScopesOnlyGroupIntoATransaction)
{
    // With no history the scope keeps nothing to undo, yet its statements still run and are
    // committed at finish().
    EditScope scope(nullptr, "nada");
    db.exec("UPDATE Tbl_Estaciones SET Nombre='Z' WHERE ID=1");
    scope.finish();
    EXPECT_EQ(QueryFirst("SELECT Nombre FROM Tbl_Estaciones WHERE ID=1").toString(), "Z");
}

} // namespace

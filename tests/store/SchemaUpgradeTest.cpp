/*
 * Checks what opening does to a file made before TextoOriginal, Campana with its index
 * IX_Muestra_Campana, and Tbl_MetadatosPublicacion existed. earlierDatabase() builds such a file
 * from a fresh TestDatabase, holding one sample and one line, and closes it so each test reopens
 * it from disk. A writable opening adds the missing parts and keeps the rows, and a second opening
 * finds them in place. A read-only or write-locked opening leaves the file as it was, and a file
 * without the program's tables gets nothing.
 */
#include "store/Database.h"
#include "store/PublicationMetadataStore.h"
#include "store/QueryHelpers.h"
#include "store/SchemaUpgrade.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString lines = QStringLiteral("Tbl_MuestraDat");
const QString pasted = QStringLiteral("TextoOriginal");
const QString samples = QStringLiteral("Tbl_Muestra");
const QString campaign = QStringLiteral("Campana");

// A database as the version before the pasted names, the campaigns and the published
// dataset's metadata made it, with
// one sample and one line in it.
QString earlierDatabase(TestDatabase& t)
{
    // The rows go in before the drops, so the tests can see that the upgrade keeps them.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra) VALUES (1, 'M1')"));
    t.db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1, 1, 1101, 4)"));
    t.db().exec(QStringLiteral("ALTER TABLE Tbl_MuestraDat DROP COLUMN TextoOriginal"));
    // The index goes first, as SQLite will not drop a column that an index uses.
    t.db().exec(QStringLiteral("DROP INDEX IX_Muestra_Campana"));
    t.db().exec(QStringLiteral("ALTER TABLE Tbl_Muestra DROP COLUMN Campana"));
    t.db().exec(QStringLiteral("DROP TABLE Tbl_MetadatosPublicacion"));
    EXPECT_FALSE(TableHasColumn(t.db(), lines, pasted));
    EXPECT_FALSE(TableHasColumn(t.db(), samples, campaign));
    t.db().close();
    return t.path();
}

} // namespace

TEST(SchemaUpgrade, AnEarlierDatabaseGetsTheAddedColumnsWhenOpened)
{
    TestDatabase t;
    const QString path = earlierDatabase(t);
    for (int opening = 0; opening < 2; ++opening) { // the second opening finds nothing to do
        Database db(QStringLiteral("upgrade"));
        db.openFile(path);
        EXPECT_TRUE(TableHasColumn(db, lines, pasted));
        EXPECT_TRUE(TableHasColumn(db, samples, campaign));
        EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?"
                                                     " AND sql LIKE '%Campana%'"),
                                  {samples}),
                  QStringLiteral("IX_Muestra_Campana"));
        EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT Cantidad FROM Tbl_MuestraDat WHERE ID=1")), QStringLiteral("4"));
        EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT CodMuestra FROM Tbl_Muestra WHERE ID=1")), QStringLiteral("M1"));
        // Writing to the added column, the added field and the new table shows that each is
        // usable, not only present.
        db.exec(QStringLiteral("UPDATE Tbl_MuestraDat SET TextoOriginal='Baetis sp.' WHERE ID=1"));
        db.exec(QStringLiteral("UPDATE Tbl_Muestra SET Campana='verano 2019' WHERE ID=1"));
        db.exec(QStringLiteral("INSERT OR REPLACE INTO Tbl_MetadatosPublicacion (Clave, Valor) VALUES ('titulo', 'Ríos')"));
        EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT Valor FROM Tbl_MetadatosPublicacion")), QStringLiteral("Ríos"));
    }
}

TEST(SchemaUpgrade, ADatabaseThatCannotBeWrittenNowOpensAsItIs)
{
    TestDatabase t;
    const QString path = earlierDatabase(t);
    {
        Database db(QStringLiteral("read-only"));
        db.openFile(path, Database::Access::ReadOnly);
        EXPECT_FALSE(TableHasColumn(db, lines, pasted));
        EXPECT_TRUE(ReadPublicationMetadata(db).isEmpty()) << "no metadata table yet: no items";
    }
    // Another program holds the write lock: the opening waits its while, then goes on.
    Database other(QStringLiteral("writer"));
    other.openFile(path);
    // Opening other read-write has already added TextoOriginal, so it is dropped again to leave
    // the locked-out opening something it cannot add.
    other.exec(QStringLiteral("ALTER TABLE Tbl_MuestraDat DROP COLUMN TextoOriginal"));
    // BEGIN IMMEDIATE takes the write lock and holds it until the ROLLBACK below.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    {
        Database db(QStringLiteral("locked-out"));
        EXPECT_NO_THROW(db.openFile(path));
        EXPECT_FALSE(TableHasColumn(db, lines, pasted));
    }
    other.exec(QStringLiteral("ROLLBACK"));
}

TEST(SchemaUpgrade, AFileWithoutTheProgramsTablesIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.sqlite"));
    {
        Database db(QStringLiteral("other-create"));
        QFile(path).open(QIODevice::WriteOnly);
        db.openFile(path);
        db.exec(QStringLiteral("CREATE TABLE Notas (ID INTEGER PRIMARY KEY)"));
    }
    Database db(QStringLiteral("other"));
    db.openFile(path);
    // A single entry in sqlite_master, the table Notas, shows that neither opening of the empty
    // file added tables or indexes.
    EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master")), QStringLiteral("1"));
}

/*
 * Checks the schema version kept in SQLite's user_version. A new file carries
 * HidrovalSchemaVersion, and a file at version 0 is copied to a backup named after it and then
 * brought up to date. Read-only or write-locked openings read such a file in its own order without
 * changing it. A file of a newer version is refused untouched, a file without the program's tables
 * keeps its own version, and compaction keeps the order of the indexes. earlierFile() writes an
 * unversioned file through a raw sqlite3 handle, with indexes rebuilt in code-point order, and
 * expectCodesFound() checks that every code is reached through IX_Estaciones_Codigo.
 */
#include "store/Database.h"
#include "store/DatabaseCompaction.h"
#include "store/QueryHelpers.h"
#include "store/SchemaVersion.h"
#include "store/UnicodeCollation.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Codes whose code-point order and dictionary order differ a great deal (accents,
// ñ, capitals), enough of them for the index on the codes to be several pages deep.
QStringList mixedCodes()
{
    // 13 stems times 40 suffixes gives 520 codes, from "área-0" to "Oca-39".
    const char* stems[] = {"área", "Arroyo", "b", "Ñandú", "nube", "zarza", "Zeta", "éter", "Eje", "río", "Rio", "ólvega", "Oca"};
    QStringList codes;
    for (int i = 0; i < 40; ++i)
        for (const char* stem : stems)
            codes << QStringLiteral("%1-%2").arg(QString::fromUtf8(stem)).arg(i);
    return codes;
}

void addStations(const Database& db, const QStringList& codes)
{
    // One transaction holds all the inserts, and station IDs run from 1 up.
    Transaction transaction(db);
    for (int i = 0; i < codes.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (?, ?)"), {i + 1, codes.at(i)});
    transaction.commit();
}

void runOnFile(const QString& path, TextOrder order, const char* sql)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The functions are registered for the given order before sql runs, so any index that sql
    // rebuilds is built in that order.
    RegisterUnicodeTextFunctions(handle, order);
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    sqlite3_close(handle);
}

// A file as the program wrote it before it kept versions: no version, and its indexes
// in the code-point order of that time.
QString earlierFile(TestDatabase& t, const QStringList& codes)
{
    addStations(t.db(), codes);
    t.db().close();
    // REINDEX NOCASE rebuilds the indexes that use the collation NOCASE, and user_version 0 marks
    // the file as made before the versions.
    runOnFile(t.path(), TextOrder::CodePoint, "REINDEX NOCASE; PRAGMA user_version = 0;");
    return t.path();
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // A SHA-256 of the whole file, compared before and after, shows that an opening changed no
    // byte.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

int version(const Database& db)
{
    return QueryFirstValue(db, QStringLiteral("SELECT user_version FROM pragma_user_version")).toInt();
}

// Every code found by an equality lookup through the index on the codes, in any letter
// case, and the file's indexes agreeing with its rows.
void expectCodesFound(const Database& db, const QStringList& codes)
{
    // A single row reading ok means the indexes agree with the rows under the order this
    // connection uses.
    EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT integrity_check FROM pragma_integrity_check")), QStringLiteral("ok"));
    int missed = 0;
    // INDEXED BY makes each lookup go through the index, so a code the index holds out of order is
    // not found. Each code is sought in capitals, e.g. "ÁREA-3" for "área-3", and must match
    // exactly one row.
    for (const QString& code : codes)
        if (QueryFirstValue(db, QStringLiteral("SELECT count(*) FROM Tbl_Estaciones INDEXED BY IX_Estaciones_Codigo "
                                               "WHERE Codigo = ?"),
                            {code.toUpper()})
            != QStringLiteral("1"))
            ++missed;
    EXPECT_EQ(missed, 0);
}

QStringList backups(const QString& path)
{
    const QFileInfo info(path);
    // Lists the files named after path plus ".esquema-", sorted by name.
    return QDir(info.path()).entryList({info.fileName() + QStringLiteral(".esquema-*")}, QDir::Files, QDir::Name);
}

} // namespace

TEST(SchemaVersion, ANewFileHasThisVersion)
{
    TestDatabase t;
    EXPECT_EQ(version(t.db()), HidrovalSchemaVersion);
    t.db().close();
    Database db(QStringLiteral("reopened"));
    db.openFile(t.path());
    EXPECT_TRUE(backups(t.path()).isEmpty()) << "nothing to bring up to date, no copy";
}

TEST(SchemaVersion, AnEarlierFileIsCopiedThenBroughtUpToDate)
{
    TestDatabase t;
    const QStringList codes = mixedCodes();
    const QString path = earlierFile(t, codes);
    {
        Database db(QStringLiteral("upgrade"));
        db.openFile(path);
        EXPECT_EQ(version(db), HidrovalSchemaVersion);
        expectCodesFound(db, codes);
        EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT Codigo FROM Tbl_Estaciones WHERE Codigo LIKE 'z%' "
                                                     "ORDER BY Codigo, ID LIMIT 1")),
                  QStringLiteral("zarza-0"));
        // Dictionary order puts the accented stems among their base letters, with "área-1" first
        // and "éter-1" after "Eje-1". In code-point order every accented letter would come after
        // all unaccented ASCII ones.
        EXPECT_EQ(QueryFirstValue(db, QStringLiteral("SELECT group_concat(Codigo, ' ') FROM (SELECT Codigo FROM "
                                                     "Tbl_Estaciones WHERE Codigo LIKE '%-1' ORDER BY Codigo)")),
                  QString::fromUtf8("área-1 Arroyo-1 b-1 Eje-1 éter-1 Ñandú-1 nube-1 Oca-1 ólvega-1 Rio-1 río-1 "
                                    "zarza-1 Zeta-1"));
    }
    // The copy's name carries the version the file had, 0.
    const QString copy = path + QStringLiteral(".esquema-0.bak");
    EXPECT_EQ(backups(path), QStringList{QFileInfo(copy).fileName()});
    {
        // The copy is the file as it was: no version, indexes in their old order.
        Database kept(QStringLiteral("copy"));
        // It is opened read-only, so the copy is not itself brought up to date.
        kept.openFile(copy, Database::Access::ReadOnly);
        EXPECT_EQ(version(kept), 0);
        expectCodesFound(kept, codes);
    }

    Database again(QStringLiteral("again"));
    again.openFile(path);
    EXPECT_EQ(backups(path).size(), 1) << "brought up to date once";
}

TEST(SchemaVersion, AnEarlierCopyIsNeverOverwritten)
{
    TestDatabase t;
    const QString path = earlierFile(t, {QStringLiteral("A-1")});
    const QString taken = path + QStringLiteral(".esquema-0.bak");
    {
        QFile f(taken);
        f.open(QIODevice::WriteOnly);
        f.write("copia anterior");
    }
    Database db(QStringLiteral("upgrade"));
    db.openFile(path);
    EXPECT_EQ(version(db), HidrovalSchemaVersion);
    // The taken name gets "-2"; sorted by name it comes first, as '-' precedes '.'.
    EXPECT_EQ(backups(path), (QStringList{QFileInfo(path).fileName() + ".esquema-0-2.bak", QFileInfo(taken).fileName()}));
    QFile f(taken);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("copia anterior"));
}

TEST(SchemaVersion, AnEarlierFileOpenedForReadingIsReadAsItIs)
{
    TestDatabase t;
    const QStringList codes = mixedCodes();
    const QString path = earlierFile(t, codes);
    const QByteArray before = fileHash(path);
    {
        Database db(QStringLiteral("reader"));
        // Version 0 and every code found show that the file was read in the code-point order it
        // was written in.
        db.openFile(path, Database::Access::ReadOnly);
        EXPECT_EQ(version(db), 0);
        expectCodesFound(db, codes);
    }
    EXPECT_EQ(fileHash(path), before);
    EXPECT_TRUE(backups(path).isEmpty());
}

TEST(SchemaVersion, AnEarlierFileThatCannotBeWrittenNowIsUsedInItsOwnOrder)
{
    TestDatabase t;
    const QStringList codes = mixedCodes();
    const QString path = earlierFile(t, codes);
    // Another program holds the write lock: the opening waits its while, then goes on.
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // The raw handle holds the write lock for the whole inner scope, so the upgrade cannot
        // write.
        ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            Database db(QStringLiteral("locked-out"));
            ASSERT_NO_THROW(db.openFile(path));
            EXPECT_EQ(version(db), 0);
            expectCodesFound(db, codes);
            EXPECT_TRUE(backups(path).isEmpty()) << "the copy of an attempt that failed is removed";
        }
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
}

TEST(SchemaVersion, AFileOfANewerVersionIsRefusedUntouched)
{
    TestDatabase t;
    t.db().close();
    // Only user_version is set, one past the current version, so the rest of the file is that of a
    // new file.
    runOnFile(t.path(), TextOrder::Dictionary, QStringLiteral("PRAGMA user_version = %1;")
                                                  .arg(HidrovalSchemaVersion + 1)
                                                  .toUtf8()
                                                  .constData());
    const QByteArray before = fileHash(t.path());
    for (const Database::Access access : {Database::Access::ReadWrite, Database::Access::ReadOnly}) {
        Database db(QStringLiteral("newer"));
        try {
            db.openFile(t.path(), access);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("versión más reciente"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Actualice el programa"))) << e.message().toStdString();
        }
        // After the refusal the Database is left closed, whatever access was asked for.
        EXPECT_FALSE(db.isOpen());
    }
    EXPECT_EQ(fileHash(t.path()), before);
    EXPECT_TRUE(backups(t.path()).isEmpty());
}

TEST(SchemaVersion, AnotherFilesOwnVersionIsNoneOfTheProgramsConcern)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.sqlite"));
    QFile(path).open(QIODevice::WriteOnly);
    runOnFile(path, TextOrder::Dictionary, "CREATE TABLE Notas (ID INTEGER PRIMARY KEY); PRAGMA user_version = 10300;");
    Database db(QStringLiteral("other"));
    ASSERT_NO_THROW(db.openFile(path));
    // Its user_version, 10300, is read back as written.
    EXPECT_EQ(version(db), 10300);
}

TEST(SchemaVersion, CompactionKeepsTheFilesOrder)
{
    // Runs once on a new file and once on an earlier one; each is compacted while closed, then
    // reopened read-only to look the codes up.
    for (const bool earlier : {false, true}) {
        TestDatabase t;
        const QStringList codes = mixedCodes();
        if (earlier)
            earlierFile(t, codes);
        else
            addStations(t.db(), codes);
        t.db().close();
        const CompactionResult result = CompactDatabaseFile(t.path());
        EXPECT_EQ(result.outcome, CompactionResult::Compacted) << result.reason.toStdString();
        // The compacted file's indexes are still in the order the program reads them in.
        Database db(QStringLiteral("compacted"));
        db.openFile(t.path(), Database::Access::ReadOnly);
        expectCodesFound(db, codes);
    }
}

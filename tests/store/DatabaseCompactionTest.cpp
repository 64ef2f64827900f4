/*
 * These tests run CompactDatabaseFile on a starter database that the fixture fills with rows and
 * then leaves with free pages. A compaction must either put a smaller, intact file in place and
 * keep the earlier bytes under the ".orig" name, or fail and leave the live file byte for byte as
 * it was. A step hook passed to CompactDatabaseFile lets a test fail chosen steps, or act while
 * each step runs. CompactionFilesFor gives the ".tmp" and ".orig" names the checks look at. The
 * fixture records row counts and raw bytes once, so a test that changes rows must refresh rows
 * itself.
 */
#include "store/DatabaseCompaction.h"
#include "store/StarterDatabase.h"
#include "store/Database.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PathOccupants.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// A file that cannot be opened, whether missing or a folder, reads as an empty array, so comparing
// against it shows "nothing there" instead of throwing.
QByteArray Contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A starter database with stations, samples and lines, and the free pages that deleted
// rows leave behind (what a compaction gives back).
class Compaction : public testing::Test {
protected:
    // Builds 20 stations, 5 samples per station and 10 lines per sample, which gives 20, 100 and
    // 1000 rows. Sample ids are station*10+sample (station 3, sample 2 gives 32) and line ids are
    // id*100+line (32 gives 3201 to 3210), so no two ids collide.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("HIDROVAL.sqlite"));
        CreateStarterDatabase(path);
        Database db(connectionName());
        db.openFile(path);
        // One transaction around the thousand-odd inserts makes them a single commit.
        db.exec(QStringLiteral("BEGIN"));
        for (int station = 1; station <= 20; ++station) {
            db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Observaciones) VALUES (?,?,?,?)"),
                    {station, QStringLiteral("E%1").arg(station), QStringLiteral("Río %1").arg(station),
                     QString(2000, QLatin1Char('x'))});
            for (int sample = 1; sample <= 5; ++sample) {
                const int id = station * 10 + sample;
                db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, TipoCuantificacion) "
                                       "VALUES (?,?,?,3)"),
                        {id, QStringLiteral("M%1").arg(id), station});
                for (int line = 1; line <= 10; ++line)
                    db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)"),
                            {id * 100 + line, id, line, line * 1.5});
            }
        }
        // The 2,000,000-byte zero blob fills pages inside the transaction. Dropping its table
        // after the commit leaves those pages free, which is why the compacted file must come out
        // at less than half the old size.
        db.exec(QStringLiteral("CREATE TABLE Scratch (Blob BLOB)"));
        db.exec(QStringLiteral("INSERT INTO Scratch VALUES (zeroblob(2000000))"));
        db.exec(QStringLiteral("COMMIT"));
        db.exec(QStringLiteral("DROP TABLE Scratch"));
        // Counts are taken after the drop, on the exact state every later expectIntactDatabase
        // compares with.
        rows = rowCounts(db);
        // The connection is closed before the bytes are read, so no connection of the fixture
        // still holds the file when a test starts.
        db.close();
        files = CompactionFilesFor(path);
        before = Contents(path);
    }

    // A fresh uuid gives each Database its own connection name, so the several connections one
    // test opens at once never share a name.
    static QString connectionName() { return QStringLiteral("compaction-") + QUuid::createUuid().toString(); }

    // The order is fixed as stations, samples, lines, then the starter database's taxa, so two
    // lists compare table by table.
    static QList<qint64> rowCounts(const Database& db)
    {
        QList<qint64> counts;
        for (const char* table : {"Tbl_Estaciones", "Tbl_Muestra", "Tbl_MuestraDat", "Tbl_Taxones"}) {
            QSqlQuery q = db.exec(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table));
            q.next();
            counts << q.value(0).toLongLong();
        }
        return counts;
    }

    // The live database opens, passes its check and holds every row it had.
    void expectIntactDatabase(const QString& file)
    {
        Database db(connectionName());
        ASSERT_NO_THROW(db.openFile(file));
        // The check answers with a single row reading "ok" when it finds nothing wrong.
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        EXPECT_EQ(rowCounts(db), rows);
    }

    QTemporaryDir dir;
    QString path;
    // The ".tmp" and ".orig" names derived from path in SetUp.
    CompactionFiles files;
    QByteArray before;
    QList<qint64> rows;
};

} // namespace

// The "Data Source" key is matched only in that exact case, and the first one wins. A
// 251-character path is cut to 200 characters: "/" followed by 199 'd's.
TEST(CompactionNames, DataSourceIsReadExactlyAndFilesAreNamedAfterIt)
{
    const struct {
        QString connection;
        std::optional<QString> target;
    } cases[] = {
        {"Provider=SQLite;Data Source=/a/HIDROVAL.sqlite;Persist Security Info=False;", "/a/HIDROVAL.sqlite"},
        {"Provider=SQLite;Data Source=/a/HIDROVAL.sqlite", "/a/HIDROVAL.sqlite"},
        {"Data Source=/a b/x.db;Data Source=/other.db;", "/a b/x.db"},
        {"Provider=SQLite;data source=/a/HIDROVAL.sqlite;", std::nullopt},
        {"Provider=SQLite;DATA SOURCE=/a/HIDROVAL.sqlite;", std::nullopt},
        {"Provider=SQLite;", std::nullopt},
        {"Data Source=/" + QString(250, 'd') + "/HIDROVAL.sqlite;", "/" + QString(199, 'd')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompactionTarget(c.connection), c.target) << c.connection.toStdString();

    // The ".tmp" or ".orig" goes before the text after the last dot of the file name. A dot in a
    // folder name ("datos.v2") is not a suffix, so a name with no suffix simply gets one appended.
    const struct {
        QString database, copy, previous;
    } names[] = {
        {"/app/HIDROVAL.sqlite", "/app/HIDROVAL.tmp.sqlite", "/app/HIDROVAL.orig.sqlite"},
        {"/app/datos.v2/HIDROVAL", "/app/datos.v2/HIDROVAL.tmp", "/app/datos.v2/HIDROVAL.orig"},
        {"C:\\App\\HIDROVAL.mdb", "C:\\App\\HIDROVAL.tmp.mdb", "C:\\App\\HIDROVAL.orig.mdb"},
        {"/app/a.b.db", "/app/a.b.tmp.db", "/app/a.b.orig.db"},
    };
    for (const auto& n : names) {
        const CompactionFiles files = CompactionFilesFor(n.database);
        EXPECT_EQ(files.database, n.database);
        EXPECT_EQ(files.copy, n.copy);
        EXPECT_EQ(files.previous, n.previous);
    }
}

TEST_F(Compaction, SucceedsKeepingThePreviousFileAndRemovingALeftoverCopy)
{
    {
        // A copy left over from an earlier close must be removed, not treated as a reason to stop.
        QFile leftover(files.copy);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("half a copy from an earlier close");
    }
    const CompactionResult result = CompactDatabaseFile(path);
    ASSERT_EQ(result.outcome, CompactionResult::Compacted) << result.reason.toStdString();
    EXPECT_FALSE(QFile::exists(files.copy));
    EXPECT_EQ(Contents(files.previous), before);
    EXPECT_LT(QFileInfo(path).size(), before.size() / 2);
    EXPECT_EQ(result.sizeBefore, before.size());
    EXPECT_EQ(result.sizeAfter, QFileInfo(path).size());
    expectIntactDatabase(path);

    // A second close keeps the database as it was just before it under ".orig".
    {
        Database db(connectionName());
        db.openFile(path);
        db.exec(QStringLiteral("DELETE FROM Tbl_MuestraDat WHERE IDMuestra = 11"));
        rows = rowCounts(db);
    }
    // The ".orig" must now hold this second state, not the file from before the first compaction.
    const QByteArray second = Contents(path);
    ASSERT_EQ(CompactDatabaseFile(path).outcome, CompactionResult::Compacted);
    EXPECT_EQ(Contents(files.previous), second);
    expectIntactDatabase(path);
    expectIntactDatabase(files.previous);
}

// The cases run one after another on the same file, so each records the live bytes it starts from.
// Failing both link steps is a failure, but failing only HardLink falls back to a copy and still
// compacts.
TEST_F(Compaction, AFailureAtAnyStepLeavesTheDatabaseUntouched)
{
    const struct {
        QList<CompactionStep> failing;
        CompactionResult::Outcome outcome;
    } cases[] = {
        {{CompactionStep::Copy}, CompactionResult::Failed},
        {{CompactionStep::Check}, CompactionResult::Failed},
        {{CompactionStep::HardLink, CompactionStep::BackupCopy}, CompactionResult::Failed},
        {{CompactionStep::Rename}, CompactionResult::Failed},
        // Where hard links are impossible the previous file is copied instead.
        {{CompactionStep::HardLink}, CompactionResult::Compacted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "failing step " << int(c.failing.first()) << " of " << c.failing.size());
        const QByteArray live = Contents(path);
        const CompactionResult result =
            CompactDatabaseFile(path, [&](CompactionStep step) { return c.failing.contains(step); });
        EXPECT_EQ(result.outcome, c.outcome) << result.reason.toStdString();
        EXPECT_FALSE(QFile::exists(files.copy));
        if (c.outcome == CompactionResult::Failed)
            EXPECT_EQ(Contents(path), live);
        else
            EXPECT_EQ(Contents(files.previous), live);
        expectIntactDatabase(path);
    }
}

// A read transaction held by another connection must make the compaction fail before it creates
// either the ".tmp" or the ".orig" name.
TEST_F(Compaction, ADatabaseHeldByAnotherConnectionIsNotTouched)
{
    // Another connection in the middle of reading (as any program with a transaction open).
    Database other(connectionName());
    other.openFile(path);
    other.exec(QStringLiteral("BEGIN"));
    QSqlQuery reading = other.exec(QStringLiteral("SELECT * FROM Tbl_Estaciones"));
    ASSERT_TRUE(reading.next());
    EXPECT_EQ(CompactDatabaseFile(path).outcome, CompactionResult::Failed);
    EXPECT_EQ(Contents(path), before);
    EXPECT_FALSE(QFile::exists(files.copy));
    EXPECT_FALSE(QFile::exists(files.previous));
    // The read is released and committed before the intact check, which opens its own connection.
    reading.finish();
    other.exec(QStringLiteral("COMMIT"));
    other.close();
    expectIntactDatabase(path);
}

#ifdef Q_OS_LINUX
// The shell must be seen to answer "open" within 10 seconds before compacting. Once its input is
// closed and it exits, the same call compacts, showing that the refusal came from the open shell.
TEST_F(Compaction, ADatabaseLeftOpenInTheSqliteShellIsNotTouched)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        GTEST_SKIP() << "no sqlite3 shell";
    // The shell sits idle, no transaction: its next write would go into the old file.
    QProcess process;
    process.start(shell, {path});
    ASSERT_TRUE(process.waitForStarted());
    process.write("SELECT 'open', count(*) FROM Tbl_Estaciones;\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.readAllStandardOutput().contains("open"); }, 10000));
    EXPECT_EQ(CompactDatabaseFile(path).outcome, CompactionResult::Failed);
    EXPECT_EQ(Contents(path), before);
    EXPECT_FALSE(QFile::exists(files.copy));
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(CompactDatabaseFile(path).outcome, CompactionResult::Compacted);
}
#endif

TEST_F(Compaction, AMissingFileIsNotCreated)
{
    // The 150-character folder does not exist. Both a missing path and an empty one give Skipped,
    // and neither the database nor the ".tmp" may appear.
    const QString missing = dir.filePath(QString(150, 'd') + QStringLiteral("/HIDROVAL.sqlite"));
    EXPECT_EQ(CompactDatabaseFile(missing).outcome, CompactionResult::Skipped);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(CompactionFilesFor(missing).copy));
    EXPECT_EQ(CompactDatabaseFile(QString()).outcome, CompactionResult::Skipped);
}

TEST_F(Compaction, NobodyWritesIntoTheDatabaseWhileItsCopyIsMadeAndCompared)
{
    // Another connection tries to write at every step: the lock taken at the start turns
    // it away, so the copy that replaces the database holds everything the database holds.
    Database other(connectionName());
    other.openFile(path);
    // A 50 ms busy timeout makes each refused write fail quickly instead of waiting.
    other.exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    QSet<CompactionStep> refused;
    int accepted = 0;
    // The hook tries a write at every step and returns false so that no step fails. With accepted
    // at 0, the refused set lists every step the hook was called for, and BackupCopy is absent
    // from it because the hard link succeeds here.
    const CompactionResult result = CompactDatabaseFile(path, [&](CompactionStep step) {
        try {
            other.exec(QStringLiteral("UPDATE Tbl_Estaciones SET Nombre = 'cambiado' WHERE ID = 1"));
            ++accepted;
        } catch (const DatabaseError&) {
            refused.insert(step);
        }
        return false;
    });
    other.close();
    ASSERT_EQ(result.outcome, CompactionResult::Compacted) << result.reason.toStdString();
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(refused, QSet<CompactionStep>({CompactionStep::Copy, CompactionStep::Check, CompactionStep::HardLink,
                                             CompactionStep::Rename}));
    Database db(connectionName());
    db.openFile(path);
    QSqlQuery q = db.exec(QStringLiteral("SELECT Nombre FROM Tbl_Estaciones WHERE ID = 1"));
    ASSERT_TRUE(q.next());
    // The name still reading "Río 1" proves none of the writes reached the compacted file.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Río 1"));
}

// The database moves into real/ and a link takes its old name. The compaction must work on the
// file the link leads to and put its names beside that file.
TEST_F(Compaction, ThroughALinkTheFileItLeadsToIsCompactedBesideItself)
{
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir("real"));
    const QString real = root.filePath("real/datos.sqlite");
    ASSERT_TRUE(QFile::rename(path, real));
    ASSERT_TRUE(QFile::link(real, path));

    const CompactionResult result = CompactDatabaseFile(path);
    ASSERT_EQ(result.outcome, CompactionResult::Compacted) << result.reason.toStdString();
    // The link still leads to the database, which is now the compacted file.
    EXPECT_EQ(KindAt(path), 'l');
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), real);
    EXPECT_EQ(KindAt(real), '-');
    EXPECT_LT(QFileInfo(real).size(), before.size() / 2);
    expectIntactDatabase(path);
    // The previous database is a file beside the real one; nothing of ours beside the link.
    const CompactionFiles beside = CompactionFilesFor(real);
    EXPECT_EQ(KindAt(beside.previous), '-');
    EXPECT_EQ(Contents(beside.previous), before);
    EXPECT_EQ(KindAt(beside.copy), 0);
    EXPECT_EQ(KindAt(files.copy), 0);
    EXPECT_EQ(KindAt(files.previous), 0);
}

// A link under the ".tmp" or ".orig" name is removed, never followed, and the compaction goes on.
// A folder or a FIFO there is refused with its kind and its name in the text. The other folder is
// rebuilt for each case and snapshotted to prove nothing was reached through a link.
TEST_F(Compaction, WhatStandsUnderItsOwnNamesIsRemovedNeverFollowedOrRefused)
{
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir("other"));
    const QString other = root.filePath("other");
    const struct {
        const char* name;
        bool copyName; // the ".tmp" name, else ".orig"
        Occupant occupant;
        const char* refusal; // empty: compacted
    } cases[] = {
        {"dangling link as .tmp", true, Occupant::DanglingLink, ""},
        {"link into another folder as .tmp", true, Occupant::LinkIntoOtherFolder, ""},
        {"link to a device as .tmp", true, Occupant::LinkToDevice, ""},
        {"dangling link as .orig", false, Occupant::DanglingLink, ""},
        {"link into another folder as .orig", false, Occupant::LinkIntoOtherFolder, ""},
        {"folder as .tmp", true, Occupant::Folder, "es una carpeta"},
        {"FIFO as .orig", false, Occupant::Fifo, "es una tubería con nombre (FIFO)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.copyName ? files.copy : files.previous;
        QDir(other).removeRecursively();
        ASSERT_TRUE(root.mkdir("other"));
        // PlaceOccupant returns false when it cannot make the occupant, and that case is skipped.
        if (!PlaceOccupant(c.occupant, name, other))
            continue; // only root makes devices
        const QStringList otherBefore = FolderSnapshot(other);
        const QByteArray live = Contents(path);

        const CompactionResult result = CompactDatabaseFile(path);

        EXPECT_EQ(FolderSnapshot(other), otherBefore);
        EXPECT_EQ(KindAt(path), '-');
        expectIntactDatabase(path);
        // An empty refusal text marks a case that must compact.
        if (*c.refusal == 0) {
            EXPECT_EQ(result.outcome, CompactionResult::Compacted) << result.reason.toStdString();
            EXPECT_EQ(KindAt(files.previous), '-');
            EXPECT_EQ(Contents(files.previous), live);
            EXPECT_EQ(KindAt(files.copy), 0);
        } else {
            EXPECT_EQ(result.outcome, CompactionResult::Failed);
            EXPECT_EQ(Contents(path), live);
            const QString text = CompactionFailureText(result);
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.refusal)) && text.contains(name)) << text.toStdString();
            // The refusal must not be blamed on another application.
            EXPECT_FALSE(text.contains("otra aplicación")) << text.toStdString();
            // The occupant must be left as it was, then removed by hand so the next case starts
            // with the name free.
            EXPECT_EQ(KindAt(name), c.occupant == Occupant::Folder ? 'd' : 'p');
            if (c.occupant == Occupant::Folder)
                QDir(name).removeRecursively();
            else
                QFile::remove(name);
        }
    }
}

TEST_F(Compaction, AFullDiskIsNamedAsTheCause)
{
    // The file-size limit of the process stands for a full disk: the copy's writes past
    // it fail, as they fail on a full file system.
    CompactionResult result;
    {
        // The limit is scoped so it is lifted before the checks read files back.
        const FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.isApplied());
        result = CompactDatabaseFile(path);
    }

    EXPECT_EQ(result.outcome, CompactionResult::Failed);
    const QString text = CompactionFailureText(result);
    // The failure text starts with the fixed lead-in, and the cause names the disk instead of
    // another application.
    EXPECT_TRUE(text.startsWith("No se pudo compactar la base de datos: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("disco")) << text.toStdString();
    EXPECT_FALSE(text.contains("otra aplicación")) << text.toStdString();
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(KindAt(files.copy), 0);
    EXPECT_EQ(KindAt(files.previous), 0);
}

/*
 * Checks CompactDatabase, run when the main window closes. With compaction on, it hides the
 * window, shows progress while compacting the database named by the connection string, and keeps
 * the earlier file beside the new one with .orig before the extension. Failures reach the screen
 * object, and in every failure case the file stays as it was. RecordingCloseScreen logs each
 * screen call as a string, so the order of calls is compared in one step. The fixture builds a
 * starter database with two stations and free space, opens it through MainData and keeps the
 * file's bytes for later comparison.
 */
#include "rules/CloseSequence.h"
#include "rules/MainData.h"
#include "store/ConnectionString.h"
#include "store/StarterDatabase.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// file with content.
QByteArray Contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Logs every call in order, the progress call together with its text, and keeps the failure's
// message and title for separate checks.
class RecordingCloseScreen : public CompactionScreen {
public:
    QStringList calls;
    QString message, title;
    void hideMainWindow() override { calls << "hide"; }
    void showCompactionProgress(const QString& text) override { calls << "progress:" + text; }
    void hideCompactionProgress() override { calls << "progress done"; }
    void showCompactionFailed(const QString& m, const QString& t) override
    {
        calls << "failed";
        message = m;
        title = t;
    }
};

// The main window's data open on a database with a few stations, at the moment of closing.
class Closing : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath("HIDROVAL.sqlite");
        CreateStarterDatabase(path);
        data.connection.openFile(path);
        data.connection.exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'E1'), (2, 'E2')");
        // A 500000-byte blob that is added and then dropped leaves free space in the file, so
        // compaction has something to shrink and the smaller size can be checked.
        data.connection.exec("CREATE TABLE Scratch AS SELECT zeroblob(500000) AS b");
        data.connection.exec("DROP TABLE Scratch");
        data.openTables();
        settings.CompactDB = 1;
        settings.ConnectionString = ConnectionString::forFile(path);
        // The bytes are taken after the tables are opened, so any later difference comes from
        // CompactDatabase.
        before = Contents(path);
    }

    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    QString path;
    MainData data;
    AppSettings settings;
    RecordingCloseScreen screen;
    QByteArray before;
};

} // namespace

TEST_F(Closing, CompactionOffTouchesNothing)
{
    settings.CompactDB = 0;
    CompactDatabase(data, settings, screen);
    EXPECT_TRUE(screen.calls.isEmpty());
    EXPECT_TRUE(data.connection.isOpen());
    EXPECT_EQ(filesInFolder(), QStringList{"HIDROVAL.sqlite"});
    EXPECT_EQ(Contents(path), before);
}

TEST_F(Closing, CompactsWithAProgressWindowAndKeepsThePreviousFile)
{
    CompactDatabase(data, settings, screen);
    EXPECT_EQ(screen.calls, QStringList({"hide", "progress:Compactando base de datos", "progress done"}));
    // Compaction closes the connection; the earlier bytes survive unchanged in the .orig file, and
    // the new file is smaller.
    EXPECT_FALSE(data.connection.isOpen());
    EXPECT_EQ(filesInFolder(), QStringList({"HIDROVAL.orig.sqlite", "HIDROVAL.sqlite"}));
    EXPECT_EQ(Contents(dir.filePath("HIDROVAL.orig.sqlite")), before);
    EXPECT_LT(QFileInfo(path).size(), before.size());
}

TEST_F(Closing, AConnectionStringNotReadAsTheDatabaseEndsWithoutCompactionOrMessage)
{
    // A file inside a folder, named by 210 characters, that is never created.
    const QString longPath = dir.filePath(QString(210, 'x') + "/HIDROVAL.sqlite");
    const QString cases[] = {
        "Provider=SQLite;data source=" + path + ";",
        "Provider=SQLite;Data Source=" + longPath + ";",
        "Provider=SQLite;",
    };
    // Each string is one that ConnectionString::forFile would not produce: a lower-case key, a
    // file in a missing folder, and no source at all; in each, only the hide call happens and the
    // file is untouched.
    for (const QString& connection : cases) {
        SCOPED_TRACE(connection.toStdString());
        settings.ConnectionString = connection;
        screen.calls.clear();
        CompactDatabase(data, settings, screen);
        EXPECT_EQ(screen.calls, QStringList{"hide"});
        EXPECT_EQ(filesInFolder(), QStringList{"HIDROVAL.sqlite"});
        EXPECT_EQ(Contents(path), before);
    }
}

TEST_F(Closing, ADatabaseInUseElsewhereShowsTheMessageAndStaysAsItWas)
{
    // A second connection under a unique name holds a write lock through BEGIN IMMEDIATE, so
    // compaction cannot get hold of the file.
    Database other(QStringLiteral("other-") + QUuid::createUuid().toString());
    other.openFile(path);
    other.exec("BEGIN IMMEDIATE");
    CompactDatabase(data, settings, screen);
    EXPECT_EQ(screen.calls, QStringList({"hide", "progress:Compactando base de datos", "progress done", "failed"}));
    EXPECT_EQ(screen.message, QStringLiteral("No se pudo compactar la base de datos. Posiblemente sea debido a que "
                                             "actualmente se esté accediendo mediante otra aplicación."));
    EXPECT_EQ(screen.title, QStringLiteral("ERROR"));
    // The lock is released before the file is read back; a count of 2 shows both stations are
    // still there.
    other.exec("ROLLBACK");
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(filesInFolder(), QStringList{"HIDROVAL.sqlite"});
    QSqlQuery q = other.exec("SELECT count(*) FROM Tbl_Estaciones");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(Closing, AFullDiskIsWhatTheMessageNames)
{
    {
        // The file-size limit of the process stands for a full disk.
        const FileSizeLimit limit(16 * 1024);
        // The limit is scoped, so it is lifted before the checks read the file back.
        ASSERT_TRUE(limit.isApplied());
        CompactDatabase(data, settings, screen);
    }

    EXPECT_EQ(screen.calls, QStringList({"hide", "progress:Compactando base de datos", "progress done", "failed"}));
    // The message gives its reason after a colon and names the disk, and it is not the text used
    // for a database in use elsewhere.
    EXPECT_TRUE(screen.message.startsWith("No se pudo compactar la base de datos: ")) << screen.message.toStdString();
    EXPECT_TRUE(screen.message.contains("disco")) << screen.message.toStdString();
    EXPECT_FALSE(screen.message.contains("otra aplicación")) << screen.message.toStdString();
    EXPECT_EQ(screen.title, QStringLiteral("ERROR"));
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(filesInFolder(), QStringList{"HIDROVAL.sqlite"});
}

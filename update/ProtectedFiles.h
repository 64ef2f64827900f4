#pragma once
#include <QString>
#include <QStringList>

// The files of an installation that a release never replaces: the user's settings file
// and database (under their default names and under the names the settings give), every
// SQLite side file (-journal, -wal, -shm) and the compaction's ".tmp"/".orig" copies, any
// database or settings file by its extension (.sqlite, .ini), the version stamp, the
// test-installation marker "Test.txt", the updater with its signature, and the update's
// own work folders (".update-*").
class ProtectedFiles {
public:
    // userFiles: the settings file and the database in use, as absolute paths.
    ProtectedFiles(const QString& programDir, const QString& product, const QStringList& userFiles = {});

    // relative: a path inside programDir, "/" between folders.
    bool covers(const QString& relative) const;

private:
    QString dir;
    QString product;
    QStringList userPaths; // absolute, each with its side files and compaction copies
};

// The database a connection string names ("Data Source=..."), or an empty text.
QString DatabaseOfConnectionString(const QString& connectionString);

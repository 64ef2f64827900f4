#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Compaction of the database file at close. SQLite writes a compacted copy of the live
// file D beside it ("VACUUM INTO"); the copy is checked; the file as it was is kept as
// ".orig" by a hard link (or a copy) and the checked copy replaces D in one atomic rename.
// D is never absent and never half-written: whatever fails, D is the live database,
// untouched.

// The three names, for a database file D: D itself, the compacted copy (D with its
// extension replaced by ".tmp" and D's own extension: HIDROVAL.sqlite gives
// HIDROVAL.tmp.sqlite) and the previous database (HIDROVAL.orig.sqlite). A name
// without a dot gets ".tmp" and ".orig" appended.
struct CompactionFiles {
    QString database;
    QString copy;
    QString previous;
};
CompactionFiles CompactionFilesFor(const QString& database);

// The database file named in a connection string, read the way the close has always
// read it: the text after the first "Data Source=" (this letter case only), at most 200
// characters, cut before the first ";". Nothing when the key is not there.
std::optional<QString> CompactionTarget(const QString& connectionString);

// The file steps at which a compaction can fail; tests make each of them fail.
enum class CompactionStep {
    Copy,       // VACUUM INTO the ".tmp" copy
    Check,      // integrity and row counts of the copy
    HardLink,   // the previous file kept as ".orig" by a hard link...
    BackupCopy, // ...or, where links are impossible, by a copy
    Rename,     // the copy replaces the database
};

struct CompactionResult {
    enum Outcome { Skipped, Compacted, Failed };
    Outcome outcome = Skipped;
    QString reason;        // why it failed or was skipped, for the command line
    // Set when the failure has a cause the user can act on (a full disk, a folder under
    // the copy's name...): what CompactionFailureText tells instead of the usual text.
    QString knownCause;
    qint64 sizeBefore = 0; // bytes
    qint64 sizeAfter = 0;
};

// Answers true when the step must fail (for tests); empty in the program.
using CompactionFault = std::function<bool(CompactionStep)>;

// Compacts the database file. Nothing is done (Skipped) when the file does not exist.
// When the name is a symbolic link, the database is the file it leads to: the copy and
// ".orig" are made beside that file and the compacted copy takes that file's name, so
// the link goes on leading to the database. A file or link left under the ".tmp" or
// ".orig" name by an earlier run is removed first (a link itself, never what it points
// at); a folder or anything else under those names stops the compaction.
// Fails, leaving the database untouched and no copy behind, when another program holds
// the database (a transaction or lock of any connection; on Linux also any other
// process that merely has the file open), or when any step fails. The connections of
// this program to the file must be closed before.
CompactionResult CompactDatabaseFile(const QString& named, const CompactionFault& fault = {});

// The message and the title shown when a compaction at close fails.
extern const QString CompactionFailedMessage;
extern const QString CompactionFailedTitle;
// What the user is told about a failed compaction: its known cause ("No se pudo
// compactar la base de datos: el disco está lleno."), else CompactionFailedMessage.
QString CompactionFailureText(const CompactionResult& result);

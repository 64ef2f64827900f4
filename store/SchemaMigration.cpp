/*
 * Reads the schema version kept in the file's user_version, refuses files newer than this program,
 * and brings older ones up to date. BringFileSchemaUpToDate opens a transaction, reads the version
 * again, reserves a fresh backup name, copies the database there with SQLite's backup API, then
 * runs UpgradeSchema, switches NOCASE to dictionary order and rebuilds its indexes when the file
 * predates that order, and records the new version before committing. On any failure it restores
 * the connection's text order, removes the copy and rethrows. RegisterFileTextFunctions picks the
 * same order from the version for a bare sqlite3 handle.
 */
#include "store/SchemaMigration.h"

#include "store/Database.h"
#include "store/PendingFile.h"
#include "store/QueryHelpers.h"
#include "store/SchemaUpgrade.h"
#include "store/SchemaVersion.h"

#include <sqlite3.h>

#include <QFile>
#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Only the first attempt goes without a number: file a.db at version 3 gives a.db.esquema-3.bak,
// then a.db.esquema-3-2.bak.
QString candidateBackupPath(const QString& file, int version, int attempt)
{
    if (attempt == 1)
        return QStringLiteral("%1.esquema-%2.bak").arg(file).arg(version);
    return QStringLiteral("%1.esquema-%2-%3.bak").arg(file).arg(version).arg(attempt);
}

// Creates the copy's file where nothing stands (O_EXCL also refuses a link) and answers
// its name.
QString createBackupFile(const QString& file, int version)
{
    // Each name is tried in turn; an existing one (EEXIST) moves on to the next, any other error
    // throws. The file is left empty for copyDatabase to fill.
    for (int attempt = 1;; ++attempt) {
        const QString path = candidateBackupPath(file, version, attempt);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw DatabaseError(QStringLiteral("No se puede guardar la copia \"%1\" de la base de datos antes de "
                                               "actualizarla: %2")
                                    .arg(path, FileErrorReason(errno)));
    }
}

// Copies the connection's database page by page (as it is in the caller's transaction)
// into the empty file at path.
void copyDatabase(sqlite3* source, const QString& path)
{
    sqlite3* target = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so only the file just reserved is opened.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (backup) {
            // -1 copies every page in one step; the outcome is then read from the target's error
            // code.
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        rc = sqlite3_errcode(target);
    }
    // Read before the handle is closed; when the open gave no handle, the message comes from rc.
    const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        // The partial copy is removed so a failed attempt leaves no file behind.
        QFile::remove(path);
        throw DatabaseError(QStringLiteral("No se puede guardar la copia \"%1\" de la base de datos antes de "
                                           "actualizarla: %2")
                                .arg(path, message));
    }
}

} // namespace

int FileSchemaVersion(const Database& db)
{
    return QueryFirstValue(db, QStringLiteral("SELECT user_version FROM pragma_user_version")).toInt();
}

bool HoldsProgramTables(const Database& db)
{
    return !QueryFirstValue(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                            {QStringLiteral("Tbl_Muestra")})
                .isEmpty();
}

TextOrder StoredTextOrder(int version)
{
    // Versions below DictionaryTextOrderVersion keep their NOCASE indexes in code point order.
    return version >= DictionaryTextOrderVersion ? TextOrder::Dictionary : TextOrder::CodePoint;
}

void RegisterFileTextFunctions(sqlite3* handle)
{
    // Kept when the query fails or the file lacks Tbl_Muestra, so such a file gets the order of
    // this program's version.
    int version = HidrovalSchemaVersion;
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT (SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Tbl_Muestra' COLLATE NOCASE),"
                      " user_version FROM pragma_user_version";
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW
        && sqlite3_column_int(statement, 0) > 0)
        version = sqlite3_column_int(statement, 1);
    sqlite3_finalize(statement);
    RegisterUnicodeTextFunctions(handle, StoredTextOrder(version));
}

void RefuseNewerSchema(const QString& file, int version)
{
    if (version <= HidrovalSchemaVersion)
        return;
    throw DatabaseError(QStringLiteral("La base de datos \"%1\" la hizo una versión más reciente de HIDROVAL "
                                       "(esquema %2; esta versión conoce hasta el %3). Actualice el programa para "
                                       "abrirla; no se ha cambiado nada en el archivo.")
                            .arg(file)
                            .arg(version)
                            .arg(HidrovalSchemaVersion));
}

QString BringFileSchemaUpToDate(const Database& db)
{
    sqlite3* handle = db.handle();
    Transaction transaction(db);
    // The version is read again inside the transaction: another program may have
    // brought the file up to date since it was opened here.
    const int version = FileSchemaVersion(db);
    // Nothing is copied or changed when the file is already current or newer.
    if (version >= HidrovalSchemaVersion)
        return {};
    // The copy is made inside the transaction, so it holds the file as it stood before any change.
    const QString backup = createBackupFile(db.filePath(), version);
    copyDatabase(handle, backup);
    try {
        UpgradeSchema(db);
        // REINDEX after the switch re-sorts the indexes built in code point order, or lookups
        // through them would miss rows.
        if (version < DictionaryTextOrderVersion) {
            SetTextOrder(handle, TextOrder::Dictionary);
            db.exec(QStringLiteral("REINDEX NOCASE"));
        }
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(HidrovalSchemaVersion));
        transaction.commit();
    } catch (...) {
        // The transaction is left uncommitted, so the connection returns to the file's stored
        // order; a failure there is swallowed so the original error is the one rethrown.
        try {
            SetTextOrder(handle, StoredTextOrder(version));
        } catch (const DatabaseError&) {
        }
        QFile::remove(backup);
        throw;
    }
    return backup;
}

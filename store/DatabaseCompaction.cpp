#include "store/DatabaseCompaction.h"

#include "store/DatabaseError.h"
#include "store/FileKind.h"
#include "store/PendingFile.h"
#include "store/SchemaMigration.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <filesystem>
#include <system_error>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

const QString CompactionFailedMessage = QStringLiteral(
    "No se pudo compactar la base de datos. Posiblemente sea debido a que actualmente se esté accediendo "
    "mediante otra aplicación.");
const QString CompactionFailedTitle = QStringLiteral("ERROR");

namespace {

// The tables whose rows the copy must hold to the last one before it replaces anything.
constexpr std::array<const char*, 4> CheckedTables = {"Tbl_Estaciones", "Tbl_Muestra", "Tbl_MuestraDat",
                                                      "Tbl_Taxones"};

// How long a lock held by someone else is waited for before the compaction gives up.
constexpr int BusyWaitMs = 500;

QString WithExtensionReplaced(const QString& path, const QString& extension)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return path + extension;
    return path.left(dot) + extension;
}

QString ExtensionOf(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.mid(dot) : QString();
}

std::filesystem::path NativePath(const QString& path)
{
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// One connection of the compaction, closed with the object.
class Connection {
public:
    Connection(const QString& file, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK) {
            error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
            close();
            return;
        }
        sqlite3_busy_timeout(db, BusyWaitMs);
        // The copy's check seeks every row in the indexes, which only the program's
        // NOCASE (in the file's order) finds.
        try {
            RegisterFileTextFunctions(db);
        } catch (const DatabaseError& e) {
            error = e.message();
            close();
        }
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db != nullptr; }
    void close()
    {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }

    bool exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        noteSystemError();
        return false;
    }

    // The first column of the first row, as text; nothing on failure.
    std::optional<QString> text(const QString& sql, const QString& bound = {})
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            noteSystemError();
            return std::nullopt;
        }
        const QByteArray value = bound.toUtf8();
        if (!bound.isNull())
            sqlite3_bind_text(statement, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        std::optional<QString> result;
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        else if (rc == SQLITE_DONE)
            result = QString();
        else
            error = QString::fromUtf8(sqlite3_errmsg(db));
        if (!result)
            noteSystemError();
        sqlite3_finalize(statement);
        return result;
    }

    QString error;
    // The errno of the failed file operation behind the last error (0 when none).
    int systemError = 0;

private:
    void noteSystemError()
    {
        systemError = sqlite3_system_errno(db);
        // SQLite reports a full disk as SQLITE_FULL, sometimes without the errno.
        if (!systemError && sqlite3_extended_errcode(db) == SQLITE_FULL)
            systemError = ENOSPC;
    }

    sqlite3* db = nullptr;
};

// Errors of a file write that tell the user the disk (or the size a file may have) is
// the cause, not another program.
bool IsLackOfRoom(int errnoValue)
{
    return errnoValue == ENOSPC || errnoValue == EDQUOT || errnoValue == EFBIG;
}

// Clears one of the compaction's own names (".tmp", ".orig") beside the database: a
// file or a link left there by an earlier run goes (a link itself, never what it
// points at, so nothing is ever written through a link of ours). Answers why it
// cannot, or nothing when the name is free.
std::optional<QString> ClearOwnName(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat standing {};
    if (::lstat(native.constData(), &standing) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(QStringLiteral("\"%1\": %2").arg(path, FileErrorReason(errno)));
    if (!S_ISREG(standing.st_mode) && !S_ISLNK(standing.st_mode))
        return QStringLiteral("\"%1\" %2").arg(path, NonFileKind(path, Links::NotFollowed));
    if (::unlink(native.constData()) != 0)
        return QStringLiteral("no se puede borrar \"%1\": %2").arg(path, FileErrorReason(errno));
    return std::nullopt;
}

// Other processes with the file open. SQLite locks only show connections inside a
// transaction; an idle sqlite3 shell or a second copy of the program would go on
// writing into the file that becomes ".orig" after the swap, so they count as holding it.
bool OtherProcessHasOpen(const QString& file)
{
#ifdef Q_OS_LINUX
    struct stat target;
    if (::stat(QFile::encodeName(file).constData(), &target) != 0)
        return false;
    const QString self = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    const QStringList pids = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        if (pid == self || !pid.front().isDigit())
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        const QStringList entries = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : entries) {
            struct stat opened;
            if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &opened) == 0 && opened.st_dev == target.st_dev
                && opened.st_ino == target.st_ino)
                return true;
        }
    }
#else
    Q_UNUSED(file);
#endif
    return false;
}

} // namespace

CompactionFiles CompactionFilesFor(const QString& database)
{
    const QString extension = ExtensionOf(database);
    return {database, WithExtensionReplaced(database, QStringLiteral(".tmp") + extension),
            WithExtensionReplaced(database, QStringLiteral(".orig") + extension)};
}

std::optional<QString> CompactionTarget(const QString& connectionString)
{
    static const QString key = QStringLiteral("Data Source=");
    const qsizetype at = connectionString.indexOf(key, 0, Qt::CaseSensitive);
    if (at < 0)
        return std::nullopt;
    QString file = connectionString.mid(at + key.size(), 200);
    const qsizetype semicolon = file.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        file.truncate(semicolon);
    return file;
}

QString CompactionFailureText(const CompactionResult& result)
{
    if (result.knownCause.isEmpty())
        return CompactionFailedMessage;
    return QStringLiteral("No se pudo compactar la base de datos: %1.").arg(result.knownCause);
}

CompactionResult CompactDatabaseFile(const QString& named, const CompactionFault& fault)
{
    CompactionResult result;
    const QFileInfo info(named);
    if (named.isEmpty() || !info.isFile()) {
        // A name the connection did not use (cut at 200 characters, say): there is
        // nothing of the user's to compact, and nothing is created in its place.
        result.reason = QStringLiteral("no existe el archivo \"%1\"").arg(named);
        return result;
    }
    // Resolved once: every file below is the real database or sits beside it.
    const QString database = info.canonicalFilePath();
    const CompactionFiles files = CompactionFilesFor(database);
    result.sizeBefore = info.size();
    const auto failsAt = [&](CompactionStep step) { return fault && fault(step); };
    bool copyMade = false;
    const auto failed = [&](const QString& reason) {
        if (copyMade)
            ::unlink(QFile::encodeName(files.copy).constData());
        result.outcome = CompactionResult::Failed;
        result.reason = reason;
        return result;
    };
    const auto failedForLackOfRoom = [&](const QString& reason, int errnoValue) {
        if (IsLackOfRoom(errnoValue))
            result.knownCause = FileErrorReason(errnoValue);
        return failed(reason);
    };

    // A copy left by an earlier failed run goes first; one that cannot go stops here.
    if (const std::optional<QString> blocked = ClearOwnName(files.copy)) {
        result.knownCause = *blocked;
        return failed(*blocked);
    }
    if (OtherProcessHasOpen(database))
        return failed(QStringLiteral("otro programa tiene abierta la base de datos"));

    Connection live(database, SQLITE_OPEN_READWRITE);
    if (!live.isOpen())
        return failed(live.error);
    // The lock is taken once and kept until the swap is done: nobody writes into D while
    // its copy is made and compared, and a holder of any lock makes this fail at once.
    if (!live.exec("PRAGMA locking_mode=EXCLUSIVE") || !live.exec("BEGIN EXCLUSIVE") || !live.exec("COMMIT"))
        return failed(live.error);
    const std::optional<QString> journal = live.text(QStringLiteral("PRAGMA journal_mode"));
    if (!journal || journal->compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return failed(QStringLiteral("modo de diario no admitido"));

    copyMade = true;
    if (failsAt(CompactionStep::Copy) || !live.text(QStringLiteral("VACUUM INTO ?1"), files.copy))
        return failedForLackOfRoom(QStringLiteral("no se pudo escribir la copia: %1").arg(live.error), live.systemError);

    {
        Connection copy(files.copy, SQLITE_OPEN_READONLY);
        const std::optional<QString> integrity =
            copy.isOpen() ? copy.text(QStringLiteral("PRAGMA integrity_check")) : std::nullopt;
        if (failsAt(CompactionStep::Check) || integrity != QStringLiteral("ok"))
            return failed(QStringLiteral("la copia no supera la comprobación de integridad"));
        for (const char* table : CheckedTables) {
            const QString count = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table));
            const std::optional<QString> before = live.text(count);
            if (!before || copy.text(count) != before)
                return failed(QStringLiteral("la copia no tiene las mismas filas en %1").arg(QLatin1String(table)));
        }
    }
    result.sizeAfter = QFileInfo(files.copy).size();

    // The file as it was stays reachable as ".orig" before D's name moves to the copy.
    if (const std::optional<QString> blocked = ClearOwnName(files.previous)) {
        result.knownCause = *blocked;
        return failed(*blocked);
    }
    std::error_code error;
    if (!failsAt(CompactionStep::HardLink))
        std::filesystem::create_hard_link(NativePath(database), NativePath(files.previous), error);
    if (failsAt(CompactionStep::HardLink) || error) {
        ::unlink(QFile::encodeName(files.previous).constData());
        errno = 0;
        if (failsAt(CompactionStep::BackupCopy) || !QFile::copy(database, files.previous)) {
            const int copyError = errno;
            ::unlink(QFile::encodeName(files.previous).constData());
            return failedForLackOfRoom(QStringLiteral("no se pudo conservar la base de datos anterior"), copyError);
        }
    }

    // A journal beside D would be taken for the copy's after the rename.
    for (const char* suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(database + QLatin1String(suffix)))
            return failed(QStringLiteral("hay un diario pendiente junto a la base de datos"));
    error.clear();
    if (!failsAt(CompactionStep::Rename))
        std::filesystem::rename(NativePath(files.copy), NativePath(database), error);
    if (failsAt(CompactionStep::Rename) || error)
        return failed(QStringLiteral("no se pudo sustituir la base de datos: %1")
                          .arg(QString::fromStdString(error.message())));
    live.close();
    result.outcome = CompactionResult::Compacted;
    return result;
}

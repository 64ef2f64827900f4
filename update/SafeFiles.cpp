/*
 * Gives the updater file primitives on lstat, mkdir and std::filesystem that inspect, clear and
 * create entries without following symbolic links. KindOf and LinkCountOf read an entry's own
 * metadata. RemoveWithoutFollowing and MakeFreshFolder clear a name and claim it as a new private
 * folder. FoldersOnTheWayAreReal and EntriesUnder walk paths and trees for the install and the
 * rollback.
 */
#include "update/SafeFiles.h"

#include <QFile>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path FsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

EntryKind KindOf(const QString& path)
{
    struct stat info {};
    // Any lstat failure, not only a missing name, reads as Missing.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return EntryKind::Missing;
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    if (S_ISREG(info.st_mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

unsigned long LinkCountOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return static_cast<unsigned long>(info.st_nlink);
}

bool RemoveWithoutFollowing(const QString& path)
{
    std::error_code error;
    // remove_all removes a link itself, and never descends through links inside.
    fs::remove_all(FsPath(path), error);
    // Success is judged by what is left, not by remove_all's error, so a path that was already
    // missing counts as removed.
    return KindOf(path) == EntryKind::Missing;
}

bool MakeFreshFolder(const QString& path, QString& failure)
{
    if (!RemoveWithoutFollowing(path)) {
        failure = QStringLiteral("no se puede vaciar %1").arg(path);
        return false;
    }
    // mkdir fails when anything took the name meanwhile: the folder is ours or none.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
        failure = QStringLiteral("no se puede crear %1").arg(path);
        return false;
    }
    return true;
}

bool FoldersOnTheWayAreReal(const QString& root, const QString& relative, QString& blocking)
{
    const QStringList pieces = relative.split(QLatin1Char('/'));
    QString walked;
    // The last piece is the entry itself and is not checked: for "a/b/c", "a" and then "a/b" are
    // checked.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        walked += (walked.isEmpty() ? QString() : QStringLiteral("/")) + pieces.at(i);
        const EntryKind kind = KindOf(root + QLatin1Char('/') + walked);
        if (kind == EntryKind::Missing)
            return true; // nothing further down exists either
        if (kind != EntryKind::Folder) {
            blocking = walked;
            return false;
        }
    }
    return true;
}

QStringList EntriesUnder(const QString& root)
{
    QStringList entries;
    std::error_code error;
    const fs::path base = FsPath(root);
    // The walk stops at the first error and returns what it has found so far.
    for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        // Real folders are entered but not listed. A link to a folder is listed, and it is not
        // entered because the iterator follows no links by default.
        if (it->is_directory(error) && !it->is_symlink(error))
            continue;
        // An error from the type checks is cleared so that it does not end the loop at the next
        // condition.
        error.clear();
        entries << QFile::decodeName(QByteArray::fromStdString(it->path().lexically_relative(base).string()));
    }
    entries.sort();
    return entries;
}

/*
 * Decides whether a path inside the installation belongs to the user and must be left alone by a
 * release. The constructor expands each user file into its related names and stores every form of
 * each: the absolute path, and the same name under its folder's canonical path. covers then tries
 * a relative path against fixed names and extensions first, and against those stored forms last.
 * DatabaseOfConnectionString takes the database path out of a connection string, so that callers
 * can pass it in as a user file.
 */
#include "update/ProtectedFiles.h"

#include "store/ConnectionString.h"
#include "update/UpdateCheck.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QStringList SideFileSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// "/d/HIDROVAL.sqlite" -> "/d/HIDROVAL.tmp.sqlite" (the compaction's names).
QString WithInfix(const QString& path, const QString& infix)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // A name without a suffix just takes the infix at its end: "/d/data" gives "/d/data.tmp".
    if (suffix.isEmpty())
        return path + infix;
    return path.left(path.size() - suffix.size() - 1) + infix + QLatin1Char('.') + suffix;
}

// The forms one path may take: as written, and through the links of its folders.
QStringList Forms(const QString& path)
{
    QStringList forms{QDir::cleanPath(QFileInfo(path).absoluteFilePath())};
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // canonicalFilePath is empty when the folder does not exist, so a missing folder yields only
    // the written form.
    const QString canonicalFolder = folder.canonicalFilePath();
    if (!canonicalFolder.isEmpty())
        forms << QDir(canonicalFolder).filePath(QFileInfo(path).fileName());
    return forms;
}

} // namespace

QString DatabaseOfConnectionString(const QString& connectionString)
{
    return ConnectionString::value(connectionString, QStringLiteral("Data Source")).trimmed();
}

ProtectedFiles::ProtectedFiles(const QString& programDir, const QString& productName, const QStringList& userFiles)
    : dir(programDir), product(productName)
{
    for (const QString& file : userFiles) {
        // Blank entries are skipped. A relative entry is taken from programDir, and an absolute
        // one stays as it is.
        if (file.trimmed().isEmpty())
            continue;
        const QString absolute = QDir(programDir).absoluteFilePath(file);
        QStringList related{absolute, WithInfix(absolute, QStringLiteral(".tmp")),
                            WithInfix(absolute, QStringLiteral(".orig"))};
        for (const QString& suffix : SideFileSuffixes)
            related << absolute + suffix;
        for (const QString& one : related)
            userPaths << Forms(one);
    }
}

bool ProtectedFiles::covers(const QString& relative) const
{
    // The update's own work folders, and everything under them, are matched only at the top of
    // programDir.
    if (relative.startsWith(QLatin1String(".update-")))
        return true;
    const QString name = relative.section(QLatin1Char('/'), -1);
    const QStringList ownNames = {product + QStringLiteral(".prj"), product + QStringLiteral(".INI"),
                                  product + QStringLiteral(".sqlite"), QStringLiteral("Test.txt"), UpdaterFileName,
                                  UpdaterFileName + QStringLiteral(".sig")};
    if (ownNames.contains(name, Qt::CaseInsensitive))
        return true;
    // Any SQLite side-file suffix, or the extensions .sqlite and .ini, marks a file as the user's
    // in any folder and in any case.
    for (const QString& suffix : SideFileSuffixes + QStringList{QStringLiteral(".sqlite"), QStringLiteral(".ini")})
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    // Last, both forms of the path are compared with the stored forms; this comparison is
    // case-sensitive, unlike the name checks above.
    for (const QString& form : Forms(QDir(dir).filePath(relative)))
        if (userPaths.contains(form))
            return true;
    return false;
}

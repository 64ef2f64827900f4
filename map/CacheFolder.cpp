/*
 * Makes sure a map cache folder exists as a directory owned by the effective user with mode 0700,
 * and can empty it, returning Spanish messages when it cannot. lstat is used throughout so a link
 * at the folder's path is seen as a link and not followed. ClearCacheFolder ends by calling
 * PrepareCacheFolder, which recreates and checks the folder.
 */
#include "map/CacheFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString shown(const QString& folder) { return QDir::toNativeSeparators(folder); }

// Removes what the folder holds; a link is removed as a link.
bool removeContents(const QString& folder)
{
    bool ok = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink() || !entry.isDir())
            ok = QFile::remove(path) && ok;
        else
            ok = removeContents(path) && QDir().rmdir(path) && ok;
    }
    return ok;
}

} // namespace

QString PrepareCacheFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        // The parent is created first because mkdir makes only the last level; when mkdir fails
        // but the path exists by then, the checks below decide.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (::mkdir(path.constData(), 0700) != 0 && ::lstat(path.constData(), &st) != 0)
            return QStringLiteral("No se ha podido crear la carpeta de cache de mapa %1.").arg(shown(folder));
        if (::lstat(path.constData(), &st) != 0)
            return QStringLiteral("No se ha podido crear la carpeta de cache de mapa %1.").arg(shown(folder));
    }
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("La carpeta de cache de mapa %1 es un enlace: no se usa.").arg(shown(folder));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("La carpeta de cache de mapa %1 no es una carpeta: no se usa.").arg(shown(folder));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("La carpeta de cache de mapa %1 pertenece a otro usuario: no se usa.").arg(shown(folder));
    // A folder of this user with other permission bits is tightened to 0700 rather than refused.
    if ((st.st_mode & 0777) != 0700)
        ::chmod(path.constData(), 0700);
    return {};
}

bool ClearCacheFolder(const QString& folder, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    // A missing folder skips the emptying; PrepareCacheFolder below creates it.
    if (::lstat(path.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
            // Only the link itself (or the file) goes; a folder is made in its place.
            if (::unlink(path.constData()) != 0)
                return fail(QStringLiteral("No se ha podido borrar %1.").arg(shown(folder)));
        } else if (st.st_uid != ::geteuid()) {
            return fail(
                QStringLiteral("La carpeta de cache de mapa %1 pertenece a otro usuario: no se vacía.").arg(shown(folder)));
        } else if (!removeContents(folder)) {
            return fail(QStringLiteral("No se ha podido vaciar %1.").arg(shown(folder)));
        }
    }
    const QString why = PrepareCacheFolder(folder);
    return why.isEmpty() ? true : fail(why);
}

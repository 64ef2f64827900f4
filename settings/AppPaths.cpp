#include "settings/AppPaths.h"

#include "store/ConnectionString.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ReplaceExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > slash + 1)
        return path.left(dot) + extension;
    return path + extension;
}

namespace {

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// The installed resource folder of the executable, or an empty string when the
// executable does not stand in an installed layout.
QString installedResources(const QString& executablePath)
{
    const QDir exeDir = QFileInfo(executablePath).absoluteDir();
    const QFileInfo shared(exeDir.filePath(AppPaths::installedResourceDir()));
    if (!shared.isDir())
        return {};
    return withSlash(QDir::cleanPath(shared.absoluteFilePath()));
}

QString userFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location) + QStringLiteral("/HIDROVAL");
}

} // namespace

AppPaths::UserFolders AppPaths::currentUserFolders()
{
    return {userFolder(QStandardPaths::GenericConfigLocation), userFolder(QStandardPaths::GenericDataLocation),
            userFolder(QStandardPaths::GenericCacheLocation)};
}

AppPaths AppPaths::current()
{
    return locate(QCoreApplication::applicationFilePath(), currentUserFolders());
}

AppPaths AppPaths::locate(const QString& executablePath, const UserFolders& folders)
{
    // An installed copy uses the user folders even when its prefix happens to be
    // writable (root, or a prefix in the user's home): the prefix holds what the
    // package manager put there and nothing else.
    const bool installed = !installedResources(executablePath).isEmpty();
    const bool writable = QFileInfo(QFileInfo(executablePath).absolutePath()).isWritable();
    return AppPaths(executablePath, installed || !writable, folders);
}

AppPaths::AppPaths(const QString& executablePath, bool userFolders, const UserFolders& userDirs)
    : exe(executablePath), user(userFolders), folders(userDirs)
{
    resources = installedResources(exe);
    if (resources.isEmpty())
        resources = executableDir();
}

QString AppPaths::executableDir() const
{
    return withSlash(QFileInfo(exe).absolutePath());
}

QString AppPaths::defaultSettingsPath() const
{
    const QString name = ReplaceExtension(QFileInfo(exe).fileName(), QStringLiteral(".INI"));
    return user ? QDir(folders.config).filePath(name) : ReplaceExtension(exe, QStringLiteral(".INI"));
}

QString AppPaths::defaultDatabasePath() const
{
    const QString name = ReplaceExtension(QFileInfo(exe).fileName(), QStringLiteral(".sqlite"));
    return user ? QDir(folders.data).filePath(name) : ReplaceExtension(exe, QStringLiteral(".sqlite"));
}

QString AppPaths::starterDatabasePath() const
{
    return resources + ReplaceExtension(QFileInfo(exe).fileName(), QStringLiteral(".sqlite"));
}

QString AppPaths::defaultConnectionString() const
{
    return ConnectionString::forFile(defaultDatabasePath());
}

QString AppPaths::tileCacheFolder() const
{
    // The cache folder is emptied as a whole by the settings dialog, so it is a folder
    // of its own inside the user's cache folder.
    if (user && !folders.cache.isEmpty())
        return QDir(folders.cache).filePath(QStringLiteral("MapCache"));
    return withSlash(QDir::tempPath()) + QStringLiteral("HIDROVAL.MapCache");
}

QString AppPaths::defaultDocumentsPath() const { return resources + QStringLiteral("PDF/"); }
QString AppPaths::iconsDir() const { return resources + QStringLiteral("icons/"); }
QString AppPaths::helpDir() const { return resources + QStringLiteral("help/"); }
QString AppPaths::creditsPage() const { return resources + QStringLiteral("creditos.htm"); }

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

AppPaths AppPaths::current()
{
    const QString exe = QCoreApplication::applicationFilePath();
    const QFileInfo dir(QFileInfo(exe).absolutePath());
    const bool writable = dir.isWritable();
    if (writable)
        return AppPaths(exe);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/HIDROVAL");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/HIDROVAL");
    return AppPaths(exe, true, config, data);
}

AppPaths::AppPaths(const QString& executablePath, bool userFolders, const QString& configDir, const QString& dataDir)
    : exe(executablePath), user(userFolders), config(configDir), data(dataDir)
{
}

QString AppPaths::executableDir() const
{
    QString d = QFileInfo(exe).absolutePath();
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString AppPaths::defaultSettingsPath() const
{
    const QString name = ReplaceExtension(QFileInfo(exe).fileName(), QStringLiteral(".INI"));
    return user ? QDir(config).filePath(name) : ReplaceExtension(exe, QStringLiteral(".INI"));
}

QString AppPaths::defaultDatabasePath() const
{
    const QString name = ReplaceExtension(QFileInfo(exe).fileName(), QStringLiteral(".sqlite"));
    return user ? QDir(data).filePath(name) : ReplaceExtension(exe, QStringLiteral(".sqlite"));
}

QString AppPaths::starterDatabasePath() const
{
    return ReplaceExtension(exe, QStringLiteral(".sqlite"));
}

QString AppPaths::defaultConnectionString() const
{
    return ConnectionString::forFile(defaultDatabasePath());
}

QString AppPaths::defaultDocumentsPath() const { return executableDir() + QStringLiteral("PDF/"); }
QString AppPaths::iconsDir() const { return executableDir() + QStringLiteral("icons/"); }
QString AppPaths::helpDir() const { return executableDir() + QStringLiteral("help/"); }
QString AppPaths::creditsPage() const { return executableDir() + QStringLiteral("creditos.htm"); }

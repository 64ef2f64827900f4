#include "settings/SettingsFileGuard.h"

#include "store/FileKind.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool isIniLine(const QByteArray& raw)
{
    const QByteArray line = raw.trimmed();
    return line.isEmpty() || line.startsWith(';') || line.startsWith('#')
        || (line.startsWith('[') && line.contains(']')) || line.indexOf('=') > 0;
}

} // namespace

QString SettingsFileRefusal(const QString& settingsFile, const QString& databaseFile)
{
    const QFileInfo info(settingsFile);
    const QString shown = settingsFile;
    // A folder, a FIFO or a device (or a link to one) is no settings file; reading a
    // FIFO to look at it would wait for a writer that never comes.
    const QString notAFile = NonFileKind(settingsFile, Links::Followed);
    if (!notAFile.isEmpty())
        return QStringLiteral("\"%1\" %2, no un archivo de configuración.").arg(shown, notAFile);
    if (sameFile(settingsFile, databaseFile))
        return QStringLiteral("\"%1\" es la base de datos en uso, no un archivo de configuración.").arg(shown);
    if (!info.exists())
        return {};
    if (info.size() > MaxSettingsFileSize)
        return QStringLiteral("\"%1\" es demasiado grande para ser un archivo de configuración.").arg(shown);
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {}; // the write itself will say why it cannot be done
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return QStringLiteral("\"%1\" no es un archivo de texto de configuración.").arg(shown);
    for (const QByteArray& line : bytes.split('\n')) {
        if (!isIniLine(line))
            return QStringLiteral("\"%1\" no es un archivo de configuración (la línea \"%2\" no es una sección ni un valor).")
                .arg(shown, QString::fromUtf8(line.trimmed().left(60)));
    }
    return {};
}

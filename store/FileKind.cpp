/*
 * Names, in the user's words, what stands at a path when it is not a regular file, using stat to
 * look through symbolic links or lstat to look at the link itself.
 */
#include "store/FileKind.h"

#include <QFile>

#include <sys/stat.h>

QString NonFileKind(const QString& path, Links links)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat standing {};
    const int rc = links == Links::Followed ? ::stat(native.constData(), &standing)
                                            : ::lstat(native.constData(), &standing);
    // A path that cannot be examined, whether missing or unreachable, gives an empty result, as a
    // regular file does.
    if (rc != 0)
        return {};
    if (S_ISDIR(standing.st_mode))
        return QStringLiteral("es una carpeta");
    if (S_ISFIFO(standing.st_mode))
        return QStringLiteral("es una tubería con nombre (FIFO)");
    if (S_ISCHR(standing.st_mode) || S_ISBLK(standing.st_mode))
        return QStringLiteral("es un dispositivo");
    if (S_ISSOCK(standing.st_mode))
        return QStringLiteral("es un socket");
    return {};
}

/*
 * Builds an export file under a hidden temporary name beside its target and renames it over the
 * target only on commit; the destructor removes the temporary file unless it was committed. The
 * order is create, write to temporaryPath(), then commit() or discard(). Failures are kept as
 * Spanish text naming the target, built from errno through FileErrorReason.
 */
#include "export/PendingFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

PendingFile::PendingFile(const QString& target) : targetPath(target) {}

PendingFile::~PendingFile()
{
    // After a successful commit the temporary name is cleared anyway, and after a failed create it
    // was never set, so this only removes a file that create() made and nobody committed.
    if (!committed)
        discard();
}

bool PendingFile::create()
{
    const QFileInfo info(targetPath);
    // A folder as target is refused before any temporary file exists, so no rename is ever tried
    // over a directory.
    if (info.isDir()) {
        fail(QStringLiteral("es una carpeta"));
        return false;
    }
    // Hidden, beside the target: same file system, so the rename is atomic.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName())
                         + QByteArrayLiteral(".XXXXXX");
    // mkstemp replaces the six X's in place, so `pattern` holds the real name afterwards; for
    // "/data/out.csv" it becomes "/data/.out.csv.abc123"-like.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        fail(errno);
        return false;
    }
    // mkstemp makes the file private to its owner; the export gets the permissions a
    // new file would get (or those of the file it replaces).
    struct stat existing {};
    mode_t mode;
    if (::stat(QFile::encodeName(targetPath).constData(), &existing) == 0) {
        // Keeps the permission bits, including setuid, setgid and sticky, but not the file type
        // bits of st_mode.
        mode = existing.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and restored at once; with umask
        // 022 the mode is 0666 & ~022 = 0644.
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    temporary = QFile::decodeName(pattern);
    return true;
}

bool PendingFile::commit()
{
    // Without a successful create() there is nothing to rename; error() is left as it was.
    if (temporary.isEmpty())
        return false;
    // On failure the temporary file is removed, so neither a partial file nor a stray hidden file
    // stays behind.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(targetPath).constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    committed = true;
    temporary.clear();
    return true;
}

void PendingFile::discard()
{
    // The unlink result is not checked; clearing the name makes a second discard() harmless.
    if (!temporary.isEmpty())
        ::unlink(QFile::encodeName(temporary).constData());
    temporary.clear();
}

void PendingFile::fail(int errnoValue)
{
    fail(FileErrorReason(errnoValue));
}

void PendingFile::fail(const QString& reason)
{
    errorText = QStringLiteral("no se puede escribir \"%1\": %2").arg(targetPath, reason);
}

QString FileErrorReason(int errnoValue)
{
    // EACCES and EPERM share one message, as do ENOSPC and EDQUOT; any other value falls back to
    // the system text in the local 8-bit encoding.
    switch (errnoValue) {
    case ENOENT:
        return QStringLiteral("la carpeta no existe");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para escribir en la carpeta");
    case EROFS:
        return QStringLiteral("la carpeta está en un disco de solo lectura");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("el disco está lleno");
    case EFBIG:
        return QStringLiteral("el archivo supera el tamaño que admite el disco");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    default:
        return QString::fromLocal8Bit(std::strerror(errnoValue));
    }
}

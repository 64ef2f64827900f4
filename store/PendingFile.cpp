#include "store/PendingFile.h"

#include "store/FileKind.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary name: ".<target name>.hidroval-XXXXXX", the X's made unique by
// mkstemp. The fixed middle part is what tells our leftovers from anyone's files.
const QString PendingMark = QStringLiteral(".hidroval-");
// A file name may have 255 bytes; the target's part is cut (in whole characters) so the
// mark always fits.
constexpr qsizetype TargetNamePartMax = 200;
// A leftover is at least this old: a write that has just created its file and not yet
// locked it is never taken for one.
constexpr std::time_t LeftoverAgeSeconds = 60;

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

bool IsOurTemporaryName(const QString& name, const QString& targetName)
{
    static const QRegularExpression current(QStringLiteral("^\\..+\\.hidroval-[A-Za-z0-9]{6}$"));
    if (current.match(name).hasMatch())
        return true;
    // Earlier versions named it ".<target name>.XXXXXX", a name other programs may
    // use as well: only those of the file being written now are taken for ours.
    if (targetName.isEmpty())
        return false;
    const QString prefix = QLatin1Char('.') + targetName + QLatin1Char('.');
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 6)
        return false;
    static const QRegularExpression randomPart(QStringLiteral("^[A-Za-z0-9]{6}$"));
    return randomPart.match(name.mid(prefix.size())).hasMatch();
}

// Removes one leftover when it is a regular file of ours, old enough and unlocked.
bool RemoveIfLeftover(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
        && std::time(nullptr) - opened.st_mtime > LeftoverAgeSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Still the same file under that name (not renamed away and replaced meanwhile).
        struct stat named {};
        if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino)
            removed = ::unlinkat(folder, name, 0) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

PendingFile::PendingFile(const QString& target) : targetPath(target) {}

PendingFile::~PendingFile()
{
    if (!committed)
        discard();
    release();
}

bool PendingFile::create()
{
    const QString blocked = NonFileKind(targetPath, Links::NotFollowed);
    if (!blocked.isEmpty()) {
        fail(blocked);
        return false;
    }
    const QFileInfo info(targetPath);
    RemoveLeftoverPendingFiles(info.absolutePath(), info.fileName());

    QString namePart = info.fileName();
    while (Native(namePart).size() > TargetNamePartMax)
        namePart.chop(1);
    QByteArray pattern =
        Native(info.absolutePath() + QStringLiteral("/.") + namePart + PendingMark) + QByteArrayLiteral("XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        fail(errno);
        return false;
    }
    ::flock(fd, LOCK_EX);
    // mkstemp makes the file private to its owner; the new file gets the permissions a
    // new file would get, or those of the regular file it replaces (never those of a
    // link's target, which it does not replace).
    struct stat existing {};
    mode_t mode;
    if (::lstat(Native(targetPath).constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    ::fchmod(fd, mode);
    descriptor = fd;
    temporary = QFile::decodeName(pattern);
    return true;
}

bool PendingFile::write(const QByteArray& bytes)
{
    if (descriptor < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(descriptor, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            fail(done < 0 ? errno : ENOSPC);
            return false;
        }
        data += done;
        left -= done;
    }
    return true;
}

bool PendingFile::commit()
{
    if (temporary.isEmpty())
        return false;
    // Something put at the path while the file was written is refused all the same.
    const QString blocked = NonFileKind(targetPath, Links::NotFollowed);
    if (!blocked.isEmpty()) {
        fail(blocked);
        discard();
        return false;
    }
    // The contents are on the disk before the name points at them: a crash leaves the
    // old file or the new one, never an empty one.
    if (::fsync(descriptor) != 0 && errno != EINVAL) {
        fail(errno);
        discard();
        return false;
    }
    // rename() replaces the entry at the path itself; a link there is not followed.
    if (std::rename(Native(temporary).constData(), Native(targetPath).constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    committed = true;
    temporary.clear();
    release();
    return true;
}

void PendingFile::discard()
{
    if (!temporary.isEmpty())
        ::unlink(Native(temporary).constData());
    temporary.clear();
    release();
}

void PendingFile::release()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

void PendingFile::fail(int errnoValue)
{
    fail(FileErrorReason(errnoValue));
}

void PendingFile::fail(const QString& reason)
{
    reasonText = reason;
    errorText = QStringLiteral("no se puede escribir \"%1\": %2").arg(targetPath, reason);
}

bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* error)
{
    PendingFile file(path);
    if (file.create() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}

int RemoveLeftoverPendingFiles(const QString& folder, const QString& targetName)
{
    const int folderFd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    DIR* entries = ::fdopendir(folderFd);
    if (!entries) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        if (entry->d_name[0] != '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        if (IsOurTemporaryName(QFile::decodeName(entry->d_name), targetName)
            && RemoveIfLeftover(folderFd, entry->d_name))
            ++removed;
    }
    ::closedir(entries);
    return removed;
}

QString FileErrorReason(int errnoValue)
{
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

/*
 * Keeps a running byte count of the tile cache folder and deletes files once it passes the limit.
 * FilesUnder lists every regular file with its size and modification time, read by lstat. added()
 * seeds the count with one walk on its first call after setFolder, then adjusts it by each write's
 * size difference. trim() walks the folder again, sorts the files oldest first and deletes them
 * down to ninety percent of the limit. MarkTileUsed sets a file's time to now, so it sorts last.
 */
#include "map/TileDiskBudget.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <fcntl.h>
#include <vector>

namespace {

struct CachedFile {
    qint64 usedNs;
    qint64 bytes;
    QString path;
};

// Every regular file under the folder (links are not followed: the folder is the
// user's own, see CacheFolder.h, and nothing outside it is ever deleted).
std::vector<CachedFile> FilesUnder(const QString& folder)
{
    std::vector<CachedFile> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Seconds and nanoseconds are joined into one nanosecond count: 2 s and 5 ns give
        // 2000000005. This keeps tiles touched within the same second in order.
        files.push_back({qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size), path});
    }
    return files;
}

} // namespace

TileDiskBudget::TileDiskBudget(qint64 limitBytes) : maxBytes(limitBytes) {}

void TileDiskBudget::setFolder(const QString& f)
{
    folder = f;
    // A total of -1 makes the next added() count the folder by walking it.
    total = -1;
}

void TileDiskBudget::setLimit(qint64 limitBytes)
{
    maxBytes = limitBytes;
    if (total > maxBytes)
        trim();
}

void TileDiskBudget::added(qint64 bytes, qint64 replacedBytes)
{
    if (folder.isEmpty())
        return;
    if (total < 0) {
        // The first tile of the session: the file just written is counted by the walk.
        ++walkCount;
        total = 0;
        for (const CachedFile& f : FilesUnder(folder))
            total += f.bytes;
    } else {
        total += bytes - replacedBytes;
    }
    if (total > maxBytes)
        trim();
}

void TileDiskBudget::trim()
{
    ++walkCount;
    std::vector<CachedFile> files = FilesUnder(folder);
    total = 0;
    for (const CachedFile& f : files)
        total += f.bytes;
    std::sort(files.begin(), files.end(), [](const CachedFile& a, const CachedFile& b) {
        // Equal times are ordered by path, so the same folder always loses its files in the same
        // order.
        return a.usedNs != b.usedNs ? a.usedNs < b.usedNs : a.path < b.path;
    });
    // The target is the limit minus a tenth of it, using integer division: a limit of 1000 bytes
    // gives 900.
    const qint64 target = maxBytes - maxBytes / 10;
    for (const CachedFile& f : files) {
        if (total <= target)
            break;
        // A file that cannot be removed keeps its bytes in the total, and the loop moves on to the
        // next file.
        if (QFile::remove(f.path))
            total -= f.bytes;
    }
}

// With null times, utimensat sets both the access time and the modification time to the current
// time.
void MarkTileUsed(const QString& path)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
}

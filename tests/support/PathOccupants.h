#pragma once
// What can stand at the path a file is written to, placed there by a test: a regular
// file, links of every kind, a FIFO, a folder, a device. The things links point at live
// in a folder of their own, so that a write that follows a link shows up there.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

enum class Occupant {
    Nothing,
    File,
    LinkToFile,          // a link to a file beside it
    LinkIntoOtherFolder, // a link to a file in another folder
    DanglingLink,        // a link to a name in another folder that does not exist
    LinkToDevice,        // a link to a character device
    Fifo,
    Folder,
    LinkToFolder,
    Device,
};

struct OccupantCase {
    const char* name;
    Occupant occupant;
    // Empty: the write replaces what stands there; else the words of the refusal.
    const char* refusal;
};

// Every case, with what a write to the path must do.
inline const OccupantCase OccupantCases[] = {
    {"nothing", Occupant::Nothing, ""},
    {"regular file", Occupant::File, ""},
    {"link to a file", Occupant::LinkToFile, ""},
    {"link into another folder", Occupant::LinkIntoOtherFolder, ""},
    {"dangling link", Occupant::DanglingLink, ""},
    {"link to a device", Occupant::LinkToDevice, ""},
    {"FIFO", Occupant::Fifo, "tubería"},
    {"folder", Occupant::Folder, "carpeta"},
    {"link to a folder", Occupant::LinkToFolder, ""},
    {"device", Occupant::Device, "dispositivo"},
};

inline QByteArray NativePathOf(const QString& path)
{
    return QFile::encodeName(path);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A character device of the test's own (the null device's numbers); only root can
// make one, so the device cases are skipped otherwise. Never the system's /dev/null:
// a write that wrongly replaced it would break the machine.
inline bool MakeDevice(const QString& path)
{
    return ::mknod(NativePathOf(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Places the occupant at `path`; what links point at goes into `elsewhere` (another
// folder). False when it cannot be made here (a device without root).
inline bool PlaceOccupant(Occupant occupant, const QString& path, const QString& elsewhere)
{
    const QDir other(elsewhere);
    const auto link = [&](const QString& to) { return ::symlink(NativePathOf(to).constData(), NativePathOf(path).constData()) == 0; };
    switch (occupant) {
    case Occupant::Nothing:
        return true;
    case Occupant::File:
        return WriteBytes(path, "old file");
    case Occupant::LinkToFile:
        return WriteBytes(path + ".beside", "beside") && link(path + ".beside");
    case Occupant::LinkIntoOtherFolder:
        return WriteBytes(other.filePath("victim"), "victim") && link(other.filePath("victim"));
    case Occupant::DanglingLink:
        return link(other.filePath("not-there"));
    case Occupant::LinkToDevice:
        return MakeDevice(other.filePath("device")) && link(other.filePath("device"));
    case Occupant::Fifo:
        return ::mkfifo(NativePathOf(path).constData(), 0600) == 0;
    case Occupant::Folder:
        return QDir().mkdir(path);
    case Occupant::LinkToFolder:
        return QDir().mkdir(other.filePath("folder")) && link(other.filePath("folder"));
    case Occupant::Device:
        return MakeDevice(path);
    }
    return false;
}

// The kind of what stands at path ('-' file, 'l' link, 'p' FIFO, 'd' folder, 'c'
// device, 0 nothing), the link itself rather than what it points at.
inline char KindAt(const QString& path)
{
    struct stat st {};
    if (::lstat(NativePathOf(path).constData(), &st) != 0)
        return 0;
    if (S_ISLNK(st.st_mode))
        return 'l';
    if (S_ISREG(st.st_mode))
        return '-';
    if (S_ISFIFO(st.st_mode))
        return 'p';
    if (S_ISDIR(st.st_mode))
        return 'd';
    if (S_ISCHR(st.st_mode))
        return 'c';
    return '?';
}

// What the other folder holds: names with their kinds and contents, to show that
// nothing a link leads to was touched.
inline QStringList FolderSnapshot(const QString& folder)
{
    QStringList entries;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = dir.filePath(name);
        const char kind = KindAt(path);
        entries << name + QLatin1Char(' ') + QLatin1Char(kind)
                       + (kind == '-' ? QLatin1Char(' ') + QString::fromLatin1(ReadBytes(path).toHex()) : QString());
    }
    return entries;
}

/*
 * Installs a signed release archive into the program's folder, undoes the last install, and drives
 * the whole automatic update. InstallRelease checks the signature and unpacks into ".update-new"
 * inside programDir. It takes the file list from FilesToInstall, checks the targets with
 * InstallationAccepts, and moves each file in with ReplaceOne, keeping old copies in the rollback
 * folder; a failure half way runs Undo over what was done. The list of added files is written
 * last, and RollBackRelease reads it to remove those files before moving the kept copies back.
 * RunAutoUpdate downloads the stamp, the archive and the signature under one deadline, installs,
 * and then writes the new stamp.
 */
#include "update/ReleaseInstall.h"

#include "update/ProtectedFiles.h"
#include "update/ReleaseManifest.h"
#include "update/SafeFiles.h"
#include "update/Signature.h"
#include "update/UpdateCheck.h"
#include "update/UrlDownload.h"
#include "update/VersionStamp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Staging sits inside programDir so that each file can be moved in with fs::rename, which does not
// cross filesystems.
const QString NewFolderName = QStringLiteral(".update-new");
// Both work folders start with ".update-", which ProtectedFiles::covers claims, so a manifest can
// never name a file inside them.
const QString DownloadFolderName = QStringLiteral(".update-download");
// Inside the rollback folder: the files the install added, one relative path a line.
const QString AddedListName = QStringLiteral(".added-files");

// Goes through Qt's file name encoding so that std::filesystem sees the same bytes that Qt would
// use.
fs::path FsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// Joins with a plain "/" and does no cleaning: "/opt/p" and "bin/x" give "/opt/p/bin/x".
QString Within(const QString& folder, const QString& relative)
{
    return folder + QLatin1Char('/') + relative;
}

InstallOutcome Fail(const QString& message)
{
    return {false, message};
}

bool Unpack(const QString& archive, const QString& into, QString& failure)
{
    QProcess tar;
    // The owner and the permissions of the archive's entries are not taken over: what
    // is installed belongs to whoever runs the updater, with the modes set below.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), into,
                                      QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions"),
                                      QStringLiteral("--no-overwrite-dir")});
    // Waits up to 300000 ms. On a timeout, a crash or a non-zero exit, tar is killed and its error
    // output becomes the failure.
    if (!tar.waitForFinished(300000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        tar.kill();
        failure = QStringLiteral("el archivo de la versión no se puede desempaquetar: %1")
                      .arg(QString::fromLocal8Bit(tar.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// The files an unpacked release installs, from its manifest, each checked to be a
// regular file of the release (reached through real folders, with no other name) that
// is no file of the user's. Empty, with failure set, when the release is refused.
QStringList FilesToInstall(const QString& staging, const QString& product, const ProtectedFiles& protectedFiles,
                           QString& failure)
{
    const QString manifestFile = Within(staging, ManifestFileName);
    QFile manifestData(manifestFile);
    // The manifest must itself be a regular file, so a link named MANIFEST in the archive is
    // refused rather than read through.
    if (KindOf(manifestFile) != EntryKind::RegularFile || !manifestData.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("el archivo de la versión no trae el manifiesto %1").arg(ManifestFileName);
        return {};
    }
    // One byte beyond the limit is read so that an oversized manifest reaches the parser still too
    // large and is refused there, not silently cut: a 2 MiB file arrives as 1048577 bytes.
    const ReleaseManifest manifest = ParseReleaseManifest(manifestData.read(MaxManifestBytes + 1));
    if (!manifest.ok()) {
        failure = manifest.error;
        return {};
    }
    for (const QString& relative : manifest.files) {
        QString blocking;
        // A single user file named in the manifest refuses the whole release, not just that entry.
        if (protectedFiles.covers(relative)) {
            failure = QStringLiteral("el manifiesto nombra %1, que no es un archivo del programa").arg(relative);
            return {};
        }
        const QString staged = Within(staging, relative);
        // A link count above 1 means the staged file has another name, such as a hard link
        // unpacked from the archive, and it is refused.
        if (!FoldersOnTheWayAreReal(staging, relative, blocking) || KindOf(staged) != EntryKind::RegularFile
            || LinkCountOf(staged) != 1) {
            failure = QStringLiteral("%1 no es un archivo normal del archivo de la versión").arg(relative);
            return {};
        }
    }
    // The program is checked after the loop, so a bad entry is reported before a missing program.
    if (!manifest.files.contains(product)) {
        failure = QStringLiteral("el archivo de la versión no contiene el programa %1").arg(product);
        return {};
    }
    return manifest.files;
}

// Whether each file can take its place in the installation without writing through a
// link or over a folder.
bool InstallationAccepts(const QString& programDir, const QStringList& files, QString& failure)
{
    for (const QString& relative : files) {
        QString blocking;
        // Folders that do not exist yet pass here; MakeFoldersOnTheWay creates them during the
        // install.
        if (!FoldersOnTheWayAreReal(programDir, relative, blocking)) {
            failure = QStringLiteral("%1 en la instalación no es una carpeta; no se escribe a través de ella").arg(blocking);
            return false;
        }
        // A folder under a file's name would make the rename fail half way, so it is refused
        // before anything moves.
        if (KindOf(Within(programDir, relative)) == EntryKind::Folder) {
            failure = QStringLiteral("%1 en la instalación es una carpeta").arg(relative);
            return false;
        }
    }
    return true;
}

// Programs stay runnable, documents readable; nobody else may write them and no set-id
// bit comes through.
void SetSaneMode(const QString& file)
{
    const fs::path path = FsPath(file);
    std::error_code error;
    // symlink_status reads the entry's own mode, and an execute bit for owner, group or others
    // marks a program. For example, 0700 becomes 0755, 0640 becomes 0644, and 04755 loses its
    // set-id bit.
    const fs::perms current = fs::symlink_status(path, error).permissions();
    const bool runnable = (current & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec))
                          != fs::perms::none;
    fs::permissions(path,
                    runnable ? fs::perms(0755) : fs::perms(0644), fs::perm_options::replace | fs::perm_options::nofollow,
                    error);
}

void MakeFoldersOnTheWay(const QString& root, const QString& relative, std::error_code& error)
{
    // The section up to -2 drops the last piece: "bin/lib/x.so" gives "bin/lib", while a top-level
    // name gives "" and nothing is created.
    const QString parent = relative.section(QLatin1Char('/'), 0, -2);
    if (!parent.isEmpty())
        fs::create_directories(FsPath(Within(root, parent)), error);
}

// One replaced file: whether an old copy was kept for the rollback.
struct Replaced {
    QString relative;
    // When hadOld is false the install added the file, so Undo removes it and the added list
    // records it.
    bool hadOld;
};

// Puts the installation back as it was before the given replacements.
void Undo(const QString& programDir, const QString& previousDir, const QList<Replaced>& done)
{
    std::error_code ignored;
    // Walks backwards so that the latest replacement is undone first. Errors are ignored so that
    // every entry is still tried; a kept copy is renamed back, and an added file is removed.
    for (auto it = done.crbegin(); it != done.crend(); ++it) {
        const fs::path target = FsPath(Within(programDir, it->relative));
        if (it->hadOld)
            fs::rename(FsPath(Within(previousDir, it->relative)), target, ignored);
        else
            fs::remove(target, ignored);
    }
}

bool WriteAddedList(const QString& previousDir, const QList<Replaced>& done)
{
    // QSaveFile writes a temporary file and renames it on commit, so the list is either whole or
    // absent.
    QSaveFile list(Within(previousDir, AddedListName));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    // Only added files are listed; replaced files come back from their kept copies.
    for (const Replaced& r : done)
        if (!r.hadOld)
            list.write(r.relative.toUtf8() + '\n');
    return list.commit();
}

// Moves the staged file into the installation, keeping what was there for the
// rollback: a regular file by a second name (a copy where links are not possible) so
// that the rename swaps the new one in at once; a link or anything else is moved aside
// as itself, never followed.
bool ReplaceOne(const QString& programDir, const QString& staging, const QString& previous, const QString& relative,
                bool& hadOld, std::error_code& error)
{
    const QString target = Within(programDir, relative);
    const QString kept = Within(previous, relative);
    const EntryKind old = KindOf(target);
    // Anything already under the name counts as old and is kept for the rollback.
    hadOld = old != EntryKind::Missing;
    MakeFoldersOnTheWay(programDir, relative, error);
    // The rollback folder's subfolders are made only when there is something to keep.
    if (!error && hadOld)
        MakeFoldersOnTheWay(previous, relative, error);
    if (!error && old == EntryKind::RegularFile) {
        // A hard link keeps the old file under a second name while target still names it, so the
        // installation is never without the file before the rename below swaps the new one in.
        fs::create_hard_link(FsPath(target), FsPath(kept), error);
        if (error) {
            error.clear();
            // Where a hard link cannot be made, for instance across filesystems, the old file is
            // copied instead.
            fs::copy_file(FsPath(target), FsPath(kept), fs::copy_options::overwrite_existing, error);
        }
    } else if (!error && hadOld) {
        // A link or another kind of entry is moved aside as itself, and target stays empty until
        // the rename below.
        fs::rename(FsPath(target), FsPath(kept), error);
    }
    if (error)
        return false;
    // The mode is set on the staged file before the rename, so the installed file never appears
    // with its unpacked mode.
    SetSaneMode(Within(staging, relative));
    fs::rename(FsPath(Within(staging, relative)), FsPath(target), error);
    return !error;
}

QByteArray ReadSmallFile(const QString& file, qint64 limit)
{
    // Anything but a regular file, a link included, reads as empty.
    if (KindOf(file) != EntryKind::RegularFile)
        return {};
    QFile f(file);
    // Reads at most limit bytes, so a longer file is cut.
    return f.open(QIODevice::ReadOnly) ? f.read(limit) : QByteArray();
}

} // namespace

QString ReleaseArchiveName(const QString& product)
{
    return product + QStringLiteral(".tar.gz");
}

QString CheckReleaseArchive(const QString& archiveFile, const QString& product, const QString& scratchDir)
{
    QString failure;
    const QString staging = Within(scratchDir, NewFolderName);
    // ProtectedFiles gets no user files here, so only the fixed names and extensions are refused.
    // The returned list is dropped, and only the failure matters.
    if (MakeFreshFolder(staging, failure) && Unpack(archiveFile, staging, failure))
        FilesToInstall(staging, product, ProtectedFiles(scratchDir, product), failure);
    // Staging is removed on every path, whether the check passed or not.
    RemoveWithoutFollowing(staging);
    return failure;
}

InstallOutcome InstallRelease(const QString& programDir, const QString& product, const QString& archiveFile,
                              const QByteArray& publicKey, const QStringList& userFiles)
{
    // The signature is checked before anything is created in programDir.
    if (!VerifySignedFile(archiveFile, publicKey))
        return Fail(QStringLiteral("la firma del archivo de la versión falta o no es válida; no se cambia nada"));

    const QString staging = Within(programDir, NewFolderName);
    QString failure;
    // refuse removes the staging folder along with every failure that happens after it exists.
    auto refuse = [&](const QString& why) {
        RemoveWithoutFollowing(staging);
        return Fail(why);
    };
    if (!MakeFreshFolder(staging, failure) || !Unpack(archiveFile, staging, failure))
        return refuse(failure);
    const QStringList files = FilesToInstall(staging, product, ProtectedFiles(programDir, product, userFiles), failure);
    // An empty list always comes with failure set: the parser refuses an empty manifest, so
    // FilesToInstall returns empty only on refusal.
    if (files.isEmpty() || !InstallationAccepts(programDir, files, failure))
        return refuse(failure);

    // One rollback only: the copies kept by the install before are dropped now.
    const QString previous = Within(programDir, PreviousFolderName);
    // At this point no installed file has changed yet.
    if (!MakeFreshFolder(previous, failure))
        return refuse(failure);
    QList<Replaced> done;
    for (const QString& relative : files) {
        bool hadOld = false;
        std::error_code error;
        // On a failed replacement the earlier ones are undone in reverse order and the rollback
        // folder is removed, so nothing is left for a later rollback.
        if (!ReplaceOne(programDir, staging, previous, relative, hadOld, error)) {
            Undo(programDir, previous, done);
            RemoveWithoutFollowing(previous);
            return refuse(QStringLiteral("no se puede reemplazar %1 (%2); se ha restaurado la versión anterior")
                              .arg(relative, QString::fromLocal8Bit(error.message().c_str())));
        }
        done.append({relative, hadOld});
    }
    // Staging is removed only after every listed file has moved; what remains in it are archive
    // entries the manifest did not name.
    RemoveWithoutFollowing(staging);
    // The result of writing the list does not change the outcome of the install.
    WriteAddedList(previous, done);
    return {true, QStringLiteral("versión instalada")};
}

InstallOutcome RollBackRelease(const QString& programDir)
{
    const QString previous = Within(programDir, PreviousFolderName);
    // Only a real folder counts, so a link named ".update-previous" is refused.
    if (KindOf(previous) != EntryKind::Folder)
        return Fail(QStringLiteral("no hay una versión anterior que restaurar"));
    const QString addedList = Within(previous, AddedListName);
    // A missing or unreadable list reads as one empty line, which IsPlainRelativePath rejects.
    // Each listed file is removed only if its path is plain, reached through real folders, and not
    // itself a folder.
    for (const QString& line : QString::fromUtf8(ReadSmallFile(addedList, 16 * 1024 * 1024)).split(QLatin1Char('\n'))) {
        QString blocking;
        if (IsPlainRelativePath(line) && FoldersOnTheWayAreReal(programDir, line, blocking)
            && KindOf(Within(programDir, line)) != EntryKind::Folder)
            RemoveWithoutFollowing(Within(programDir, line));
    }
    // The list is removed before the walk so that EntriesUnder does not carry it back into the
    // installation.
    RemoveWithoutFollowing(addedList);
    // EntriesUnder gives files and links in sorted order, and each is renamed back as itself.
    for (const QString& relative : EntriesUnder(previous)) {
        QString blocking;
        std::error_code error;
        // A link or file where a folder should be stops the rollback there. Entries already moved
        // stay restored, and the rollback folder is kept.
        if (!FoldersOnTheWayAreReal(programDir, relative, blocking))
            return Fail(QStringLiteral("%1 en la instalación no es una carpeta; no se restaura %2").arg(blocking, relative));
        MakeFoldersOnTheWay(programDir, relative, error);
        if (!error)
            fs::rename(FsPath(Within(previous, relative)), FsPath(Within(programDir, relative)), error);
        if (error)
            return Fail(QStringLiteral("no se puede restaurar %1 (%2)")
                            .arg(relative, QString::fromLocal8Bit(error.message().c_str())));
    }
    // The rollback folder is removed only after every entry has come back, which uses up the one
    // rollback.
    RemoveWithoutFollowing(previous);
    return {true, QStringLiteral("versión anterior restaurada")};
}

InstallOutcome RunAutoUpdate(const QString& programDir, const QString& product, const UpdateSettings& settings,
                             const QByteArray& publicKey, const QStringList& userFiles, const UpdateLimits& limits)
{
    // Without a configured server nothing is downloaded.
    if (!settings.enabled())
        return Fail(QStringLiteral("no hay un servidor de actualizaciones configurado"));
    // One deadline covers the whole update; it is at least 1 ms even when the limit is zero or
    // negative.
    const QDeadlineTimer deadline(std::max(1, limits.updateTimeoutMs));
    const QString folder = StampFolder(product, programDir);
    // Each request is bounded by its own time (ownBoundMs) and what is left of the whole.
    auto request = [&](const QString& name, qint64 maxBytes, int ownBoundMs) {
        UrlDownloadParams p;
        p.userName = settings.userName();
        p.password = settings.userPassword();
        p.address = settings.Host + QLatin1Char('/') + folder + QLatin1Char('/') + name;
        p.maxBytes = maxBytes;
        // The request gets the smaller of its own bound and the time left. For example, a bound of
        // 10000 with 4000 ms left gives 4000; once the deadline has passed, remainingTime is 0 and
        // the result is 1.
        p.timeoutMs = int(std::min<qint64>(ownBoundMs, std::max<qint64>(1, deadline.remainingTime())));
        return p;
    };
    const UrlDownloadResult stamp =
        DownloadAndWait(request(product + QStringLiteral(".prj"), limits.stampBytes, limits.smallFileTimeoutMs));
    // An empty rebuilt stamp means an unreadable stamp; the download's failure is shown when there
    // is one.
    const QString remote = RebuildStampLines(stamp.data);
    if (remote.isEmpty())
        return Fail(QStringLiteral("no se pudo leer la versión del servidor: %1")
                        .arg(stamp.failure.isEmpty() ? QStringLiteral("el archivo está vacío") : stamp.failure));

    const QString downloads = Within(programDir, DownloadFolderName);
    QString failure;
    // A fresh download folder drops anything left by an earlier run.
    if (!MakeFreshFolder(downloads, failure))
        return Fail(failure);
    const QString archive = Within(downloads, ReleaseArchiveName(product));
    const struct {
        QString file;
        qint64 maxBytes;
        int ownBoundMs;
    } fetched[] = {{archive, limits.archiveBytes, INT_MAX},
                   {SignatureFileOf(archive), limits.signatureBytes, limits.smallFileTimeoutMs}};
    // The archive has INT_MAX as its own bound, so only the overall deadline limits it; the
    // signature is also held to the small-file timeout.
    for (const auto& [file, maxBytes, ownBoundMs] : fetched) {
        UrlDownloadParams p = request(QFileInfo(file).fileName(), maxBytes, ownBoundMs);
        p.saveToFile = true;
        p.localFile = file;
        const UrlDownloadResult got = DownloadAndWait(p);
        // A download counts only if it reports no failure and has left a regular file, not a link
        // or a folder.
        if (!got.failure.isEmpty() || KindOf(file) != EntryKind::RegularFile) {
            RemoveWithoutFollowing(downloads);
            return Fail(QStringLiteral("no se pudo descargar %1: %2")
                            .arg(QFileInfo(file).fileName(), got.failure.isEmpty() ? QStringLiteral("no llegó") : got.failure));
        }
    }

    // The stamp joins the files the rollback can put back.
    const QString stampFile = Within(programDir, product + QStringLiteral(".prj"));
    // The old stamp is read before installing: at most 64 KiB, and empty if it is missing or not a
    // regular file.
    const QByteArray oldStamp = ReadSmallFile(stampFile, 64 * 1024);
    // InstallRelease checks the signature itself, and the downloads are removed whatever it
    // returns.
    InstallOutcome outcome = InstallRelease(programDir, product, archive, publicKey, userFiles);
    RemoveWithoutFollowing(downloads);
    if (!outcome.installed)
        return outcome;
    QFile kept(Within(Within(programDir, PreviousFolderName), product + QStringLiteral(".prj")));
    // NewOnly refuses to open over an existing entry, so nothing already in the rollback folder is
    // replaced; the result of the write is not checked.
    if (kept.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        kept.write(oldStamp);
    // A link under the stamp's name goes as itself: the new stamp is a file of its own.
    if (KindOf(stampFile) == EntryKind::Link)
        RemoveWithoutFollowing(stampFile);
    QSaveFile newStamp(stampFile);
    // QSaveFile commits by renaming, so the stamp is replaced whole or not at all; a failure here
    // still leaves the release installed.
    if (!newStamp.open(QIODevice::WriteOnly) || newStamp.write(remote.toLocal8Bit()) < 0 || !newStamp.commit())
        return Fail(QStringLiteral("versión instalada, pero no se puede escribir %1").arg(stampFile));
    return outcome;
}

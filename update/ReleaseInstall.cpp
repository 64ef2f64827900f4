#include "update/ReleaseInstall.h"

#include "update/Signature.h"
#include "update/UpdateCheck.h"
#include "update/UrlDownload.h"
#include "update/VersionStamp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const QString NewFolderName = QStringLiteral(".update-new");
const QString DownloadFolderName = QStringLiteral(".update-download");
// Inside the rollback folder: the files the install added, one relative path a line.
const QString AddedListName = QStringLiteral(".added-files");

fs::path FsPath(const QString& path)
{
    return fs::path(path.toStdString());
}

// Files that belong to the user or to the update itself, which a release never replaces.
bool IsProtected(const QString& relative, const QString& product)
{
    static const QStringList updateOwn = {UpdaterFileName, UpdaterFileName + QStringLiteral(".sig")};
    const QStringList userOwn = {product + QStringLiteral(".INI"), product + QStringLiteral(".sqlite"),
                                 product + QStringLiteral(".prj")};
    return updateOwn.contains(relative) || userOwn.contains(relative, Qt::CaseInsensitive)
           || relative.startsWith(QLatin1String(".update-"));
}

InstallOutcome Fail(const QString& message)
{
    return {false, message};
}

bool Unpack(const QString& archive, const QString& into, QString& failure)
{
    QDir(into).removeRecursively();
    if (!QDir().mkpath(into)) {
        failure = QStringLiteral("no se puede crear %1").arg(into);
        return false;
    }
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), into,
                                      QStringLiteral("--no-same-owner"), QStringLiteral("--no-overwrite-dir")});
    if (!tar.waitForFinished(300000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        failure = QStringLiteral("el archivo de la versión no se puede desempaquetar: %1")
                      .arg(QString::fromLocal8Bit(tar.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

QStringList FilesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

// One replaced file: whether an old copy was kept for the rollback.
struct Replaced {
    QString relative;
    bool hadOld;
};

// Puts the installation back as it was before the given replacements.
void Undo(const QString& programDir, const QString& previousDir, const QList<Replaced>& done)
{
    std::error_code ignored;
    for (auto it = done.crbegin(); it != done.crend(); ++it) {
        const fs::path target = FsPath(QDir(programDir).filePath(it->relative));
        if (it->hadOld)
            fs::rename(FsPath(QDir(previousDir).filePath(it->relative)), target, ignored);
        else
            fs::remove(target, ignored);
    }
}

bool WriteAddedList(const QString& previousDir, const QList<Replaced>& done)
{
    QSaveFile list(QDir(previousDir).filePath(AddedListName));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    for (const Replaced& r : done)
        if (!r.hadOld)
            list.write(r.relative.toUtf8() + '\n');
    return list.commit();
}

} // namespace

QString ReleaseArchiveName(const QString& product)
{
    return product + QStringLiteral(".tar.gz");
}

InstallOutcome InstallRelease(const QString& programDir, const QString& product, const QString& archiveFile,
                              const QByteArray& publicKey)
{
    if (!VerifySignedFile(archiveFile, publicKey))
        return Fail(QStringLiteral("la firma del archivo de la versión falta o no es válida; no se cambia nada"));

    const QDir dir(programDir);
    const QString staging = dir.filePath(NewFolderName);
    QString failure;
    if (!Unpack(archiveFile, staging, failure)) {
        QDir(staging).removeRecursively();
        return Fail(failure);
    }
    QStringList files = FilesUnder(staging);
    files.erase(std::remove_if(files.begin(), files.end(), [&](const QString& f) { return IsProtected(f, product); }),
                files.end());
    if (!files.contains(product)) {
        QDir(staging).removeRecursively();
        return Fail(QStringLiteral("el archivo de la versión no contiene el programa %1").arg(product));
    }

    // One rollback only: the copies kept by the install before are dropped now.
    const QString previous = dir.filePath(PreviousFolderName);
    QDir(previous).removeRecursively();
    QDir().mkpath(previous);
    QList<Replaced> done;
    for (const QString& relative : files) {
        const QString target = dir.filePath(relative);
        const QString kept = QDir(previous).filePath(relative);
        std::error_code error;
        fs::create_directories(FsPath(QFileInfo(target).absolutePath()), error);
        const QFileInfo current(target);
        const bool hadOld = current.isSymLink() || (current.exists() && !current.isDir());
        if (!error && hadOld) {
            // The old file is kept by a second name (a copy where links are not possible);
            // the rename below then swaps the new one in at once.
            fs::create_directories(FsPath(QFileInfo(kept).absolutePath()), error);
            if (!error) {
                fs::create_hard_link(FsPath(target), FsPath(kept), error);
                if (error) {
                    error.clear();
                    fs::copy_file(FsPath(target), FsPath(kept), fs::copy_options::overwrite_existing, error);
                }
            }
        }
        if (!error)
            fs::rename(FsPath(QDir(staging).filePath(relative)), FsPath(target), error);
        if (error) {
            Undo(programDir, previous, done);
            QDir(previous).removeRecursively();
            QDir(staging).removeRecursively();
            return Fail(QStringLiteral("no se puede reemplazar %1 (%2); se ha restaurado la versión anterior")
                            .arg(relative, QString::fromLocal8Bit(error.message().c_str())));
        }
        done.append({relative, hadOld});
    }
    QDir(staging).removeRecursively();
    WriteAddedList(previous, done);
    return {true, QStringLiteral("versión instalada")};
}

InstallOutcome RollBackRelease(const QString& programDir)
{
    const QDir dir(programDir);
    const QString previous = dir.filePath(PreviousFolderName);
    if (!QFileInfo(previous).isDir())
        return Fail(QStringLiteral("no hay una versión anterior que restaurar"));
    QFile added(QDir(previous).filePath(AddedListName));
    if (added.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : added.readAll().split('\n'))
            if (!line.isEmpty())
                QFile::remove(dir.filePath(QString::fromUtf8(line)));
        added.close();
        added.remove();
    }
    for (const QString& relative : FilesUnder(previous)) {
        std::error_code error;
        fs::rename(FsPath(QDir(previous).filePath(relative)), FsPath(dir.filePath(relative)), error);
        if (error)
            return Fail(QStringLiteral("no se puede restaurar %1 (%2)")
                            .arg(relative, QString::fromLocal8Bit(error.message().c_str())));
    }
    QDir(previous).removeRecursively();
    return {true, QStringLiteral("versión anterior restaurada")};
}

InstallOutcome RunAutoUpdate(const QString& programDir, const QString& product, const UpdateSettings& settings,
                             const QByteArray& publicKey)
{
    if (!settings.enabled())
        return Fail(QStringLiteral("no hay un servidor de actualizaciones configurado"));
    const QDir dir(programDir);
    const QString folder = StampFolder(product, programDir);
    auto request = [&](const QString& name) {
        UrlDownloadParams p;
        p.userName = settings.userName();
        p.password = settings.userPassword();
        p.address = settings.Host + QLatin1Char('/') + folder + QLatin1Char('/') + name;
        return p;
    };
    const UrlDownloadResult stamp = DownloadAndWait(request(product + QStringLiteral(".prj")));
    const QString remote = RebuildStampLines(stamp.data);
    if (remote.isEmpty())
        return Fail(QStringLiteral("no se pudo leer la versión del servidor %1").arg(stamp.failure));

    const QString downloads = dir.filePath(DownloadFolderName);
    QDir(downloads).removeRecursively();
    QDir().mkpath(downloads);
    const QString archive = QDir(downloads).filePath(ReleaseArchiveName(product));
    for (const QString& file : {archive, SignatureFileOf(archive)}) {
        UrlDownloadParams p = request(QFileInfo(file).fileName());
        p.saveToFile = true;
        p.localFile = file;
        const UrlDownloadResult got = DownloadAndWait(p);
        if (!QFile::exists(file)) {
            QDir(downloads).removeRecursively();
            return Fail(QStringLiteral("no se pudo descargar %1: %2").arg(QFileInfo(file).fileName(), got.failure));
        }
    }

    // The stamp joins the files the rollback can put back.
    const QString stampFile = dir.filePath(product + QStringLiteral(".prj"));
    const QByteArray oldStamp = [&] {
        QFile f(stampFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    InstallOutcome outcome = InstallRelease(programDir, product, archive, publicKey);
    QDir(downloads).removeRecursively();
    if (!outcome.installed)
        return outcome;
    QFile kept(QDir(dir.filePath(PreviousFolderName)).filePath(product + QStringLiteral(".prj")));
    if (kept.open(QIODevice::WriteOnly))
        kept.write(oldStamp);
    QSaveFile newStamp(stampFile);
    if (!newStamp.open(QIODevice::WriteOnly) || newStamp.write(remote.toLocal8Bit()) < 0 || !newStamp.commit())
        return Fail(QStringLiteral("versión instalada, pero no se puede escribir %1").arg(stampFile));
    return outcome;
}

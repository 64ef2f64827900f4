#pragma once
#include "update/UpdateLimits.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the updater does with a release: a signed .tar.gz archive of the program's folder,
// published in the server's stamp folder as product + ".tar.gz" with its signature
// beside it. Its manifest (see ReleaseManifest.h) names the files it installs, the
// program among them; only those replace the installed ones, each a regular file of the
// archive, installed with plain modes (0755 for programs, 0644 otherwise). Each is
// unpacked beside the installation first and then renamed over its old copy, and the old
// copies are kept for one rollback in ".update-previous". A release that names a file of
// the user's (see ProtectedFiles.h), or one that is no regular file, is refused whole;
// nothing is ever written through a link found in the installation.

struct InstallOutcome {
    bool installed = false;
    QString message; // why not, in the updater's own words
};

inline const QString PreviousFolderName = QStringLiteral(".update-previous");

// The release archive's name on the server and its signature's.
QString ReleaseArchiveName(const QString& product);

// Installs archiveFile (signed by archiveFile + ".sig") into programDir. userFiles are the
// settings file and the database in use (absolute paths), kept as the user's whatever
// their names. Without a valid signature, with an archive that does not unpack, lacks a
// sound manifest or the program, nothing changes; when a file cannot be replaced half
// way, the files already replaced are put back.
InstallOutcome InstallRelease(const QString& programDir, const QString& product, const QString& archiveFile,
                              const QByteArray& publicKey, const QStringList& userFiles = {});

// For whoever publishes: unpacks archiveFile in scratchDir and checks it as the install
// would (manifest, regular files, the program, no user's file). Empty when it would be
// installed, else the reason.
QString CheckReleaseArchive(const QString& archiveFile, const QString& product, const QString& scratchDir);

// Puts back the files the last install replaced (and removes those it added), then
// forgets them: one rollback only.
InstallOutcome RollBackRelease(const QString& programDir);

// /AUTOUPDATE: fetches the server's stamp and the release archive with its signature from
// the stamp folder, installs it, and writes the server's stamp into product + ".prj" so
// that the next check finds the installation current. The downloads keep within limits.
InstallOutcome RunAutoUpdate(const QString& programDir, const QString& product, const UpdateSettings& settings,
                             const QByteArray& publicKey, const QStringList& userFiles = {},
                             const UpdateLimits& limits = {});

#pragma once
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QString>

// What the updater does with a release: a signed .tar.gz archive of the program's folder
// (at least the program itself), published in the server's stamp folder as product +
// ".tar.gz" with its signature beside it. Its files replace the installed ones: each is
// unpacked beside the installation first and then renamed over its old copy, and the old
// copies are kept for one rollback in ".update-previous". The user's settings file and
// database are never touched, even if an archive carried them.

struct InstallOutcome {
    bool installed = false;
    QString message; // why not, in the updater's own words
};

inline const QString PreviousFolderName = QStringLiteral(".update-previous");

// The release archive's name on the server and its signature's.
QString ReleaseArchiveName(const QString& product);

// Installs archiveFile (signed by archiveFile + ".sig") into programDir. Without a valid
// signature, with an archive that does not unpack or lacks the program, nothing changes;
// when a file cannot be replaced half way, the files already replaced are put back.
InstallOutcome InstallRelease(const QString& programDir, const QString& product, const QString& archiveFile,
                              const QByteArray& publicKey);

// Puts back the files the last install replaced (and removes those it added), then
// forgets them: one rollback only.
InstallOutcome RollBackRelease(const QString& programDir);

// /AUTOUPDATE: fetches the server's stamp and the release archive with its signature from
// the stamp folder, installs it, and writes the server's stamp into product + ".prj" so
// that the next check finds the installation current.
InstallOutcome RunAutoUpdate(const QString& programDir, const QString& product, const UpdateSettings& settings,
                             const QByteArray& publicKey);

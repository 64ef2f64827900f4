#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// A release archive names the files it installs in a text file "MANIFEST" at its top:
// UTF-8, one path a line, relative to the program's folder with "/" between folders
// (LF or CR LF line ends; empty lines and lines starting with "#" are skipped). Only the
// regular files it names are installed; anything else the archive holds is ignored.
inline const QString ManifestFileName = QStringLiteral("MANIFEST");
constexpr qsizetype MaxManifestBytes = 1024 * 1024;
constexpr qsizetype MaxManifestEntries = 10000;
constexpr qsizetype MaxManifestPathBytes = 1024;

struct ReleaseManifest {
    QStringList files; // in the order given, each once
    QString error;     // why the manifest is refused (files is then empty)
    bool ok() const { return error.isEmpty(); }
};

// Reads a manifest. It is refused whole, with the reason, when it is too large, is not
// UTF-8, names too many files, names one twice, or has a line that is not a plain
// relative path; an empty manifest is refused too.
ReleaseManifest ParseReleaseManifest(const QByteArray& data);

// Whether path stays inside the folder it is taken from: not empty, not absolute, no
// empty, "." or ".." piece, no backslash or control character, at most
// MaxManifestPathBytes bytes in UTF-8.
bool IsPlainRelativePath(const QString& path);

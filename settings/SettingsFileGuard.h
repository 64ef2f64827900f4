#pragma once
#include <QString>

// The settings file is rewritten whole at every close, so the file that Main/IniFileName
// names must be one that may be rewritten: a settings file or no file at all. Another
// file given there by mistake (the database itself, a notes file, a folder) is left
// alone and the close is told why.

// Why the settings must not be written to `settingsFile`, or an empty string when they
// may: it is a folder, a FIFO, a device or a socket (or a link to one); it is the database in use (`databaseFile`, by the file itself,
// whatever the path or link leading to it); or it exists and is not INI text (null
// bytes, more than a settings file could hold, or a line that is neither a [section], a
// comment nor a key=value).
QString SettingsFileRefusal(const QString& settingsFile, const QString& databaseFile);

// Largest file read or rewritten as a settings file.
constexpr qint64 MaxSettingsFileSize = 1024 * 1024;

#pragma once
#include <QString>

// Where the program finds its files. Normally everything sits beside the executable:
// the settings file (executable name with ".INI"), the database (".sqlite"), the
// documents folder "PDF/", the icons, help pages and credits page. An installed
// copy whose folder the user cannot write keeps the settings file and the database
// in the user's own folders (XDG config and data) instead.
class AppPaths {
public:
    // For the running program.
    static AppPaths current();
    // For an executable at the given path; userFolders puts the settings file and the
    // database under configDir and dataDir.
    AppPaths(const QString& executablePath, bool userFolders = false, const QString& configDir = {},
             const QString& dataDir = {});

    QString executablePath() const { return exe; }
    QString executableDir() const; // with a trailing "/"
    bool usesUserFolders() const { return user; }

    QString defaultSettingsPath() const;
    QString defaultDatabasePath() const;
    QString defaultConnectionString() const;
    QString defaultDocumentsPath() const; // executable folder + "PDF/"
    // The database built with the program, beside the executable.
    QString starterDatabasePath() const;
    QString iconsDir() const;  // executable folder + "icons/"
    QString helpDir() const;   // executable folder + "help/"
    QString creditsPage() const;

private:
    QString exe;
    bool user = false;
    QString config, data;
};

// Replaces the file name's last extension, or appends one when the name has none
// ("HIDROVAL" -> "HIDROVAL.INI").
QString ReplaceExtension(const QString& path, const QString& extension);

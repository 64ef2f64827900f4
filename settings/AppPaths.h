#pragma once
#include <QString>

// Where the program finds its files. Normally everything sits beside the executable:
// the settings file (executable name with ".INI"), the database (".sqlite"), the
// documents folder "PDF/", the icons, help pages and credits page, and the map's tile
// cache goes to the temporary folder.
//
// An installed copy (executable in <prefix>/bin, its read-only files in
// <prefix>/share/hidroval) never writes under its prefix: the settings file goes to
// the user's config folder, the database to the user's data folder (copied there from
// the starter database on the first start) and the tile cache to the user's cache
// folder, which survives a reboot. A copy beside its files whose folder the user
// cannot write uses the same user folders.
class AppPaths {
public:
    // The user's own folders, one per kind of file.
    struct UserFolders {
        QString config, data, cache;
    };

    // For the running program, with the XDG folders of the user who runs it.
    static AppPaths current();
    // The XDG folders of the user who runs the program, each with "HIDROVAL" appended.
    static UserFolders currentUserFolders();
    // Decides for an executable at the given path where its files are, as current()
    // does, with the given user folders.
    static AppPaths locate(const QString& executablePath, const UserFolders& folders);
    // Everything beside the given executable, or (userFolders) the settings file, the
    // database and the tile cache in the given folders.
    explicit AppPaths(const QString& executablePath, bool userFolders = false, const UserFolders& folders = {});

    QString executablePath() const { return exe; }
    QString executableDir() const; // with a trailing "/"
    bool usesUserFolders() const { return user; }
    // The folder of the files that ship with the program (documents, icons, help,
    // credits, starter database), with a trailing "/": the executable's folder, or
    // <prefix>/share/hidroval/ for an installed copy.
    QString resourceDir() const { return resources; }

    QString defaultSettingsPath() const;
    QString defaultDatabasePath() const;
    QString defaultConnectionString() const;
    QString defaultDocumentsPath() const; // resource folder + "PDF/"
    // The database built with the program, in the resource folder.
    QString starterDatabasePath() const;
    QString iconsDir() const;  // resource folder + "icons/"
    QString helpDir() const;   // resource folder + "help/"
    QString creditsPage() const;
    // The map's disk cache of tiles.
    QString tileCacheFolder() const;

    // The resource folder of an installed copy, relative to its executable's folder.
    static QString installedResourceDir() { return QStringLiteral("../share/hidroval/"); }

private:
    QString exe;
    bool user = false;
    UserFolders folders;
    QString resources;
};

// Replaces the file name's last extension, or appends one when the name has none
// ("HIDROVAL" -> "HIDROVAL.INI").
QString ReplaceExtension(const QString& path, const QString& extension);

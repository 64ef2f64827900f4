#include "settings/AppPaths.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// A folder tree with the user's folders beside the program's own.
struct Tree {
    QTemporaryDir dir;
    AppPaths::UserFolders user{dir.filePath("config/HIDROVAL"), dir.filePath("data/HIDROVAL"),
                               dir.filePath("cache/HIDROVAL")};
    QString path(const QString& relative) const { return dir.filePath(relative); }
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
};

} // namespace

// An installed copy reads its files from <prefix>/share/hidroval, whatever the prefix,
// and writes only in the user's folders, even when it could write under its prefix.
TEST(AppPaths, InstalledCopyReadsFromShareAndWritesInTheUserFolders)
{
    for (const char* prefix : {"usr", "opt/hidroval", "home/ana/.local"}) {
        SCOPED_TRACE(prefix);
        Tree tree;
        tree.makeFolder(QStringLiteral("%1/bin").arg(prefix));
        tree.makeFolder(QStringLiteral("%1/share/hidroval").arg(prefix));
        const QString shared = tree.path(QStringLiteral("%1/share/hidroval/").arg(prefix));

        const AppPaths paths = AppPaths::locate(tree.path(QStringLiteral("%1/bin/HIDROVAL").arg(prefix)), tree.user);
        EXPECT_TRUE(paths.usesUserFolders());
        EXPECT_EQ(paths.resourceDir(), shared);
        EXPECT_EQ(paths.starterDatabasePath(), shared + "HIDROVAL.sqlite");
        EXPECT_EQ(paths.defaultDocumentsPath(), shared + "PDF/");
        EXPECT_EQ(paths.iconsDir(), shared + "icons/");
        EXPECT_EQ(paths.helpDir(), shared + "help/");
        EXPECT_EQ(paths.creditsPage(), shared + "creditos.htm");
        EXPECT_EQ(paths.defaultSettingsPath(), tree.path("config/HIDROVAL/HIDROVAL.INI"));
        EXPECT_EQ(paths.defaultDatabasePath(), tree.path("data/HIDROVAL/HIDROVAL.sqlite"));
        EXPECT_EQ(paths.tileCacheFolder(), tree.path("cache/HIDROVAL/MapCache"));
    }
}

// A copy with its files beside it (the build folder, a copy in a writable folder) keeps
// everything there and the tile cache in the temporary folder, as it always did.
TEST(AppPaths, CopyBesideItsFilesKeepsEverythingBesideTheExecutable)
{
    Tree tree;
    tree.makeFolder("build/bin");
    // A share folder elsewhere in the tree is not this copy's.
    tree.makeFolder("share/hidroval");
    const AppPaths paths = AppPaths::locate(tree.path("build/bin/HIDROVAL"), tree.user);
    EXPECT_FALSE(paths.usesUserFolders());
    EXPECT_EQ(paths.resourceDir(), tree.path("build/bin/"));
    EXPECT_EQ(paths.starterDatabasePath(), tree.path("build/bin/HIDROVAL.sqlite"));
    EXPECT_EQ(paths.defaultDatabasePath(), tree.path("build/bin/HIDROVAL.sqlite"));
    EXPECT_EQ(paths.defaultSettingsPath(), tree.path("build/bin/HIDROVAL.INI"));
    EXPECT_EQ(paths.defaultDocumentsPath(), tree.path("build/bin/PDF/"));
    EXPECT_EQ(paths.tileCacheFolder(), QDir::tempPath() + "/HIDROVAL.MapCache");
}

// The installed program: `cmake --install` into a scratch DESTDIR, then the installed
// programs are run from there as a user whose home is a fresh folder.
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
};

ProgramRun RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun run;
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        run.out = QStringLiteral("%1 did not finish: %2").arg(program, p.errorString());
        return run;
    }
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return run;
}

// Every file and folder under root with its size, time and permissions: two listings
// differ when anything below root was written, added or removed.
QStringList Listing(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(QDir(root).relativeFilePath(info.filePath()))
                     .arg(info.isDir() ? -1 : info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch())
                     .arg(int(info.permissions()), 0, 16);
    }
    lines.sort();
    return lines;
}

// A user of the machine: a fresh home, the XDG folders left to their defaults.
struct User {
    QTemporaryDir home;
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        env.insert("HOME", home.path());
        env.insert("TMPDIR", home.filePath("tmp"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        QDir().mkpath(home.filePath("tmp"));
        return env;
    }
    QString database() const { return home.filePath(".local/share/HIDROVAL/HIDROVAL.sqlite"); }
    QString settings() const { return home.filePath(".config/HIDROVAL/HIDROVAL.INI"); }
    QString tileCache() const { return home.filePath(".cache/HIDROVAL/MapCache"); }
};

// Starts the installed HIDROVAL as the user, lets its start-up run to the map (which
// comes after the database), then asks it to stop as a desktop session does at logout.
// Answers what went wrong, or an empty string.
QString StartAndClose(const QString& program, const User& user)
{
    QProcess p;
    p.setProcessEnvironment(user.environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    if (!p.waitForStarted())
        return QStringLiteral("not started: ") + p.errorString();
    const bool startedUp = QTest::qWaitFor([&] {
        return p.state() != QProcess::Running || (QFile::exists(user.database()) && QFileInfo(user.tileCache()).isDir());
    }, 60000);
    if (!startedUp || p.state() != QProcess::Running) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("the start-up did not reach the map:\n") + QString::fromUtf8(p.readAll());
    }
    p.terminate();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("did not close when asked:\n") + QString::fromUtf8(p.readAll());
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("closed with status %1:\n").arg(p.exitCode()) + QString::fromUtf8(p.readAll());
    return {};
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One installation per prefix, shared by the cases.
class InstalledCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        destdir = std::make_unique<QTemporaryDir>();
        for (const char* prefix : {"/usr", "/opt/hidroval"}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DESTDIR", destdir->path());
            const ProgramRun run = RunProgram(QStringLiteral(HIDROVAL_CMAKE_COMMAND),
                                       {"--install", QStringLiteral(HIDROVAL_BUILD_DIR), "--prefix", prefix}, env);
            installOutput += run.out;
            installed = run.exitCode == 0;
            if (!installed)
                return;
        }
    }
    static void TearDownTestSuite() { destdir.reset(); }
    void SetUp() override { ASSERT_TRUE(installed) << installOutput.toStdString(); }

    static QString root(const QString& prefix) { return destdir->path() + prefix; }

    static inline std::unique_ptr<QTemporaryDir> destdir;
    static inline bool installed = false;
    static inline QString installOutput;
};

} // namespace

TEST_F(InstalledCopy, PutsEachFileInItsPlace)
{
    const QString usr = root("/usr");
    const char* files[] = {
        "bin/HIDROVAL", "bin/hidroval-cli",
        "share/hidroval/HIDROVAL.sqlite", "share/hidroval/creditos.htm",
        "share/hidroval/PDF/Manual.HIDROVAL.pdf", "share/hidroval/icons/logo.png", "share/hidroval/icons/estacion.png",
        "share/hidroval/help/general.htm",
        "share/applications/org.hidroval.hidroval.desktop", "share/metainfo/org.hidroval.hidroval.metainfo.xml",
        "share/icons/hicolor/16x16/apps/org.hidroval.hidroval.png",
        "share/icons/hicolor/48x48/apps/org.hidroval.hidroval.png",
        "share/icons/hicolor/256x256/apps/org.hidroval.hidroval.png",
        "share/man/man1/hidroval-cli.1.gz", "share/doc/hidroval/copyright"};
    for (const char* file : files)
        EXPECT_TRUE(QFileInfo(usr + "/" + file).isFile()) << file;
    // The developer's own settings file and working database in the build stay there.
    EXPECT_FALSE(QFileInfo::exists(usr + "/bin/HIDROVAL.INI"));
    EXPECT_FALSE(QFileInfo::exists(usr + "/bin/HIDROVAL.sqlite"));
}

// The validators a software centre and the desktop menu use accept the installed files.
TEST_F(InstalledCopy, DesktopEntryAndMetainfoPassTheirValidators)
{
    const ProgramRun desktop = RunProgram("desktop-file-validate", {root("/usr") + "/share/applications/org.hidroval.hidroval.desktop"});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out.toStdString();
    EXPECT_FALSE(desktop.out.contains("error:")) << desktop.out.toStdString();
    const ProgramRun metainfo = RunProgram("appstreamcli", {"validate", "--no-net", root("/usr") + "/share/metainfo/org.hidroval.hidroval.metainfo.xml"});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out.toStdString();
}

// Two users start the program installed under /usr and under /opt: each gets the starter
// database and a settings file in their own XDG folders, and nothing under the prefixes
// changes. hidroval-cli then works on the user's database.
TEST_F(InstalledCopy, UsersWorkInTheirOwnFoldersAndThePrefixStaysAsInstalled)
{
    const QStringList before = Listing(destdir->path());
    for (const char* prefix : {"/usr", "/opt/hidroval"}) {
        SCOPED_TRACE(prefix);
        const User user;
        const QString failure = StartAndClose(root(prefix) + "/bin/HIDROVAL", user);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

        EXPECT_TRUE(QFileInfo(user.database()).isFile());
        const QString settings = ReadText(user.settings());
        EXPECT_TRUE(settings.contains("Data Source=" + user.database() + ";")) << settings.toStdString();
        EXPECT_TRUE(QFileInfo(user.tileCache()).isDir());

        const ProgramRun recalc = RunProgram(root(prefix) + "/bin/hidroval-cli", {"recalc", user.database()}, user.environment());
        EXPECT_EQ(recalc.exitCode, 0) << recalc.out.toStdString();
        const ProgramRun usage = RunProgram(root(prefix) + "/bin/hidroval-cli", {}, user.environment());
        EXPECT_EQ(usage.exitCode, 2);
        EXPECT_TRUE(usage.out.contains("Uso: hidroval-cli")) << usage.out.toStdString();
    }
    EXPECT_EQ(Listing(destdir->path()), before);
}

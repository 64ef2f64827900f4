// The updater: a signed release archive replaces a test installation, or nothing changes.
#include "tests/support/RunCli.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/ReleaseInstall.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <optional>

namespace {

// A test installation: a stand-in program that notes each start, the user's settings
// and database, a documents folder.
QByteArray ProgramScript(const char* version)
{
    return QByteArray("#!/bin/sh\necho ") + version + " >> arranques.txt\n";
}

class ReleaseInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        install(QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.7"));
        install(QStringLiteral("HIDROVAL.INI"), "[Config]\nAutoEdit=1\n");
        install(QStringLiteral("HIDROVAL.sqlite"), "datos del usuario");
        install(QStringLiteral("PDF/Manual.HIDROVAL.pdf"), "manual 1.1.0.7");
    }

    void install(const QString& name, const QByteArray& content)
    {
        WriteAll(program.filePath(name), content);
        // Only the program gets the owner execute bit, so the script can be started.
        if (name == QStringLiteral("HIDROVAL"))
            QFile::setPermissions(program.filePath(name), QFile::permissions(program.filePath(name)) | QFile::ExeOwner);
    }
    QByteArray installed(const QString& name) const { return ReadAll(program.filePath(name)); }

    // What goes into a test release.
    struct ReleaseContents {
        QList<std::pair<QString, QByteArray>> files;
        // With no value, makeRelease writes a MANIFEST listing every file in the order given.
        std::optional<QByteArray> manifest; // none: a MANIFEST naming every file
        // Runs after MANIFEST is written, so it can add entries the manifest never names or remove
        // the MANIFEST itself.
        std::function<void(const QDir& content)> addEntries = nullptr; // links, FIFOs... beside the files
        bool sign = true;
    };

    // A .tar.gz of the given files, signed by the tests' key unless told otherwise.
    QString makeRelease(const QList<std::pair<QString, QByteArray>>& files, bool sign = true)
    {
        // Shorthand for a release with the generated manifest and no extra entries.
        return makeRelease(ReleaseContents{files, std::nullopt, nullptr, sign});
    }

    QString makeRelease(const ReleaseContents& release)
    {
        const QString content = work.filePath(QStringLiteral("contenido"));
        // The content folder is wiped for every call, so files from an earlier release built in
        // the same test do not end up in this archive.
        QDir(content).removeRecursively();
        QDir().mkpath(content);
        QByteArray manifest;
        for (const auto& [name, data] : release.files) {
            WriteAll(QDir(content).filePath(name), data);
            // One name per line with '\n', in the order given, ending with a newline.
            manifest += name.toUtf8() + '\n';
            if (name == QStringLiteral("HIDROVAL")) // the archive keeps the program runnable
                QFile::setPermissions(QDir(content).filePath(name),
                                      QFile::permissions(QDir(content).filePath(name)) | QFile::ExeOwner);
        }
        // A given manifest replaces the generated one byte for byte, whatever names it lists.
        WriteAll(QDir(content).filePath(QStringLiteral("MANIFEST")), release.manifest.value_or(manifest));
        if (release.addEntries)
            release.addEntries(QDir(content));
        const QString archive = work.filePath(ReleaseArchiveName(QStringLiteral("HIDROVAL")));
        // Removes the archive from an earlier call so tar writes a fresh one under the same name.
        QFile::remove(archive);
        QProcess tar;
        // -C with "." archives the folder's contents under relative paths, without the content
        // folder's own name.
        tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"), content, QStringLiteral(".")});
        EXPECT_TRUE(tar.waitForFinished(60000) && tar.exitCode() == 0) << tar.readAllStandardError().constData();
        // Dropping the old signature keeps an unsigned release from carrying the .sig of an
        // earlier archive.
        QFile::remove(SignatureFileOf(archive));
        if (release.sign)
            WriteAll(SignatureFileOf(archive), SignedByTestKey(ReadAll(archive)));
        return archive;
    }

    InstallOutcome installRelease(const QString& archive)
    {
        // Installs into the test installation under the program name HIDROVAL, checking against
        // the tests' public key.
        return InstallRelease(program.path(), QStringLiteral("HIDROVAL"), archive, TestPublicKey());
    }

    void expectUntouched()
    {
        EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.7"));
        EXPECT_EQ(installed(QStringLiteral("PDF/Manual.HIDROVAL.pdf")), QByteArray("manual 1.1.0.7"));
        EXPECT_EQ(installed(QStringLiteral("HIDROVAL.sqlite")), QByteArray("datos del usuario"));
        // A .update-new left behind would show an interrupted or uncleaned installation.
        EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral(".update-new"))));
    }

    QTemporaryDir program, work;
    // Symlinks made by the tests point here, so a write that followed a link would show up outside
    // the installation.
    QTemporaryDir outside; // where links in a release or an installation point to
};

// The release every hostile case starts from: a sound program and manual.
const QList<std::pair<QString, QByteArray>> GoodRelease = {{QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")},
                                                           {QStringLiteral("PDF/Manual.HIDROVAL.pdf"), "manual 1.1.0.8"}};

QByteArray ManifestOf(const QStringList& names)
{
    // For example, {"HIDROVAL", "PDF/Manual.HIDROVAL.pdf"} gives
    // "HIDROVAL\nPDF/Manual.HIDROVAL.pdf\n".
    return names.join(QLatin1Char('\n')).toUtf8() + '\n';
}

} // namespace

TEST_F(ReleaseInstallTest, SignedReleaseReplacesTheProgramsFilesButNotTheUsers)
{
    // The archive carries a database and settings too, but its manifest names only the
    // program's own files.
    const InstallOutcome outcome = installRelease(makeRelease(ReleaseContents{
        {{QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")},
         {QStringLiteral("PDF/Manual.HIDROVAL.pdf"), "manual 1.1.0.8"},
         {QStringLiteral("icons/estacion.png"), "icono nuevo"},
         {QStringLiteral("HIDROVAL.sqlite"), "base vacía de la versión"},
         {QStringLiteral("HIDROVAL.INI"), "[Config]\n"}},
        "# archivos del programa\r\nHIDROVAL\r\nPDF/Manual.HIDROVAL.pdf\r\n\r\nicons/estacion.png\r\n"}));
    // The manifest has a comment line, CRLF line ends and an empty line, and the release is still
    // accepted with the three files it names.
    ASSERT_TRUE(outcome.installed) << qPrintable(outcome.message);
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.8"));
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("HIDROVAL"))).isExecutable());
    EXPECT_EQ(installed(QStringLiteral("PDF/Manual.HIDROVAL.pdf")), QByteArray("manual 1.1.0.8"));
    EXPECT_EQ(installed(QStringLiteral("icons/estacion.png")), QByteArray("icono nuevo"));
    // The database and settings inside the archive are not in the manifest, so the user's copies
    // stay.
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.sqlite")), QByteArray("datos del usuario"));
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.INI")), QByteArray("[Config]\nAutoEdit=1\n"));
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral(".update-new"))));

    // One rollback puts the previous version back and removes what the release added.
    const InstallOutcome back = RollBackRelease(program.path());
    ASSERT_TRUE(back.installed) << qPrintable(back.message);
    expectUntouched();
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("icons/estacion.png"))));
    // A second rollback in a row is refused.
    EXPECT_FALSE(RollBackRelease(program.path()).installed); // only one
}

TEST_F(ReleaseInstallTest, NothingChangesWithoutAGoodSignedArchive)
{
    const QList<std::pair<QString, QByteArray>> release = {{QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")}};
    // Each case builds a release that must be refused; the installation is checked after every
    // one.
    const struct {
        const char* what;
        std::function<QString()> archive;
    } cases[] = {
        {"unsigned", [&] { return makeRelease(release, false); }},
        {"signature of another archive",
         [&] {
             const QString a = makeRelease(release);
             // A valid signature, but over other bytes than this archive's.
             WriteAll(SignatureFileOf(a), SignedByTestKey("otro archivo"));
             return a;
         }},
        {"archive changed after signing",
         [&] {
             const QString a = makeRelease(release);
             QFile f(a);
             // One byte appended after signing, so the signature no longer covers the file.
             f.open(QIODevice::Append);
             f.write("x");
             return a;
         }},
        {"signed but not an archive",
         [&] {
             // Signed correctly, but the bytes are not a gzip'd tar.
             const QString a = work.filePath(QStringLiteral("roto.tar.gz"));
             WriteAll(a, "esto no es un tar.gz");
             WriteAll(SignatureFileOf(a), SignedByTestKey("esto no es un tar.gz"));
             return a;
         }},
        {"signed archive without the program", [&] { return makeRelease({{QStringLiteral("LEEME.txt"), "hola"}}); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(installRelease(c.archive()).installed) << c.what;
        // All cases share one installation, so a partial write left by one case would also fail
        // the checks of the later ones.
        expectUntouched();
    }
}

TEST_F(ReleaseInstallTest, FileThatCannotBeReplacedHalfWayPutsTheOthersBack)
{
    // "HIDROVAL" is replaced first; "PDF" then meets the documents folder of the same
    // name and cannot take its place.
    const InstallOutcome outcome = installRelease(makeRelease({
        {QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")},
        {QStringLiteral("PDF"), "un archivo donde hay una carpeta"},
    }));
    EXPECT_FALSE(outcome.installed);
    expectUntouched();
}

// The whole round as the user meets it: HIDROVAL has found a new version, started the
// updater with /AUTOUPDATE and closed.
class UpdaterProgramTest : public ReleaseInstallTest {
protected:
    void SetUp() override
    {
        ReleaseInstallTest::SetUp();
        // The loopback FTP server must be up; everything below talks to it.
        ASSERT_TRUE(server.running());
        // The updater built to trust the tests' key sits beside the test programs.
        const QString built = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("hidroval-updater-testkey"));
        // QFile::copy does not overwrite, so a failure here prints the path of the updater it
        // looked for.
        ASSERT_TRUE(QFile::copy(built, program.filePath(UpdaterFileName))) << qPrintable(built);
        install(QStringLiteral("HIDROVAL.prj"), "1.1.0.7\r\n");
        const UpdateSettings s = SettingsFor(server);
        // Replaces SetUp's settings with ones that keep AutoEdit and add an Update section
        // pointing at the loopback server.
        install(QStringLiteral("HIDROVAL.INI"),
                QStringLiteral("[Config]\nAutoEdit=1\n[Update]\nHost=%1\nUser=%2\nPassword=%3\nUserKey=%4\nPasswordKey=%5\n")
                    .arg(s.Host, s.User, s.Password, s.UserKey, s.PasswordKey)
                    .toUtf8());
        server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\n");
    }

    void publish(const QString& archive)
    {
        server.put(QStringLiteral("HIDROVAL/HIDROVAL.tar.gz"), ReadAll(archive));
        // The signature is uploaded only when the release has one, so an unsigned release is also
        // unsigned on the server.
        if (QFile::exists(SignatureFileOf(archive)))
            server.put(QStringLiteral("HIDROVAL/HIDROVAL.tar.gz.sig"), ReadAll(SignatureFileOf(archive)));
    }

    int runUpdater()
    {
        QProcess updater;
        // The updater runs in the installation folder, as it does when the program starts it.
        updater.setWorkingDirectory(program.path());
        updater.start(program.filePath(UpdaterFileName), {QStringLiteral("/AUTOUPDATE")});
        EXPECT_TRUE(updater.waitForFinished(60000));
        // Standard error is kept for failure output and for tests that check which file the
        // updater named.
        updaterMessages = QString::fromUtf8(updater.readAllStandardError());
        return updater.exitCode();
    }

    // The program started again, as the file it writes at each start shows.
    QByteArray startsAfterUpdate()
    {
        // The program starts after the updater has finished, so the test waits up to 10 s for
        // arranques.txt to get its first line.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !installed(QStringLiteral("arranques.txt")).isEmpty(); }, 10000));
        return installed(QStringLiteral("arranques.txt"));
    }

    LoopbackFtpServer server;
    QString updaterMessages;
};

TEST_F(UpdaterProgramTest, InstallsTheSignedReleaseWritesTheStampAndStartsTheProgram)
{
    publish(makeRelease({{QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")},
                         {QStringLiteral("PDF/Manual.HIDROVAL.pdf"), "manual 1.1.0.8"}}));
    EXPECT_EQ(runUpdater(), 0) << qPrintable(updaterMessages);
    EXPECT_EQ(startsAfterUpdate(), QByteArray("1.1.0.8\n"));
    EXPECT_EQ(installed(QStringLiteral("PDF/Manual.HIDROVAL.pdf")), QByteArray("manual 1.1.0.8"));
    // The stamp now matches the server's, so the next start shows no notice.
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.prj")), QByteArray("1.1.0.8\r\n"));
    // With the stamp updated, a new check against the same server reports no newer version.
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("HIDROVAL"), program.path(), SettingsFor(server), TestPublicKey()).newVersion);
    // The download folder is gone after a successful update.
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral(".update-download"))));
}

TEST_F(UpdaterProgramTest, KeepsTheDatabaseAndSettingsTheSettingsNameWhateverTheirNames)
{
    // The default settings file sends to another, which names a database of its own.
    const QString update = QString::fromUtf8(installed(QStringLiteral("HIDROVAL.INI"))).section(QStringLiteral("[Update]"), 1);
    // The default settings now point to ajustes.conf, which names campo.db as the database.
    install(QStringLiteral("HIDROVAL.INI"), "[Main]\nIniFileName=ajustes.conf\n");
    install(QStringLiteral("ajustes.conf"),
            QStringLiteral("[Config]\nConnectionString=Provider=SQLite;Data Source=%1;\n[Update]%2")
                .arg(program.filePath(QStringLiteral("campo.db")), update)
                .toUtf8());
    install(QStringLiteral("campo.db"), "datos de campo");
    // Each of the two user files, named in a release, makes the updater exit with 1, name the
    // file, and leave both that file and the program as they were.
    for (const QString& name : {QStringLiteral("campo.db"), QStringLiteral("ajustes.conf")}) {
        SCOPED_TRACE(qPrintable(name));
        const QByteArray before = installed(name);
        QList<std::pair<QString, QByteArray>> files = GoodRelease;
        files.append({name, "de la versión"});
        publish(makeRelease(files));
        EXPECT_EQ(runUpdater(), 1) << qPrintable(updaterMessages);
        EXPECT_TRUE(updaterMessages.contains(name)) << qPrintable(updaterMessages);
        EXPECT_EQ(installed(name), before);
        EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.7"));
    }
}

TEST_F(UpdaterProgramTest, DownloadFolderThatIsALinkIsReplacedNotEmptied)
{
    const QString kept = outside.filePath(QStringLiteral("importante.txt"));
    WriteAll(kept, "no se borra");
    // The download folder is a link to a folder outside the installation that holds a file that
    // must survive.
    ASSERT_TRUE(QFile::link(outside.path(), program.filePath(QStringLiteral(".update-download"))));
    publish(makeRelease(GoodRelease));
    EXPECT_EQ(runUpdater(), 0) << qPrintable(updaterMessages);
    EXPECT_EQ(ReadAll(kept), QByteArray("no se borra"));
    // The archive was not downloaded through the link into the outside folder.
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(ReleaseArchiveName(QStringLiteral("HIDROVAL")))));
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.8"));
}

TEST_F(UpdaterProgramTest, WithoutAValidSignatureChangesNothingAndStartsTheOldProgram)
{
    publish(makeRelease({{QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")}}, false));
    EXPECT_EQ(runUpdater(), 1) << qPrintable(updaterMessages);
    // A refused release still ends with the old program started, as its line in arranques.txt
    // shows.
    EXPECT_EQ(startsAfterUpdate(), QByteArray("1.1.0.7\n"));
    expectUntouched();
    // The stamp keeps the old version, so the update is offered again.
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.prj")), QByteArray("1.1.0.7\r\n"));
}

TEST_F(ReleaseInstallTest, ManifestThatNamesAFileOfTheUsersRefusesTheWholeRelease)
{
    // The settings name a database and a settings file of their own.
    const QStringList userFiles = {program.filePath(QStringLiteral("datos/campo.db")),
                                   program.filePath(QStringLiteral("mis-ajustes.conf"))};
    const QString names[] = {
        QStringLiteral("HIDROVAL.sqlite-journal"), QStringLiteral("HIDROVAL.sqlite-wal"),
        QStringLiteral("HIDROVAL.sqlite-shm"),     QStringLiteral("HIDROVAL.orig.sqlite"),
        QStringLiteral("HIDROVAL.tmp.sqlite"),     QStringLiteral("Test.txt"),
        QStringLiteral("HIDROVAL.prj"),            QStringLiteral("hidroval.ini"),
        QStringLiteral("HIDROVAL.sqlite"),         QStringLiteral("otra.sqlite"),
        QStringLiteral("datos/campo.db"),          QStringLiteral("datos/campo.db-journal"),
        QStringLiteral("datos/campo.orig.db"),     QStringLiteral("mis-ajustes.conf"),
        QStringLiteral("AppUpdater"),              QStringLiteral(".update-previous/HIDROVAL"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(name));
        // Names that SetUp already created are checked as they are. The others are created for the
        // case and removed after it, so cases do not affect each other.
        const bool ownedByFixture = QFile::exists(program.filePath(name));
        if (!ownedByFixture)
            install(name, "del usuario");
        const QByteArray before = installed(name);
        QList<std::pair<QString, QByteArray>> files = GoodRelease;
        files.append({name, "de la versión"});
        const InstallOutcome outcome =
            InstallRelease(program.path(), QStringLiteral("HIDROVAL"), makeRelease(files), TestPublicKey(), userFiles);
        EXPECT_FALSE(outcome.installed);
        // The refusal names the file that caused it.
        EXPECT_TRUE(outcome.message.contains(name)) << qPrintable(outcome.message);
        EXPECT_EQ(installed(name), before);
        expectUntouched();
        if (!ownedByFixture)
            QFile::remove(program.filePath(name));
    }
}

TEST_F(ReleaseInstallTest, OnlyTheFilesTheManifestNamesAreInstalled)
{
    // A user journal file exists; the archive carries another one that the manifest does not name.
    install(QStringLiteral("HIDROVAL.sqlite-journal"), "diario de la base");
    const InstallOutcome outcome = installRelease(makeRelease(ReleaseContents{
        {GoodRelease.at(0), GoodRelease.at(1), {QStringLiteral("HIDROVAL.sqlite-journal"), "diario vacío"},
         {QStringLiteral("sobra.txt"), "no nombrado"}},
        ManifestOf({QStringLiteral("HIDROVAL"), QStringLiteral("PDF/Manual.HIDROVAL.pdf")})}));
    ASSERT_TRUE(outcome.installed) << qPrintable(outcome.message);
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.8"));
    // Files the manifest does not name are neither installed nor allowed to replace what is there.
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.sqlite-journal")), QByteArray("diario de la base"));
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("sobra.txt"))));
}

TEST_F(ReleaseInstallTest, ReleaseWithoutASoundManifestChangesNothing)
{
    const struct {
        const char* what;
        // "-" is a marker and not manifest text: that case deletes MANIFEST after makeRelease
        // writes it.
        QByteArray manifest; // "-": no manifest in the archive
    } cases[] = {
        {"no manifest", "-"},
        {"empty manifest", "# nada\n\n"},
        {"without the program", "PDF/Manual.HIDROVAL.pdf\n"},
        {"names a file the archive lacks", "HIDROVAL\nfalta.txt\n"},
        {"parent folder", "HIDROVAL\n../fuera.txt\n"},
        {"parent folder inside", "HIDROVAL\nPDF/../../fuera.txt\n"},
        {"absolute", "HIDROVAL\n/etc/passwd\n"},
        {"backslash", "HIDROVAL\nPDF\\Manual.HIDROVAL.pdf\n"},
        {"the same file twice", "HIDROVAL\nHIDROVAL\n"},
        {"not UTF-8", "HIDROVAL\nmanual\xff.pdf\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GoodRelease's files come with the case's manifest bytes in place of the generated list.
        ReleaseContents contents{GoodRelease, c.manifest};
        if (c.manifest == "-")
            contents.addEntries = [](const QDir& content) { QFile::remove(content.filePath(QStringLiteral("MANIFEST"))); };
        const InstallOutcome outcome = installRelease(makeRelease(contents));
        EXPECT_FALSE(outcome.installed);
        EXPECT_FALSE(outcome.message.isEmpty());
        expectUntouched();
        // No file named fuera.txt appeared in the installation folder.
        EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("fuera.txt"))));
    }
}

TEST_F(ReleaseInstallTest, OnlyRegularFilesComeFromAnArchive)
{
    // A file outside the installation that must keep its contents whatever the archive holds.
    const QString secret = outside.filePath(QStringLiteral("secreto.txt"));
    WriteAll(secret, "fuera de la instalación");
    const QString credits = QStringLiteral("creditos.htm");
    const struct {
        const char* what;
        std::function<void(const QDir&)> add;
    } cases[] = {
        {"link to a file outside", [&](const QDir& d) { QFile::link(secret, d.filePath(credits)); }},
        {"dangling link", [&](const QDir& d) { QFile::link(outside.filePath(QStringLiteral("nada")), d.filePath(credits)); }},
        {"relative link", [&](const QDir& d) { QFile::link(QStringLiteral("HIDROVAL"), d.filePath(credits)); }},
        {"FIFO", [&](const QDir& d) { ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath(credits)).constData(), 0644), 0); }},
        {"folder", [&](const QDir& d) { d.mkpath(QStringLiteral("creditos.htm/dentro")); }},
        // Only root can make a device; others get a FIFO in its place.
        {"device",
         [&](const QDir& d) {
             const QByteArray name = QFile::encodeName(d.filePath(QStringLiteral("creditos.htm")));
             // Making a character device needs privileges; without them the case falls back to a
             // FIFO under the same name.
             if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
             }
         }},
        {"hard link to another file",
         [&](const QDir& d) {
             WriteAll(d.filePath(QStringLiteral("otro.txt")), "otro");
             // creditos.htm becomes a second hard link to otro.txt.
             ASSERT_EQ(::link(QFile::encodeName(d.filePath(QStringLiteral("otro.txt"))).constData(),
                              QFile::encodeName(d.filePath(QStringLiteral("creditos.htm"))).constData()),
                       0);
         }},
        {"file through a linked folder",
         [&](const QDir& d) {
             // ayuda is a link to the outside folder; the manifest in this case names
             // ayuda/secreto.txt, which reaches the secret file through it.
             QFile::link(outside.path(), d.filePath(QStringLiteral("ayuda")));
             WriteAll(d.filePath(QStringLiteral("creditos.htm")), "x");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the linked-folder case names a path through the link; every other case names
        // creditos.htm.
        const bool throughFolder = std::string(c.what) == "file through a linked folder";
        const QString named = throughFolder ? QStringLiteral("ayuda/secreto.txt") : QStringLiteral("creditos.htm");
        // The manifest names both good files plus the odd entry, so the entry itself is what gets
        // refused.
        const InstallOutcome outcome = installRelease(makeRelease(ReleaseContents{
            GoodRelease, ManifestOf({QStringLiteral("HIDROVAL"), QStringLiteral("PDF/Manual.HIDROVAL.pdf"), named}), c.add}));
        EXPECT_FALSE(outcome.installed);
        EXPECT_TRUE(outcome.message.contains(named)) << qPrintable(outcome.message);
        expectUntouched();
        EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("creditos.htm"))));
        // Neither a file nor a symlink named creditos.htm was left in the installation.
        EXPECT_FALSE(QFileInfo(program.filePath(QStringLiteral("creditos.htm"))).isSymLink());
        EXPECT_EQ(ReadAll(secret), QByteArray("fuera de la instalación"));
    }
}

TEST_F(ReleaseInstallTest, InstalledFilesGetPlainModes)
{
    // Before archiving, the program gets set-uid and world-writable modes, and the manual becomes
    // world-writable.
    const InstallOutcome outcome = installRelease(makeRelease(ReleaseContents{
        GoodRelease, std::nullopt, [](const QDir& d) {
            // A set-uid, world-writable program and a world-writable document.
            ::chmod(QFile::encodeName(d.filePath(QStringLiteral("HIDROVAL"))).constData(), 06777);
            ::chmod(QFile::encodeName(d.filePath(QStringLiteral("PDF/Manual.HIDROVAL.pdf"))).constData(), 0666);
        }}));
    ASSERT_TRUE(outcome.installed) << qPrintable(outcome.message);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(program.filePath(QStringLiteral("HIDROVAL"))).constData(), &info), 0);
    // The program installs as 0755 and the manual as 0644, whatever modes the archive carried.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    ASSERT_EQ(::lstat(QFile::encodeName(program.filePath(QStringLiteral("PDF/Manual.HIDROVAL.pdf"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ReleaseInstallTest, NothingIsWrittenThroughALinkInTheInstallation)
{
    const QString target = outside.filePath(QStringLiteral("destino.htm"));
    // A dangling link where the release puts a file: the link goes, a file takes its
    // place, and nothing appears where it pointed.
    ASSERT_TRUE(QFile::link(target, program.filePath(QStringLiteral("creditos.htm"))));
    QList<std::pair<QString, QByteArray>> files = GoodRelease;
    files.append({QStringLiteral("creditos.htm"), "créditos 1.1.0.8"});
    InstallOutcome outcome = installRelease(makeRelease(files));
    ASSERT_TRUE(outcome.installed) << qPrintable(outcome.message);
    EXPECT_FALSE(QFileInfo(program.filePath(QStringLiteral("creditos.htm"))).isSymLink());
    EXPECT_EQ(installed(QStringLiteral("creditos.htm")), QByteArray("créditos 1.1.0.8"));
    // Nothing was created at the link's target, so the write replaced the link instead of
    // following it.
    EXPECT_FALSE(QFileInfo::exists(target));
    // The rollback puts the link back as it was.
    ASSERT_TRUE(RollBackRelease(program.path()).installed);
    // The rollback restores the symlink with its old target.
    EXPECT_EQ(QFileInfo(program.filePath(QStringLiteral("creditos.htm"))).symLinkTarget(), target);

    // A folder of the installation that is a link to one outside: the release is refused.
    QDir(program.path()).rename(QStringLiteral("PDF"), QStringLiteral("PDF-real"));
    ASSERT_TRUE(QFile::link(outside.path(), program.filePath(QStringLiteral("PDF"))));
    outcome = installRelease(makeRelease(GoodRelease));
    EXPECT_FALSE(outcome.installed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("PDF"))) << qPrintable(outcome.message);
    // The manual was not written through the linked folder.
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("Manual.HIDROVAL.pdf"))));
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.7"));
}

TEST_F(ReleaseInstallTest, WorkFolderThatIsALinkOrAFileIsReplacedNotFollowed)
{
    const QString kept = outside.filePath(QStringLiteral("importante.txt"));
    // Each work folder is tried as a link to outside and as a plain file. In both cases the
    // install succeeds, the outside file is kept, and no link is left there.
    for (const QString& work : {QStringLiteral(".update-new"), QStringLiteral(".update-previous")}) {
        for (const bool asLink : {true, false}) {
            SCOPED_TRACE(qPrintable(work + (asLink ? " link" : " file")));
            WriteAll(kept, "no se borra");
            if (asLink)
                ASSERT_TRUE(QFile::link(outside.path(), program.filePath(work)));
            else
                install(work, "un archivo");
            const InstallOutcome outcome = installRelease(makeRelease(GoodRelease));
            ASSERT_TRUE(outcome.installed) << qPrintable(outcome.message);
            EXPECT_EQ(ReadAll(kept), QByteArray("no se borra"));
            EXPECT_FALSE(QFileInfo(program.filePath(work)).isSymLink());
            // Rolling back after each round returns the installation to SetUp's state for the next
            // one.
            ASSERT_TRUE(RollBackRelease(program.path()).installed);
            expectUntouched();
        }
    }
    // A rollback folder that is a link is no rollback.
    ASSERT_TRUE(QFile::link(outside.path(), program.filePath(QStringLiteral(".update-previous"))));
    WriteAll(outside.filePath(QStringLiteral("HIDROVAL")), "de fuera");
    EXPECT_FALSE(RollBackRelease(program.path()).installed);
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.7"));
    EXPECT_EQ(ReadAll(kept), QByteArray("no se borra"));
}

TEST_F(ReleaseInstallTest, CliSignsOnlyAReleaseTheUpdateWouldInstall)
{
    // Unsigned, so the CLI's signature is the only one the archive has.
    const QString good = makeRelease(GoodRelease, false);
    CliResult r = RunCli({"sign-updater", TestKeyFile(), good});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The signature written by the CLI verifies against the tests' public key.
    EXPECT_TRUE(VerifySignedFile(good, TestPublicKey()));

    const QString bad = makeRelease(ReleaseContents{
        GoodRelease, ManifestOf({QStringLiteral("HIDROVAL"), QStringLiteral("HIDROVAL.sqlite-journal")}), nullptr, false});
    r = RunCli({"sign-updater", TestKeyFile(), bad});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("HIDROVAL.sqlite-journal"))) << qPrintable(r.err);
    // A refused release gets no signature file.
    EXPECT_FALSE(QFileInfo::exists(SignatureFileOf(bad)));
}

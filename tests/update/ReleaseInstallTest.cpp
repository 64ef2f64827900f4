// The updater: a signed release archive replaces a test installation, or nothing changes.
#include "tests/update/UpdateTestSupport.h"
#include "update/ReleaseInstall.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
        if (name == QStringLiteral("HIDROVAL"))
            QFile::setPermissions(program.filePath(name), QFile::permissions(program.filePath(name)) | QFile::ExeOwner);
    }
    QByteArray installed(const QString& name) const { return ReadAll(program.filePath(name)); }

    // A .tar.gz of the given files, signed by the tests' key unless told otherwise.
    QString makeRelease(const QList<std::pair<QString, QByteArray>>& files, bool sign = true)
    {
        const QString content = work.filePath(QStringLiteral("contenido"));
        QDir(content).removeRecursively();
        for (const auto& [name, data] : files) {
            WriteAll(QDir(content).filePath(name), data);
            if (name == QStringLiteral("HIDROVAL")) // the archive keeps the program runnable
                QFile::setPermissions(QDir(content).filePath(name),
                                      QFile::permissions(QDir(content).filePath(name)) | QFile::ExeOwner);
        }
        const QString archive = work.filePath(ReleaseArchiveName(QStringLiteral("HIDROVAL")));
        QFile::remove(archive);
        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"), content, QStringLiteral(".")});
        EXPECT_TRUE(tar.waitForFinished(60000) && tar.exitCode() == 0);
        QFile::remove(SignatureFileOf(archive));
        if (sign)
            WriteAll(SignatureFileOf(archive), SignedByTestKey(ReadAll(archive)));
        return archive;
    }

    InstallOutcome installRelease(const QString& archive)
    {
        return InstallRelease(program.path(), QStringLiteral("HIDROVAL"), archive, TestPublicKey());
    }

    void expectUntouched()
    {
        EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.7"));
        EXPECT_EQ(installed(QStringLiteral("PDF/Manual.HIDROVAL.pdf")), QByteArray("manual 1.1.0.7"));
        EXPECT_EQ(installed(QStringLiteral("HIDROVAL.sqlite")), QByteArray("datos del usuario"));
        EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral(".update-new"))));
    }

    QTemporaryDir program, work;
};

} // namespace

TEST_F(ReleaseInstallTest, SignedReleaseReplacesTheProgramsFilesButNotTheUsers)
{
    const InstallOutcome outcome = installRelease(makeRelease({
        {QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")},
        {QStringLiteral("PDF/Manual.HIDROVAL.pdf"), "manual 1.1.0.8"},
        {QStringLiteral("icons/estacion.png"), "icono nuevo"},
        {QStringLiteral("HIDROVAL.sqlite"), "base vacía de la versión"},
        {QStringLiteral("HIDROVAL.INI"), "[Config]\n"},
    }));
    ASSERT_TRUE(outcome.installed) << qPrintable(outcome.message);
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL")), ProgramScript("1.1.0.8"));
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("HIDROVAL"))).isExecutable());
    EXPECT_EQ(installed(QStringLiteral("PDF/Manual.HIDROVAL.pdf")), QByteArray("manual 1.1.0.8"));
    EXPECT_EQ(installed(QStringLiteral("icons/estacion.png")), QByteArray("icono nuevo"));
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.sqlite")), QByteArray("datos del usuario"));
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.INI")), QByteArray("[Config]\nAutoEdit=1\n"));
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral(".update-new"))));

    // One rollback puts the previous version back and removes what the release added.
    const InstallOutcome back = RollBackRelease(program.path());
    ASSERT_TRUE(back.installed) << qPrintable(back.message);
    expectUntouched();
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("icons/estacion.png"))));
    EXPECT_FALSE(RollBackRelease(program.path()).installed); // only one
}

TEST_F(ReleaseInstallTest, NothingChangesWithoutAGoodSignedArchive)
{
    const QList<std::pair<QString, QByteArray>> release = {{QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")}};
    const struct {
        const char* what;
        std::function<QString()> archive;
    } cases[] = {
        {"unsigned", [&] { return makeRelease(release, false); }},
        {"signature of another archive",
         [&] {
             const QString a = makeRelease(release);
             WriteAll(SignatureFileOf(a), SignedByTestKey("otro archivo"));
             return a;
         }},
        {"archive changed after signing",
         [&] {
             const QString a = makeRelease(release);
             QFile f(a);
             f.open(QIODevice::Append);
             f.write("x");
             return a;
         }},
        {"signed but not an archive",
         [&] {
             const QString a = work.filePath(QStringLiteral("roto.tar.gz"));
             WriteAll(a, "esto no es un tar.gz");
             WriteAll(SignatureFileOf(a), SignedByTestKey("esto no es un tar.gz"));
             return a;
         }},
        {"signed archive without the program", [&] { return makeRelease({{QStringLiteral("LEEME.txt"), "hola"}}); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(installRelease(c.archive()).installed) << c.what;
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
        ASSERT_TRUE(server.running());
        // The updater built to trust the tests' key sits beside the test programs.
        const QString built = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("hidroval-updater-testkey"));
        ASSERT_TRUE(QFile::copy(built, program.filePath(UpdaterFileName))) << qPrintable(built);
        install(QStringLiteral("HIDROVAL.prj"), "1.1.0.7\r\n");
        const UpdateSettings s = SettingsFor(server);
        install(QStringLiteral("HIDROVAL.INI"),
                QStringLiteral("[Config]\nAutoEdit=1\n[Update]\nHost=%1\nUser=%2\nPassword=%3\nUserKey=%4\nPasswordKey=%5\n")
                    .arg(s.Host, s.User, s.Password, s.UserKey, s.PasswordKey)
                    .toUtf8());
        server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\n");
    }

    void publish(const QString& archive)
    {
        server.put(QStringLiteral("HIDROVAL/HIDROVAL.tar.gz"), ReadAll(archive));
        if (QFile::exists(SignatureFileOf(archive)))
            server.put(QStringLiteral("HIDROVAL/HIDROVAL.tar.gz.sig"), ReadAll(SignatureFileOf(archive)));
    }

    int runUpdater()
    {
        QProcess updater;
        updater.setWorkingDirectory(program.path());
        updater.start(program.filePath(UpdaterFileName), {QStringLiteral("/AUTOUPDATE")});
        EXPECT_TRUE(updater.waitForFinished(60000));
        updaterMessages = QString::fromUtf8(updater.readAllStandardError());
        return updater.exitCode();
    }

    // The program started again, as the file it writes at each start shows.
    QByteArray startsAfterUpdate()
    {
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
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("HIDROVAL"), program.path(), SettingsFor(server), TestPublicKey()).newVersion);
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral(".update-download"))));
}

TEST_F(UpdaterProgramTest, WithoutAValidSignatureChangesNothingAndStartsTheOldProgram)
{
    publish(makeRelease({{QStringLiteral("HIDROVAL"), ProgramScript("1.1.0.8")}}, false));
    EXPECT_EQ(runUpdater(), 1) << qPrintable(updaterMessages);
    EXPECT_EQ(startsAfterUpdate(), QByteArray("1.1.0.7\n"));
    expectUntouched();
    EXPECT_EQ(installed(QStringLiteral("HIDROVAL.prj")), QByteArray("1.1.0.7\r\n"));
}

// CheckForUpdate against a real FTP server on this machine.
#include "tests/update/UpdateTestSupport.h"
#include "update/UpdateCheck.h"
#include "update/UpdaterLaunch.h"
#include "update/UrlDownload.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// A shell script that writes its first argument and its working folder to lanzado.txt, so a launch
// can be checked from the file it leaves.
const QByteArray UpdaterProgram = "#!/bin/sh\necho \"$1 $PWD\" > lanzado.txt\n";

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "the loopback FTP server did not start (python3-pyftpdlib)";
        settings = SettingsFor(server);
    }

    QString local(const QString& name) const { return program.filePath(name); }
    // Checks against the test public key, so only updaters signed with the test key are accepted.
    UpdateCheckResult check() { return CheckForUpdate(QStringLiteral("HIDROVAL"), program.path(), settings, TestPublicKey()); }
    // The updater and its detached signature go up together, with the same modification time.
    void publishUpdater(const QByteArray& content = UpdaterProgram, const QDateTime& modified = {})
    {
        server.put(QStringLiteral("AppUpdater"), content, modified);
        server.put(QStringLiteral("AppUpdater.sig"), SignedByTestKey(content), modified);
    }

    LoopbackFtpServer server;
    QTemporaryDir program;
    UpdateSettings settings;
};

} // namespace

TEST_F(UpdateCheckTest, PlainTextDifferenceEitherWayIsANewVersion)
{
    // By these cases the server's text counts as equal when only its line ends differ (a missing
    // final CR LF, bare LF), while the local file is compared as it is: a local copy without its
    // final CR LF differs.
    const struct {
        const char* what;
        QByteArray remote, local;
        bool newVersion;
    } cases[] = {
        {"newer on the server", "1.1.0.8\r\n", "1.1.0.7\r\n", true},
        {"older on the server", "1.1.0.6\r\n", "1.1.0.7\r\n", true},
        {"the same", "1.1.0.7\r\n", "1.1.0.7\r\n", false},
        {"local without its final CR LF", "1.1.0.7\r\n", "1.1.0.7", true},
        {"server without its final CR LF", "1.1.0.7", "1.1.0.7\r\n", false},
        {"server with LF only", "1.1.0.7\nnotas\n", "1.1.0.7\r\nnotas\r\n", false},
    };
    publishUpdater();
    for (const auto& c : cases) {
        server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), c.remote);
        WriteAll(local(QStringLiteral("HIDROVAL.prj")), c.local);
        // One updater serves every case; the local copy is removed first so the existence check
        // below reflects this case alone.
        QFile::remove(local(QStringLiteral("AppUpdater")));
        EXPECT_EQ(check().newVersion, c.newVersion) << c.what;
        // The updater is fetched exactly when there is something to install.
        EXPECT_EQ(QFile::exists(local(QStringLiteral("AppUpdater"))), c.newVersion) << c.what;
    }
}

TEST_F(UpdateCheckTest, FetchedUpdaterIsVerifiedAndMadeRunnable)
{
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    publishUpdater();
    const UpdateCheckResult r = check();
    EXPECT_TRUE(r.newVersion);
    EXPECT_FALSE(r.updaterRejected);
    EXPECT_EQ(ReadAll(local(QStringLiteral("AppUpdater"))), UpdaterProgram);
    // The fetched updater must come out executable, since LaunchUpdater later runs it.
    EXPECT_TRUE(QFileInfo(local(QStringLiteral("AppUpdater"))).isExecutable());
}

TEST_F(UpdateCheckTest, UpdaterWithoutAValidSignatureIsDeleted)
{
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    const struct {
        const char* what;
        QByteArray signature; // empty: none on the server
    } cases[] = {
        {"signature of another program", SignedByTestKey("#!/bin/sh\necho otro\n")},
        {"no signature", QByteArray()},
    };
    for (const auto& c : cases) {
        // The signature is removed from the server in every round, so the no-signature case sees
        // none even if an earlier case put one there.
        QFile::remove(server.path(QStringLiteral("AppUpdater.sig")));
        server.put(QStringLiteral("AppUpdater"), UpdaterProgram);
        if (!c.signature.isEmpty())
            server.put(QStringLiteral("AppUpdater.sig"), c.signature);
        const UpdateCheckResult r = check();
        // A rejected updater still leaves the new version reported.
        EXPECT_TRUE(r.newVersion) << c.what;
        EXPECT_TRUE(r.updaterRejected) << c.what;
        EXPECT_FALSE(QFile::exists(local(QStringLiteral("AppUpdater")))) << c.what;
        // Neither the updater nor its signature is kept locally after rejection.
        EXPECT_FALSE(QFile::exists(local(QStringLiteral("AppUpdater.sig")))) << c.what;
    }
}

TEST_F(UpdateCheckTest, MissingLocalStampIsCreatedWithOneSpaceAndCountsAsNew)
{
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.7\r\n");
    publishUpdater();
    EXPECT_TRUE(check().newVersion);
    // With no local stamp, one holding a single space is written, and the comparison treats it as
    // different.
    EXPECT_EQ(ReadAll(local(QStringLiteral("HIDROVAL.prj"))), QByteArray(" "));
    // The next start compares the space itself, which still differs.
    EXPECT_TRUE(check().newVersion);
}

// A Test.txt file in the program folder switches the stamp to the _TEST folder on the server,
// while the updater is still fetched from the top.
TEST_F(UpdateCheckTest, TestMarkerReadsTheStampFromTheTestFolderButTheUpdaterFromTheTop)
{
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.7\r\n");
    server.put(QStringLiteral("HIDROVAL_TEST/HIDROVAL.prj"), "1.1.0.9-prueba\r\n");
    publishUpdater();
    WriteAll(local(QStringLiteral("HIDROVAL.prj")), "1.1.0.7\r\n");
    // Without the marker, the top stamp matches the local one.
    EXPECT_FALSE(check().newVersion);

    WriteAll(local(QStringLiteral("Test.txt")), "");
    EXPECT_TRUE(check().newVersion);
    EXPECT_EQ(ReadAll(local(QStringLiteral("AppUpdater"))), UpdaterProgram);

    WriteAll(local(QStringLiteral("HIDROVAL.prj")), "1.1.0.9-prueba\r\n");
    EXPECT_FALSE(check().newVersion);
}

TEST_F(UpdateCheckTest, NothingToCompareMeansNoNewVersion)
{
    publishUpdater();
    // An empty stamp on the server.
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "");
    EXPECT_FALSE(check().newVersion);
    // No stamp on the server at all.
    QFile::remove(server.path(QStringLiteral("HIDROVAL/HIDROVAL.prj")));
    EXPECT_FALSE(check().newVersion);
    // Log-in refused.
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    // The wrong password is scrambled with the same key, so the server receives a different
    // password and refuses the log-in.
    settings.Password = ScrambleText(QStringLiteral("otra clave"), settings.PasswordKey);
    EXPECT_FALSE(check().newVersion);
    // None of these reached the comparison: the local stamp was not created.
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("HIDROVAL.prj"))));
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("AppUpdater"))));
}

TEST_F(UpdateCheckTest, EmptyHostContactsNothing)
{
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    settings.Host.clear();
    EXPECT_FALSE(settings.enabled());
    EXPECT_FALSE(check().newVersion);
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("HIDROVAL.prj"))));
    EXPECT_FALSE(DefaultUpdateSettings().enabled());
}

TEST_F(UpdateCheckTest, UpdaterWithinAMinuteOfTheServersIsNotFetchedAgain)
{
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    const QDateTime published = QDateTime::currentDateTimeUtc().addDays(-2);
    publishUpdater(UpdaterProgram, published);
    const QByteArray earlier = "#!/bin/sh\necho anterior\n";
    const struct {
        const char* what;
        int secondsAfterServer;
        bool fetched;
    } cases[] = {
        {"30 s newer", 30, false},
        {"30 s older", -30, false},
        {"two minutes newer", 120, true},
    };
    // Local copies are dated relative to the server's time: within 30 s either way they are kept,
    // while a copy two minutes newer is still replaced, so being newer alone does not keep it.
    for (const auto& c : cases) {
        // Both the earlier updater and a valid signature for it, so a kept copy would pass
        // verification and keeping it depends on the times alone.
        for (const auto& [name, content] : {std::pair{QStringLiteral("AppUpdater"), earlier},
                                            std::pair{QStringLiteral("AppUpdater.sig"), SignedByTestKey(earlier)}}) {
            WriteAll(local(name), content);
            QFile f(local(name));
            // QFile::setFileTime needs the file to be open.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(published.addSecs(c.secondsAfterServer), QFileDevice::FileModificationTime);
        }
        EXPECT_TRUE(check().newVersion) << c.what;
        EXPECT_EQ(ReadAll(local(QStringLiteral("AppUpdater"))), c.fetched ? UpdaterProgram : earlier) << c.what;
        if (c.fetched) { // a fetched copy carries the server's time
            // Compared in whole seconds since the epoch.
            EXPECT_EQ(QFileInfo(local(QStringLiteral("AppUpdater"))).lastModified().toSecsSinceEpoch(),
                      published.toSecsSinceEpoch());
        }
    }
}

TEST_F(UpdateCheckTest, TransferReportsOnTheCallersThreadWhileEventsGoOn)
{
    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    UrlDownloadParams p;
    p.userName = LoopbackFtpServer::User;
    p.password = LoopbackFtpServer::Password;
    p.address = server.host() + QStringLiteral("/HIDROVAL/HIDROVAL.prj");
    UrlDownload download(p);
    int timerTicks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++timerTicks; });
    // A zero-interval timer ticks on every pass of the event loop, so a count above zero shows
    // that waitForFinished processed events.
    ticker.start(0);
    bool reportedOnThisThread = false;
    QObject::connect(&download, &UrlDownload::transferFinished,
                     [&] { reportedOnThisThread = QThread::currentThread() == download.thread(); });
    download.waitForFinished();
    EXPECT_TRUE(download.isFinished());
    EXPECT_TRUE(reportedOnThisThread);
    EXPECT_GT(timerTicks, 0); // the event loop went on while waiting
    EXPECT_EQ(download.result().data, QByteArray("1.1.0.8\r\n"));
}

TEST_F(UpdateCheckTest, LaunchRunsOnlyASignedUpdater)
{
    // No updater file at all reports Missing.
    EXPECT_EQ(LaunchUpdater(program.path(), true, TestPublicKey()), UpdaterLaunch::Missing);

    WriteAll(local(QStringLiteral("AppUpdater")), UpdaterProgram);
    // Executable but unsigned: it must still be refused, reported as Missing and deleted.
    QFile::setPermissions(local(QStringLiteral("AppUpdater")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(LaunchUpdater(program.path(), true, TestPublicKey()), UpdaterLaunch::Missing);
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("AppUpdater")))); // an unsigned one is not kept

    server.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    publishUpdater();
    // A check with a differing stamp fetches a signed updater.
    ASSERT_TRUE(check().newVersion);
    EXPECT_EQ(LaunchUpdater(program.path(), true, TestPublicKey()), UpdaterLaunch::Started);
    // The script runs as its own process, so the test polls for up to 10 s until its line is
    // complete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadAll(local(QStringLiteral("lanzado.txt"))).endsWith('\n'); }, 10000));
    // The script sees /AUTOUPDATE as its first argument and the program folder as its working
    // folder, compared by canonical path.
    EXPECT_EQ(ReadAll(local(QStringLiteral("lanzado.txt"))).trimmed(),
              QStringLiteral("/AUTOUPDATE %1").arg(QDir(program.path()).canonicalPath()).toUtf8());
}

// Every transfer of the update ends in bounded time and size, whatever the server does:
// a server that trickles, one that never ends a file, one whose file is too large.
#include "tests/update/UpdateTestSupport.h"
#include "update/ReleaseInstall.h"
#include "update/UpdateCheck.h"
#include "update/UrlDownload.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// "lento": 20 bytes then a pause, without end; "sin-fin": bytes as fast as they go.
const QStringList HostileOptions = {QStringLiteral("--slow=lento.bin"), QStringLiteral("--endless=sin-fin.bin"),
                                    QStringLiteral("--pause=0.3")};

// Each test gets a loopback FTP server started with HostileOptions, a fresh temporary program
// folder and settings aimed at that server; gtest builds a new fixture for every test, so nothing
// carries over between tests.
class TransferBoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "the loopback FTP server did not start (python3-pyftpdlib)";
        // Only their existence matters here: the cases expect far more than this one byte from
        // them, so what is actually sent is decided by the --slow and --endless options named for
        // these two files.
        for (const char* name : {"lento.bin", "sin-fin.bin"})
            server.put(QString::fromLatin1(name), "1");
        // 100 KiB is 102400 bytes, past every 4 KiB limit in the cases but exactly equal to the
        // 100 KiB limit of the final whole-file download.
        server.put(QStringLiteral("grande.bin"), QByteArray(100 * 1024, 'x'));
        settings = SettingsFor(server);
    }

    UrlDownloadParams request(const QString& path) const
    {
        UrlDownloadParams p;
        p.userName = LoopbackFtpServer::User;
        p.password = LoopbackFtpServer::Password;
        p.address = server.host() + QLatin1Char('/') + path;
        return p;
    }

    LoopbackFtpServer server{HostileOptions};
    QTemporaryDir program;
    UpdateSettings settings;
};

} // namespace

TEST_F(TransferBoundsTest, EachTransferEndsWithinItsTimeAndSizeAndSaysWhy)
{
    const struct {
        const char* what;
        const char* path;
        bool saveToFile;
        qint64 maxBytes;
        int timeoutMs;
        const char* failure; // part of the reason
    } cases[] = {
        {"trickle, in memory", "lento.bin", false, 4096, 1500, "no completó la transferencia en 2 s"},
        {"trickle, to a file", "lento.bin", true, 1024 * 1024, 1500, "no completó la transferencia en 2 s"},
        {"endless, in memory", "sin-fin.bin", false, 4096, 20000, "pasa del tamaño máximo (4 KiB)"},
        {"endless, to a file", "sin-fin.bin", true, 64 * 1024, 20000, "pasa del tamaño máximo (64 KiB)"},
        {"too large, in memory", "grande.bin", false, 4096, 20000, "pasa del tamaño máximo (4 KiB)"},
        {"too large, to a file", "grande.bin", true, 4096, 20000, "pasa del tamaño máximo (4 KiB)"},
    };
    // The trickle cases get a 1500 ms bound and limits they could not reach in time: at 20 bytes
    // per 0.3 s pause, 4096 bytes would take about 61 s. The endless and too-large cases get 20000
    // ms, so only their size limit can end them inside the 8 s ceiling below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UrlDownloadParams p = request(QString::fromLatin1(c.path));
        p.maxBytes = c.maxBytes;
        p.timeoutMs = c.timeoutMs;
        p.saveToFile = c.saveToFile;
        // Every case uses the same local name, so the existence checks also show that no earlier
        // case left its file behind.
        p.localFile = program.filePath(QStringLiteral("recibido"));
        QElapsedTimer clock;
        clock.start();
        const UrlDownloadResult r = DownloadAndWait(p);
        // 8 s leaves slack over the 1.5 s timeouts yet stays well under the 20 s ones.
        EXPECT_LT(clock.elapsed(), 8000);
        EXPECT_TRUE(r.failure.contains(QString::fromUtf8(c.failure))) << qPrintable(r.failure);
        // Even a failed in-memory transfer must hand back no data, not the bytes received before
        // the limit.
        EXPECT_TRUE(r.data.isEmpty());
        // Nothing half-received is left behind.
        EXPECT_FALSE(QFileInfo::exists(p.localFile));
        EXPECT_FALSE(QFileInfo::exists(p.localFile + QStringLiteral(".part")));
    }
    // Within its bounds a file still comes whole.
    UrlDownloadParams p = request(QStringLiteral("grande.bin"));
    // A limit equal to the file's size must let it through, so only bytes beyond maxBytes count as
    // too many.
    p.maxBytes = 100 * 1024;
    const UrlDownloadResult whole = DownloadAndWait(p);
    EXPECT_TRUE(whole.failure.isEmpty()) << qPrintable(whole.failure);
    EXPECT_EQ(whole.data.size(), 100 * 1024);
}

TEST_F(TransferBoundsTest, StartUpCheckEndsWithinItsTimeOrWhenCancelled)
{
    UpdateLimits limits;
    // One bound for the whole check, not per transfer; the cases below show that a check made of
    // several transfers still ends in time.
    limits.checkTimeoutMs = 1500;
    WriteAll(program.filePath(QStringLiteral("HIDROVAL.prj")), "1.1.0.7\r\n");
    QElapsedTimer clock;

    // A stamp that never ends and one that trickles, through the check as a whole.
    const struct {
        const char* what;
        const char* option;
        const char* failure;
    } cases[] = {
        {"endless stamp", "--endless=HIDROVAL/HIDROVAL.prj", "pasa del tamaño máximo (4 KiB)"},
        {"trickling stamp", "--slow=HIDROVAL/HIDROVAL.prj", "no completó la transferencia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackFtpServer hostile({QString::fromLatin1(c.option)});
        ASSERT_TRUE(hostile.running());
        hostile.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1");
        // The clock is shared by every check in this test, so it is restarted right before each
        // one.
        clock.start();
        const UpdateCheckResult r =
            CheckForUpdate(QStringLiteral("HIDROVAL"), program.path(), SettingsFor(hostile), TestPublicKey(), limits);
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_FALSE(r.newVersion);
        EXPECT_TRUE(r.failure.contains(QString::fromUtf8(c.failure))) << qPrintable(r.failure);
    }

    // A sound stamp and an updater that trickles: the notice shows, the updater is not
    // kept, and the check as a whole keeps its bound.
    LoopbackFtpServer slowUpdater({QStringLiteral("--slow=AppUpdater")});
    ASSERT_TRUE(slowUpdater.running());
    slowUpdater.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
    slowUpdater.put(QStringLiteral("AppUpdater"), "1");
    clock.start();
    UpdateCheckResult r =
        CheckForUpdate(QStringLiteral("HIDROVAL"), program.path(), SettingsFor(slowUpdater), TestPublicKey(), limits);
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_TRUE(r.newVersion);
    // The notice still reports a new version while the failure text names the updater whose
    // download did not finish.
    EXPECT_TRUE(r.failure.contains(QStringLiteral("AppUpdater"))) << qPrintable(r.failure);
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("AppUpdater"))));

    // Cancelled from this thread's event loop while the updater trickles, with a long
    // bound: it ends within about a second, reporting nothing new.
    limits.checkTimeoutMs = 60000;
    // The bound was raised to 60 s first, so only the cancel can end this check well within 4 s.
    const TransferCancel cancel = NewTransferCancel();
    // The lambda can only run if CheckForUpdate keeps this thread's event loop turning while it
    // waits, which this part of the test relies on.
    QTimer::singleShot(500, [&] { cancel->store(true); });
    clock.start();
    r = CheckForUpdate(QStringLiteral("HIDROVAL"), program.path(), SettingsFor(slowUpdater), TestPublicKey(), limits,
                       cancel);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_FALSE(r.newVersion);
    EXPECT_TRUE(r.failure.contains(QStringLiteral("cancelada"))) << qPrintable(r.failure);
}

TEST_F(TransferBoundsTest, UpdaterDownloadsKeepTheirBoundsAndLeaveTheInstallationAsItWas)
{
    // The installed program, whose bytes are checked after every failed run to show the
    // installation is as it was.
    WriteAll(program.filePath(QStringLiteral("HIDROVAL")), "programa 1.1.0.7");
    const struct {
        const char* what;
        const char* option;
        UpdateLimits limits;
        const char* failure;
    } cases[] = {
        {"endless archive", "--endless=HIDROVAL/HIDROVAL.tar.gz", [] { UpdateLimits l; l.archiveBytes = 64 * 1024; return l; }(),
         "pasa del tamaño máximo (64 KiB)"},
        {"trickling archive", "--slow=HIDROVAL/HIDROVAL.tar.gz", [] { UpdateLimits l; l.updateTimeoutMs = 1500; return l; }(),
         "no completó la transferencia"},
        {"endless stamp", "--endless=HIDROVAL/HIDROVAL.prj", UpdateLimits(), "pasa del tamaño máximo (4 KiB)"},
    };
    // Each case sets a single limit through an immediately invoked lambda; the endless stamp case
    // keeps the default limits and still expects the 4 KiB stamp limit to stop it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackFtpServer hostile({QString::fromLatin1(c.option)});
        ASSERT_TRUE(hostile.running());
        hostile.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1.1.0.8\r\n");
        hostile.put(QStringLiteral("HIDROVAL/HIDROVAL.tar.gz"), "1");
        hostile.put(QStringLiteral("HIDROVAL/HIDROVAL.tar.gz.sig"), "1");
        QElapsedTimer clock;
        clock.start();
        const InstallOutcome outcome = RunAutoUpdate(program.path(), QStringLiteral("HIDROVAL"), SettingsFor(hostile),
                                                     TestPublicKey(), {}, c.limits);
        EXPECT_LT(clock.elapsed(), 8000);
        EXPECT_FALSE(outcome.installed);
        EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.failure))) << qPrintable(outcome.message);
        EXPECT_EQ(ReadAll(program.filePath(QStringLiteral("HIDROVAL"))), QByteArray("programa 1.1.0.7"));
        EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral(".update-download"))));
    }
}

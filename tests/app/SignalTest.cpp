// The program itself, asked to stop by a signal as the desktop session or a terminal
// does: it ends by itself within a few seconds, with its settings written, whether it
// is at work or waiting in a modal window of its start-up.
#include "tests/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Whether the process has its own handler for the signal (the SigCgt mask of
// /proc/PID/status): before that, the signal's default action would end it at once.
bool CatchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST(Signal, TheProgramEndsWithItsSettingsWritten)
{
    const QDir runtime(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR"));
    // An update server whose stamp trickles without end: the start-up check would wait
    // for it, and must give way to the signal.
    LoopbackFtpServer hanging({QStringLiteral("--slow=HIDROVAL/HIDROVAL.prj")});
    ASSERT_TRUE(hanging.running());
    hanging.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1");
    const UpdateSettings update = SettingsFor(hanging);
    const QByteArray hangingUpdate =
        QStringLiteral("[Update]\nHost=%1\nUser=%2\nPassword=%3\nUserKey=%4\nPasswordKey=%5\nProbeHost=%6\nProbePort=%7\n")
            .arg(update.Host, update.User, update.Password, update.UserKey, update.PasswordKey, update.ProbeHost)
            .arg(update.ProbePort)
            .toUtf8();
    const struct {
        const char* name;
        QByteArray settings;
        int signal;
        int waitMs; // before the signal, once it is caught
    } cases[] = {
        {"at work, SIGTERM", "[Config]\nShowInitialMsg=0\n", SIGTERM, 4000},
        {"as soon as it is caught, SIGINT", "[Config]\nShowInitialMsg=0\n", SIGINT, 0},
        // No database there: start-up waits in the settings dialog.
        {"settings dialog of a failed connection, SIGTERM",
         "[Config]\nShowInitialMsg=0\nConnectionString=Provider=SQLite;Data Source=/nonexistent/x.sqlite;\n", SIGTERM,
         4000},
        {"update check on a server that trickles, SIGTERM", "[Config]\nShowInitialMsg=0\n" + hangingUpdate, SIGTERM, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // A copy of the program in a folder of its own, which it takes as its home.
        ASSERT_TRUE(QFile::copy(runtime.filePath("HIDROVAL"), dir.filePath("HIDROVAL")));
        QFile::setPermissions(dir.filePath("HIDROVAL"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(runtime.filePath("HIDROVAL.sqlite"), dir.filePath("HIDROVAL.sqlite")));
        QFile::setPermissions(dir.filePath("HIDROVAL.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
        QFile ini(dir.filePath("HIDROVAL.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(c.settings);
        ini.close();
        QDir().mkpath(dir.filePath("tmp"));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", dir.path());
        env.insert("TMPDIR", dir.filePath("tmp"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(dir.filePath("HIDROVAL"), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        QDeadlineTimer catching(10000);
        while (!CatchesSignal(program.processId(), c.signal) && !catching.hasExpired())
            QTest::qWait(5);
        QTest::qWait(c.waitMs);
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
        ::kill(pid_t(program.processId()), c.signal);
        const bool ended = program.waitForFinished(20000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        EXPECT_TRUE(ended) << "still running 20 s after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        QFile written(dir.filePath("HIDROVAL.INI"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("[Map]"));
    }
}

} // namespace

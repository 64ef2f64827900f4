// The update check at the end of start-up and the header's new-version notice.
#include "app/startup/StartupSequence.h"
#include "app/startup/TerminationRequest.h"
#include "rules/MainSession.h"
#include "store/StarterDatabase.h"
#include "tests/update/UpdateTestSupport.h"
#include "ui/main/HeaderBar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/WarningPanel.h"
#include "ui/splash/SplashWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The updater the server offers; SetUp signs it with the test key.
const QByteArray Updater = "#!/bin/sh\nexit 0\n";

class UpdateNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        CreateStarterDatabase(dir.filePath("HIDROVAL.sqlite"));
        server.put("HIDROVAL/HIDROVAL.prj", "1.1.0.8\r\n");
        server.put("AppUpdater", Updater);
        server.put("AppUpdater.sig", SignedByTestKey(Updater));
        settings = SettingsFor(server);
    }

    // Opens the window on a fresh session and runs the start-up with the [Update]
    // section of the given settings.
    void start()
    {
        // The file holds only an [Update] section, so the database is the default HIDROVAL.sqlite
        // made in SetUp.
        WriteAll(dir.filePath("HIDROVAL.INI"),
                 QStringLiteral("[Update]\nHost=%1\nUser=%2\nPassword=%3\nUserKey=%4\nPasswordKey=%5\nProbeHost=%6\nProbePort=%7\n")
                     .arg(settings.Host, settings.User, settings.Password, settings.UserKey, settings.PasswordKey,
                          settings.ProbeHost)
                     .arg(settings.ProbePort)
                     .toUtf8());
        // The old window goes before the session it works on is replaced; the other order would
        // leave it on a destroyed session.
        window.reset();
        session = std::make_unique<MainSession>(AppPaths(dir.filePath("HIDROVAL")));
        window = std::make_unique<MainWindow>(*session);
        StartupSequence sequence(*session, *window, *window, nullptr);
        // The key that matches SignedByTestKey, so a correctly signed updater passes verification.
        sequence.updatePublicKey = TestPublicKey();
        ASSERT_TRUE(sequence.run());
    }
    // The parts of the window, found as the design names them.
    HeaderBar* header() const { return window->findChild<HeaderBar*>(QStringLiteral("Panel5")); }
    QLabel* noticeText() const { return header()->findChild<QLabel*>(QStringLiteral("StaticText11")); }
    WarningPanel* warningPanel() const { return window->findChild<WarningPanel*>(QStringLiteral("PanelWarning")); }
    // Tested by being hidden, not by being visible, as the window is never shown in most tests.
    bool noticeShown() const { return !header()->newVersionPanel()->isHidden(); }

    LoopbackFtpServer server;
    QTemporaryDir dir;
    UpdateSettings settings;
    // The session outlives the window that works on it.
    std::unique_ptr<MainSession> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(UpdateNoticeTest, NewVersionOnTheServerShowsTheNoticeAndFetchesTheUpdater)
{
    WriteAll(dir.filePath("HIDROVAL.prj"), "1.1.0.7\r\n");
    start();
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(ReadAll(dir.filePath("AppUpdater")), Updater);
    EXPECT_EQ(noticeText()->text(),
              QStringLiteral("Hay una nueva versión disponible. Pulse aquí para instalarla."));
}

TEST_F(UpdateNoticeTest, CurrentStampShowsNothing)
{
    // Equal stamps: no notice and nothing downloaded.
    WriteAll(dir.filePath("HIDROVAL.prj"), "1.1.0.8\r\n");
    start();
    EXPECT_FALSE(noticeShown());
    EXPECT_FALSE(QFile::exists(dir.filePath("AppUpdater")));
}

TEST_F(UpdateNoticeTest, NoConnectionOrNoServerMeansNoCheck)
{
    // Listening and closing at once gives a port nothing listens on, so the probe is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    for (const bool noHost : {false, true}) {
        settings = SettingsFor(server);
        if (noHost)
            settings.Host.clear();
        else
            settings.ProbePort = closedPort; // the probe fails: the server is never asked
        start();
        EXPECT_FALSE(noticeShown());
        // The local stamp file is never written, which the test takes as the sign that no check
        // ran.
        EXPECT_FALSE(QFile::exists(dir.filePath("HIDROVAL.prj"))) << "the check did not run";
    }
}

TEST_F(UpdateNoticeTest, UnverifiedUpdaterIsDiscardedWithAWarning)
{
    // The signature is of another script, so the downloaded updater fails verification: the notice
    // still shows, but the file is discarded and a warning appears.
    server.put("AppUpdater.sig", SignedByTestKey("#!/bin/sh\necho otro\n"));
    WriteAll(dir.filePath("HIDROVAL.prj"), "1.1.0.7\r\n");
    start();
    EXPECT_TRUE(noticeShown());
    EXPECT_FALSE(QFile::exists(dir.filePath("AppUpdater")));
    EXPECT_FALSE(warningPanel()->isHidden());
    EXPECT_TRUE(warningPanel()->text().contains(QStringLiteral("No se pudo verificar la actualización")))
        << qPrintable(warningPanel()->text());
}

TEST_F(UpdateNoticeTest, ClickWithoutAnUpdaterSaysSoAndTheProgramStaysOpen)
{
    // The updater is looked for beside the running program (the test program's folder),
    // where there is none.
    ASSERT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("AppUpdater")));
    // The notice is shown by hand; the click looks for AppUpdater in the test program's folder,
    // where none is.
    start();
    header()->newVersionPanel()->show();
    window->show();
    QString title, text;
    // The message box opens modally inside the click; this waits until it is the active modal
    // widget, reads it and accepts it so mouseClick can return.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    QTest::mouseClick(noticeText(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("ERROR"));
    EXPECT_EQ(text, QStringLiteral("AppUpdater.exe not found !"));
    EXPECT_TRUE(window->isVisible());
}

TEST(UpdateCheckAtStartUp, ClosingTheSplashEndsACheckThatHangs)
{
    // The stamp trickles without end; the check's own bound is far away.
    LoopbackFtpServer hanging({QStringLiteral("--slow=HIDROVAL/HIDROVAL.prj")});
    ASSERT_TRUE(hanging.running());
    hanging.put(QStringLiteral("HIDROVAL/HIDROVAL.prj"), "1");
    const UpdateSettings s = SettingsFor(hanging);
    QTemporaryDir dir;
    CreateStarterDatabase(dir.filePath("HIDROVAL.sqlite"));
    WriteAll(dir.filePath("HIDROVAL.INI"),
             QStringLiteral("[Update]\nHost=%1\nUser=%2\nPassword=%3\nUserKey=%4\nPasswordKey=%5\nProbeHost=%6\nProbePort=%7\n")
                 .arg(s.Host, s.User, s.Password, s.UserKey, s.PasswordKey, s.ProbeHost)
                 .arg(s.ProbePort)
                 .toUtf8());
    MainSession session(AppPaths(dir.filePath("HIDROVAL")));
    MainWindow window(session);
    auto* splash = new SplashWindow;
    splash->show();
    TerminationRequest termination;
    StartupSequence sequence(session, window, window, splash);
    sequence.updatePublicKey = TestPublicKey();
    // As the program wires them: the splash closed asks the program to end, which
    // cancels the check.
    QObject::connect(&termination, &TerminationRequest::requested, &sequence, &StartupSequence::cancelUpdateCheck);
    QObject::connect(splash, &SplashWindow::closedByUser, &termination, &TerminationRequest::request);
    // Closes the splash after 1.5 s, while the stamp is still trickling in.
    QTimer::singleShot(1500, splash, [splash] { splash->close(); });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(sequence.run());
    // Under 8 s shows the cancellation, not the check's own bound, ended the wait; start-up still
    // succeeds and shows no notice.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(window.findChild<HeaderBar*>(QStringLiteral("Panel5"))->newVersionPanel()->isHidden());
}

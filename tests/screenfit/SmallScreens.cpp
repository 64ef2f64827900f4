#include "tests/screenfit/SmallScreens.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Put in place before the application starts (a static object): the offscreen platform
// otherwise shows one 800×600 screen. Its configuration file lists the screens.
class SmallScreensConfiguration {
public:
    SmallScreensConfiguration()
    {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && platform != "offscreen")
            return; // run by hand on a real display: its screens are used as they are
        path = QDir(QDir::tempPath()).filePath(QStringLiteral("hidroval-screens-%1.json").arg(QCoreApplication::applicationPid()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(R"({"screens": [
  {"name": "small", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "wide", "x": %1, "y": 0, "width": %3, "height": %4, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})")
                       .arg(SmallScreen.width())
                       .arg(SmallScreen.height())
                       .arg(WideScreen.width())
                       .arg(WideScreen.height())
                       .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    }
    ~SmallScreensConfiguration()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }

private:
    QString path;
};

const SmallScreensConfiguration configuration;

} // namespace

QScreen* ScreenOfSize(const QSize& size)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().size() == size)
            return screen;
    }
    return nullptr;
}

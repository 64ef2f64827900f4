#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QNetworkProxy>

// Every test program runs headless with a widget application, so window code and
// window-free code are tested the same way.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // No test reaches the Internet (the main window's map asks public tile services for
    // tiles as soon as it is shown): any request to another machine goes through a proxy
    // that is not there and fails at once. Loopback servers are reached directly, as Qt
    // uses no proxy for them.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

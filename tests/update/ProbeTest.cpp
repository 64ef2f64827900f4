// The connection probe, always aimed at this machine.
#include "update/ConnectionProbe.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <vector>

namespace {

// A listening socket that answers no further connection: its queue holds one
// connection and is filled at once, so a new attempt waits without an answer, as an
// unplugged network does.
class SilentListener {
public:
    SilentListener()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 0) != 0)
            return;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(client, F_SETFL, O_NONBLOCK);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), size);
            fillers.push_back(client);
        }
    }
    ~SilentListener()
    {
        for (int c : fillers)
            ::close(c);
        ::close(listener);
    }
    int port = 0;

private:
    int listener = -1;
    std::vector<int> fillers;
};

} // namespace

TEST(ConnectionProbe, ConnectsToAListeningPort)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    EXPECT_TRUE(InternetAvailable(QStringLiteral("127.0.0.1"), server.serverPort()));
}

TEST(ConnectionProbe, FailsOnAClosedPortOrNoHost)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const int port = server.serverPort();
    server.close();
    EXPECT_FALSE(InternetAvailable(QStringLiteral("127.0.0.1"), port));
    EXPECT_FALSE(InternetAvailable(QString(), 80));
    EXPECT_FALSE(InternetAvailable(QStringLiteral("127.0.0.1"), 0));
}

TEST(ConnectionProbe, GivesUpOnASilentHostAfterItsTimeOut)
{
    SilentListener silent;
    ASSERT_NE(silent.port, 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(InternetAvailable(QStringLiteral("127.0.0.1"), silent.port, 1000));
    // Without the time-out the system would wait for minutes; a loaded machine may add
    // a few seconds to the one asked for.
    EXPECT_LT(clock.elapsed(), 10000);
}

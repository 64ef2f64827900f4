#pragma once
// A tile server on 127.0.0.1 for tests and demos: answers GET /<z>/<x>/<y>.png with a
// generated PNG whose colour is a function of the tile, so a picture can be checked
// pixel by pixel against the tiles it should hold. Nothing leaves the machine.
#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <utility>

class LoopbackTileServer {
public:
    LoopbackTileServer() = default;
    LoopbackTileServer(const LoopbackTileServer&) = delete;
    ~LoopbackTileServer() { stop(); }

    bool start(quint16 port = 0)
    {
        server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, port))
            return false;
        QObject::connect(server.get(), &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server->nextPendingConnection())
                accept(socket);
        });
        return true;
    }

    void stop()
    {
        if (!server)
            return;
        server->close();
        for (const QPointer<QTcpSocket>& socket : std::as_const(sockets))
            if (socket)
                socket->abort();
        sockets.clear();
        server.reset();
    }

    quint16 port() const { return server ? server->serverPort() : 0; }
    QString urlTemplate() const
    {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port());
    }

    // Requests received, answered or held.
    int requests() const { return served; }
    int mostAtOnce() const { return peak; }
    QByteArray lastUserAgent() const { return userAgent; }
    QStringList paths() const { return seen; }

    // The colour of a tile: differs between neighbours and between zoom levels.
    static QColor colourOf(int z, int x, int y)
    {
        return QColor::fromHsv((x * 67 + y * 131 + z * 29) % 360, 90 + (z * 17) % 100, 210);
    }

    static QImage tileImage(int z, int x, int y, bool decorated = false)
    {
        QImage image(256, 256, QImage::Format_RGB32);
        const QColor colour = colourOf(z, x, y);
        image.fill(colour);
        if (decorated) {
            // For looking at: a border and the tile's name in a corner.
            QPainter p(&image);
            p.setPen(colour.darker(130));
            p.drawRect(0, 0, 255, 255);
            p.setPen(colour.darker(200));
            p.drawText(QRect(6, 4, 200, 20), Qt::AlignLeft, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
        }
        return image;
    }

    bool decorate = false;
    // When set, only the tiles it accepts are served; the others get 404, as a server
    // that has only part of an area, or a connection that drops part of the requests.
    std::function<bool(int z, int x, int y)> serves;
    // When above 0, requests are held unanswered until that many are waiting at once:
    // a client that sends one request at a time never gets an answer.
    int holdUntil = 0;
    // Bytes added after each tile's picture (a PNG reader stops at its end), to serve
    // tiles of a chosen size; and whether the answer says its length beforehand.
    qsizetype padding = 0;
    bool announceLength = true;

private:
    void accept(QTcpSocket* socket)
    {
        sockets.append(socket);
        ++open;
        peak = qMax(peak, open);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            --open;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& buffer = pending[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            pending.remove(socket);
            ++served;
            if (holdUntil > 0) {
                held.append({socket, head});
                if (held.size() < holdUntil)
                    return;
                holdUntil = 0;
                const auto waiting = std::exchange(held, {});
                for (const auto& [waitingSocket, waitingHead] : waiting)
                    if (waitingSocket)
                        answer(waitingSocket, waitingHead);
                return;
            }
            answer(socket, head);
        });
    }

    void answer(QTcpSocket* socket, const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:"))
                userAgent = line.mid(11).trimmed();
        const QString path = QString::fromLatin1(request.value(1));
        seen << path;
        static const QRegularExpression tile(QStringLiteral("^/(\\d+)/(\\d+)/(\\d+)\\.png$"));
        const QRegularExpressionMatch match = tile.match(path);
        QByteArray response;
        const auto served = [&] {
            return !serves
                || serves(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        };
        if (request.value(0) == "GET" && match.hasMatch() && served()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            tileImage(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), decorate)
                .save(&buffer, "PNG");
            png += QByteArray(padding, '\0');
            response = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                + (announceLength ? "Content-Length: " + QByteArray::number(png.size()) + "\r\n" : QByteArray())
                + "Connection: close\r\n\r\n" + png;
        } else {
            response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        socket->write(response);
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> server;
    QList<QPointer<QTcpSocket>> sockets;
    QHash<QTcpSocket*, QByteArray> pending;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> held;
    QStringList seen;
    QByteArray userAgent;
    int served = 0;
    int open = 0;
    int peak = 0;
};

#pragma once
// A real FTP server on 127.0.0.1 (python3-pyftpdlib) serving a temporary folder to one
// test account, started by the test that needs it and stopped with it. It may also play
// a hostile server that trickles a file or sends one without end.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class LoopbackFtpServer {
public:
    static inline const QString User = QStringLiteral("prueba");
    static inline const QString Password = QStringLiteral("clave-de-prueba");

    // options: the script's own (--slow=PATH, --endless=PATH, --pause=SECONDS), for a
    // server that trickles or never ends a file.
    explicit LoopbackFtpServer(const QStringList& options = {})
    {
        const QString script = QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath("tests/update/ftp_server.py");
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("/usr/bin/python3"), QStringList{script, root.path(), User, Password} + options);
        if (!server.waitForStarted(10000))
            return;
        while (!server.canReadLine() && server.state() == QProcess::Running)
            server.waitForReadyRead(10000);
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("PORT "))
            serverPort = line.mid(5).toInt();
    }
    ~LoopbackFtpServer()
    {
        server.closeWriteChannel();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    bool running() const { return serverPort > 0; }
    // "127.0.0.1:port", the form the settings' Host takes.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort); }
    int port() const { return serverPort; }
    QString path(const QString& relative) const { return root.filePath(relative); }

    // Puts a file on the server, with its modification time when given.
    void put(const QString& relative, const QByteArray& content, const QDateTime& modified = {})
    {
        const QString file = root.filePath(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.flush(); // so that closing writes nothing more after the time is set
        if (modified.isValid())
            f.setFileTime(modified, QFileDevice::FileModificationTime);
    }

private:
    QTemporaryDir root;
    QProcess server;
    int serverPort = 0;
};

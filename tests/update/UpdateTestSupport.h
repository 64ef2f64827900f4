#pragma once
// What the update tests share: the tests' own signing key, an account set up like a
// deployment's, and a program folder of its own for each test.
#include "tests/update/LoopbackFtpServer.h"
#include "update/Scramble.h"
#include "update/Signature.h"
#include "update/UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline QString TestKeyFile()
{
    return QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath("tests/update/test-release-key.pem");
}

inline QByteArray TestPublicKey()
{
    QFile f(QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath("tests/update/test-release-key.pub.hex"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QByteArray::fromHex(f.readAll().trimmed());
}

inline QByteArray SignedByTestKey(const QByteArray& data)
{
    return SignDetached(data, TestKeyFile());
}

// The settings a deployment would write for the loopback server: scrambled account,
// its keys, and a probe that stays on this machine.
inline UpdateSettings SettingsFor(const LoopbackFtpServer& server)
{
    UpdateSettings s = DefaultUpdateSettings();
    s.Host = server.host();
    s.UserKey = QStringLiteral("abcdefghijklmnopqrstuv");
    s.PasswordKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF012345");
    s.User = ScrambleText(LoopbackFtpServer::User, s.UserKey);
    s.Password = ScrambleText(LoopbackFtpServer::Password, s.PasswordKey);
    s.ProbeHost = QStringLiteral("127.0.0.1");
    s.ProbePort = server.port();
    return s;
}

inline QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteAll(const QString& file, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

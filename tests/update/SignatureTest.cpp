// Detached Ed25519 signatures: what the program accepts before it runs or unpacks a
// download.
#include "tests/support/RunCli.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/Signature.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

QByteArray OtherPublicKey()
{
    QByteArray key = TestPublicKey();
    key[0] = char(key.at(0) ^ 0x01);
    return key;
}

} // namespace

TEST(Signature, AcceptsOnlyTheSignedDataUnderTheSigningKey)
{
    const QByteArray data = "#!/bin/sh\necho actualizador\n";
    const QByteArray signature = SignedByTestKey(data);
    ASSERT_EQ(signature.size(), 64);
    QByteArray flipped = signature;
    flipped[10] = char(flipped.at(10) ^ 0x40);
    const struct {
        const char* what;
        QByteArray data, signature, key;
        bool accepted;
    } cases[] = {
        {"signed data", data, signature, TestPublicKey(), true},
        {"one byte changed", QByteArray(data).replace("actualizador", "actualizadoR"), signature, TestPublicKey(), false},
        {"data appended", data + "rm -rf ~\n", signature, TestPublicKey(), false},
        {"signature altered", data, flipped, TestPublicKey(), false},
        {"signature cut", data, signature.left(63), TestPublicKey(), false},
        {"no signature", data, QByteArray(), TestPublicKey(), false},
        {"another key", data, signature, OtherPublicKey(), false},
        {"no key in the build", data, signature, QByteArray(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerifyDetachedSignature(c.data, c.signature, c.key), c.accepted) << c.what;
}

TEST(Signature, SignedFileNeedsItsSignatureBesideIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("AppUpdater"));
    WriteAll(file, "programa");
    EXPECT_FALSE(VerifySignedFile(file, TestPublicKey())); // missing
    WriteAll(SignatureFileOf(file), SignedByTestKey("otro programa"));
    EXPECT_FALSE(VerifySignedFile(file, TestPublicKey())); // another file's
    WriteAll(SignatureFileOf(file), SignedByTestKey("programa"));
    EXPECT_TRUE(VerifySignedFile(file, TestPublicKey()));
    EXPECT_FALSE(VerifySignedFile(dir.filePath(QStringLiteral("nada")), TestPublicKey()));
}

TEST(Signature, CliSignUpdaterWritesTheSignatureFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("AppUpdater"));
    WriteAll(file, "programa publicado");
    const CliResult r = RunCli({"sign-updater", TestKeyFile(), file});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(VerifySignedFile(file, TestPublicKey()));
    // It names the public half, to compare with the key the program is built with.
    EXPECT_TRUE(r.out.contains(QString::fromLatin1(TestPublicKey().toHex())));

    const QString notAKey = dir.filePath(QStringLiteral("clave.pem"));
    WriteAll(notAKey, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    EXPECT_EQ(RunCli({"sign-updater", notAKey, file}).exitCode, 1);
    EXPECT_EQ(RunCli({"sign-updater", TestKeyFile(), dir.filePath(QStringLiteral("falta"))}).exitCode, 1);
    EXPECT_EQ(RunCli({"sign-updater", TestKeyFile()}).exitCode, 2);
}

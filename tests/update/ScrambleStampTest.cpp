// The account's scrambled form and the version stamps: pure text rules.
#include "tests/support/RunCli.h"
#include "update/Scramble.h"
#include "update/VersionStamp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(UnscrambleText, HandMadeVectors)
{
    // Built by hand from the rule: byte = first two digits XOR key byte; the next two
    // digits are filler; the final byte is 2 * length + 5.
    const struct {
        const char* scrambled;
        const char* key;
        const char* text;
    } cases[] = {
        {"", "abc", ""},
        {"05", "abc", ""},                  // length 0
        {"20ZZ07", "a", "A"},               // 0x41 ^ 0x61; filler need not be digits
        {"19001BFF09", "xy", "ab"},         // 0x61 ^ 0x78, 0x62 ^ 0x79
        {"19001B001B000B", "xy", "abc"},    // the key starts over after its last character
        {"20ZZFF", "a", "A"},               // a length beyond the text is cut to what is there
        {"20ZZ04", "a", ""},                // (4 - 5) / 2 rounds to no bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnscrambleText(QString::fromLatin1(c.scrambled), QString::fromLatin1(c.key)), QString::fromLatin1(c.text))
            << c.scrambled;
}

TEST(UnscrambleText, EmptyKeyGivesEmptyText)
{
    EXPECT_EQ(UnscrambleText(QStringLiteral("20ZZ07"), QString()), QString());
}

TEST(UnscrambleText, UndoesScrambleTextWithDeploymentShapedKeys)
{
    const QString userKey = QStringLiteral("qhtmzrwbkfdnxpavlcjgse");                    // 22 lower-case letters
    const QString passwordKey = QStringLiteral("7C1E9A0B5D2F48E6A13C7B9D0E5F2A4C6B8D1E"); // 38 hex digits
    const QString texts[] = {QString(), QStringLiteral("hidroval"), QStringLiteral("cuenta con espacios y ñ"),
                             QString(125, QLatin1Char('x')), QStringLiteral("a:b@c/d\\e")};
    for (const QString& key : {userKey, passwordKey}) {
        for (const QString& text : texts) {
            const QString scrambled = ScrambleText(text, key);
            EXPECT_EQ(scrambled.size(), 4 * text.toLocal8Bit().size() + 2);
            EXPECT_EQ(scrambled, scrambled.toUpper());
            EXPECT_EQ(UnscrambleText(scrambled, key), text) << qPrintable(scrambled);
        }
    }
}

TEST(UnscrambleText, ScrambleRefusesWhatTheLengthByteCannotHold)
{
    EXPECT_THROW(ScrambleText(QString(126, QLatin1Char('x')), QStringLiteral("k")), std::invalid_argument);
    EXPECT_THROW(ScrambleText(QStringLiteral("x"), QString()), std::invalid_argument);
}

TEST(UnscrambleText, CliScrambleWritesTheSettingsValue)
{
    const CliResult r = RunCli({"scramble", "usuario", "qhtmzrwbkfdnxpavlcjgse"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(UnscrambleText(r.out.trimmed(), QStringLiteral("qhtmzrwbkfdnxpavlcjgse")), QStringLiteral("usuario"));
    EXPECT_EQ(RunCli({"scramble", "usuario", ""}).exitCode, 2);
    EXPECT_EQ(RunCli({"scramble", "usuario"}).exitCode, 2);
}

TEST(VersionStamp, ServerStampIsRebuiltWithCrLfLines)
{
    const struct {
        QByteArray data;
        QString stamp;
    } cases[] = {
        {"", ""},
        {"1.1.0.7", "1.1.0.7\r\n"},
        {"1.1.0.7\r\n", "1.1.0.7\r\n"},
        {"1.1.0.7\n", "1.1.0.7\r\n"},
        {"a\rb", "a\r\nb\r\n"},
        {"a\n\nb\r\n", "a\r\n\r\nb\r\n"},
        {"\r\n", "\r\n"}, // one empty line is still a stamp
        {"\xEF\xBB\xBF" "1.1.0.8\n", "1.1.0.8\r\n"},
        {QByteArray("\xFF\xFE" "1\0.\0" "2\0\n\0", 10), "1.2\r\n"}, // UTF-16 with its mark
    };
    for (const auto& c : cases)
        EXPECT_EQ(RebuildStampLines(c.data), c.stamp) << c.data.toHex().constData();
}

TEST(VersionStamp, MissingLocalFileIsCreatedWithOneSpace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("HIDROVAL.prj"));
    EXPECT_EQ(ReadLocalStamp(file), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(" "));
    f.close();
    // From then on the space itself is the local stamp, and differs from any server's.
    EXPECT_EQ(ReadLocalStamp(file), QStringLiteral(" "));
}

TEST(VersionStamp, LocalFileIsReadWithItsLineEndsUntouched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("HIDROVAL.prj"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1.1.0.7");
    f.close();
    EXPECT_EQ(ReadLocalStamp(file), QStringLiteral("1.1.0.7"));
}

TEST(VersionStamp, MissingLocalFileThatCannotBeCreatedRaises)
{
    QTemporaryDir dir;
    EXPECT_THROW(ReadLocalStamp(dir.filePath(QStringLiteral("no-such-folder/HIDROVAL.prj"))), std::runtime_error);
}

TEST(VersionStamp, TestMarkerSelectsTheTestFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(StampFolder(QStringLiteral("HIDROVAL"), dir.path()), QStringLiteral("HIDROVAL"));
    QFile marker(dir.filePath(QStringLiteral("Test.txt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(StampFolder(QStringLiteral("HIDROVAL"), dir.path()), QStringLiteral("HIDROVAL_TEST"));
}

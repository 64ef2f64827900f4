#include "store/PendingFile.h"
#include "tests/support/PathOccupants.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <sys/file.h>
#include <sys/time.h>

namespace {

QStringList HiddenEntries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QStringList{QStringLiteral(".*")},
                                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Sets a file's modification time `seconds` into the past.
void MakeOld(const QString& path, int seconds)
{
    const timeval when{std::time(nullptr) - seconds, 0};
    const timeval times[2] = {when, when};
    ASSERT_EQ(::lutimes(NativePathOf(path).constData(), times), 0) << path.toStdString();
}

} // namespace

TEST(PendingFile, WhatStandsAtThePathIsReplacedOrRefused)
{
    for (const OccupantCase& c : OccupantCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir root(dir.path());
        ASSERT_TRUE(root.mkdir("out") && root.mkdir("other"));
        const QString path = root.filePath("out/informe.pdf");
        if (!PlaceOccupant(c.occupant, path, root.filePath("other"))) {
            ASSERT_TRUE(c.occupant == Occupant::Device || c.occupant == Occupant::LinkToDevice);
            continue; // only root makes devices
        }
        const QStringList otherBefore = FolderSnapshot(root.filePath("other"));
        const QByteArray besideBefore = ReadBytes(path + ".beside");
        const char kindBefore = KindAt(path);

        QString error;
        const bool written = WriteFileReplacing(path, "new contents", &error);

        if (*c.refusal == 0) {
            EXPECT_TRUE(written) << error.toStdString();
            EXPECT_EQ(KindAt(path), '-');
            EXPECT_EQ(ReadBytes(path), "new contents");
        } else {
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << error.toStdString();
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            EXPECT_EQ(KindAt(path), kindBefore);
        }
        // Nothing a link leads to is touched, and no temporary file stays behind.
        EXPECT_EQ(FolderSnapshot(root.filePath("other")), otherBefore);
        EXPECT_EQ(ReadBytes(path + ".beside"), besideBefore);
        EXPECT_EQ(HiddenEntries(root.filePath("out")), QStringList());
    }
}

TEST(PendingFile, LeftoversOfKilledWritesGoAndRunningWritesStay)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const auto make = [&](const char* name, int age) {
        const QString path = folder.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(WriteBytes(path, "left"));
        MakeOld(path, age);
        return path;
    };
    // Leftovers of killed writes, to this target and to others in the folder.
    make(".informe.pdf.hidroval-Ab12Cd", 600);
    make(".datos.xlsx.hidroval-Zz9Yy8", 120);
    // The name an earlier version gave its temporary file for this very target.
    make(".informe.pdf.Qw3Er4", 600);

    // What must stay: a write of another program that has just begun (not locked
    // yet), one that runs for long (old but locked), names that only look alike, the
    // earlier naming for another target, a link and a folder of our naming.
    make(".informe.pdf.hidroval-Fresh1", 5);
    const QString running = make(".otro.csv.hidroval-Runs01", 600);
    const int lock = ::open(NativePathOf(running).constData(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    make(".informe.pdf.hidroval-Ab12C", 600);
    make(".informe.pdf.hidroval-Ab12Cde", 600);
    make("informe.pdf.hidroval-Ab12Cd", 600);
    make(".bashrc.backup", 600);
    make(".notas.txt.Qw3Er4", 600);
    const QString victim = make("victim", 600);
    ASSERT_EQ(::symlink(NativePathOf(victim).constData(), NativePathOf(folder.filePath(".x.hidroval-Link01")).constData()), 0);
    MakeOld(folder.filePath(".x.hidroval-Link01"), 600);
    ASSERT_TRUE(folder.mkdir(".y.hidroval-Fold01"));

    const QStringList kept = {".bashrc.backup",       ".informe.pdf.hidroval-Ab12C", ".informe.pdf.hidroval-Ab12Cde",
                              ".informe.pdf.hidroval-Fresh1", ".notas.txt.Qw3Er4",      ".otro.csv.hidroval-Runs01",
                              ".x.hidroval-Link01",  ".y.hidroval-Fold01"};

    PendingFile file(folder.filePath("informe.pdf"));
    ASSERT_TRUE(file.create()) << file.error().toStdString();
    const QString own = QDir(dir.path()).relativeFilePath(file.temporaryPath());
    QStringList expected = kept;
    expected << own;
    expected.sort();
    EXPECT_EQ(HiddenEntries(dir.path()), expected);
    EXPECT_TRUE(QFile::exists(folder.filePath("informe.pdf.hidroval-Ab12Cd")));
    EXPECT_EQ(ReadBytes(victim), "left");

    // The write under way is held: a second write to the folder leaves it alone even
    // once it looks old.
    MakeOld(file.temporaryPath(), 600);
    EXPECT_EQ(RemoveLeftoverPendingFiles(dir.path()), 0);
    ASSERT_TRUE(file.write("nuevo") && file.commit()) << file.error().toStdString();
    EXPECT_EQ(ReadBytes(folder.filePath("informe.pdf")), "nuevo");

    // Once its program has ended, the long write is a leftover too.
    ::close(lock);
    EXPECT_EQ(RemoveLeftoverPendingFiles(dir.path()), 1);
    EXPECT_FALSE(QFile::exists(running));
}

TEST(PendingFile, ANameAsLongAsTheSystemAllowsStillGetsItsTemporaryFile)
{
    QTemporaryDir dir;
    // 254 bytes: 127 two-byte letters; the temporary name must be cut in whole letters.
    const QString name = QString(126, QChar(0x00F1)) + QStringLiteral("ab");
    ASSERT_EQ(NativePathOf(name).size(), 254);
    const QString path = QDir(dir.path()).filePath(name);
    PendingFile file(path);
    ASSERT_TRUE(file.create()) << file.error().toStdString();
    EXPECT_TRUE(file.temporaryPath().contains(QStringLiteral(".hidroval-")));
    ASSERT_TRUE(file.write("largo") && file.commit()) << file.error().toStdString();
    EXPECT_EQ(ReadBytes(path), "largo");
    EXPECT_EQ(HiddenEntries(dir.path()), QStringList());
}

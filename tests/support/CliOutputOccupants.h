#pragma once
// For the tests of the programs' commands that write a file: the command run once for
// every format and everything that can stand at the chosen name.
#include "tests/support/PathOccupants.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>
#include <utility>

// write(out) runs the command that writes out and gives its exit code and standard
// error. Per case: a link there is replaced by the file, never followed (the folder it
// leads into is left as it was); a FIFO, a folder or a device is refused and left; no
// temporary file stays beside the target. minimumSize is what a written file at least
// holds.
inline void CheckCommandOverEveryOccupant(const QString& root, const QString& baseName, const QStringList& formats,
                                          qint64 minimumSize,
                                          const std::function<std::pair<int, QString>(const QString& out)>& write)
{
    const QDir dir(root);
    int n = 0;
    for (const QString& format : formats) {
        for (const OccupantCase& c : OccupantCases) {
            SCOPED_TRACE(testing::Message() << format.toStdString() << ", " << c.name);
            const QString folder = dir.filePath(QStringLiteral("case%1").arg(n++));
            ASSERT_TRUE(QDir().mkpath(folder + "/out") && QDir().mkpath(folder + "/other"));
            const QString out = folder + "/out/" + baseName + "." + format;
            if (!PlaceOccupant(c.occupant, out, folder + "/other"))
                continue; // only root makes devices
            const QStringList otherBefore = FolderSnapshot(folder + "/other");
            const char kindBefore = KindAt(out);

            const auto [exitCode, err] = write(out);

            if (*c.refusal == 0) {
                EXPECT_EQ(exitCode, 0) << err.toStdString();
                EXPECT_EQ(KindAt(out), '-');
                EXPECT_GE(QFileInfo(out).size(), minimumSize);
            } else {
                EXPECT_EQ(exitCode, 1);
                EXPECT_TRUE(err.contains(QString::fromUtf8(c.refusal))) << err.toStdString();
                EXPECT_EQ(KindAt(out), kindBefore);
            }
            EXPECT_EQ(FolderSnapshot(folder + "/other"), otherBefore);
            EXPECT_EQ(QDir(folder + "/out").entryList(QStringList{".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList());
        }
    }
}

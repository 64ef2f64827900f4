// kill -9 at moments spread over a run of each writing command, and a disk that fills
// up under it: afterwards the database file is sound and holds either nothing of the
// command's work or all of it.
#include "tests/robustness/DurabilityFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <csignal>
#include <iostream>
#include <sys/resource.h>

namespace {

struct FullRun {
    QString signature;
    qint64 milliseconds = 0;
};

class Durability : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixture = new DurabilityFixture; }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
    }

    // The command run to its end on a fresh copy: what its whole work looks like.
    static FullRun runToTheEnd(const WritingCommand& command)
    {
        static QMap<QString, FullRun> runs;
        if (runs.contains(command.name))
            return runs[command.name];
        const QString path = fixture->freshDatabase();
        QElapsedTimer clock;
        clock.start();
        auto p = fixture->start(command, path);
        EXPECT_TRUE(p->waitForFinished(300000));
        FullRun run;
        run.milliseconds = clock.elapsed();
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        run.signature = DurabilityFixture::signature(*DurabilityFixture::open(path));
        EXPECT_NE(run.signature, fixture->untouchedSignature) << command.name.toStdString() << " wrote nothing";
        return runs[command.name] = run;
    }

    // Sound, and nothing or all: the name of the state found.
    static QString checkAfterwards(const QString& path, const FullRun& full)
    {
        auto db = DurabilityFixture::open(path);
        EXPECT_EQ(DurabilityFixture::integrityCheck(*db), QStringLiteral("ok"));
        const QString found = DurabilityFixture::signature(*db);
        if (found == fixture->untouchedSignature)
            return QStringLiteral("nothing");
        if (found == full.signature)
            return QStringLiteral("all");
        ADD_FAILURE() << "partial work: " << found.toStdString() << " (untouched "
                      << fixture->untouchedSignature.toStdString() << ", whole " << full.signature.toStdString() << ")";
        return QStringLiteral("PARTIAL");
    }

    static DurabilityFixture* fixture;
};

DurabilityFixture* Durability::fixture = nullptr;

TEST_F(Durability, KilledAtAnyMomentLeavesNothingOrAll)
{
    constexpr int Kills = 6;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    for (const WritingCommand& command : fixture->commands()) {
        SCOPED_TRACE(command.name.toStdString());
        const FullRun full = runToTheEnd(command);
        QMap<QString, int> outcomes;
        for (int k = 0; k < Kills; ++k) {
            const QString path = fixture->freshDatabase();
            // One moment in each sixth of an uninterrupted run.
            const int moment = int((k + random.generateDouble()) * full.milliseconds / Kills);
            auto p = fixture->start(command, path);
            if (!p->waitForFinished(moment)) {
                p->kill(); // SIGKILL: no handler, no rollback of its own
                EXPECT_TRUE(p->waitForFinished());
            }
            const QString state = checkAfterwards(path, full);
            ++outcomes[state];
            std::cout << "[kill -9] " << command.name.toStdString() << " at " << moment << " of " << full.milliseconds
                      << " ms: " << state.toStdString() << std::endl;
        }
        EXPECT_FALSE(outcomes.contains(QStringLiteral("PARTIAL")));
    }
}

TEST_F(Durability, AFullDiskLeavesNothingAndSaysSo)
{
    // The file-size limit of the child process stands for a full disk: every write
    // past it fails with EFBIG, as writes to a full file system fail with ENOSPC.
    const QList<qint64> rooms = {0, 16 * 1024, 256 * 1024, 4 * 1024 * 1024};
    for (const WritingCommand& command : fixture->commands()) {
        SCOPED_TRACE(command.name.toStdString());
        const FullRun full = runToTheEnd(command);
        int failures = 0;
        for (const qint64 room : rooms) {
            const QString path = fixture->freshDatabase();
            const rlim_t limit = rlim_t(QFileInfo(path).size() + room);
            auto p = fixture->start(command, path, [limit](QProcess& process) {
                process.setChildProcessModifier([limit] {
                    ::signal(SIGXFSZ, SIG_IGN);
                    const rlimit r{limit, limit};
                    ::setrlimit(RLIMIT_FSIZE, &r);
                });
            });
            ASSERT_TRUE(p->waitForFinished(300000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            ASSERT_EQ(p->exitStatus(), QProcess::NormalExit) << "crashed with " << room << " bytes of room";
            const QString state = checkAfterwards(path, full);
            if (p->exitCode() != 0) {
                ++failures;
                EXPECT_EQ(state, QStringLiteral("nothing")) << err.toStdString();
                EXPECT_TRUE(err.contains(QStringLiteral("no se ha"))) << err.toStdString();
            } else {
                EXPECT_EQ(state, QStringLiteral("all")) << "reported success with " << room << " bytes of room";
            }
            std::cout << "[full disk] " << command.name.toStdString() << " with " << room << " bytes of room: exit "
                      << p->exitCode() << ", " << state.toStdString() << ", "
                      << err.trimmed().section(QLatin1Char('\n'), -1).toStdString() << std::endl;
        }
        EXPECT_GE(failures, 1) << "no limit was tight enough to fail";
    }
}

} // namespace

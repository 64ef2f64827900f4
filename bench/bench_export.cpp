// Results export of a large database: 100 000 samples with about 850 000 taxa lines
// (the mixed database, its results computed and stored once), written by
// hidroval-cli export to .xlsx and to CSV, with and without the lines. Each export
// runs as a process of its own, started by this program kept small (the database
// is prepared by another run of it, "--prepare"): a child's peak memory counts that
// of the process that started it, as it was when it started. Prints the wall
// time, the CPU time, the peak resident memory and the size of what was written.
// Goal on the development machine for the .xlsx with its lines: under 10 s and
// under 300 MB.
#include "bench/ChildProcess.h"
#include "bench/MixedSamplesDatabase.h"
#include "metrics/BatchRecalc.h"
#include "store/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// The mixed database with every sample's results computed and stored, built once.
QString DatabaseWithResults()
{
    const QString path = QDir::temp().filePath(QStringLiteral("hidroval-bench-export-100000.sqlite"));
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    QFile::copy(MixedSamplesDatabasePath(100000), building);
    {
        Database db(QStringLiteral("bench-export"));
        db.openFile(building);
        RecalcAllSamples(db, QLocale(QLocale::Spanish, QLocale::Spain));
    }
    QFile::rename(building, path);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && QByteArray(argv[1]) == "--prepare") {
        QGuiApplication app(argc, argv);
        const QString database = DatabaseWithResults();
        Database db(QStringLiteral("bench-export-count"));
        db.openFile(database);
        QSqlQuery q = db.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Tbl_Muestra), (SELECT COUNT(*) FROM Tbl_MuestraDat d "
                                             "JOIN Tbl_Muestra m ON m.ID = d.IDMuestra)"));
        q.next();
        std::printf("%s: %lld samples, %lld lines\n", qPrintable(database), q.value(0).toLongLong(), q.value(1).toLongLong());
        return 0;
    }
    const QString self = QFile::decodeName(argv[0]);
    const QString cli = QFileInfo(self).dir().filePath(QStringLiteral("../bin/hidroval-cli"));
    std::fflush(stdout);
    if (RunProcess({self, QStringLiteral("--prepare")}).exitCode != 0)
        return 1;
    const QString database = QDir::temp().filePath(QStringLiteral("hidroval-bench-export-100000.sqlite"));
    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    std::printf("(this program's own peak, the floor of every figure below: %.1f MB)\n", double(own.ru_maxrss) / 1024.0);
    // The files go beside the database's copy, on a disk, not into memory.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("hidroval-bench-export-XXXXXX")));
    std::printf("%-28s %8s %8s %10s %10s\n", "export", "wall s", "cpu s", "peak MB", "file MB");
    const struct {
        const char* file;
        bool lines;
    } cases[] = {{"resultados.xlsx", false}, {"resultados.xlsx", true}, {"resultados.csv", false}, {"resultados.csv", true}};
    for (const auto& c : cases) {
        const QString out = QDir(dir.path()).filePath(QString::fromLatin1(c.file));
        QStringList command{cli, QStringLiteral("export"), database, QStringLiteral("--out"), out};
        if (c.lines)
            command << QStringLiteral("--lines");
        const Run run = RunProcess(command, true);
        qint64 size = QFileInfo(out).size();
        if (c.lines && out.endsWith(QLatin1String(".csv")))
            size += QFileInfo(out.left(out.size() - 4) + QStringLiteral("-lineas.csv")).size();
        const QByteArray name = QByteArray(c.file) + (c.lines ? " --lines" : "");
        if (run.exitCode != 0) {
            std::printf("%-28s failed (exit code %d)\n", name.constData(), run.exitCode);
            continue;
        }
        std::printf("%-28s %8.2f %8.2f %10.1f %10.1f\n", name.constData(), run.wallSeconds, run.cpuSeconds,
                    run.peakMegabytes, double(size) / (1024.0 * 1024.0));
        std::fflush(stdout);
    }
    return 0;
}

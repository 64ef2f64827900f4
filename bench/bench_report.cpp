// A season's reports in one go: hidroval-cli report --all over 100 samples with 20
// taxa each, stored results and index pictures, taken at 25 stations (four visits
// each) and at 100 stations (every sample its own three 250 x 250 map pictures).
// Prints the CLI's CPU time, its wall time and the size of the PDF. Goal on the
// development machine: under 5 s and under 10 MB.
#include "bench/SyntheticDatabase.h"
#include "store/Database.h"

#include <QSqlQuery>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// A map-like picture: patches of colour, roads and contour lines, so that it
// compresses as a real map does.
QByteArray mapPicture(int seed)
{
    QRandomGenerator random(seed);
    QImage image(250, 250, QImage::Format_RGB32);
    image.fill(QColor(230, 235, 220));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150 + random.bounded(100), 170 + random.bounded(80), 120 + random.bounded(100)));
        p.drawEllipse(QPointF(random.bounded(250), random.bounded(250)), 10 + random.bounded(40), 10 + random.bounded(40));
    }
    for (int i = 0; i < 25; ++i) {
        p.setPen(QPen(QColor(120, 90, 60), 1));
        p.drawLine(QPointF(random.bounded(250), random.bounded(250)), QPointF(random.bounded(250), random.bounded(250)));
    }
    p.setPen(QPen(QColor(60, 120, 200), 3));
    p.drawLine(0, random.bounded(250), 250, random.bounded(250));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/hidroval-cli"));
    QTemporaryDir dir;
    for (int stations : {25, 100}) {
        const QString database = dir.filePath(QStringLiteral("season-%1.sqlite").arg(stations));
        QFile::copy(SyntheticDatabasePath({stations, 100, 20}), database);
        {
            Database db(QStringLiteral("bench-report"));
            db.openFile(database);
            Transaction tx(db);
            for (int s = 1; s <= stations; ++s)
                db.exec(QStringLiteral("UPDATE Tbl_Estaciones SET ImgMapaSituacion=?, ImgMapaEmplazamiento=?, ImgOrtoEmplazamiento=? WHERE ID=?"),
                        {mapPicture(s * 3), mapPicture(s * 3 + 1), mapPicture(s * 3 + 2), s});
            tx.commit();
        }
        QProcess recalc;
        recalc.start(cli, {QStringLiteral("recalc"), database});
        recalc.waitForFinished(-1);

        const QString out = dir.filePath(QStringLiteral("season-%1.pdf").arg(stations));
        const double cpuBefore = childCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QProcess report;
        report.start(cli, {QStringLiteral("report"), database, QStringLiteral("--all"), QStringLiteral("--out"), out});
        report.waitForFinished(-1);
        const qint64 ms = wall.elapsed();
        const double cpu = childCpuSeconds() - cpuBefore;
        if (report.exitCode() != 0) {
            std::fprintf(stderr, "hidroval-cli report failed: %s\n", report.readAllStandardError().constData());
            return 1;
        }
        std::printf("100-sample PDF, %d stations: CPU %.2f s, wall %.2f s, %.2f MB (%s)\n", stations, cpu, ms / 1000.0,
                    QFileInfo(out).size() / 1048576.0, report.readAllStandardError().trimmed().split('\n').last().constData());
    }
    return 0;
}

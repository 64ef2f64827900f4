// The summary report of a whole survey: 200 stations sampled in 10 campaigns (2 000
// samples with stored indexes), read, laid out with its map (no tiles: the map's plain
// background) and written as PDF. Prints the time of each step and the size of the
// PDF. Goal on the development machine: under 2 s in all.
#include "bench/SyntheticDatabase.h"
#include "report/ReportExport.h"
#include "report/SummaryReport.h"
#include "store/Database.h"

#include <QSqlQuery>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("survey.sqlite"));
    QFile::copy(SyntheticDatabasePath({200, 2000, 5}), database);
    Database db(QStringLiteral("bench-summary"));
    db.openFile(database);
    {
        // Ten campaigns, each sample its station's visit of that campaign, with an index
        // of the station's own variant spread over every class.
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE Tbl_Muestra SET Campana = 'campaña ' || ((ID - 1) / 200 + 1),"
                               " IDEstacion = (ID - 1) % 200 + 1,"
                               " Fecha = date('2015-01-15', '+' || (((ID - 1) / 200) * 6) || ' months'),"
                               " R_Riqueza_S = ID % 30, R_ABI = ID % 90"));
        db.exec(QStringLiteral("UPDATE Tbl_Muestra SET R_IMEERA_B = CASE (SELECT TipoFormVegetal FROM Tbl_Estaciones e"
                               " WHERE e.ID = IDEstacion) WHEN 'B' THEN (ID * 7) % 110 END,"
                               " R_IMEERA_P = CASE (SELECT TipoFormVegetal FROM Tbl_Estaciones e WHERE e.ID = IDEstacion)"
                               " WHEN 'P' THEN (ID * 7) % 130 END"));
        tx.commit();
    }

    SummarySelection selection;
    SummaryMapTiles tiles;
    tiles.tileServer = 0;
    SummaryLayoutOptions options;
    options.locale = QLocale(QLocale::Spanish, QLocale::Spain);
    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        const SummaryReport report = MakeSummaryReport(db, selection, tiles, options);
        const qint64 laidOut = clock.elapsed();
        const QString out = dir.filePath(QStringLiteral("resumen.pdf"));
        const ReportExportResult written = WriteReportPdf(report.layout, out);
        const qint64 total = clock.elapsed();
        if (!written.ok) {
            std::fprintf(stderr, "PDF failed: %s\n", qPrintable(written.error));
            return 1;
        }
        std::printf("run %d: %lld stations x %lld columns, %lld pages: read and laid out %lld ms, PDF %lld ms, "
                    "total %lld ms (goal < 2000 ms), %lld KB\n",
                    run, qlonglong(report.table.rows.size()), qlonglong(report.table.columns.size()),
                    qlonglong(report.layout.pages.size()), laidOut, total - laidOut, total,
                    QFile(out).size() / 1024);
    }
    return 0;
}

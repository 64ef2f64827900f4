// Shows the report preview window for samples of a database, without the main
// window: report_preview_demo DATABASE SAMPLE_ID...
#include "report/ReportBuilder.h"
#include "report/ReportData.h"
#include "store/Database.h"
#include "ui/report/ReportPreviewWindow.h"

#include <QApplication>

#include <cstdio>

// Opens the preview window for the given samples of a database without the main window. It needs a
// database path and at least one sample id, and exits with 2 otherwise. Each id is parsed with
// toLongLong. A C locale is replaced by Spanish (Spain) so that numbers are formatted in Spanish.
// The exit code is the window's exec() result.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: report_preview_demo BASE_DE_DATOS ID_MUESTRA...\n");
        return 2;
    }
    Database db(QStringLiteral("demo"));
    db.openFile(QString::fromLocal8Bit(argv[1]));
    QList<qint64> ids;
    for (int i = 2; i < argc; ++i)
        ids << QByteArray(argv[i]).toLongLong();
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Spanish, QLocale::Spain);
    ReportPreviewWindow window;
    window.setReport(LayOutReport(LoadReportSamples(db, ids), locale));
    window.showMaximized();
    return window.exec();
}

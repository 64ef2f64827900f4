// Darwin Core archive of a large database: 100 000 samples with about 850 000 taxa
// lines (the mixed database, its results computed and stored, every station given a
// country and the dataset its metadata, all once), written by hidroval-cli dwca as a
// process of its own. The mixed database keeps its faults (samples without a date or a
// station, lines of the catch-all taxon): the export lists them and, with --anyway,
// leaves them out, as a user publishing such a database would. Prints the wall time,
// the CPU time, the peak resident memory and the archive's size.
// Goal on the development machine: under 15 s.
#include "bench/ChildProcess.h"
#include "bench/MixedSamplesDatabase.h"
#include "export/DatasetMetadata.h"
#include "metrics/BatchRecalc.h"
#include "store/Database.h"
#include "store/PublicationMetadataStore.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString PreparedDatabase()
{
    const QString path = QDir::temp().filePath(QStringLiteral("hidroval-bench-dwca-100000.sqlite"));
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    QFile::copy(MixedSamplesDatabasePath(100000), building);
    {
        Database db(QStringLiteral("bench-dwca"));
        db.openFile(building);
        RecalcAllSamples(db, QLocale(QLocale::Spanish, QLocale::Spain));
        db.exec(QStringLiteral("UPDATE Tbl_Estaciones SET Pais = 'Ecuador', Provincia = 'Pichincha', Rio = 'Río ' || Codigo, "
                               "Altitud = 3000 + ID % 900"));
        using namespace MetadataKey;
        WritePublicationMetadata(db, {{Title, QStringLiteral("Macroinvertebrados de ríos altoandinos (sintético)")},
                                      {Abstract, QStringLiteral("Base de datos sintética para medir la exportación.")},
                                      {CreatorSurname, QStringLiteral("Quispe")},
                                      {CreatorEmail, QStringLiteral("ana@example.org")},
                                      {Publisher, QStringLiteral("Proyecto HIDROVAL")},
                                      {Licence, QStringLiteral("CC-BY-4.0")},
                                      {SamplingMethod, QStringLiteral("Red Surber de 500 µm.")}});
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
        const QString database = PreparedDatabase();
        Database db(QStringLiteral("bench-dwca-count"));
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
    const QString database = QDir::temp().filePath(QStringLiteral("hidroval-bench-dwca-100000.sqlite"));
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("hidroval-bench-dwca-XXXXXX")));
    const QString out = QDir(dir.path()).filePath(QStringLiteral("dwca.zip"));
    // Standard error (the faults listed, the counts) is left to the terminal.
    const Run run = RunProcess({cli, QStringLiteral("dwca"), database, QStringLiteral("--out"), out, QStringLiteral("--anyway")}, true);
    if (run.exitCode != 0) {
        std::printf("hidroval-cli dwca failed (exit code %d)\n", run.exitCode);
        return 1;
    }
    std::printf("%-28s %8s %8s %10s %10s\n", "export", "wall s", "cpu s", "peak MB", "file MB");
    std::printf("%-28s %8.2f %8.2f %10.1f %10.1f\n", "dwca --anyway", run.wallSeconds, run.cpuSeconds, run.peakMegabytes,
                double(QFileInfo(out).size()) / (1024.0 * 1024.0));
    return 0;
}

// The command-line tools give the same answers on a team's server database as on the
// file it was copied from: the 43 field samples on both, each command run on each.
#include "tests/server/FieldSamplesFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
}

// What one command leaves: its exit code, what it wrote, and the files it made.
struct Outcome {
    int code;
    QString out, err;
    QList<QByteArray> files;
};

struct CommandCase {
    const char* name;
    QStringList arguments; // after DATABASE; "{out}" names a file in the run's folder
    QStringList made;      // the files compared, in the run's folder
};

Outcome run(const QString& database, const CommandCase& c, const QString& folder)
{
    QStringList args{QString::fromLatin1(c.name), database};
    for (const QString& a : c.arguments)
        args << QString(a).replace(QStringLiteral("{out}"), folder);
    const CliResult r = RunCli(args);
    Outcome o{r.exitCode, r.out, r.err, {}};
    // Where the database or the run's folder is named, it is named as given.
    // The time a command took is its own.
    static const QRegularExpression time(QStringLiteral("^Tiempo: .*$"), QRegularExpression::MultilineOption);
    for (QString* text : {&o.out, &o.err})
        text->replace(database, QStringLiteral("DATABASE")).replace(folder, QStringLiteral("OUT")).replace(time, QString());
    for (const QString& m : c.made)
        o.files << contents(folder + QLatin1Char('/') + m);
    return o;
}

} // namespace

TEST(ServerCommandsTest, EachCommandAnswersOnTheServerAsOnTheFile)
{
    TestDatabase file;
    QTemporaryDir dir;
    ASSERT_TRUE(FillWithFieldSamples(file, dir));
    // Missing values, which the two engines sort apart unless told: the latest sample
    // of a station without its date, and a station without a code.
    file.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Fecha = NULL WHERE ID = 43"));
    file.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET Codigo = NULL WHERE ID = 2"));
    TestServerDatabase server;
    ASSERT_EQ(RunCli({"copy-db", file.path(), server.uri()}).exitCode, 0);

    const CommandCase cases[] = {
        {"metrics", {"5"}, {}},
        {"metrics", {"999"}, {}},
        {"quality", {}, {}},
        {"quality", {"--station", "chaco-14", "--campaign", "OTOÑO"}, {}},
        {"history", {"--station", "CHACO-14"}, {}},
        {"export", {"--out", "{out}/r.csv", "--lines"}, {"r.csv", "r-lineas.csv"}},
        {"export", {"--out", "{out}/r.csv", "--station", "PUNA-3", "--separator", ";"}, {"r.csv"}},
        {"gis", {"--out", "{out}/g.geojson", "--samples"}, {"g.geojson", "g-muestras.geojson"}},
        {"report", {"--sample", "3", "--sample", "40", "--out", "{out}/i.pdf"}, {}},
        {"summary", {"--out", "{out}/s.pdf"}, {}},
        {"dwca", {"--out", "{out}/d.zip"}, {}},
        {"recalc", {}, {}},
        {"export", {"--out", "{out}/after.csv"}, {"after.csv"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.name), c.arguments.join(QLatin1Char(' '))).toStdString());
        QTemporaryDir onFile, onServer;
        const Outcome a = run(file.path(), c, onFile.path());
        const Outcome b = run(server.uri(), c, onServer.path());
        EXPECT_EQ(b.code, a.code) << b.err.toStdString();
        EXPECT_EQ(b.out, a.out);
        EXPECT_EQ(b.err, a.err);
        EXPECT_EQ(b.files, a.files);
    }
}

TEST(ServerCommandsTest, APasteOnTheServerStoresWhatItStoresInAFile)
{
    TestDatabase file;
    TestServerDatabase server;
    QTemporaryDir dir;
    ASSERT_EQ(RunCli({"init-db", server.uri()}).exitCode, 0);
    const QString paste = WriteTextFile(dir, "campo.txt", FieldSamplesPasteText(true));
    const CliResult onFile = RunCli({"paste", file.path(), paste});
    const CliResult onServer = RunCli({"paste", server.uri(), paste});
    ASSERT_EQ(onServer.exitCode, 0) << onServer.err.toStdString() << onServer.out.toStdString();
    EXPECT_EQ(onServer.out, onFile.out);
    for (const QString& db : {file.path(), server.uri()})
        ASSERT_EQ(RunCli({"export", db, "--out", dir.filePath(db == file.path() ? "f.csv" : "s.csv"), "--lines"}).exitCode, 0);
    EXPECT_EQ(contents(dir.filePath("s.csv")), contents(dir.filePath("f.csv")));
    EXPECT_EQ(contents(dir.filePath("s-lineas.csv")), contents(dir.filePath("f-lineas.csv")));
}

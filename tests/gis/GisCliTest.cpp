// hidroval-cli gis: the files it wrote on standard output, what it left out on
// standard error, and usage errors that name the problem and write nothing.
#include "tests/gis/GisFixture.h"
#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The run asks for PUNA-01 and YUN-02 within 2020. YUN-02 sits at 0,0 in the fixture, so it and
// its 2020 sample are both counted as left out. PUNA-01 keeps its one sample of 2020.
TEST(GisCli, WritesTheLayersAndCountsWhatItLeftOut)
{
    GisFixture f;
    const QDir dir(f.t.folder());
    const QString out = dir.filePath("puntos.geojson");
    const CliResult r = RunCli({"gis", f.t.path(), "--out", out, "--samples", "--station", "PUNA-01", "yun-02",
                                "--from", "2020-01-01", "--to", "2020-12-31"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Standard output lists each written file on its own line: the target, then the samples' file
    // beside it with "-muestras" added, because GeoJSON holds one layer per file.
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), (QStringList{out, dir.filePath("puntos-muestras.geojson")}));
    EXPECT_TRUE(r.err.contains("1 estación, 1 muestra; 1 estación sin coordenadas no incluida, 1 muestra sin "
                               "coordenadas no incluida"))
        << r.err.toStdString();
    const auto stations = ReadLayers(out);
    ASSERT_EQ(stations.size(), 1);
    ASSERT_EQ(stations.first().size(), 1);
    // The station's index comes from P1-2020, its only sample within the dates.
    EXPECT_EQ(stations.first().first().fields.value("CodMuestra").toString(), "P1-2020");
}

TEST(GisCli, ProblemsAreNamedAndNothingIsWritten)
{
    GisFixture f;
    const QDir dir(f.t.folder());
    const QString out = dir.filePath("x.gpkg");
    // Each case gives the arguments, the exit code (2 for a usage error, 1 for a missing station
    // or database) and a text that standard error must contain.
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"gis", f.t.path()}, 2, "falta --out"},
        {{"gis", f.t.path(), "--out", dir.filePath("x.dxf")}, 2, "formato desconocido"},
        {{"gis", f.t.path(), "--out", out, "--station"}, 2, "falta el código de estación"},
        {{"gis", f.t.path(), "--out", out, "--from", "15/05/2019"}, 2, "fecha no válida"},
        {{"gis", f.t.path(), "--out", out, "--from", "2021-01-01", "--to", "2020-01-01"}, 2, "posterior"},
        {{"gis", f.t.path(), "--out", out, "--lines"}, 2, "argumento desconocido"},
        {{"gis", f.t.path(), "--out", out, "--station", "NO-EXISTE"}, 1, "NO-EXISTE"},
        {{"gis", dir.filePath("falta.sqlite"), "--out", out}, 1, "falta.sqlite"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // Every case names the same x.gpkg target, so a file written by any case would show here.
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace

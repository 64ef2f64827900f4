// hidroval-cli export: the same files as the window's export, its filters and
// separator from the command line, and usage errors that name the problem.
#include "tests/export/ExportFixture.h"
#include "tests/support/CliOutputOccupants.h"
#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/time.h>

namespace {

// Collects one column of a CSV read back by ReadBack as strings. It starts at row 1 because row 0
// of "rows" holds the titles. An empty field, or a cell the row lacks, comes back as an empty
// string, so a missing value and an empty one look the same here.
QList<QString> Column(const QJsonObject& csv, int column)
{
    QList<QString> values;
    const QJsonArray rows = csv.value("rows").toArray();
    for (int r = 1; r < rows.size(); ++r)
        values << rows.at(r).toArray().at(column).toString();
    return values;
}

// The filters select samples 1 (PUNA-01, 2019-05-15) and 2 (YUN-02, 2020-01-10); sample 3
// (2021-11-30) falls after --to. Sample 1 has three lines and sample 2 one, which gives "2
// muestras, 4 líneas". The line of sample 77 belongs to no sample and is never counted.
TEST(ExportCli, WritesTheChosenSamplesWithTheChosenSeparator)
{
    ExportFixture f;
    const QDir dir(f.t.folder());
    const QString out = dir.filePath("puna.csv");
    // The codes are given in mixed letter case ("puna-01" against the stored "PUNA-01"), so
    // matching must ignore case.
    const CliResult r = RunCli({"export", f.t.path(), "--out", out, "--lines", "--station", "puna-01", "YUN-02",
                                "--from", "2019-05-15", "--to", "2020-12-31", "--separator", ";"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Stdout carries only the written paths, one per line. The lines file takes the chosen name
    // with "-lineas" before the extension.
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), (QStringList{out, dir.filePath("puna-lineas.csv")}));
    EXPECT_TRUE(r.err.contains("2 muestras, 4 líneas")) << r.err.toStdString();
    const QJsonObject results = ReadBack(out, ';');
    // Column 11 is the sample ID. Column 8 is CoordX, written with a comma as decimal mark because
    // the separator is ';'. YUN-02 is stored at 0,0 and comes out empty, as the fixture expects
    // for a station that is not located.
    EXPECT_EQ(Column(results, 11), (QList<QString>{"1", "2"}));
    EXPECT_EQ(Column(results, 8), (QList<QString>{"-65,25", ""}));
    // In the lines file, column 8 is the pasted text and column 9 the quantity. Lines taken from
    // the taxa tree have no pasted text and give empty fields.
    const QJsonObject lines = ReadBack(dir.filePath("puna-lineas.csv"), ';');
    EXPECT_EQ(Column(lines, 8), (QList<QString>{"Baetis sp. + Baetidae; \"ninfas\", 2ª", "Leptoflebidae", "", ""}))
        << "the names as pasted, separators and quotes kept";
    EXPECT_EQ(Column(lines, 9), (QList<QString>{"12,5", "3", "1", "1"}));

    // With neither --lines nor --separator, only the workbook is written and no companion lines
    // file appears.
    const CliResult xlsx = RunCli({"export", f.t.path(), "--out", dir.filePath("todo.xlsx")});
    EXPECT_EQ(xlsx.exitCode, 0) << xlsx.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("todo.xlsx")));
    EXPECT_FALSE(QFile::exists(dir.filePath("todo-lineas.csv")));
}

// Argument errors exit with 2. A database that cannot be opened, or a folder that does not exist,
// exits with 1. Each case must name its problem on stderr.
TEST(ExportCli, ProblemsAreNamedAndNothingIsWritten)
{
    ExportFixture f;
    const QDir dir(f.t.folder());
    const QString out = dir.filePath("x.csv");
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"export", f.t.path()}, 2, "falta --out"},
        {{"export", f.t.path(), "--out", dir.filePath("x.ods")}, 2, "formato desconocido"},
        {{"export", f.t.path(), "--out", out, "--from", "15/05/2019"}, 2, "fecha no válida tras --from"},
        {{"export", f.t.path(), "--out", out, "--from", "2020-01-01", "--to", "2019-01-01"}, 2, "--from es posterior a --to"},
        {{"export", f.t.path(), "--out", out, "--separator", "tab"}, 2, "separador no válido"},
        {{"export", f.t.path(), "--out", out, "--station"}, 2, "falta el código de estación"},
        {{"export", f.t.path(), "--out", out, "--todo"}, 2, "argumento desconocido"},
        {{"export", dir.filePath("nada.sqlite"), "--out", out}, 1, "no se puede abrir"},
        {{"export", f.t.path(), "--out", dir.filePath("falta/x.csv")}, 1, "la carpeta no existe"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Stdout stays empty on every failure, because it only ever lists files that were written.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // All cases share the path x.csv, so this one check shows that no case created it.
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ExportCli, AFullDiskLeavesNoFileAndSaysSo)
{
    ExportFixture f;
    // Enough rows that every file outgrows the room left.
    f.t.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                 "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, TipoCuantificacion, R_Abundancia) "
                                 "SELECT i, 'PUNA-01-' || i, '2022-01-01', 1, 3, i * 1.5 FROM n"));
    const QDir dir(f.t.folder());
    for (const char* name : {"lleno.csv", "lleno.xlsx"}) {
        SCOPED_TRACE(name);
        // The listing includes hidden entries, so a temporary file left behind would make it
        // differ from the listing taken after.
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // The file-size limit of the process stands for a full disk: every write past
        // it fails (EFBIG), as writes to a full file system fail (ENOSPC).
        QProcess p;
        // This runs in the child before the program starts. SIGXFSZ is ignored because its default
        // action kills the process; ignoring it turns a write past the 16 KiB limit into a failed
        // write the export must handle.
        p.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{16 * 1024, 16 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
        // QProcess is used here instead of RunCli so the size limit applies to this child alone.
        p.start(QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR")).filePath("hidroval-cli"),
                {"export", f.t.path(), "--out", dir.filePath(QString::fromLatin1(name)), "--lines"});
        ASSERT_TRUE(p.waitForFinished(120000));
        // A normal exit shows the program handled the failed write itself and was not ended by the
        // signal.
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains("no se puede escribir")) << err.toStdString();
        // Neither the target, nor the lines file, nor any temporary file may remain.
        EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
}

} // namespace

namespace {

TEST(ExportCli, ALinkAtTheChosenNameIsReplacedAndANonFileRefused)
{
    ExportFixture f;
    // The helper receives the folder, the base name "resultados", both extensions, the expected
    // exit code 0, and a callback. The callback runs the export onto a given path and returns its
    // exit code and stderr.
    CheckCommandOverEveryOccupant(f.t.folder(), QStringLiteral("resultados"), {QStringLiteral("csv"), QStringLiteral("xlsx")}, 0,
                                  [&](const QString& out) {
                                      const CliResult r = RunCli({"export", f.t.path(), "--out", out});
                                      return std::make_pair(r.exitCode, r.err);
                                  });
}

// An export killed half-way leaves its temporary file; the next export into that folder
// clears it once it is older than a minute (a younger one may belong to an export that
// another program has just begun).
TEST(ExportCli, TheNextExportClearsWhatAKilledOneLeft)
{
    ExportFixture f;
    // About 200 000 extra samples (IDs 10 to 200 000) make the export run long enough to be killed
    // while its temporary file exists.
    f.t.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                 "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, TipoCuantificacion, R_Abundancia) "
                                 "SELECT i, 'PUNA-01-' || i, '2022-01-01', 1, 3, i * 1.5 FROM n"));
    // A folder of its own makes hidden() see only files from this test's exports.
    QTemporaryDir out;
    const QDir dir(out.path());
    // Lists dot-names, where the export's temporary file is looked for.
    const auto hidden = [&] {
        return dir.entryList(QStringList{".*"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    QProcess p;
    p.start(QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR")).filePath("hidroval-cli"),
            {"export", f.t.path(), "--out", dir.filePath("grande.csv")});
    ASSERT_TRUE(p.waitForStarted());
    // Polls until a temporary file appears. The loop also stops if the process ends first, so it
    // cannot spin forever.
    while (hidden().isEmpty() && p.state() == QProcess::Running)
        QThread::msleep(1);
    // kill() ends the process at once, without any cleanup, which leaves the temporary file
    // behind.
    p.kill();
    ASSERT_TRUE(p.waitForFinished(10000));
    const QStringList left = hidden();
    ASSERT_EQ(left.size(), 1) << "the export ended before it could be killed";
    EXPECT_FALSE(QFile::exists(dir.filePath("grande.csv")));

    // Still young: it could be another program's export that has just begun.
    ASSERT_EQ(RunCli({"export", f.t.path(), "--out", dir.filePath("otro.csv"), "--station", "YUN-02"}).exitCode, 0);
    EXPECT_EQ(hidden(), left);

    // Sets access and modification times to 120 s ago, past the one-minute age, so the next export
    // treats the file as abandoned.
    const timeval old{std::time(nullptr) - 120, 0};
    const timeval times[2] = {old, old};
    // encodeName gives the path in the file system's encoding for the POSIX call.
    ASSERT_EQ(::utimes(QFile::encodeName(dir.filePath(left.first())).constData(), times), 0);
    ASSERT_EQ(RunCli({"export", f.t.path(), "--out", dir.filePath("otro.csv"), "--station", "YUN-02"}).exitCode, 0);
    EXPECT_EQ(hidden(), QStringList());
}

} // namespace

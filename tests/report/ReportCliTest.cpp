// hidroval-cli report: the same report without windows, and failures that say what
// went wrong, exit with an error and leave nothing behind.
#include "tests/report/PdfTools.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/CliOutputOccupants.h"
#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Lists every entry of the folder, hidden ones included, but not . and .., so a before/after
// comparison also catches a leftover hidden temporary file.
QStringList folderContents(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(ReportCli, WritesTheChosenSamplesOrEverySample)
{
    // Sample a has 2 lines (one page), b has 60 (two pages), and the third has no lines and no
    // results and is reached only by --all. The chosen pair therefore makes 1+2=3 pages and --all
    // makes 4.
    ReportFixture f;
    const qint64 a = f.addSample(2, true);
    const qint64 b = f.addSample(60, true); // two pages
    f.addSample(0, false);
    const QDir dir(f.folder());

    // The first two cases name the same two samples in a different order and form: one --sample
    // with two IDs, or --sample given twice. Both must give 3 pages.
    const struct {
        QStringList selection;
        const char* file;
        int pages;
    } cases[] = {
        {{"--sample", QString::number(b), QString::number(a)}, "two.pdf", 3},
        {{"--sample", QString::number(a), "--sample", QString::number(b)}, "two-again.pdf", 3},
        {{"--all"}, "all.pdf", 4},
    };
    for (const auto& c : cases) {
        const QString out = dir.filePath(QString::fromLatin1(c.file));
        // On success the command prints the written path on standard output, which the next check
        // compares with the --out value.
        const CliResult r = RunCli(QStringList{"report", f.path()} + c.selection + QStringList{"--out", out});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), out);
        // The page count is checked only where pdfinfo is installed. Without it the exit code and
        // printed path are still checked.
        if (!FindTool(QStringLiteral("pdfinfo")).isEmpty()) {
            EXPECT_EQ(PdfInfoValue(out, QStringLiteral("Pages")), QString::number(c.pages)) << c.file;
        }
    }

    // A .jpg name writes one image per page, named after the stem with -1, -2 appended. b's two
    // pages give exactly b-1.jpg and b-2.jpg, one path per line.
    const CliResult jpeg = RunCli({"report", f.path(), "--sample", QString::number(b), "--out", dir.filePath("b.jpg")});
    EXPECT_EQ(jpeg.exitCode, 0) << jpeg.err.toStdString();
    EXPECT_EQ(jpeg.out.split('\n', Qt::SkipEmptyParts), (QStringList{dir.filePath("b-1.jpg"), dir.filePath("b-2.jpg")}));
    const CliResult rtf = RunCli({"report", f.path(), "--all", "--out", dir.filePath("all.rtf")});
    EXPECT_EQ(rtf.exitCode, 0) << rtf.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("all.rtf")));
}

TEST(ReportCli, PagesNumberedOverEverySampleAndDatedTheDayTheyAreMade)
{
    // Skips instead of failing, since the footer can only be read from the words of the written
    // PDF.
    if (FindTool(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ReportFixture f;
    f.addSample(2, true);
    f.addSample(60, true); // two pages
    f.addSample(0, false);
    const QString out = QDir(f.folder()).filePath(QStringLiteral("all.pdf"));
    // The date is read on both sides of the run, so a run that crosses midnight still matches one
    // of the two issue dates.
    const QDate before = QDate::currentDate();
    const CliResult r = RunCli({"report", f.path(), "--all", "--out", out});
    const QDate after = QDate::currentDate();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QList<PdfWord>> pages = PdfWords(out);
    ASSERT_EQ(pages.size(), 4);
    // Words whose box top lies below 282 mm count as footer, 282 being where the footer line
    // stands. Page i must read "Página i+1 de 4".
    for (int i = 0; i < 4; ++i) {
        QStringList words;
        for (const PdfWord& w : pages[i])
            if (w.box.top() > 282.0)
                words << w.text;
        const QString footer = words.join(QLatin1Char(' '));
        EXPECT_TRUE(footer.contains(QStringLiteral("Página %1 de 4").arg(i + 1))) << footer.toStdString();
        EXPECT_TRUE(footer.contains(QStringLiteral("Fecha de emisión: ") + IssueDateText(before))
                    || footer.contains(QStringLiteral("Fecha de emisión: ") + IssueDateText(after)))
            << footer.toStdString();
    }
}

TEST(ReportCli, FailuresExplainThemselvesAndLeaveNothingBehind)
{
    ReportFixture f;
    const qint64 a = f.addSample(2, true);
    const QDir dir(f.folder());
    // A folder named taken.pdf makes the output name exist as something other than a file, so
    // writing there must be refused.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("taken.pdf")));
    // The snapshot includes the taken.pdf folder, so every case must leave the folder exactly as
    // this.
    const QStringList before = folderContents(f.folder());

    // Exit code 1 covers failures found while running: an unknown sample, a database that cannot
    // be opened, an unwritable target. Exit code 2 covers bad usage: an unknown extension, neither
    // or both of --sample and --all, a non-numeric ID, or no --out.
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"report", f.path(), "--sample", QString::number(a), "999", "--out", dir.filePath("x.pdf")}, 1, "no existe la muestra 999"},
        {{"report", dir.filePath("none.sqlite"), "--all", "--out", dir.filePath("x.pdf")}, 1, "no se puede abrir"},
        {{"report", f.path(), "--all", "--out", dir.filePath("missing/x.pdf")}, 1, "no se puede escribir"},
        {{"report", f.path(), "--all", "--out", dir.filePath("taken.pdf")}, 1, "no se puede escribir"},
        {{"report", f.path(), "--all", "--out", dir.filePath("x.docx")}, 2, "formato desconocido"},
        {{"report", f.path(), "--out", dir.filePath("x.pdf")}, 2, "indique --sample ID... o --all"},
        {{"report", f.path(), "--all", "--sample", "1", "--out", dir.filePath("x.pdf")}, 2, "indique --sample ID... o --all"},
        {{"report", f.path(), "--sample", "uno", "--out", dir.filePath("x.pdf")}, 2, "identificador de muestra no válido"},
        {{"report", f.path(), "--all"}, 2, "falta --out"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // A failing run prints nothing on standard output, so a caller reading the path from it
        // never gets one.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(folderContents(f.folder()), before) << c.message;
    }
}

TEST(ReportCli, EmptyDatabaseHasNoReport)
{
    // No sample is added, so --all selects nothing. The run must fail with exit code 1 and create
    // no file.
    ReportFixture f;
    const CliResult r = RunCli({"report", f.path(), "--all", "--out", QDir(f.folder()).filePath("x.pdf")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no tiene muestras"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(f.folder()).filePath("x.pdf")));
}

} // namespace

namespace {

// Whatever stands at the chosen name: a link there is replaced by the report, never
// followed to the file, folder or device it leads to; a FIFO, a folder or a device
// there is refused. In every format, and with no temporary file left behind.
TEST(ReportCli, ALinkAtTheChosenNameIsReplacedAndANonFileRefused)
{
    ReportFixture f;
    f.addSample(2, true);
    // The callback writes the whole report to each name the checker hands it and returns the exit
    // code and error text for the checker to judge.
    CheckCommandOverEveryOccupant(f.folder(), QStringLiteral("informe"),
                                  {QStringLiteral("pdf"), QStringLiteral("rtf"), QStringLiteral("jpg")}, 101,
                                  [&](const QString& out) {
                                      const CliResult r = RunCli({"report", f.path(), "--all", "--out", out});
                                      return std::make_pair(r.exitCode, r.err);
                                  });
}

} // namespace

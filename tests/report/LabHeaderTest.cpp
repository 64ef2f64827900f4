// The lab's own page header: where its logo and texts stand, that an empty one leaves
// the program's header exactly as it was, and what a logo that cannot be used does.
#include "report/LabHeader.h"
#include "report/ReportBuilder.h"
#include "report/ReportData.h"
#include "report/ReportExport.h"
#include "tests/report/PdfTools.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

// The locale every layout below is given; the expected texts the tests look for are Spanish.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// Keeps the items whose top edge lies above 25, the band the header occupies; the 1e-9 tolerance
// keeps an item starting exactly at 25.0 out. An item with top 24.9 is kept, one with top 25.0 is
// not.
QList<LayoutItem> headerItems(const LayoutPage& page)
{
    QList<LayoutItem> items;
    for (const LayoutItem& item : page.items)
        if (item.rect.top() < 25.0 - 1e-9) // above the first band: the page header
            items.append(item);
    return items;
}

// A lab header with institution, issuer and logo all set, so the laid-out header contains every
// lab item; tests compare texts against fullLab().institution, so each call must give the same
// strings.
LabHeader fullLab()
{
    LabHeader lab;
    lab.institution = QStringLiteral("Instituto de Limnología del Noroeste");
    lab.issuer = QStringLiteral("Ana Pérez");
    lab.logo = ReportFixture::mapPicture(QColor(20, 90, 160));
    return lab;
}

// Compares every visible property of two layout items, with rectangles compared by QRectF's
// equality, so that an empty lab header can be shown to change nothing on the page.
bool sameItem(const LayoutItem& a, const LayoutItem& b)
{
    return a.kind == b.kind && a.rect == b.rect && a.text == b.text && a.role == b.role && a.style == b.style
           && a.colour == b.colour && a.lineWidth == b.lineWidth && a.doubleLine == b.doubleLine;
}

TEST(LabHeader, AnEmptyLabHeaderLeavesTheProgramsHeaderAsItWas)
{
    ReportFixture f;
    const ReportSample sample = LoadReportSample(f.db(), f.addSample(2, true));
    const QList<LayoutPage> plain = LayOutSample(sample, 0, spanish);
    const QList<LayoutPage> withEmpty = LayOutSample(sample, 0, spanish, LabHeader{});
    ASSERT_EQ(plain.size(), withEmpty.size());
    // Items are compared in order, so an empty lab header must neither add, drop nor reorder
    // anything on the first page.
    const QList<LayoutItem> a = plain.first().items, b = withEmpty.first().items;
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_TRUE(sameItem(a.at(i), b.at(i))) << a.at(i).role.toStdString();
    // The program's own header: its logo, subtitle, emblem and affiliation.
    QStringList roles;
    for (const LayoutItem& item : headerItems(plain.first()))
        roles << item.role;
    // "header" appears twice: the subtitle and the affiliation are both placed under that role.
    EXPECT_EQ(roles, (QStringList{"logo", "header", "emblem", "header", "header-line"}));
}

TEST(LabHeader, TheLabsLogoAndTextsTakeTheirPlacesOnEveryPage)
{
    ReportFixture f;
    // 150 lines: the list flows onto more pages, each with the header.
    const ReportSample sample = LoadReportSample(f.db(), f.addSample(150, true));
    const QList<LayoutPage> pages = LayOutSample(sample, 0, spanish, fullLab());
    ASSERT_GT(pages.size(), 1);
    for (const LayoutPage& page : pages) {
        const LayoutItem* logo = ItemWithRole(page, QStringLiteral("lab-logo"));
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->kind, LayoutItem::Picture);
        // Where the program's logo stood, at its left edge: a square logo is 10 wide.
        EXPECT_EQ(logo->rect, QRectF(21.9, 11.2, 10.0, 10.0));
        const LayoutItem* institution = ItemWithRole(page, QStringLiteral("lab-institution"));
        ASSERT_TRUE(institution);
        EXPECT_EQ(institution->text, fullLab().institution);
        // The institution's box runs from 105 to 198 (105 + 93), the same right edge as the
        // issuer's box and the limit checked at the end of this loop.
        EXPECT_EQ(institution->rect, QRectF(105.0, 11.6, 93.0, 4.6));
        EXPECT_TRUE(institution->style.bold);
        const LayoutItem* issuer = ItemWithRole(page, QStringLiteral("lab-issuer"));
        ASSERT_TRUE(issuer);
        EXPECT_EQ(issuer->text, QStringLiteral("Emitido por: Ana Pérez"));
        // The issuer's line starts at 17.0, just below the institution's box, which ends at 16.2
        // (11.6 + 4.6).
        EXPECT_EQ(issuer->rect, QRectF(105.0, 17.0, 93.0, 4.0));
        // The program's logo, emblem and affiliation give way; its subtitle and line stay.
        EXPECT_FALSE(ItemWithRole(page, QStringLiteral("logo")));
        EXPECT_FALSE(ItemWithRole(page, QStringLiteral("emblem")));
        // One "header" item remains, the subtitle; the affiliation is dropped along with the logo
        // and emblem.
        EXPECT_EQ(ItemsWithRole(page, QStringLiteral("header")).size(), 1);
        EXPECT_TRUE(ItemWithRole(page, QStringLiteral("header-line")));
        // Nothing of the header runs past the header's line.
        for (const LayoutItem& item : headerItems(page))
            EXPECT_LE(item.rect.right(), 20.0 + 178.0 + 1e-9) << item.role.toStdString();
    }
}

// A wide logo is held to the box the program's logo had.
TEST(LabHeader, AWideLogoFillsTheLogosBox)
{
    // A 9:1 picture: at the logo's height of 10 it would be 90 wide, but the expected box is 43.4
    // × 10 at the square logo's corner, so the width is held to the box.
    QImage wide(900, 100, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    LabHeader lab;
    lab.logo = png;
    LayoutPage page;
    // The header is placed on its own, without a sample, to test the logo box directly.
    PlacePageHeader(page, lab, 20, 10, 180);
    const LayoutItem* logo = ItemWithRole(page, QStringLiteral("lab-logo"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->rect, QRectF(21.9, 11.2, 43.4, 10.0));
}

TEST(LabHeader, OnlyTheIssuerKeepsTheProgramsLogo)
{
    ReportFixture f;
    LabHeader lab;
    lab.issuer = QStringLiteral("Ana Pérez");
    const QList<LayoutPage> pages = LayOutSample(LoadReportSample(f.db(), f.addSample(2, true)), 0, spanish, lab);
    // With only an issuer and no institution or logo, the program's logo stays on the page.
    EXPECT_TRUE(ItemWithRole(pages.first(), QStringLiteral("logo")));
    EXPECT_FALSE(ItemWithRole(pages.first(), QStringLiteral("lab-institution")));
    EXPECT_TRUE(ItemWithRole(pages.first(), QStringLiteral("lab-issuer")));
}

// A long institution's name stays on its one line, smaller.
TEST(LabHeader, ALongInstitutionIsWrittenSmallerOnItsLine)
{
    ReportFixture f;
    LabHeader lab;
    lab.institution = QStringLiteral("Instituto de Biodiversidad Neotropical, Universidad Nacional de Tucumán y CONICET");
    const QList<LayoutPage> pages = LayOutSample(LoadReportSample(f.db(), f.addSample(2, true)), 0, spanish, lab);
    const LayoutItem* institution = ItemWithRole(pages.first(), QStringLiteral("lab-institution"));
    ASSERT_TRUE(institution);
    // Only an upper bound of 9 points is checked, not an exact size.
    EXPECT_LT(institution->style.points, 9.0);
}

// Each case builds its logo path inside a temporary folder; problem holds a fragment the load
// message must contain.
struct LogoCase {
    const char* name;
    std::function<QString(const QString& folder)> make; // the path given as the logo
    const char* problem; // a piece of the reason; empty: the logo is used
};

TEST(LabHeader, ALogoThatCannotBeUsedLeavesTheHeaderWithoutItAndSaysWhy)
{
    // The cases cover a missing path, a folder, text bytes under a .png name, an empty file and a
    // real PNG.
    const LogoCase cases[] = {
        {"missing", [](const QString& d) { return d + "/no-existe.png"; }, "no existe"},
        {"folder", [](const QString& d) { QDir(d).mkdir("carpeta"); return d + "/carpeta"; }, "carpeta"},
        {"not an image",
         [](const QString& d) {
             QFile f(d + "/texto.png");
             f.open(QIODevice::WriteOnly);
             f.write("esto no es una imagen");
             return f.fileName();
         },
         "no es una imagen"},
        {"empty file",
         [](const QString& d) {
             QFile f(d + "/vacio.png");
             f.open(QIODevice::WriteOnly);
             return f.fileName();
         },
         "no es una imagen"},
        {"png",
         [](const QString& d) {
             QFile f(d + "/logo.png");
             f.open(QIODevice::WriteOnly);
             f.write(ReportFixture::mapPicture(Qt::red));
             return f.fileName();
         },
         ""},
    };
    for (const LogoCase& c : cases) {
        // A fresh temporary folder per case, so no file from one case is seen by the next.
        QTemporaryDir dir;
        const QString path = c.make(dir.path());
        // The institution is passed with surrounding spaces in every case, so each case also
        // checks that it is trimmed, whatever happens to the logo.
        const LabHeaderLoad load = LoadLabHeader(QStringLiteral(" Instituto "), path, QStringLiteral("Ana"));
        EXPECT_EQ(load.header.institution, QStringLiteral("Instituto")) << c.name;
        // An empty problem fragment marks the one case whose logo must load without a message.
        if (QByteArray(c.problem).isEmpty()) {
            EXPECT_TRUE(load.problem.isEmpty()) << c.name;
            EXPECT_FALSE(load.header.logo.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(load.header.logo.isEmpty()) << c.name;
            EXPECT_TRUE(load.problem.contains(QString::fromUtf8(c.problem))) << c.name << ": " << load.problem.toStdString();
            // The message must name the path given, so a user can tell which file was refused.
            EXPECT_TRUE(load.problem.contains(path)) << c.name;
        }
    }
    // No logo given: nothing to say.
    EXPECT_TRUE(LoadLabHeader({}, {}, {}).problem.isEmpty());
    // With nothing given there is no problem to report and the header counts as empty.
    EXPECT_TRUE(LoadLabHeader({}, {}, {}).header.isEmpty());
}

TEST(LabHeader, ThePdfCarriesTheLabsTexts)
{
    // pdftotext must be found on PATH; without it the test is skipped rather than failed.
    if (FindTool("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ReportFixture f;
    const QList<ReportSample> samples{LoadReportSample(f.db(), f.addSample(2, true))};
    const QString withLab = f.folder() + "/lab.pdf", plain = f.folder() + "/plain.pdf";
    // The same samples and date are written twice, with and without the lab header, so the
    // differences in text come from the header alone.
    ASSERT_TRUE(WriteReportPdf(LayOutReport(samples, spanish, QDate(2026, 5, 4), fullLab()), withLab).ok);
    ASSERT_TRUE(WriteReportPdf(LayOutReport(samples, spanish, QDate(2026, 5, 4)), plain).ok);
    const QString labText = RunTool("pdftotext", {withLab, "-"});
    const QString plainText = RunTool("pdftotext", {plain, "-"});
    EXPECT_TRUE(labText.contains("Instituto de Limnología del Noroeste"));
    EXPECT_TRUE(labText.contains("Emitido por: Ana Pérez"));
    // The program's own heading text is replaced when a lab header is given, and still present
    // without one.
    EXPECT_FALSE(labText.contains("Proyecto HIDROVAL"));
    EXPECT_TRUE(plainText.contains("Proyecto HIDROVAL"));
    EXPECT_FALSE(plainText.contains("Emitido por"));
    // The institution's words stand in the header's band, right of the subtitle.
    const QList<QList<PdfWord>> words = PdfWords(withLab);
    ASSERT_FALSE(words.isEmpty());
    bool found = false;
    // Only the first page's words are searched; their boxes are in millimetres, converted by
    // PdfWords.
    for (const PdfWord& w : words.first())
        if (w.text == "Limnología") {
            found = true;
            EXPECT_GT(w.box.left(), 105.0);
            // The word's bottom lies within 13 of the top 10, that is inside the header band.
            EXPECT_LT(w.box.bottom(), 10.0 + 13.0);
        }
    EXPECT_TRUE(found);
}

// The command reads the lab's header from the settings it is given; a logo that is not
// there is said once and the report is written without it.
TEST(LabHeader, TheReportCommandTakesTheHeaderFromTheSettings)
{
    ReportFixture f;
    const qint64 a = f.addSample(2, true), b = f.addSample(2, true);
    const QString settings = f.folder() + "/lab.ini";
    QFile ini(settings);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings are written in ini form under [Informe]; the logo path points to a file that is
    // never created.
    ini.write(QStringLiteral("[Informe]\nInstitucion=Instituto de Limnología\nLogo=%1/falta.png\nEmitidoPor=Ana Pérez\n")
                  .arg(f.folder())
                  .toUtf8());
    ini.close();
    const QString out = f.folder() + "/informe.pdf";
    const CliResult r = RunCli({"report", f.path(), "--sample", QString::number(a), QString::number(b), "--out", out,
                                "--settings", settings});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Two samples are reported, yet the unusable logo must be warned about only once.
    EXPECT_EQ(r.err.count("Aviso: No se puede usar el logotipo"), 1) << r.err.toStdString();
    ASSERT_TRUE(QFile::exists(out));
    if (!FindTool("pdftotext").isEmpty()) {
        const QString text = RunTool("pdftotext", {out, "-"});
        // Two samples give two pages, and each carries the issuer's line.
        EXPECT_EQ(text.count("Emitido por: Ana Pérez"), 2); // on both pages
    }
}

} // namespace

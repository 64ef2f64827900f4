// The written files read back with the tools a reader of them would use: text
// positions in the PDF against the layout, the document information, fonts and
// pictures; the RTF through LibreOffice; the JPEG pages; failed writes.
#include "report/ReportExport.h"
#include "report/ReportPainter.h"
#include "tests/report/PdfTools.h"
#include "tests/report/ReportFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);

const QDate issued(2026, 12, 13);

// A report of three sections: all fields, no stored results with a 150-taxa list
// (three pages), and no lines; five pages in all.
ReportLayout threeSamples(ReportFixture& f)
{
    const qint64 full = f.addSample(2, true);
    const qint64 empty = f.addSample(150, false);
    const qint64 none = f.addSample(0, true);
    return LayOutReport(LoadReportSamples(f.db(), {full, empty, none}), spanish, issued);
}

#define REQUIRE_TOOL(name)                                                                                             \
    if (FindTool(QStringLiteral(name)).isEmpty())                                                                      \
    GTEST_SKIP() << name " is not installed"

// Where a text item's words must be: its first word at the box's left edge (or its
// last word at the right edge, or the line centred), the line at the box's top,
// middle or bottom.
struct Placement {
    QString word;
    bool right;
    double x;
    Qt::Alignment vertical;
    double y;
};

// The width of a text in an item's font, in millimetres, measured on a device of 72
// dots per inch each way (points are then device pixels).
double textWidth(const LayoutItem& item, const QString& text)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(72 / 0.0254));
    device.setDotsPerMeterY(qRound(72 / 0.0254));
    QFont font(item.style.family);
    font.setPointSizeF(item.style.points);
    font.setBold(item.style.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font, &device).horizontalAdvance(text) * 25.4 / 72.0;
}

// The width of the spaces a caption begins with (" DATOS DE LA ESTACIÓN"), in millimetres.
double leadingSpaces(const LayoutItem& item)
{
    const qsizetype n = item.text.size() - item.text.trimmed().size();
    if (n == 0 || !item.text.startsWith(QLatin1Char(' ')))
        return 0;
    return textWidth(item, QString(n, QLatin1Char(' ')));
}

Placement expectedPlacement(const LayoutItem& item)
{
    const QStringList words = item.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool right = item.style.alignment & Qt::AlignRight;
    const Qt::Alignment v = item.style.alignment & Qt::AlignVertical_Mask;
    const double y = v == Qt::AlignVCenter ? item.rect.center().y() : v == Qt::AlignBottom ? item.rect.bottom() : item.rect.top();
    // A centred text (one line): its first word half the text's width left of the middle.
    if (item.style.alignment & Qt::AlignHCenter)
        return {words.first(), false, item.rect.center().x() - textWidth(item, item.text) / 2, v, y};
    return {right ? words.last() : words.first(), right, right ? item.rect.right() : item.rect.left() + leadingSpaces(item), v, y};
}

double distance(const Placement& p, const QRectF& word)
{
    const double dx = std::abs((p.right ? word.right() : word.left()) - p.x);
    const double wordY = p.vertical == Qt::AlignVCenter ? word.center().y() : p.vertical == Qt::AlignBottom ? word.bottom() : word.top();
    return std::max(dx, std::abs(wordY - p.y));
}

// The worst distance, over every checked text of the layout, between where the
// layout puts it and where the PDF shows it; texts not found are listed.
double worstPlacement(const ReportLayout& layout, const QList<QList<PdfWord>>& pages, QStringList& notFound)
{
    static const QStringList checked = {"title",  "label",  "value",      "list-header", "taxon",         "quantity",
                                        "caption", "result", "index-name", "issue-date",  "page-number", "no-coordinates"};
    double worst = 0;
    for (int p = 0; p < layout.pages.size(); ++p) {
        for (const LayoutItem& item : layout.pages[p].items) {
            if (item.kind != LayoutItem::Text || !checked.contains(item.role.section(QLatin1Char(':'), 0, 0)))
                continue;
            const Placement want = expectedPlacement(item);
            double best = 1e9;
            for (const PdfWord& w : pages.value(p))
                if (w.text == want.word)
                    best = std::min(best, distance(want, w.box));
            if (best > 0.4 && best < 1e8 && qEnvironmentVariableIsSet("REPORT_DEBUG"))
                qInfo("%s %s %.2f", qPrintable(item.role), qPrintable(item.text), best);
            if (best > 1e8)
                notFound << QStringLiteral("page %1: %2").arg(p + 1).arg(item.text);
            else
                worst = std::max(worst, best);
        }
    }
    return worst;
}

// The words of a page's footer (below the bands' end at 282 mm), left to right.
QString footerText(const QList<PdfWord>& page)
{
    QList<PdfWord> words;
    for (const PdfWord& w : page)
        if (w.box.top() > 282.0)
            words.append(w);
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
    QStringList texts;
    for (const PdfWord& w : words)
        texts << w.text;
    return texts.join(QLatin1Char(' '));
}

// The RTF as LibreOffice lays it out, converted to PDF; empty when that failed.
QString rtfThroughLibreOffice(const QString& folder, const QString& rtf)
{
    const QString out = QDir(folder).filePath(QStringLiteral("lo"));
    RunTool(FindTool(QStringLiteral("soffice")),
            {QStringLiteral("-env:UserInstallation=file://") + QDir(folder).filePath(QStringLiteral("profile")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
             out, rtf},
            300000);
    const QString pdf = QDir(out).filePath(QFileInfo(rtf).completeBaseName() + QStringLiteral(".pdf"));
    return QFile::exists(pdf) ? pdf : QString();
}

TEST(ReportPdf, TextsOfEveryBandWhereTheLayoutPutsThemWithinHalfAMillimetre)
{
    REQUIRE_TOOL("pdftotext");
    ReportFixture f;
    const ReportLayout layout = threeSamples(f);
    ASSERT_EQ(layout.pages.size(), 5);
    const QString pdf = QDir(f.folder()).filePath(QStringLiteral("informe.pdf"));
    const ReportExportResult r = WriteReportPdf(layout, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QList<QList<PdfWord>> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 5);
    QStringList notFound;
    EXPECT_LE(worstPlacement(layout, pages, notFound), 0.5);
    EXPECT_TRUE(notFound.isEmpty()) << notFound.join(QLatin1Char('\n')).toStdString();
}

TEST(ReportPdf, DocumentInformationEmbeddedFontsAndJpegPictures)
{
    REQUIRE_TOOL("pdfinfo");
    ReportFixture f;
    // Two samples of one station, with the same index class.
    const qint64 id = f.addSample(3, true);
    const qint64 other = f.addSample(4, true);
    const QString pdf = QDir(f.folder()).filePath(QStringLiteral("informe.pdf"));
    ASSERT_TRUE(WriteReportPdf(LayOutReport(LoadReportSamples(f.db(), {id, other}), spanish), pdf).ok);
    const struct {
        const char* key;
        const char* value;
    } info[] = {{"Title", "Informe HIDROVAL"}, {"Author", "HIDROVAL"}, {"Subject", "HIDROVAL PDF export"}, {"Producer", "HIDROVAL"}};
    for (const auto& i : info)
        EXPECT_EQ(PdfInfoValue(pdf, QString::fromLatin1(i.key)), QString::fromLatin1(i.value)) << i.key;
    EXPECT_EQ(PdfInfoValue(pdf, QStringLiteral("Pages")), QStringLiteral("2"));

    // pdffonts: name type encoding emb sub uni ...; every font embedded.
    const QStringList fonts = RunTool(FindTool(QStringLiteral("pdffonts")), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts)
        EXPECT_TRUE(line.contains(QLatin1String(" yes "))) << line.toStdString();

    // Three maps and the index picture, all JPEG (a transparency would be a soft
    // mask of its own), each stored once for both pages.
    const QStringList images = RunTool(FindTool(QStringLiteral("pdfimages")), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    int masks = 0;
    QSet<QString> objects; // pdfimages lists a picture on every page that shows it
    for (const QString& line : images) {
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        if (cols.value(2) == QLatin1String("smask")) {
            ++masks;
            continue;
        }
        objects.insert(cols.value(10));
        EXPECT_EQ(cols.value(8), QStringLiteral("jpeg")) << line.toStdString();
    }
    EXPECT_EQ(images.size(), 8);
    EXPECT_EQ(objects.size(), 4);
    EXPECT_EQ(masks, 0);

    // The quality the JPEG encoder was given, as ImageMagick estimates it.
    if (!FindTool(QStringLiteral("identify")).isEmpty()) {
        const QString prefix = QDir(f.folder()).filePath(QStringLiteral("img"));
        RunTool(FindTool(QStringLiteral("pdfimages")), {QStringLiteral("-j"), pdf, prefix});
        const QString quality = RunTool(FindTool(QStringLiteral("identify")), {QStringLiteral("-format"), QStringLiteral("%Q"),
                                                                               prefix + QStringLiteral("-000.jpg")});
        EXPECT_EQ(quality, QStringLiteral("95"));
    }
}

TEST(ReportPictures, IndexPictureWhiteShowsThePageThroughAndOtherColoursStay)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(254, 255, 255));
    const QByteArray png = [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    const QImage transparent = DecodeReportPicture(png, true);
    EXPECT_EQ(qAlpha(transparent.pixel(0, 0)), 0);
    EXPECT_EQ(transparent.pixel(1, 0), qRgb(254, 255, 255));
    EXPECT_EQ(qAlpha(DecodeReportPicture(png, false).pixel(0, 0)), 255);
    EXPECT_TRUE(DecodeReportPicture(QByteArray("not a picture"), true).isNull());
}

TEST(ReportRtf, LibreOfficeShowsEveryLabelValueAndPictureInPlace)
{
    REQUIRE_TOOL("soffice");
    REQUIRE_TOOL("pdftotext");
    ReportFixture f;
    const ReportLayout layout = threeSamples(f);
    const QString rtf = QDir(f.folder()).filePath(QStringLiteral("informe.rtf"));
    ASSERT_TRUE(WriteReportRtf(layout, rtf).ok);
    const QString pdf = rtfThroughLibreOffice(f.folder(), rtf);
    ASSERT_FALSE(pdf.isEmpty());
    const QList<QList<PdfWord>> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), layout.pages.size());
    QStringList notFound;
    EXPECT_LE(worstPlacement(layout, pages, notFound), 0.5);
    EXPECT_TRUE(notFound.isEmpty()) << notFound.join(QLatin1Char('\n')).toStdString();

    int pictures = 0;
    for (const LayoutPage& p : layout.pages)
        for (const LayoutItem& item : p.items)
            pictures += item.kind == LayoutItem::Picture || item.kind == LayoutItem::Artwork ? 1 : 0;
    const QStringList images = RunTool(FindTool(QStringLiteral("pdfimages")), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    int shown = 0;
    for (const QString& line : images)
        shown += line.simplified().split(QLatin1Char(' ')).value(2) == QLatin1String("image") ? 1 : 0;
    EXPECT_EQ(shown, pictures);
}

TEST(ReportFooter, EveryPageOfAThreeSampleReportNumberedInThePdfAndTheRtf)
{
    REQUIRE_TOOL("pdftotext");
    ReportFixture f;
    const ReportLayout layout = threeSamples(f);
    ASSERT_EQ(layout.pages.size(), 5);
    const QString pdf = QDir(f.folder()).filePath(QStringLiteral("informe.pdf"));
    ASSERT_TRUE(WriteReportPdf(layout, pdf).ok);
    // The RTF's page numbers are the word processor's own fields: LibreOffice works
    // them out afresh.
    const QString rtf = QDir(f.folder()).filePath(QStringLiteral("informe.rtf"));
    ASSERT_TRUE(WriteReportRtf(layout, rtf).ok);
    const QByteArray rtfBytes = ReportRtfBytes(layout);
    EXPECT_EQ(rtfBytes.count("{\\field{\\*\\fldinst PAGE}{\\fldrslt "), 5);
    EXPECT_EQ(rtfBytes.count("{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 5}}"), 5);
    QStringList outputs = {pdf};
    if (!FindTool(QStringLiteral("soffice")).isEmpty())
        outputs << rtfThroughLibreOffice(f.folder(), rtf);
    for (const QString& output : outputs) {
        SCOPED_TRACE(output.toStdString());
        ASSERT_FALSE(output.isEmpty());
        const QList<QList<PdfWord>> pages = PdfWords(output);
        ASSERT_EQ(pages.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(footerText(pages[i]), QStringLiteral("Fecha de emisión: 13 de diciembre de 2026 Página %1 de 5").arg(i + 1));
    }
}

TEST(ReportPdf, UnlocatedStationShowsNoCoordinatesAndNoMaps)
{
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfimages");
    ReportFixture f;
    f.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET CoordX=0, CoordY=NULL WHERE ID=7"));
    const qint64 id = f.addSample(2, true);
    const ReportLayout layout = LayOutReport(LoadReportSamples(f.db(), {id}), spanish, issued);
    const QString pdf = QDir(f.folder()).filePath(QStringLiteral("informe.pdf"));
    ASSERT_TRUE(WriteReportPdf(layout, pdf).ok);
    const QList<QList<PdfWord>> pages = PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList words;
    for (const PdfWord& w : pages.first())
        words << w.text;
    EXPECT_TRUE(words.join(QLatin1Char(' ')).contains(QStringLiteral("sin coordenadas")));
    EXPECT_FALSE(words.contains(QStringLiteral("0,0000000")));
    QStringList notFound;
    EXPECT_LE(worstPlacement(layout, pages, notFound), 0.5);
    EXPECT_TRUE(notFound.isEmpty()) << notFound.join(QLatin1Char('\n')).toStdString();
    // The index picture alone: the station's stored maps stay out.
    const QStringList images = RunTool(FindTool(QStringLiteral("pdfimages")), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 1);
}

TEST(ReportJpeg, OnePictureFilePerPageNamedAfterTheChosenFile)
{
    EXPECT_EQ(ReportJpegFileNames(QStringLiteral("/x/informe.jpg"), 1), QStringList{"/x/informe.jpg"});
    EXPECT_EQ(ReportJpegFileNames(QStringLiteral("/x/informe.jpg"), 3),
              (QStringList{"/x/informe-1.jpg", "/x/informe-2.jpg", "/x/informe-3.jpg"}));

    ReportFixture f;
    const qint64 id = f.addSample(60, true); // two pages
    const ReportLayout layout = LayOutReport(LoadReportSamples(f.db(), {id}), spanish);
    ASSERT_EQ(layout.pages.size(), 2);
    const QString target = QDir(f.folder()).filePath(QStringLiteral("informe.jpg"));
    QList<int> progress;
    const ReportExportResult r = WriteReportJpeg(layout, target, [&](int done, int) { progress << done; });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(progress, (QList<int>{1, 2}));
    EXPECT_FALSE(QFile::exists(target));
    for (int page = 1; page <= 2; ++page) {
        const QImage image(QDir(f.folder()).filePath(QStringLiteral("informe-%1.jpg").arg(page)));
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_EQ(image.size(), QSize(1240, 1754)); // A4 at 150 dots per inch
        // The light grey of the taxa list's header (page 1 at 25 + 120.8; page 2 at 25).
        const double y = page == 1 ? 25 + 120.8 + 2.5 : 25 + 2.5;
        const QColor grey = image.pixelColor(qRound(55 * 150 / 25.4), qRound(y * 150 / 25.4));
        EXPECT_NEAR(grey.red(), 224, 6) << page;
    }
}

TEST(ReportFiles, FailedWriteLeavesNothingUnderTheChosenName)
{
    ReportFixture f;
    const qint64 id = f.addSample(60, true);
    const ReportLayout layout = LayOutReport(LoadReportSamples(f.db(), {id}), spanish);
    QTemporaryDir dir;
    const QDir d(dir.path());
    // A folder that does not exist; a target that is a folder; for the JPEG pages,
    // the second page's name taken by a folder (the first page must not appear).
    ASSERT_TRUE(d.mkpath(QStringLiteral("taken.pdf")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("taken.rtf")));
    ASSERT_TRUE(d.mkpath(QStringLiteral("pages-2.jpg")));
    const QStringList before = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString targets[] = {d.filePath(QStringLiteral("missing/informe.pdf")), d.filePath(QStringLiteral("taken.pdf")),
                               d.filePath(QStringLiteral("taken.rtf")), d.filePath(QStringLiteral("pages.jpg")),
                               d.filePath(QStringLiteral("informe.doc"))};
    for (const QString& target : targets) {
        const ReportExportResult r = WriteReportFile(layout, target);
        EXPECT_FALSE(r.ok) << target.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << target.toStdString();
        EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before) << target.toStdString();
    }
}

TEST(ReportFiles, ExistingFileIsReplacedWithoutAsking)
{
    ReportFixture f;
    const qint64 id = f.addSample(1, true);
    const QString target = QDir(f.folder()).filePath(QStringLiteral("informe.rtf"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    ASSERT_TRUE(WriteReportFile(LayOutReport(LoadReportSamples(f.db(), {id}), spanish), target).ok);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("{\\rtf1"));
}

} // namespace

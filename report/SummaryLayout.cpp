/*
 * Lays out the summary report as pages of positioned items in millimetres. LayOutSummary picks the
 * orientation from the column count, then has SummaryWriter emit the table in slices of columns.
 * Each slice opens a new page with a title and a header row, and its rows break onto further pages
 * when they reach the footer. A map page follows, and page footers numbered against the final page
 * count are added last. The writer draws on the last page of its layout at a vertical cursor y,
 * which most drawing methods advance; newPage must come before any item is added.
 */
#include "report/SummaryLayout.h"

#include "map/MarkerQuality.h"
#include "metrics/IndexClass.h"
#include "metrics/MetricFormat.h"
#include "report/ReportBuilder.h"
#include "report/ReportTemplate.h"
#include "store/DateText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double marginRight = 10.0;
constexpr double contentTop = MarginTopMm + PageHeaderHeightMm;
constexpr double headerRowHeight = 8.0; // room for a campaign's name in two lines
constexpr double titleHeight = 6.0, titleLineY = 7.5;
constexpr double mapTop = 10.0, legendHeight = 8.0;
// The map picture is sized in pixels for this resolution.
constexpr double mapDotsPerInch = 150.0;
// One 96-dpi pixel in millimetres, about 0.265 mm, used for hairline widths.
constexpr double px = 25.4 / 96.0;

const QColor grey(128, 128, 128);
const QColor silver(192, 192, 192);
const QColor lightGrey(224, 224, 224);

QSizeF sheet(bool landscape)
{
    // Landscape swaps the sheet's width and height.
    return landscape ? QSizeF(PageHeightMm, PageWidthMm) : QSizeF(PageWidthMm, PageHeightMm);
}
double bandWidth(bool landscape) { return sheet(landscape).width() - MarginLeftMm - marginRight; }
double footerTop(bool landscape) { return sheet(landscape).height() - MarginBottomMm - PageFooterHeightMm; }

double fixedColumnsWidth() { return SummaryCodeWidthMm + SummaryNameWidthMm + SummaryTypeWidthMm; }
double countColumnsWidth() { return 2 * SummaryCountWidthMm; }

// The map box runs from mapTop below the content top down to leave the legend's height and 2 mm
// above the footer.
QSizeF mapBoxMm(bool landscape)
{
    // As wide as the header's line.
    return QSizeF(bandWidth(landscape) - 2, footerTop(landscape) - contentTop - mapTop - legendHeight - 2);
}

TextStyle style(double points, bool bold, const QColor& colour, Qt::Alignment alignment)
{
    return TextStyle{QStringLiteral("Arial"), points, bold, colour, alignment};
}

// The value a cell prints: the index rounded as the index class panel shows it, "N/D"
// for samples without one, a star when several samples share the cell.
QString cellText(const SummaryCell& cell)
{
    // Cells without samples stay blank; two samples without an index print "N/D*", two with one
    // print the rounded value and a star.
    if (cell.samples == 0)
        return {};
    QString text = cell.hasIndex() ? ClassifyIndex(cell.variant, cell.value).valueText : QStringLiteral("N/D");
    if (cell.samples > 1)
        text += QLatin1Char('*');
    return text;
}

class SummaryWriter {
public:
    // table and options are held by reference and must outlive the writer.
    SummaryWriter(const SummaryTable& table, const SummaryLayoutOptions& options, bool landscape)
        : table(table), options(options), landscape(landscape), left(MarginLeftMm), width(bandWidth(landscape)) {}

    // A page without a sample (-1); the header is placed at the top margin and the cursor returns
    // to the content top.
    void newPage()
    {
        LayoutPage page;
        page.landscape = landscape;
        page.sample = -1;
        layout.pages.append(page);
        PlacePageHeader(layout.pages.last(), options.lab, left, MarginTopMm, width);
        y = contentTop;
    }

    void text(const QRectF& rect, const QString& value, const TextStyle& s, const QString& role)
    {
        // Empty text adds no item, so an empty name leaves only its cell's frame.
        if (value.isEmpty())
            return;
        LayoutItem item;
        item.kind = LayoutItem::Text;
        item.rect = rect;
        item.text = value;
        item.style = s;
        // The point size becomes the one FittedPoints returns for this text and rect.
        item.style.points = FittedPoints(value, s, rect);
        item.role = role;
        layout.pages.last().items.append(item);
    }
    void fill(const QRectF& rect, const QColor& colour, const QString& role)
    {
        LayoutItem item;
        item.kind = LayoutItem::Fill;
        item.rect = rect;
        item.colour = colour;
        item.role = role;
        layout.pages.last().items.append(item);
    }
    void frame(const QRectF& rect, const QString& role)
    {
        LayoutItem item;
        item.kind = LayoutItem::Frame;
        item.rect = rect;
        item.colour = silver;
        item.lineWidth = px;
        item.role = role;
        layout.pages.last().items.append(item);
    }
    void line(double top, const QColor& colour, double lineWidth, const QString& role)
    {
        LayoutItem item;
        item.kind = LayoutItem::Line;
        // Lines span the band less 1 mm and have no height.
        item.rect = QRectF(left, top, width - 1, 0);
        item.colour = colour;
        item.lineWidth = lineWidth;
        item.role = role;
        layout.pages.last().items.append(item);
    }

    // The title, what the report covers and, on the first page, the notes and legend.
    void title(bool continued)
    {
        // y advances 9 past the title and its line and 5 past the selection: 15 mm in all on a
        // continued slice, and 32.1 mm on the first page after the three notes (3.8 + 3.8 + 4.5)
        // and the legend (6).
        const QString caption = QString::fromUtf8(SummaryTitle) + (continued ? QStringLiteral(" (continuación)") : QString());
        text(QRectF(left, y + 1, width, titleHeight), caption, style(12, true, Qt::black, Qt::AlignLeft | Qt::AlignVCenter),
             QStringLiteral("summary-title"));
        line(y + titleLineY, Qt::black, 2 * px, QStringLiteral("title-line"));
        y += 9;
        text(QRectF(left, y, width, 4.5), options.selectionText, style(9, false, Qt::black, Qt::AlignLeft | Qt::AlignVCenter),
             QStringLiteral("selection"));
        y += 5;
        if (continued) {
            y += 1;
            return;
        }
        for (const char* note : {SummaryCellNote, SummaryManyNote}) {
            text(QRectF(left, y, width, 3.8), QString::fromUtf8(note), style(7, false, grey, Qt::AlignLeft | Qt::AlignVCenter),
                 QStringLiteral("note"));
            y += 3.8;
        }
        text(QRectF(left, y, width, 3.8), QString::fromUtf8(SummaryCountNote), style(7, false, grey, Qt::AlignLeft | Qt::AlignVCenter),
             QStringLiteral("note"));
        y += 4.5;
        legend(y);
        y += 6;
    }

    // The five classes (and "Sin índice" on the map) as coloured boxes with their words.
    void legend(double top, bool withoutIndex = false)
    {
        // Boxes are 31 mm apart, so five classes take 155 mm and six, with NoQualityClass after
        // class 4, take 186 mm.
        double x = left;
        const int classes = withoutIndex ? 6 : 5;
        for (int k = 0; k < classes; ++k) {
            const int qualityClass = k < 5 ? k : NoQualityClass;
            const QRectF box(x, top + 0.5, 5, 3.5);
            fill(box, QualityColour(qualityClass), QStringLiteral("legend-colour"));
            frame(box, QStringLiteral("legend-frame"));
            text(QRectF(x + 6, top, 24, 4.5), QualityCaption(qualityClass), style(8, false, Qt::black, Qt::AlignLeft | Qt::AlignVCenter),
                 QStringLiteral("legend"));
            x += 31;
        }
    }

    // The table's header row for the campaign columns [first, last).
    void headerRow(int first, int last)
    {
        // Head cell widths match the row cells exactly, so the header lines up with the grid; each
        // campaign header's role carries its table column index.
        double x = left;
        auto head = [&](double w, const QString& caption, const QString& role) {
            const QRectF box(x, y, w, headerRowHeight);
            fill(box, lightGrey, QStringLiteral("head-fill"));
            frame(box, QStringLiteral("head-frame"));
            text(box.adjusted(0.6, 0, -0.6, 0), caption, style(7.5, true, Qt::black, Qt::AlignCenter), role);
            x += w;
        };
        head(SummaryCodeWidthMm, QStringLiteral("CÓDIGO"), QStringLiteral("head"));
        head(SummaryNameWidthMm, QStringLiteral("ESTACIÓN"), QStringLiteral("head"));
        head(SummaryTypeWidthMm, QStringLiteral("TIPO"), QStringLiteral("head"));
        for (int c = first; c < last; ++c)
            head(SummaryCellWidthMm, table.columns.at(c).title, QStringLiteral("column:%1").arg(c));
        head(SummaryCountWidthMm, QStringLiteral("S"), QStringLiteral("head"));
        head(SummaryCountWidthMm, QStringLiteral("ABI"), QStringLiteral("head"));
        y += headerRowHeight;
    }

    void row(int r, int first, int last)
    {
        const SummaryRow& row = table.rows.at(r);
        const double h = SummaryRowHeightMm;
        double x = left;
        auto cell = [&](double w, const QString& value, Qt::Alignment alignment, const QString& role, bool bold = false) {
            const QRectF box(x, y, w, h);
            frame(box, QStringLiteral("grid"));
            text(box.adjusted(0.8, 0, -0.8, 0), value, style(8, bold, Qt::black, alignment | Qt::AlignVCenter), role);
            x += w;
        };
        cell(SummaryCodeWidthMm, row.code, Qt::AlignLeft, QStringLiteral("code:%1").arg(r), true);
        cell(SummaryNameWidthMm, row.name, Qt::AlignLeft, QStringLiteral("name:%1").arg(r));
        cell(SummaryTypeWidthMm, row.variant ? VegetationLetter(*row.variant) : QString(), Qt::AlignHCenter,
             QStringLiteral("type:%1").arg(r));
        // A station with no samples gets one frame as wide as the slice's campaign columns, e.g. 4
        // columns give 4 × SummaryCellWidthMm, and no per-cell fills.
        if (row.samples == 0) {
            // One remark across the campaign columns instead of empty cells.
            const double w = SummaryCellWidthMm * (last - first);
            frame(QRectF(x, y, w, h), QStringLiteral("grid"));
            text(QRectF(x + 0.8, y, w - 1.6, h), QString::fromUtf8(SummaryNoSamplesText),
                 style(8, false, grey, Qt::AlignHCenter | Qt::AlignVCenter), QStringLiteral("no-samples:%1").arg(r));
            x += w;
        } else {
            for (int c = first; c < last; ++c) {
                const SummaryCell& value = row.cells.at(c);
                // Only cells with an index get a class colour; "N/D" and blank cells keep just
                // their frame.
                if (value.hasIndex())
                    fill(QRectF(x, y, SummaryCellWidthMm, h), IndexClassColour(value.classIndex),
                         QStringLiteral("cell-fill:%1:%2").arg(r).arg(c));
                cell(SummaryCellWidthMm, cellText(value), Qt::AlignHCenter, QStringLiteral("cell:%1:%2").arg(r).arg(c));
            }
        }
        // Counts print with no decimals in the report's locale; NoDataValue prints nothing.
        const auto count = [&](double v) { return v == NoDataValue ? QString() : FormatMetric(v, 0, options.locale); };
        cell(SummaryCountWidthMm, count(row.richness), Qt::AlignRight, QStringLiteral("s:%1").arg(r));
        cell(SummaryCountWidthMm, count(row.abi), Qt::AlignRight, QStringLiteral("abi:%1").arg(r));
        y += h;
    }

    void tablePages(int first, int last, bool continued)
    {
        newPage();
        title(continued);
        headerRow(first, last);
        // With no rows, the slice still shows its title and header, then the message.
        if (table.rows.isEmpty()) {
            text(QRectF(left, y + 1, width, 5), QStringLiteral("Ninguna estación en la selección."),
                 style(9, false, grey, Qt::AlignLeft | Qt::AlignVCenter), QStringLiteral("no-stations"));
            return;
        }
        for (int r = 0; r < table.rows.size(); ++r) {
            // A row that would end below the footer top starts a new page; the small tolerance
            // keeps a row ending exactly at the footer. Follow-on pages repeat only the header
            // row, 1 mm below the content top, with no title.
            if (y + SummaryRowHeightMm > footerTop(landscape) + 1e-6) {
                newPage();
                y += 1;
                headerRow(first, last);
            }
            row(r, first, last);
        }
    }

    void mapPage(const QByteArray& picture)
    {
        newPage();
        text(QRectF(left, y + 1, width, titleHeight), QString::fromUtf8(SummaryMapTitle),
             style(12, true, Qt::black, Qt::AlignLeft | Qt::AlignVCenter), QStringLiteral("map-title"));
        line(y + titleLineY, Qt::black, 2 * px, QStringLiteral("title-line"));
        const QSizeF box = mapBoxMm(landscape);
        const QRectF rect(left, y + mapTop, box.width(), box.height());
        // Without a picture, the page shows the message and has neither frame nor legend.
        if (picture.isEmpty()) {
            text(QRectF(left, y + mapTop, width, 6), QString::fromUtf8(SummaryNoMapText),
                 style(9, false, grey, Qt::AlignLeft | Qt::AlignVCenter), QStringLiteral("no-map"));
            return;
        }
        LayoutItem item;
        item.kind = LayoutItem::Picture;
        item.rect = rect;
        item.picture = picture;
        item.role = QStringLiteral("map");
        layout.pages.last().items.append(item);
        frame(rect, QStringLiteral("map-frame"));
        // The map legend sits 2 mm below the frame and adds the "Sin índice" box.
        legend(rect.bottom() + 2, true);
    }

    ReportLayout layout;
    const SummaryTable& table;
    const SummaryLayoutOptions& options;
    const bool landscape;
    const double left;
    const double width;
    // The vertical cursor in millimetres from the top of the sheet.
    double y = contentTop;
};

} // namespace

int SummaryColumnsPerPage(bool landscape)
{
    const double free = bandWidth(landscape) - fixedColumnsWidth() - countColumnsWidth();
    // floor with 1e-9 keeps an exact fit such as 2.9999999999 widths as 3, and at least one column
    // always fits.
    return std::max(1, int(std::floor(free / SummaryCellWidthMm + 1e-9)));
}

// Portrait is kept while all columns fit on one portrait page; landscape is chosen only when they
// do not.
bool SummaryIsLandscape(int columns) { return columns > SummaryColumnsPerPage(false); }

QSize SummaryMapPixels(bool landscape)
{
    const QSizeF mm = mapBoxMm(landscape);
    // Millimetres to pixels at 150 dpi, e.g. 254 mm becomes 254 / 25.4 × 150 = 1500 px.
    return QSize(qRound(mm.width() / 25.4 * mapDotsPerInch), qRound(mm.height() / 25.4 * mapDotsPerInch));
}

QString SummarySelectionText(const SummarySelection& selection, const QLocale& locale)
{
    QStringList parts;
    // With one campaign and only a start date the text reads "Campaña: C1 · Periodo: desde el …"
    // followed by the stations part; chosen stations are given as a count, not by name.
    if (!selection.campaigns.isEmpty())
        parts << (selection.campaigns.size() == 1 ? QStringLiteral("Campaña: ") : QStringLiteral("Campañas: "))
                     + selection.campaigns.join(QStringLiteral(", "));
    if (selection.from.isValid() && selection.to.isValid())
        parts << QStringLiteral("Periodo: del %1 al %2").arg(DisplayDateText(selection.from, locale), DisplayDateText(selection.to, locale));
    else if (selection.from.isValid())
        parts << QStringLiteral("Periodo: desde el %1").arg(DisplayDateText(selection.from, locale));
    else if (selection.to.isValid())
        parts << QStringLiteral("Periodo: hasta el %1").arg(DisplayDateText(selection.to, locale));
    // The catch-all appears only when neither campaigns nor a period were given.
    if (parts.isEmpty())
        parts << QStringLiteral("Todas las campañas y fechas");
    parts << (selection.stationIds.isEmpty() ? QStringLiteral("Estaciones: todas las que tienen muestras")
                                             : QStringLiteral("Estaciones elegidas: %1").arg(selection.stationIds.size()));
    return parts.join(QStringLiteral(" · "));
}

ReportLayout LayOutSummary(const SummaryTable& table, const QByteArray& mapPicture, const SummaryLayoutOptions& options)
{
    const int columns = int(table.columns.size());
    const bool landscape = SummaryIsLandscape(columns);
    SummaryWriter w(table, options, landscape);
    // Slices of perPage columns, e.g. 7 columns at 3 per page give [0,3), [3,6) and [6,7), the
    // later two titled as continued; with no columns one pass [0,0) still lists the stations.
    const int perPage = SummaryColumnsPerPage(landscape);
    // At least one pass, so that a selection without samples still shows its stations.
    for (int first = 0; first < std::max(columns, 1); first += perPage)
        w.tablePages(first, std::min(columns, first + perPage), first > 0);
    w.mapPage(mapPicture);

    // Footers go on only after every page exists, so each can show the total page count.
    const int pages = int(w.layout.pages.size());
    const QString date = IssueDateText(options.issued);
    for (int i = 0; i < pages; ++i)
        PlacePageFooter(w.layout.pages[i], i + 1, pages, date, MarginLeftMm, footerTop(landscape), bandWidth(landscape));
    return w.layout;
}

#include "report/ReportBuilder.h"

#include "metrics/MetricFormat.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr double contentTop = MarginTopMm + PageHeaderHeightMm;
constexpr double contentBottom = PageFooterTopMm;
// The list's own height in the master band before it grows: from its top to the
// band's bottom.
constexpr double taxaListMinHeight = MasterBandHeightMm - TaxaListYMm;
// The top of the list's header in the master band (its left half).
constexpr double taxaListHeaderY = 120.8;
// Rounding slack, so that a row ending exactly on the bottom margin still fits.
constexpr double slack = 1e-6;

// An element as the template draws it, with the band's top left corner at (left, top).
LayoutItem PlacedElement(const TemplateElement& e, double left, double top)
{
    LayoutItem item;
    item.kind = e.kind;
    item.rect = QRectF(left + e.x, top + e.y, e.width, e.height);
    item.style = e.style;
    item.colour = e.colour;
    item.lineWidth = e.lineWidth;
    item.doubleLine = e.doubleLine;
    return item;
}

class PageWriter {
public:
    PageWriter(const ReportSample& sample, int sampleIndex, const QLocale& locale)
        : sample(sample), sampleIndex(sampleIndex), locale(locale), located(IsLocated(sample)),
          presenceAbsence(IsPresenceAbsence(sample)) {}

    // Places the elements of a band with its top left corner at (left, top) on the page.
    void place(const QList<TemplateElement>& band, double left, double top)
    {
        for (const TemplateElement& e : band)
            if (located || !e.locatedOnly)
                placeElement(e, left, top, {});
    }
    void placeElement(const TemplateElement& e, double left, double top, const QVariant& fieldValue)
    {
        LayoutItem item = PlacedElement(e, left, top);
        const QString field = QString::fromLatin1(e.field);
        const QString caption = QString::fromUtf8(e.caption);
        item.role = QString::fromLatin1(e.role) + (field.isEmpty() ? QString() : QLatin1Char(':') + field);
        switch (e.kind) {
        case LayoutItem::Text:
            if (!caption.isEmpty())
                item.text = caption;
            else
                item.text = ReportValueText(fieldValue.isValid() ? fieldValue : sample.value(field), format(e.format), locale);
            if (item.text.isEmpty())
                return; // an empty value draws nothing
            item.style.points = FittedPoints(item.text, item.style, item.rect);
            break;
        case LayoutItem::Picture:
            item.picture = sample.value(field).toByteArray();
            if (item.picture.isEmpty())
                return;
            item.whiteTransparent = field == QLatin1String("R_GraphResult");
            break;
        case LayoutItem::Artwork:
            item.text = caption;
            break;
        default:
            break;
        }
        pages.last().items.append(item);
    }

    void newPage()
    {
        LayoutPage page;
        page.sample = sampleIndex;
        pages.append(page);
        place(TemplateBand(ReportBand::PageHeader), MarginLeftMm, MarginTopMm);
    }

    // A line's quantity in a presence/absence sample counts the individuals present.
    ValueFormat format(ValueFormat f) const
    {
        if (f != ValueFormat::Quantity)
            return f;
        return presenceAbsence ? ValueFormat::Count : ValueFormat::Decimals2;
    }

    const ReportSample& sample;
    const int sampleIndex;
    const QLocale& locale;
    const bool located;
    const bool presenceAbsence;
    QList<LayoutPage> pages;
};

// The footer of one page: its number among `pages` and the date of issue.
void placeFooter(LayoutPage& page, int number, int pages, const QString& issued)
{
    for (const TemplateElement& e : TemplateBand(ReportBand::PageFooter)) {
        LayoutItem item = PlacedElement(e, MarginLeftMm, PageFooterTopMm);
        item.role = QString::fromLatin1(e.role);
        if (item.role == QLatin1String("page-number"))
            item.text = PageNumberText(number, pages);
        else if (item.role == QLatin1String("issue-date"))
            item.text = QString::fromUtf8(IssueDatePattern).arg(issued);
        page.items.append(item);
    }
}

// Coordinates: thousands grouped and seven decimals with the locale's separators
// (the metrics' own format goes to six decimals).
QString SevenDecimals(double value, const QLocale& locale)
{
    const QString digits = QString::number(std::fabs(value), 'f', 7);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString integerPart = digits.left(point);
    QString text;
    for (qsizetype i = 0; i < integerPart.size(); ++i) {
        if (i > 0 && (integerPart.size() - i) % 3 == 0)
            text += locale.groupSeparator();
        text += integerPart.at(i);
    }
    text += locale.decimalPoint() + digits.mid(point + 1);
    if (value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.prepend(locale.negativeSign());
    return text;
}

} // namespace

bool IsLocated(const ReportSample& sample)
{
    for (const char* field : {"CoordX", "CoordY"}) {
        const QVariant v = sample.value(QString::fromLatin1(field));
        bool number = false;
        const double d = v.isNull() ? 0 : v.toDouble(&number);
        if (!number || d == 0)
            return false;
    }
    return true;
}

bool IsPresenceAbsence(const ReportSample& sample)
{
    const QVariant type = sample.value(QStringLiteral("TipoCuantificacion"));
    return !type.isNull() && type.toString().trimmed() == QLatin1String("0");
}

QString PageNumberText(int page, int pages)
{
    return QString::fromUtf8(PageNumberPattern).arg(page).arg(pages);
}

QString IssueDateText(const QDate& date)
{
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

double FittedPoints(const QString& text, const TextStyle& style, const QRectF& box)
{
    if (text.contains(QLatin1Char('\n')))
        return style.points;
    // Measured in points: an image of 72 dots per inch as the measuring device.
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    QFont font(style.family);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font, &device);
    constexpr double mmPerPoint = 25.4 / 72.0;
    if (metrics.height() * 2 * mmPerPoint <= box.height())
        return style.points; // room for more lines: words wrap
    const double width = metrics.horizontalAdvance(text) * mmPerPoint;
    if (width <= box.width())
        return style.points;
    return std::max(7.0, style.points * box.width() / width * 0.98);
}

QString ReportValueText(const QVariant& value, ValueFormat format, const QLocale& locale)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (format) {
    case ValueFormat::Text:
        return value.toString();
    case ValueFormat::Integer:
        return QString::number(value.toLongLong());
    case ValueFormat::Count: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? FormatMetric(v, 0, locale) : value.toString();
    }
    case ValueFormat::Decimals2:
    case ValueFormat::Decimals7:
    case ValueFormat::Quantity: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        return format == ValueFormat::Decimals7 ? SevenDecimals(v, locale) : FormatMetric(v, 2, locale);
    }
    case ValueFormat::ShortDate: {
        QDate date = value.toDate();
        if (!date.isValid())
            date = QDateTime::fromString(value.toString(), Qt::ISODate).date();
        return date.isValid() ? SampleDateText(date, locale) : value.toString();
    }
    }
    return value.toString();
}

QList<LayoutPage> LayOutSample(const ReportSample& sample, int sampleIndex, const QLocale& locale)
{
    PageWriter w(sample, sampleIndex, locale);
    w.newPage();
    const double bandTop = contentTop;
    w.place(TemplateBand(ReportBand::Master), MarginLeftMm, bandTop);
    if (!w.located)
        w.place(TemplateBand(ReportBand::Unlocated), MarginLeftMm, bandTop);
    if (!sample.value(QStringLiteral("Campana")).toString().trimmed().isEmpty())
        w.place(TemplateBand(ReportBand::Campaign), MarginLeftMm, bandTop);
    w.place(TemplateBand(ReportBand::TaxaListHeader), MarginLeftMm, bandTop);

    const QList<TemplateElement> entry = TemplateBand(ReportBand::TaxaEntry);
    const double listLeft = MarginLeftMm + TaxaListXMm;
    double listTop = bandTop + TaxaListYMm;
    double listEnd = listTop + taxaListMinHeight; // where the master band ends
    qsizetype next = 0;
    const qsizetype count = sample.lines.size();
    while (next < count) {
        const int rowsFree = int(std::floor((contentBottom - listTop) / TaxaEntryHeightMm + slack));
        if (rowsFree <= 0) {
            w.newPage();
            // The list's header again, with the list right under it as in the master band.
            w.place(TemplateBand(ReportBand::TaxaListHeader), MarginLeftMm, contentTop - taxaListHeaderY);
            listTop = contentTop + (TaxaListYMm - taxaListHeaderY);
            continue;
        }
        // The entries of this page fill the left column, then the right one, in
        // columns of equal length (the left one longer by one when the count is odd).
        const qsizetype onPage = std::min<qsizetype>(count - next, qsizetype(rowsFree) * 2);
        const qsizetype rows = (onPage + 1) / 2;
        for (qsizetype i = 0; i < onPage; ++i) {
            const ReportSample::Line& line = sample.lines.at(next + i);
            const double x = listLeft + (i < rows ? 0 : TaxaColumnWidthMm + TaxaColumnGapMm);
            const double y = listTop + double(i < rows ? i : i - rows) * TaxaEntryHeightMm;
            for (const TemplateElement& e : entry)
                w.placeElement(e, x, y, e.field == QByteArrayLiteral("Cantidad") ? line.quantity : QVariant(line.name));
        }
        next += onPage;
        listEnd = listTop + std::max(double(rows) * TaxaEntryHeightMm, w.pages.size() == 1 ? taxaListMinHeight : 0.0);
        if (next < count)
            listTop = contentBottom; // the page is full: the loop starts a new one
    }

    double resultsTop = listEnd;
    if (resultsTop + ResultsBandHeightMm > contentBottom + slack) {
        w.newPage();
        resultsTop = contentTop;
    }
    w.place(TemplateBand(ReportBand::Results), MarginLeftMm, resultsTop);
    return w.pages;
}

ReportLayout LayOutReport(const QList<ReportSample>& samples, const QLocale& locale, const QDate& issued)
{
    ReportLayout layout;
    for (int i = 0; i < samples.size(); ++i)
        layout.pages.append(LayOutSample(samples.at(i), i, locale));
    const int pages = int(layout.pages.size());
    const QString date = IssueDateText(issued);
    for (int i = 0; i < pages; ++i)
        placeFooter(layout.pages[i], i + 1, pages, date);
    return layout;
}

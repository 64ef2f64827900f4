/*
 * Prepares a laboratory's own header and lays out the page header band with it. LoadLabHeader
 * trims the texts and reads the logo only after LogoFileProblem finds nothing wrong. Any failure
 * turns into a message, and the report is made without the logo. PlacePageHeader copies the
 * template's page header elements: the lab logo takes the logo slot, and the emblem and right-half
 * header texts are dropped when the lab has texts. Elements of the right half follow the band's
 * extra width. Last, the lab's institution and issuer are added, right-aligned in teal.
 */
#include "report/LabHeader.h"

#include "report/ReportBuilder.h"
#include "report/ReportTemplate.h"
#include "store/FileKind.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

// The lab's texts take the place of the emblem and the affiliation: from the end of
// the subtitle to the end of the header line, the institution over the issuer.
constexpr double labBlockX = 85.0, labBlockWidth = 93.0;
constexpr double institutionY = 1.6, institutionHeight = 4.6;
constexpr double issuerY = 7.0, issuerHeight = 4.0;
// Elements from here rightwards move with the band's right end.
constexpr double rightHalfX = 100.0;

const QColor teal(0, 128, 128);

LayoutItem textItem(const QRectF& rect, const QString& text, double points, bool bold, const QString& role)
{
    LayoutItem item;
    item.kind = LayoutItem::Text;
    item.rect = rect;
    item.text = text;
    item.style = TextStyle{QStringLiteral("Arial"), points, bold, teal, Qt::AlignRight | Qt::AlignVCenter};
    // The point size is shrunk by FittedPoints as needed so that the text fits the rectangle.
    item.style.points = FittedPoints(text, item.style, rect);
    item.role = role;
    return item;
}

} // namespace

// The checks run in order and return the first problem found; an empty result means the file
// decodes as an image. The image is fully read here, so an unreadable file is reported before the
// report is laid out.
QString LogoFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no existe");
    const QString kind = NonFileKind(path, Links::Followed);
    if (!kind.isEmpty())
        return kind;
    if (info.size() > MaxLogoBytes)
        return QStringLiteral("pasa de 16 MiB");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no se puede leer (%1)").arg(file.errorString());
    QImageReader reader(&file);
    if (reader.read().isNull())
        return QStringLiteral("no es una imagen");
    return {};
}

LabHeaderLoad LoadLabHeader(const QString& institution, const QString& logoPath, const QString& issuer)
{
    LabHeaderLoad load;
    load.header.institution = institution.trimmed();
    load.header.issuer = issuer.trimmed();
    if (logoPath.trimmed().isEmpty())
        return load;
    const QString problem = LogoFileProblem(logoPath);
    if (problem.isEmpty()) {
        QFile file(logoPath);
        if (file.open(QIODevice::ReadOnly))
            load.header.logo = file.read(MaxLogoBytes + 1);
    }
    // This also covers a file that failed to open or read as empty after passing the checks. In
    // that case the message falls back to a generic reason.
    if (load.header.logo.isEmpty() || load.header.logo.size() > MaxLogoBytes) {
        load.header.logo.clear();
        load.problem = QStringLiteral("No se puede usar el logotipo \"%1\": %2. El informe se hace sin él.")
                           .arg(logoPath, problem.isEmpty() ? QStringLiteral("no se puede leer") : problem);
    }
    return load;
}

void PlacePageHeader(LayoutPage& page, const LabHeader& lab, double left, double top, double bandWidth)
{
    // Only extra width moves things: a band narrower than BandWidthMm gives 0. For example, a band
    // 10 mm wider moves right-half elements 10 mm right.
    const double shift = std::max(0.0, bandWidth - BandWidthMm);
    for (const TemplateElement& e : TemplateBand(ReportBand::PageHeader)) {
        const QString role = QString::fromLatin1(e.role);
        // The lab's logo stands where the program's does; its texts where the emblem
        // and the affiliation do.
        if (role == QLatin1String("logo") && !lab.logo.isEmpty()) {
            LayoutItem item;
            item.kind = LayoutItem::Picture;
            // As wide as the logo's proportions make it at the box's height (at most
            // the box), so that it stands at the header's left edge.
            double width = e.width;
            QBuffer buffer;
            buffer.setData(lab.logo);
            const QSize size = QImageReader(&buffer).size();
            if (size.width() > 0 && size.height() > 0)
                width = std::min(e.width, e.height * size.width() / size.height());
            item.rect = QRectF(left + e.x, top + e.y, width, e.height);
            item.picture = lab.logo;
            item.role = QStringLiteral("lab-logo");
            page.items.append(item);
            continue;
        }
        // The emblem and the right-half header texts give way only when the lab has texts to put
        // there; otherwise they stay.
        if (lab.hasTexts() && (role == QLatin1String("emblem") || (role == QLatin1String("header") && e.x >= rightHalfX)))
            continue;
        LayoutItem item;
        item.kind = e.kind;
        // Elements starting at rightHalfX or beyond move by the shift. Lines instead grow by it,
        // so a rule still spans the whole band.
        item.rect = QRectF(left + e.x + (e.x >= rightHalfX ? shift : 0), top + e.y,
                           e.width + (e.kind == LayoutItem::Line ? shift : 0), e.height);
        item.style = e.style;
        item.colour = e.colour;
        item.lineWidth = e.lineWidth;
        item.doubleLine = e.doubleLine;
        item.role = role;
        item.text = QString::fromUtf8(e.caption);
        if (e.kind == LayoutItem::Text)
            item.style.points = FittedPoints(item.text, item.style, item.rect);
        page.items.append(item);
    }
    // The lab block moves with the right end like the template's right half, so it stays flush
    // with the band's edge.
    const double blockX = left + labBlockX + shift;
    if (!lab.institution.isEmpty())
        page.items.append(textItem(QRectF(blockX, top + institutionY, labBlockWidth, institutionHeight), lab.institution,
                                   9, true, QStringLiteral("lab-institution")));
    if (!lab.issuer.isEmpty())
        page.items.append(textItem(QRectF(blockX, top + issuerY, labBlockWidth, issuerHeight),
                                   QString::fromUtf8(IssuerPattern).arg(lab.issuer), 8, false,
                                   QStringLiteral("lab-issuer")));
}

#include "report/ReportPainter.h"

#include "report/ReportArtwork.h"

#include <QCache>
#include <QCryptographicHash>
#include <QPaintDevice>
#include <QPainter>

namespace {

QFont pageFont(const TextStyle& style)
{
    QFont font(style.family);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    // Glyphs placed as the font designs them, whatever the resolution, so that a
    // line of text is as long on the screen as on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

bool oneLineBox(const LayoutItem& item)
{
    constexpr double mmPerPoint = 25.4 / 72.0;
    return !item.text.contains(QLatin1Char('\n')) && item.rect.height() < 2 * 1.15 * item.style.points * mmPerPoint;
}

QImage decodePicture(const QByteArray& data, bool whiteTransparent)
{
    QImage image = QImage::fromData(data);
    if (image.isNull())
        return image;
    if (!whiteTransparent)
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00ffffff) == 0x00ffffff)
                line[x] = 0;
    }
    return image;
}


} // namespace

QImage DecodeReportPicture(const QByteArray& data, bool whiteTransparent)
{
    // The samples of one station share its map pictures: the same picture decoded
    // once is the same image to the PDF writer, which then stores it once.
    static QCache<QByteArray, QImage> decoded(64);
    const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha1) + char(whiteTransparent);
    if (const QImage* cached = decoded.object(key))
        return *cached;
    const QImage image = decodePicture(data, whiteTransparent);
    decoded.insert(key, new QImage(image));
    return image;
}

void PaintReportPage(QPainter& painter, const LayoutPage& page)
{
    const double dpm = painter.device()->logicalDpiX() / 25.4; // device pixels per millimetre
    auto toDevice = [dpm](const QRectF& mm) {
        return QRectF(mm.x() * dpm, mm.y() * dpm, mm.width() * dpm, mm.height() * dpm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const LayoutItem& item : page.items) {
        const QRectF r = toDevice(item.rect);
        switch (item.kind) {
        case LayoutItem::Text:
            painter.setFont(pageFont(item.style));
            painter.setPen(item.style.colour);
            // A box one line high keeps its text on that line (the layout has already
            // made it fit); taller boxes let the words wrap.
            painter.drawText(r, int(item.style.alignment) | (oneLineBox(item) ? 0 : int(Qt::TextWordWrap)), item.text);
            break;
        case LayoutItem::Fill:
            painter.fillRect(r, item.colour);
            break;
        case LayoutItem::Line: {
            const double w = item.lineWidth * dpm;
            if (item.doubleLine) {
                // Two strokes of a third of the width with a third between them.
                painter.setPen(QPen(item.colour, w / 3, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QPointF(r.left(), r.top() - w / 3), QPointF(r.right(), r.top() - w / 3));
                painter.drawLine(QPointF(r.left(), r.top() + w / 3), QPointF(r.right(), r.top() + w / 3));
            } else {
                painter.setPen(QPen(item.colour, w, Qt::SolidLine, Qt::FlatCap));
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            }
            break;
        }
        case LayoutItem::Frame:
            painter.setPen(QPen(item.colour, item.lineWidth * dpm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case LayoutItem::Picture: {
            const QImage image = DecodeReportPicture(item.picture, item.whiteTransparent);
            if (image.isNull())
                break;
            QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            const QRectF target(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2,
                                size.width(), size.height());
            painter.drawImage(target, image);
            break;
        }
        case LayoutItem::Artwork:
            PaintReportArtwork(painter, item.text, r);
            break;
        }
    }
    painter.restore();
}

QImage RenderReportPage(const LayoutPage& page, int dotsPerInch)
{
    const double dpm = dotsPerInch / 25.4;
    const QSizeF sheet = SheetSizeMm(page);
    QImage image(qRound(sheet.width() * dpm), qRound(sheet.height() * dpm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, page);
    painter.end();
    return image;
}

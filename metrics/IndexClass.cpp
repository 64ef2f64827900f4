#include "metrics/IndexClass.h"

#include "metrics/MetricFormat.h"

#include <QBuffer>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <bit>
#include <cmath>
#include <unordered_map>

const std::array<double, 6>& IndexClassLimits(VegetationType variant)
{
    static const std::array<double, 6> forest = {100, 73, 43, 35, 23, 10};
    static const std::array<double, 6> paramo = {120, 99, 73, 59, 48, 10};
    return variant == VegetationType::Forest ? forest : paramo;
}

QString IndexClassWord(int k)
{
    switch (k) {
    case 0: return QStringLiteral("Muy bueno");
    case 1: return QStringLiteral("Bueno");
    case 2: return QStringLiteral("Moderado");
    case 3: return QStringLiteral("Malo");
    case 4: return QStringLiteral("Pésimo");
    default: return {};
    }
}

QColor IndexClassColour(int k)
{
    switch (k) {
    case 0: return {166, 202, 240};
    case 1: return {128, 255, 0};
    case 2: return {255, 255, 0};
    case 3: return {255, 128, 0};
    case 4: return {255, 0, 0};
    default: return NoIndexColour;
    }
}

IndexClass ClassifyIndex(VegetationType variant, double value, double scaleHeight)
{
    IndexClass c;
    if (value == NoDataValue) {
        c.valueText = QStringLiteral("N/D");
        c.colour = NoIndexColour;
        return c;
    }
    c.hasIndex = true;
    double v = RoundHalfAway(value, 0);
    c.valueText = FormatGeneral(v, QLocale::c());

    const auto& L = IndexClassLimits(variant);
    if (v > L[0])
        v = L[0];
    if (v < L[5])
        v = L[5];
    int k = 4;
    for (int i = 0; i < 4; ++i) {
        if (v >= L[size_t(i) + 1]) {
            k = i;
            break;
        }
    }
    c.classIndex = k;
    c.classWord = IndexClassWord(k);
    c.colour = IndexClassColour(k);

    // Measured down from the top of the scale: within its band a higher value sits higher.
    const long double h = static_cast<long double>(scaleHeight) / 5;
    const long double pos = (k + 1) * h - h * (v - L[size_t(k) + 1]) / (L[size_t(k)] - L[size_t(k) + 1]);
    c.markerTop = static_cast<int>(std::trunc(pos)) - 1;
    c.headTop = c.markerTop - 4;
    return c;
}

void PaintIndexClassPanel(QPainter& p, const QRect& rect, const IndexClass& c)
{
    // The designed panel is 294 x 60; every position scales with the given size.
    const double sx = rect.width() / double(IndexClassPanelSize.width());
    const double sy = rect.height() / double(IndexClassPanelSize.height());
    const double x = rect.x(), y = rect.y(), height = rect.height();

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // The results panel's grey behind the rounded corners.
    p.fillRect(rect, QColor(186, 186, 186));
    QLinearGradient fill(x, y, x + rect.width(), y);
    QColor end = c.colour;
    end.setAlpha(178);
    fill.setColorAt(0, c.colour);
    fill.setColorAt(1, end);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect), 4 * sx, 4 * sy);
    p.fillPath(panel, fill);
    p.setClipPath(panel);

    // Black bar, then the scale: five bands from the best class down.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(x, y, 7 * sx, height), Qt::black);
    const QRectF scale(x + 7 * sx, y, 33 * sx, height);
    const double band = height / 5;
    for (int k = 0; k < 5; ++k)
        p.fillRect(QRectF(scale.x(), y + k * band, scale.width(), band), IndexClassColour(k));

    if (c.hasIndex) {
        p.save();
        p.setClipRect(scale, Qt::IntersectClip);
        // The line reaches 13 designed pixels into the scale; the head, an ellipse
        // mostly outside the scale, shows its right end.
        p.fillRect(QRectF(scale.x(), y + c.markerTop, 13 * sx, 1), Qt::black);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(scale.x() - 24 * sx, y + c.headTop, 31 * sx, 10 * sy));
        p.restore();
    }

    p.setPen(Qt::black);
    QFont valueFont(QStringLiteral("Tahoma"));
    valueFont.setPixelSize(std::max(1, int(std::lround(48 * sy))));
    valueFont.setBold(true);
    p.setFont(valueFont);
    p.drawText(QRectF(scale.right(), y, 145 * sx, height), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               c.valueText);

    if (c.hasIndex) {
        QFont wordFont(QStringLiteral("Tahoma"));
        wordFont.setPixelSize(std::max(1, int(std::lround(17 * sy))));
        p.setFont(wordFont);
        p.drawText(QRectF(x + 190 * sx, y + 32 * sy, 97 * sx, 25 * sy), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   c.classWord);
    }
    p.restore();
}

QImage RenderIndexClassPanel(const IndexClass& c, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintIndexClassPanel(p, QRect(QPoint(0, 0), size), c);
    p.end();
    return image;
}

QByteArray IndexClassPicture(const IndexClass& c, QSize size)
{
    // Few distinct pictures exist (one per whole value of the index), and a batch
    // recomputation stores one per sample: draw each once.
    static QMutex mutex;
    static QHash<QString, QByteArray> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6x%7")
                            .arg(c.valueText)
                            .arg(c.classIndex)
                            .arg(c.colour.rgb())
                            .arg(c.markerTop)
                            .arg(c.headTop)
                            .arg(size.width())
                            .arg(size.height());
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return *found;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    RenderIndexClassPanel(c, size).save(&buffer, "PNG");
    QMutexLocker lock(&mutex);
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, png);
    return png;
}

QByteArray IndexClassPicture(VegetationType variant, double value, QSize size)
{
    // The class, the marker and the text all follow from the variant and the value
    // rounded to a whole number (its sign included: -0 is written "-0"), so these
    // key the picture without classifying or formatting anything. A batch
    // recomputation asks once per sample for one of a few hundred pictures.
    struct Key {
        quint64 rounded;
        int variantAndIndex;
        int width;
        int height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept
        {
            return size_t(k.rounded * 0x9E3779B97F4A7C15ull) ^ size_t(k.variantAndIndex) ^ (size_t(k.width) << 20)
                   ^ (size_t(k.height) << 40);
        }
    };
    const bool hasIndex = value != NoDataValue;
    const Key key{hasIndex ? std::bit_cast<quint64>(RoundHalfAway(value, 0)) : 0,
                  int(variant == VegetationType::Forest) * 2 + int(hasIndex), size.width(), size.height()};
    static QMutex mutex;
    static std::unordered_map<Key, QByteArray, KeyHash> cache;
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
    }
    const QByteArray png = IndexClassPicture(ClassifyIndex(variant, value, size.height()), size);
    QMutexLocker lock(&mutex);
    if (cache.size() > 4096)
        cache.clear();
    cache.emplace(key, png);
    return png;
}

std::optional<VegetationType> StoredIndexVariant(bool forestStored, bool paramoStored)
{
    if (forestStored == paramoStored)
        return std::nullopt;
    return forestStored ? VegetationType::Forest : VegetationType::Paramo;
}

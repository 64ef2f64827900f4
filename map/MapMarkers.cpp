/*
 * Turns a layer's query rows into map markers and writes their tooltips. BuildLayerMarkers
 * resolves the layer's icon and reads its height once, skips rows without coordinates, and appends
 * each marker through AppendLayerMarker before setting its Tag and hint. A marker may instead keep
 * its label in a shared UTF-8 block. Then hint() builds the tooltip on demand, decoding only the
 * one- and two-byte sequences that FitsLabelBlock admits. Equality compares the shown hint, so
 * both ways of storing it compare alike. The remaining helpers search or mark markers by Tag.
 */
#include "map/MapMarkers.h"

#include <QDir>
#include <QHash>
#include <QImageReader>

#include <charconv>

const MarkerLayer& MarkerLayer::stations()
{
    // A function-local static is built on the first call, and every later call returns that same
    // object.
    static const MarkerLayer layer{MarkerPlaces::Stations, QStringLiteral("icons/estacion.png")};
    return layer;
}

const MarkerLayer& MarkerLayer::samples()
{
    static const MarkerLayer layer{MarkerPlaces::Samples, QStringLiteral("icons/muestra.png")};
    return layer;
}

int MarkerIconHeight(const QString& filename)
{
    if (filename.isEmpty())
        return DefaultMarkerHeight;
    const QSize size = QImageReader(filename).size();
    // A size that cannot be read, or a height of 0, falls back to the drawn pin's height.
    return size.isValid() && size.height() > 0 ? size.height() : DefaultMarkerHeight;
}

namespace {
bool isNull(const QVariant& value)
{
    // A missing value and a valid but null value both count as NULL.
    return !value.isValid() || value.isNull();
}
} // namespace

// Scans the bytes. Each byte of 0x80 or more must be a lead byte from 0xC2 to 0xDF followed by a
// continuation byte (10xxxxxx). "é" (C3 A9) passes. Three- and four-byte leads (from 0xE0),
// overlong leads 0xC0 and 0xC1, stray continuation bytes and a sequence cut off at the end all
// fail.
bool FitsLabelBlock(QByteArrayView utf8)
{
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80)
            continue;
        if (byte < 0xC2 || byte >= 0xE0 || i + 1 >= size || (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80)
            return false;
        ++i;
    }
    return true;
}

QString MapMarker::hint() const
{
    // Hint comes first, so a marker built with its own text never reads the block.
    if (!labels || !Hint.isEmpty())
        return Hint;
    // Sixteen bytes hold " ID#" and the up to 11 characters of any int.
    char tail[16] = " ID#";
    const auto written = std::to_chars(tail + 4, tail + sizeof tail, Tag);
    // The string is sized to the label's bytes plus the tail. That is never fewer than the UTF-16
    // units written, because each two-byte sequence yields one unit.
    QString text(labelSize + (written.ptr - tail), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* label = reinterpret_cast<const unsigned char*>(labels->constData()) + labelStart;
    for (int i = 0; i < labelSize; ++i) {
        const unsigned char byte = label[i];
        // ASCII is copied as is. A two-byte sequence joins the lead's low 5 bits with the next
        // byte's low 6: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is "é".
        if (byte < 0x80)
            *out++ = byte;
        else
            *out++ = char16_t(((byte & 0x1F) << 6) | (label[++i] & 0x3F));
    }
    for (const char* c = tail; c < written.ptr; ++c)
        *out++ = char16_t(*c);
    // Shrinks the string to what was written. "Río" is 4 bytes but 3 units.
    text.resize(out - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}

bool operator==(const MapMarker& a, const MapMarker& b)
{
    // The label block fields are not compared directly. hint() is compared instead, so a marker
    // with its hint in a block equals one with the same text in Hint.
    return a.latitude == b.latitude && a.longitude == b.longitude && a.filename == b.filename && a.Tag == b.Tag
        && a.YAnchor == b.YAnchor && a.Draggable == b.Draggable && a.Clusterable == b.Clusterable
        && a.Visible == b.Visible && a.qualityClass == b.qualityClass && a.qualityHint == b.qualityHint
        && a.hint() == b.hint();
}

QVector<MapMarker> BuildLayerMarkers(const MarkerLayer& layer, const QList<MarkerRow>& rows,
                                     const QString& executableFolder)
{
    // The icon path and its height are worked out once for the whole layer.
    const QString icon = QDir(executableFolder).filePath(layer.icon);
    const int height = MarkerIconHeight(icon);
    QVector<MapMarker> markers;
    markers.reserve(rows.size());
    for (const MarkerRow& row : rows) {
        if (isNull(row.x) || isNull(row.y))
            continue;
        const double x = row.x.toDouble();
        const double y = row.y.toDouble();
        // A coordinate of exactly 0 marks a row that is not located, just as NULL does.
        if (x == 0 || y == 0)
            continue;
        MapMarker& marker = AppendLayerMarker(markers, x, y, icon, height);
        marker.Tag = row.id.toInt();
        // "<label> ID#<id>" written into one string; whole-number ids (the usual case)
        // without a text of their own.
        const QString label = row.label.toString();
        // The extra 24 leaves room for " ID#" and the up to 20 characters of a 64-bit id.
        marker.Hint.reserve(label.size() + 24);
        marker.Hint += label;
        // Tag keeps toInt of the id. Whole-number ids are written with to_chars, and any other
        // kind uses QVariant's text.
        if (row.id.typeId() == QMetaType::LongLong) {
            AppendHintId(marker.Hint, row.id.toLongLong());
        } else {
            marker.Hint += QLatin1String(" ID#");
            marker.Hint += row.id.toString();
        }
    }
    return markers;
}

MapMarker& AppendLayerMarker(QVector<MapMarker>& markers, double x, double y, const QString& icon, int iconHeight)
{
    // The returned reference points into the vector and is only good until the vector next grows.
    MapMarker& marker = markers.emplace_back();
    marker.latitude = y;
    marker.longitude = x;
    marker.filename = icon;
    marker.YAnchor = iconHeight;
    marker.Draggable = false;
    marker.Clusterable = true;
    marker.Visible = true;
    return marker;
}

void AppendHintId(QString& hint, qint64 id)
{
    // Twenty-eight bytes hold " ID#" and the up to 20 characters of a qint64, including its sign.
    // Id 42 appends " ID#42".
    char tail[28] = " ID#";
    const auto written = std::to_chars(tail + 4, tail + sizeof tail, id);
    hint += QLatin1StringView(tail, written.ptr - tail);
}

void MakeOnlyDraggable(QVector<MapMarker>& markers, int tag)
{
    for (MapMarker& marker : markers)
        marker.Draggable = marker.Tag == tag;
}

const MapMarker* FindMarkerByTag(const QVector<MapMarker>& markers, int tag)
{
    // This is a linear search. The pointer is into the vector and lasts only while the vector is
    // unchanged.
    for (const MapMarker& marker : markers)
        if (marker.Tag == tag)
            return &marker;
    return nullptr;
}

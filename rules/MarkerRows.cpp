#include "rules/MarkerRows.h"

#include "store/MarkerPlaceRows.h"

#include <QDir>

#include <limits>

namespace {

using Column = MarkerPlaceRows::Column;

// "<label> ID#<id>" written into one string.
void writeHint(const TypedRowCursor& rows, bool wholeId, qint64 id, QString& hint)
{
    const StoredValue label = rows.value(Column::Label);
    if (label.kind == StoredValue::Kind::Text) {
        hint.reserve(label.size + 24);
        rows.appendText(Column::Label, hint);
    } else {
        const QString text = rows.toString(Column::Label);
        hint.reserve(text.size() + 24);
        hint += text;
    }
    if (wholeId) {
        AppendHintId(hint, id);
    } else {
        hint += QLatin1String(" ID#");
        hint += rows.variant(Column::Id).toString();
    }
}

} // namespace

QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer)
{
    // Every located station or sample is read at start-up and whenever the markers are
    // reloaded: straight from the engine, each value converted as QtSql converts it.
    QList<MarkerRow> rows;
    TypedRowCursor read = MarkerPlaceRows::read(db, layer.places);
    while (read.next())
        rows.append({read.variant(Column::Id), read.variant(Column::Label), read.variant(Column::Longitude),
                     read.variant(Column::Latitude)});
    return rows;
}

QVector<MapMarker> ReadLayerMarkers(const Database& db, const MarkerLayer& layer, const QString& executableFolder)
{
    TypedRowCursor rows = MarkerPlaceRows::read(db, layer.places);
    const QString icon = QDir(executableFolder).filePath(layer.icon);
    const int height = MarkerIconHeight(icon);
    QVector<MapMarker> markers;
    const auto labels = std::make_shared<QByteArray>();
    while (rows.next()) {
        // A NULL coordinate reads as 0: not located either, as in BuildLayerMarkers.
        const double x = rows.toDouble(Column::Longitude);
        const double y = rows.toDouble(Column::Latitude);
        if (x == 0 || y == 0)
            continue;
        MapMarker& marker = AppendLayerMarker(markers, x, y, icon, height);
        const StoredValue key = rows.value(Column::Id);
        const bool wholeId = key.kind == StoredValue::Kind::Integer;
        const qint64 id = wholeId ? key.integer : 0;
        const bool intId = wholeId && id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max();
        marker.Tag = intId ? int(id) : rows.variant(Column::Id).toInt();
        // A label that fits (most of them) goes into the layer's block; its hint is
        // written from there if it is ever shown.
        const StoredValue label = intId ? rows.value(Column::Label) : StoredValue();
        if (label.kind == StoredValue::Kind::Text && FitsLabelBlock(label.view())) {
            marker.labels = labels;
            marker.labelStart = int(labels->size());
            marker.labelSize = int(label.size);
            labels->append(label.view());
        } else {
            writeHint(rows, wholeId, id, marker.Hint);
        }
    }
    return markers;
}

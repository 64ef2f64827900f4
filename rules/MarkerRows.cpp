#include "rules/MarkerRows.h"

#include "metrics/SqliteStatement.h"
#include "store/QueryHelpers.h"

#include <QDir>

#include <sqlite3.h>

#include <charconv>

namespace {

void CheckNames(const MarkerLayer& layer)
{
    for (const QString& name : {layer.source, layer.idColumn, layer.labelColumn, layer.xColumn, layer.yColumn})
        CheckedIdentifier(name);
}

// A coordinate as BuildLayerMarkers reads it from a row: false when it is NULL.
bool Coordinate(const SqliteStatement& q, int column, double& value)
{
    switch (q.type(column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        value = double(q.int64(column));
        return true;
    case SQLITE_FLOAT:
        value = q.toDouble(column);
        return true;
    default: {
        const QVariant v = q.value(column);
        if (!v.isValid() || v.isNull())
            return false;
        value = v.toDouble();
        return true;
    }
    }
}

} // namespace

QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer)
{
    CheckNames(layer);
    // Every located station or sample is read at start-up and whenever the markers are
    // reloaded: straight from the engine, each value converted as QtSql converts it.
    QList<MarkerRow> rows;
    SqliteStatement q(db, layer.selectStatement());
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    return rows;
}

QVector<MapMarker> ReadLayerMarkers(const Database& db, const MarkerLayer& layer, const QString& executableFolder)
{
    CheckNames(layer);
    const QString icon = QDir(executableFolder).filePath(layer.icon);
    const int height = MarkerIconHeight(icon);
    SqliteStatement q(db, layer.selectStatement());
    QVector<MapMarker> markers;
    while (q.next()) {
        double x = 0, y = 0;
        if (!Coordinate(q, 2, x) || !Coordinate(q, 3, y) || x == 0 || y == 0)
            continue;
        MapMarker& marker = markers.emplace_back();
        marker.latitude = y;
        marker.longitude = x;
        marker.filename = icon;
        // "<label> ID#<id>", written into one string.
        QString& hint = marker.Hint;
        hint.reserve(64);
        switch (q.type(1)) {
        case SQLITE_TEXT:
            q.appendText(1, hint);
            break;
        case SQLITE_NULL:
            break;
        default:
            hint += q.value(1).toString();
        }
        if (q.isInteger(0)) {
            const qint64 number = q.int64(0);
            marker.Tag = int(number);
            char tail[28] = " ID#";
            const auto written = std::to_chars(tail + 4, tail + sizeof tail, number);
            hint += QLatin1StringView(tail, written.ptr - tail);
        } else {
            hint += QLatin1String(" ID#");
            const QVariant v = q.value(0);
            marker.Tag = v.toInt();
            hint += v.toString();
        }
        marker.YAnchor = height;
        marker.Draggable = false;
        marker.Clusterable = true;
        marker.Visible = true;
    }
    return markers;
}

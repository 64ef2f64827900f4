#include "rules/MarkerRows.h"

#include "store/QueryHelpers.h"
#include "store/SqliteStatement.h"

#include <QDir>

#include <limits>

namespace {

// "<label> ID#<id>" written into one string.
void writeHint(const SqliteStatement& q, bool wholeId, qint64 id, QString& hint)
{
    if (q.type(1) == SqliteStatement::Kind::Text) {
        hint.reserve(q.utf8Text(1).size() + 24);
        q.appendText(1, hint);
    } else {
        const QString label = q.toString(1);
        hint.reserve(label.size() + 24);
        hint += label;
    }
    if (wholeId) {
        AppendHintId(hint, id);
    } else {
        hint += QLatin1String(" ID#");
        hint += q.value(0).toString();
    }
}

void checkNames(const MarkerLayer& layer)
{
    for (const QString& name : {layer.source, layer.idColumn, layer.labelColumn, layer.xColumn, layer.yColumn})
        CheckedIdentifier(name);
}

} // namespace

QList<MarkerRow> ReadMarkerRows(const Database& db, const MarkerLayer& layer)
{
    checkNames(layer);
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
    checkNames(layer);
    SqliteStatement q(db, layer.selectStatement());
    const QString icon = QDir(executableFolder).filePath(layer.icon);
    const int height = MarkerIconHeight(icon);
    QVector<MapMarker> markers;
    const auto labels = std::make_shared<QByteArray>();
    while (q.next()) {
        // Columns: id, label, x, y, as in BuildLayerMarkers' rows. A NULL coordinate
        // reads as 0: not located either.
        const double x = q.toDouble(2);
        const double y = q.toDouble(3);
        if (x == 0 || y == 0)
            continue;
        MapMarker& marker = AppendLayerMarker(markers, x, y, icon, height);
        const bool wholeId = q.isInteger(0);
        const qint64 id = wholeId ? q.int64(0) : 0;
        const bool intId = wholeId && id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max();
        marker.Tag = intId ? int(id) : q.value(0).toInt();
        // A label that fits (most of them) goes into the layer's block; its hint is
        // written from there if it is ever shown.
        const QByteArrayView label = intId && q.type(1) == SqliteStatement::Kind::Text ? q.utf8Text(1) : QByteArrayView();
        if (!label.isNull() && FitsLabelBlock(label)) {
            marker.labels = labels;
            marker.labelStart = int(labels->size());
            marker.labelSize = int(label.size());
            labels->append(label);
        } else {
            writeHint(q, wholeId, id, marker.Hint);
        }
    }
    return markers;
}

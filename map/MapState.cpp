/*
 * Saves and restores the map's state as an indented JSON object. SaveMapState writes a root object
 * holding a format string, version 1, the view (centre, zoom, tile server, clustering switch) and
 * one object per marker. LoadMapState rejects a file that cannot be opened, does not parse, or
 * lacks the matching format string. Otherwise it clamps, wraps or defaults each value, so a
 * partial or hand-edited file still yields a usable state. Only the listed marker fields are
 * written; a loaded marker keeps MapMarker's defaults for everything else, such as its quality
 * class and hint.
 */
#include "map/MapState.h"

#include "map/TileServers.h"
#include "map/WebMercator.h"
#include "store/PendingFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Written under "format" and compared on load; any other string makes the file "not a map state
// file".
const QString Format = QStringLiteral("HIDROVAL map state");
}

bool SaveMapState(const QString& fileName, const MapState& state, QString* error)
{
    // The hint is written from hint() and read back into the Hint field.
    QJsonArray markers;
    for (const MapMarker& marker : state.markers) {
        markers.append(QJsonObject{
            {QStringLiteral("latitude"), marker.latitude},
            {QStringLiteral("longitude"), marker.longitude},
            {QStringLiteral("filename"), marker.filename},
            {QStringLiteral("hint"), marker.hint()},
            {QStringLiteral("tag"), marker.Tag},
            {QStringLiteral("yAnchor"), marker.YAnchor},
            {QStringLiteral("draggable"), marker.Draggable},
            {QStringLiteral("clusterable"), marker.Clusterable},
            {QStringLiteral("visible"), marker.Visible},
        });
    }
    // The version is always 1, and LoadMapState never reads it.
    const QJsonObject root{
        {QStringLiteral("format"), Format},
        {QStringLiteral("version"), 1},
        {QStringLiteral("latitude"), state.latitude},
        {QStringLiteral("longitude"), state.longitude},
        {QStringLiteral("zoom"), state.zoom},
        {QStringLiteral("tileServer"), state.tileServer},
        {QStringLiteral("clusterable"), state.clusterable},
        {QStringLiteral("markers"), markers},
    };
    // Success is whatever the write call reports, and that call fills error on failure.
    return WriteFileReplacing(fileName, QJsonDocument(root).toJson(QJsonDocument::Indented), error);
}

std::optional<MapState> LoadMapState(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // The root is taken before the parse is checked. A parse error reports the parser's message;
    // valid JSON whose object lacks the format string, including a document that is not an object
    // and so yields an empty root, reports "not a map state file".
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    const QJsonObject root = document.object();
    if (parse.error != QJsonParseError::NoError || root.value(QStringLiteral("format")).toString() != Format) {
        if (error)
            *error = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                             : QStringLiteral("not a map state file");
        return std::nullopt;
    }
    MapState state;
    // An out-of-range centre is brought into range rather than rejected; a missing value reads as
    // 0.
    state.latitude = WebMercator::clampLatitude(root.value(QStringLiteral("latitude")).toDouble());
    state.longitude = WebMercator::wrapLongitude(root.value(QStringLiteral("longitude")).toDouble());
    // A missing zoom reads as 3, the struct's default, and is then clamped.
    state.zoom = WebMercator::clampZoom(root.value(QStringLiteral("zoom")).toInt(3));
    // A missing index gives the default server, but a present index outside 0..Count-1 becomes
    // None instead.
    state.tileServer = root.value(QStringLiteral("tileServer")).toInt(TileServerIndex::ArcGisWorldTopoMap);
    if (state.tileServer < 0 || state.tileServer >= TileServerIndex::Count)
        state.tileServer = TileServerIndex::None;
    state.clusterable = root.value(QStringLiteral("clusterable")).toBool(true);
    // A missing or non-array "markers" reads as an empty array, giving a state with no markers.
    const QJsonArray markers = root.value(QStringLiteral("markers")).toArray();
    state.markers.reserve(markers.size());
    for (const QJsonValue& value : markers) {
        const QJsonObject item = value.toObject();
        MapMarker marker;
        // Marker coordinates, unlike the centre, are neither clamped nor wrapped.
        marker.latitude = item.value(QStringLiteral("latitude")).toDouble();
        marker.longitude = item.value(QStringLiteral("longitude")).toDouble();
        marker.filename = item.value(QStringLiteral("filename")).toString();
        marker.Hint = item.value(QStringLiteral("hint")).toString();
        // Missing fields give Tag -1, YAnchor 0 and Draggable false, while Clusterable and Visible
        // default to true.
        marker.Tag = item.value(QStringLiteral("tag")).toInt(-1);
        marker.YAnchor = item.value(QStringLiteral("yAnchor")).toInt();
        marker.Draggable = item.value(QStringLiteral("draggable")).toBool();
        marker.Clusterable = item.value(QStringLiteral("clusterable")).toBool(true);
        marker.Visible = item.value(QStringLiteral("visible")).toBool(true);
        state.markers.append(marker);
    }
    return state;
}

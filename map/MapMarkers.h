#pragma once
#include "store/MarkerPlaces.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

// One marker on the map. Property names follow the map's interface: Hint is the tooltip,
// Tag the number by which the program finds the marker again, YAnchor the pixel row of
// the icon that stands on the point (the icon's height puts its bottom edge on it).
struct MapMarker {
    double latitude = 0;
    double longitude = 0;
    QString filename; // icon; a drawn pin when it is empty or cannot be read
    QString Hint;
    int Tag = -1;
    int YAnchor = 0;
    bool Draggable = false;
    bool Clusterable = true;
    bool Visible = true;
    // The class of the index the marker stands for (0 "Muy bueno" to 4 "Pésimo", -1
    // none) and its hint line, shown when the map is in its quality mode.
    int qualityClass = -1;
    QString qualityHint;
    // A layer of thousands of markers keeps their labels side by side in one block of
    // UTF-8 instead of a string each: a marker with an empty Hint and a label in such a
    // block has the hint "<label> ID#<Tag>", written when it is shown. Only labels that
    // fit (FitsLabelBlock) are kept so.
    std::shared_ptr<const QByteArray> labels;
    int labelStart = 0;
    int labelSize = 0;

    // The tooltip: Hint, or the one written from the marker's label.
    QString hint() const;

    // Markers are equal when they show the same, wherever their hint is kept.
    friend bool operator==(const MapMarker& a, const MapMarker& b);
};

// Whether a label's UTF-8 may go into a block of labels: characters up to U+07FF
// only (ASCII and the two-byte sequences of the accented letters), well-formed, so that
// writing the hint decodes it exactly as the engine decodes it.
bool FitsLabelBlock(QByteArrayView utf8);

// Height of the pin drawn for a marker without a readable icon.
constexpr int DefaultMarkerHeight = 32;

// The description of one set of markers: what its rows stand for and how they look.
struct MarkerLayer {
    MarkerPlaces places; // whose id, label, longitude and latitude its rows are
    QString icon;        // relative to the executable's folder

    static const MarkerLayer& stations();
    static const MarkerLayer& samples();
};

// One row of a layer: id, label, longitude, latitude as the database gives them
// (NULL is an invalid QVariant or a null one).
struct MarkerRow {
    QVariant id;
    QVariant label;
    QVariant x;
    QVariant y;
};

// The markers of a layer from its query rows, in row order. A row whose x or y is NULL
// or exactly 0 is not located and gets no marker. Each marker stands at (y, x), carries
// the id as Tag, the hint "<label> ID#<id>", the layer's icon resolved against
// executableFolder, and the icon's height as YAnchor; it is clusterable, visible and not
// draggable.
QVector<MapMarker> BuildLayerMarkers(const MarkerLayer& layer, const QList<MarkerRow>& rows,
                                     const QString& executableFolder);

// A layer's marker at (y, x), appended to `markers`: the layer's icon with its height as
// YAnchor; clusterable, visible, not draggable. Its Tag and hint are the caller's.
MapMarker& AppendLayerMarker(QVector<MapMarker>& markers, double x, double y, const QString& icon, int iconHeight);
// Appends " ID#<id>", the end of a marker's hint.
void AppendHintId(QString& hint, qint64 id);

// Height in pixels of an icon file, DefaultMarkerHeight when it cannot be read.
int MarkerIconHeight(const QString& filename);

// Makes the marker whose Tag equals the id the only draggable one.
void MakeOnlyDraggable(QVector<MapMarker>& markers, int tag);

// The first marker with that Tag, or nullptr.
const MapMarker* FindMarkerByTag(const QVector<MapMarker>& markers, int tag);

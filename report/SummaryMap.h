#pragma once
#include "report/SummaryData.h"

#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

// Where the summary's map takes its tiles: never from the network (a printed report
// waits for no server), only from the slot's MBTiles file and the map's disk cache;
// without either the stations stand on the map's plain background.
struct SummaryMapTiles {
    QString cacheFolder;                 // the map's disk cache; empty: none
    QMap<QString, QString> tileSettings; // the [Map] keys: server overrides, MBTiles files
    int tileServer = 7;                  // the topographic cartography (ArcGisWorldTopoMap)
};

// The located stations of the table as pins in the colour of their latest index's
// class (grey without one), each with its code, on a view that holds them all; a null
// image when no station is located.
QImage DrawSummaryMap(const SummaryTable& table, QSize size, const SummaryMapTiles& tiles);

// The zoom level and centre that show every point (latitude, longitude) within `size`
// less a margin, at most `maxZoom`; and how much more the view can be enlarged (1 to
// 2, short of the next zoom level) for the points to fill that room.
struct SummaryMapView {
    double latitude = 0;
    double longitude = 0;
    int zoom = 0;
    double scale = 1;
};
SummaryMapView FitSummaryMap(const QList<QPointF>& latLon, QSize size, int margin, int maxZoom);

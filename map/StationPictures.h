#pragma once
#include "map/MapRenderer.h"
#include "map/TileTally.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVector>

#include <optional>

class MarkerSet;
class TileFetcher;

// One of a station's map pictures: the field it is stored in, and the view drawn.
struct StationPictureView {
    QString field;
    double latitude = 0;
    double longitude = 0;
    int zoom = 0;
    int tileServer = 0;
    MapSlot slot = MapSlot::Topographic; // whose MBTiles file comes before the server
};

// Every picture is 250 by 250 pixels, the size of the stations tab's first picture frame.
inline constexpr QSize StationPictureSize(250, 250);

// The three pictures of a station at (CoordY, CoordX), in the order they are made: the
// situation map (zoom 4, topographic), the site map (zoom 10, topographic) and the site
// orthophoto (zoom 10, orthophoto server). The centres differ by 1e-10 degrees, far below
// a pixel at any zoom, as they always have.
QVector<StationPictureView> StationPictureViews(double coordX, double coordY, int mapServerTopo, int mapServerOrto);

// A map view drawn off screen, with how many of its tiles it shows.
struct DrawnMap {
    QImage image;
    TileTally tiles;
};

// Draws map views off screen with the tiles of a fetcher. A picture waits, processing
// events but no user input, until every tile of its view has arrived or failed, at most
// timeoutMs; tiles still missing then are left blank (without network and cache the
// picture shows no tiles at all), and the tally says how many.
class OffscreenMapPainter {
public:
    OffscreenMapPainter(TileFetcher* fetcher, const QMap<QString, QString>& tileSettings);

    static constexpr int DefaultTimeoutMs = 4000;

    DrawnMap draw(const StationPictureView& view, const MarkerSet* markers, QSize size = StationPictureSize,
                  int timeoutMs = DefaultTimeoutMs);
    QImage render(const StationPictureView& view, const MarkerSet* markers, QSize size = StationPictureSize,
                  int timeoutMs = DefaultTimeoutMs)
    {
        return draw(view, markers, size, timeoutMs).image;
    }

private:
    TileFetcher* fetcher;
    QMap<QString, QString> settings;
};

// Pictures are stored as PNG (a tenth of a bitmap's size in every station row). The
// tiles the picture was drawn from go with it, in a text chunk of the PNG, so that a
// later drawing can tell whether it is better than the stored one.
QByteArray EncodeStationPicture(const QImage& image, std::optional<TileTally> tiles = std::nullopt);
// A stored picture: PNG, BMP or JPEG, whatever program wrote it; null when unreadable.
QImage DecodeStationPicture(const QByteArray& bytes);
// The tiles a stored picture was drawn from; none for a picture stored without them
// (written before they were kept, or by another program) or one that cannot be read.
std::optional<TileTally> StationPictureTiles(const QByteArray& bytes);

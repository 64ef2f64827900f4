/*
 * Describes a station's three map views, draws a view off screen, and stores pictures as PNG
 * bytes. draw requests tiles, runs a local event loop until none are pending or the timeout
 * passes, then takes the tile tally and paints. EncodeStationPicture keeps that tally in a PNG
 * text entry, and StationPictureTiles reads it back and rejects impossible counts.
 * DecodeStationPicture reads PNG, BMP or JPEG.
 */
#include "map/StationPictures.h"

#include "map/MarkerSet.h"
#include "map/TileFetcher.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QPainter>
#include <QTimer>

QVector<StationPictureView> StationPictureViews(double coordX, double coordY, int mapServerTopo, int mapServerOrto)
{
    // The latitude comes from coordY and the longitude from coordX; only the orthophoto view names
    // a slot, and the others take Topographic.
    return {
        {QStringLiteral("ImgMapaSituacion"), coordY - 1e-10, coordX + 1e-10, 4, mapServerTopo},
        {QStringLiteral("ImgMapaEmplazamiento"), coordY, coordX - 1e-10, 10, mapServerTopo},
        {QStringLiteral("ImgOrtoEmplazamiento"), coordY, coordX + 1e-10, 10, mapServerOrto, MapSlot::Orthoimage},
    };
}

OffscreenMapPainter::OffscreenMapPainter(TileFetcher* fetcher, const QMap<QString, QString>& tileSettings)
    : fetcher(fetcher), settings(tileSettings)
{
}

namespace {
// The PNG keyword under which a picture keeps its tiles, as "obtained/needed".
const QString TilesKey = QStringLiteral("Teselas");
} // namespace

DrawnMap OffscreenMapPainter::draw(const StationPictureView& picture, const MarkerSet* markers, QSize size,
                                   int timeoutMs)
{
    // A new renderer for each picture, so its icon and badge caches start empty every time.
    MapRenderer renderer(fetcher);
    renderer.setServer(TileServers::resolve(picture.tileServer, settings, picture.slot));
    MapViewport view;
    view.latitude = WebMercator::clampLatitude(picture.latitude);
    view.longitude = WebMercator::wrapLongitude(picture.longitude);
    view.zoom = WebMercator::clampZoom(picture.zoom);
    view.size = size;

    // No waiting when every tile is already in memory, has failed, or the server has none.
    if (renderer.requestTiles(view) > 0) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(50);
        // A tick, an arrival or a failure each quit one exec, and the while then counts the
        // pending tiles again. The 50 ms tick bounds how far past the deadline the wait can run
        // when no tile signal comes.
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(fetcher, &TileFetcher::tileReady, &loop, &QEventLoop::quit);
        QObject::connect(fetcher, &TileFetcher::tileFailed, &loop, &QEventLoop::quit);
        tick.start();
        // Timers, repaints and downloads go on; clicks and keys wait until the end.
        while (renderer.requestTiles(view) > 0 && clock.elapsed() < timeoutMs)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    DrawnMap drawn;
    // Counted before painting, for the view's own level only, so an enlarged coarser tile counts
    // as missing.
    drawn.tiles = renderer.tileTally(view);
    drawn.image = QImage(size, QImage::Format_RGB32);
    QPainter painter(&drawn.image);
    renderer.paint(painter, view, markers, nullptr);
    painter.end();
    return drawn;
}

QByteArray EncodeStationPicture(const QImage& image, std::optional<TileTally> tiles)
{
    QImage tagged = image;
    // For example, 14 of 16 tiles are stored as "14/16"; without a tally no text entry is written.
    if (tiles)
        tagged.setText(TilesKey, QString::number(tiles->obtained) + QLatin1Char('/') + QString::number(tiles->needed));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gives an empty array.
    if (!tagged.save(&buffer, "PNG"))
        return {};
    return bytes;
}

std::optional<TileTally> StationPictureTiles(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    // A missing key reads as empty text, which splits into one part and is rejected.
    const QStringList parts = reader.text(TilesKey).split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    bool obtainedOk = false, neededOk = false;
    // With the check below, "16/16" and "0/16" pass, while "17/16", "3/0", "-1/4" and non-numeric
    // parts give nothing.
    const TileTally tiles{parts[0].toInt(&obtainedOk), parts[1].toInt(&neededOk)};
    // A count that cannot be true is no count.
    if (!obtainedOk || !neededOk || tiles.obtained < 0 || tiles.needed <= 0 || tiles.obtained > tiles.needed)
        return std::nullopt;
    return tiles;
}

QImage DecodeStationPicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // The header decides; the formats are tried by name when it does not.
    QImage image = QImage::fromData(bytes);
    // The null check comes first, so a successful header read skips every named attempt; the names
    // are tried in order until one succeeds.
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        if (!image.isNull())
            break;
        image = QImage::fromData(bytes, format);
    }
    return image;
}

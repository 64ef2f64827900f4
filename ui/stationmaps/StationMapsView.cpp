/*
 * Switches the main window into and out of station map generation. beginStationMaps disables the
 * window, hides the map and puts a preview picture with a caption in the middle of the map's
 * place. showStationMap updates that preview for each picture made, and endStationMaps removes it
 * and brings the map back. The preview is held by a QPointer, so calls after it is gone see null.
 */
#include "ui/stationmaps/StationMapsView.h"

#include "map/StationPictures.h"
#include "ui/map/MapWidget.h"

#include <QLabel>
#include <QVBoxLayout>

StationMapsView::StationMapsView(QWidget* window, MapWidget* map, QWidget* mapArea)
    : window(window), map(map), mapArea(mapArea)
{
}

StationMapsView::~StationMapsView()
{
    // preview is a QPointer, so after endStationMaps, or after mapArea deleted it, this deletes
    // null and does nothing.
    delete preview;
}

MapState StationMapsView::mapState() const
{
    return map->state();
}

void StationMapsView::setMapState(const MapState& state)
{
    map->setState(state);
}

void StationMapsView::beginStationMaps()
{
    window->setEnabled(false);
    map->hide();
    preview = new QWidget(mapArea);
    preview->setObjectName(QStringLiteral("StationMapsPreview"));
    auto* layout = new QVBoxLayout(preview);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    picture = new QLabel(preview);
    picture->setFixedSize(StationPictureSize);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background: #e5e3df; color: #404040;"));
    picture->setText(QStringLiteral("Generando mapas..."));
    layout->addWidget(picture);
    caption = new QLabel(preview);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(caption);
    // Centring uses the picture's fixed size, not the preview's, so the picture itself sits
    // centred and the caption hangs below it. With a 900×700 map place and a 400×300 picture, the
    // preview's corner is at (250, 200).
    preview->adjustSize();
    // In the middle of the map's place, halves truncated.
    preview->move(mapArea->width() / 2 - StationPictureSize.width() / 2,
                  mapArea->height() / 2 - StationPictureSize.height() / 2);
    preview->show();
    // repaint() paints at once instead of waiting for the event loop.
    preview->repaint();
}

void StationMapsView::showStationMap(int number, int count, const QImage& image)
{
    // After endStationMaps the preview and its child labels are gone; this check keeps the stale
    // label pointers unused.
    if (!preview)
        return;
    // A null image keeps the previous picture, or the waiting text, while the count still
    // advances.
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(image));
    caption->setText(QStringLiteral("Mapa %1 de %2").arg(number).arg(count));
    preview->repaint();
}

void StationMapsView::endStationMaps()
{
    delete preview;
    map->show();
    window->setEnabled(true);
}

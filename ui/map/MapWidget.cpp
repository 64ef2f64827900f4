/*
 * Shows a tiled web map with markers: the widget owns a tile fetcher and hands the tiles, the
 * current viewport and the marker set to a renderer, which paints them and records what it drew
 * for hit-testing. Every change of centre or zoom goes through setView, which emits zoomChanged,
 * centreChanged and boundsChanged only for what actually changed. Marker edits repaint at once
 * unless a beginUpdate/endUpdate pair is open; inside the pair a frozen image of the last frame is
 * painted, so the calls must be balanced. Mouse handling uses the recorded items to tell panning
 * from dragging a draggable marker and marker clicks from cluster clicks, and it builds the
 * tooltips and the member menus.
 */
#include "ui/map/MapWidget.h"

#include "map/MarkerQuality.h"
#include "map/StationPictures.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {
// Pointer travel below which a press and release count as a click.
constexpr double ClickSlop = 4.0;
// Hints listed in the tooltip of a cluster.
constexpr int ClusterHintLines = 12;
} // namespace

MapWidget::MapWidget(QWidget* parent)
    : QWidget(parent)
    , fetcher(new TileFetcher(this))
    , renderer(fetcher)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
    view.size = size();
    // The default server is resolved with whatever tile settings are held at this point;
    // setTileSettings resolves it again.
    setTileServer(TileServerIndex::ArcGisWorldTopoMap);
    connect(fetcher, &TileFetcher::tileReady, this, &MapWidget::tileArrived);
}

MapWidget::~MapWidget() = default;

void MapWidget::setTileSettings(const QMap<QString, QString>& values)
{
    const auto offlineFiles = [](const QMap<QString, QString>& map) {
        return QStringList{map.value(TileServers::offlineFileKey(MapSlot::Topographic)),
                           map.value(TileServers::offlineFileKey(MapSlot::Orthoimage))};
    };
    // Compared before settings is overwritten, since the old file names are needed for the
    // comparison.
    const bool filesChanged = offlineFiles(values) != offlineFiles(settings);
    settings = values;
    // The MBTiles files are opened again as named now; when they changed, the tiles in
    // memory (from the old file or from the server) give way to the new file's.
    fetcher->closeOfflineFiles();
    if (filesChanged)
        fetcher->clearMemoryCache();
    // Resolves the current index and slot again against the new settings.
    setTileServer(serverIndex);
}

void MapWidget::setTileServer(int index)
{
    setTileServer(index, slot);
}

void MapWidget::setTileServer(int index, MapSlot newSlot)
{
    slot = newSlot;
    // Example: -1 or Count both become None instead of failing.
    if (index < 0 || index >= TileServerIndex::Count)
        index = TileServerIndex::None;
    serverIndex = index;
    renderer.setServer(TileServers::resolve(index, settings, slot));
    update();
}

void MapWidget::setCacheFolder(const QString& folder)
{
    fetcher->setCacheFolder(folder);
}

QString MapWidget::cacheFolder() const
{
    return fetcher->cacheFolder();
}

void MapWidget::clearMemoryCache()
{
    fetcher->clearMemoryCache();
    update();
}

bool MapWidget::clearDiskCache()
{
    return fetcher->clearDiskCache();
}

MapViewport MapWidget::viewport() const
{
    MapViewport current = view;
    current.size = size();
    return current;
}

// The size in next is ignored and always taken from the widget. If neither zoom nor centre
// changed, nothing is repainted or emitted; otherwise boundsChanged follows the specific signals
// once.
void MapWidget::setView(const MapViewport& next)
{
    const bool zoomed = next.zoom != view.zoom;
    const bool panned = next.latitude != view.latitude || next.longitude != view.longitude;
    view = next;
    view.size = size();
    if (!zoomed && !panned)
        return;
    update();
    if (zoomed)
        emit zoomChanged(view.zoom);
    if (panned)
        emit centreChanged(view.latitude, view.longitude);
    emit boundsChanged();
}

void MapWidget::setZoom(int zoom)
{
    MapViewport next = view;
    // A zoom that clamps to the current one ends in setView with no repaint and no signal.
    next.zoom = WebMercator::clampZoom(zoom);
    setView(next);
}

void MapWidget::panTo(double latitude, double longitude)
{
    // A centre that is no place (NaN, infinite) would make every marker's position
    // meaningless: the map stays where it is.
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    MapViewport next = view;
    next.latitude = WebMercator::clampLatitude(latitude);
    next.longitude = WebMercator::wrapLongitude(longitude);
    setView(next);
}

double MapWidget::pixelToMeter(double pixels, double latitude) const
{
    return WebMercator::PixelToMeter(pixels, latitude, view.zoom);
}

void MapWidget::beginUpdate()
{
    // Calls nest through the counter: only the outermost one captures the frame, and only while
    // visible; a hidden widget keeps a null image and paints live.
    if (updating++ == 0 && isVisible()) {
        // Repaints meanwhile show the last frame, not half-built marker sets.
        frozen = QImage(size(), QImage::Format_RGB32);
        QPainter painter(&frozen);
        renderer.paint(painter, viewport(), &markerSet, nullptr);
    }
}

void MapWidget::endUpdate()
{
    // An unmatched endUpdate is ignored, so the counter never goes below zero.
    if (updating == 0)
        return;
    // Only the outermost end drops the frozen image and repaints, once for all changes made
    // meanwhile.
    if (--updating == 0) {
        frozen = QImage();
        update();
    }
}

void MapWidget::setQualityMode(bool on)
{
    if (renderer.qualityMode() == on)
        return;
    renderer.setQualityMode(on);
    // Marker drawing depends on the mode, so every marker is repainted.
    markersChanged();
}

void MapWidget::setMarkerQuality(int index, int qualityClass, const QString& hint)
{
    // index must be a valid marker index.
    const MapMarker& before = markerSet.at(index);
    if (before.qualityClass == qualityClass && before.qualityHint == hint)
        return;
    markerSet.setQuality(index, qualityClass, hint);
    // Outside quality mode the new class and hint are stored without a repaint.
    if (renderer.qualityMode())
        markersChanged();
}

// The single repaint point for marker changes; while updates are open it does nothing and
// endUpdate repaints instead.
void MapWidget::markersChanged()
{
    if (updating == 0)
        update();
}

int MapWidget::addMarker(double latitude, double longitude)
{
    MapMarker marker;
    marker.latitude = latitude;
    marker.longitude = longitude;
    return addMarker(marker);
}

int MapWidget::addMarker(const MapMarker& marker)
{
    const int index = markerSet.add(marker);
    markersChanged();
    return index;
}

void MapWidget::setMarkers(const QVector<MapMarker>& markers)
{
    markerSet.replace(markers);
    markersChanged();
}

void MapWidget::clearShapes()
{
    markerSet.clear();
    markersChanged();
}

void MapWidget::setMarker(int index, const MapMarker& marker)
{
    markerSet.update(index, marker);
    markersChanged();
}

void MapWidget::setMarkerVisible(int index, bool visible)
{
    markerSet.setVisible(index, visible);
    markersChanged();
}

void MapWidget::setMarkerDraggable(int index, bool draggable)
{
    // No repaint, since dragability only changes how a press is handled.
    markerSet.setDraggable(index, draggable);
}

void MapWidget::setAllMarkersVisible(bool visible)
{
    markerSet.setAllVisible(visible);
    markersChanged();
}

void MapWidget::setClusterable(bool on)
{
    markerSet.setClusterable(on);
    markersChanged();
}

MapState MapWidget::state() const
{
    MapState current;
    current.latitude = view.latitude;
    current.longitude = view.longitude;
    current.zoom = view.zoom;
    current.tileServer = serverIndex;
    current.clusterable = markerSet.clusterable();
    current.markers = markerSet.markers();
    return current;
}

void MapWidget::setState(const MapState& state)
{
    // Markers are replaced before setView so that its repaint already shows them; markersChanged
    // at the end repaints even when the view did not change and setView returned early.
    markerSet.replace(state.markers);
    markerSet.setClusterable(state.clusterable);
    setTileServer(state.tileServer);
    MapViewport next = view;
    next.latitude = WebMercator::clampLatitude(state.latitude);
    next.longitude = WebMercator::wrapLongitude(state.longitude);
    next.zoom = WebMercator::clampZoom(state.zoom);
    setView(next);
    markersChanged();
}

bool MapWidget::saveToFile(const QString& fileName, QString* error) const
{
    return SaveMapState(fileName, state(), error);
}

bool MapWidget::loadFromFile(const QString& fileName, QString* error)
{
    const std::optional<MapState> loaded = LoadMapState(fileName, error);
    // A failed load leaves the map as it was.
    if (!loaded)
        return false;
    setState(*loaded);
    return true;
}

QImage MapWidget::screenShot()
{
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // No drawn-item list is passed, so hit-testing keeps using what is on screen.
    renderer.paint(painter, viewport(), &markerSet, nullptr);
    return image;
}

QImage MapWidget::renderOffscreen(const QSize& size, double latitude, double longitude, int zoom, int tileServer,
                                  int timeoutMs)
{
    OffscreenMapPainter painter(fetcher, settings);
    // Renders with its own painter at the given centre, zoom and server, with the current slot and
    // the shared fetcher; the widget's view is left unchanged.
    return painter.render({QString(), latitude, longitude, zoom, tileServer, slot}, &markerSet, size, timeoutMs);
}

void MapWidget::tileArrived(const TileKey& key)
{
    // Tiles of another server are not on screen, and during updates the frozen frame must stay.
    if (key.server == renderer.server().cacheName() && updating == 0)
        update();
}

void MapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (updating > 0 && !frozen.isNull()) {
        // Example: after the widget grew during an update, the extra margin is filled with the map
        // background and the smaller frame sits at the top left.
        if (frozen.size() != size())
            painter.fillRect(rect(), QColor(0xe5, 0xe3, 0xdf));
        painter.drawImage(0, 0, frozen);
        return;
    }
    const MapViewport current = viewport();
    // drawn is rebuilt on every paint; itemAt and the mouse handlers read it.
    renderer.paint(painter, current, &markerSet, &drawn);
    if (press == Press::Marker && moved && dragMarker >= 0 && dragMarker < markerSet.count()) {
        // The marker follows the pointer until it is dropped.
        const MapMarker& marker = markerSet.at(dragMarker);
        // Drawn at the pointer plus the grab offset, so the marker keeps its distance from where
        // it was taken.
        const QRectF rect = renderer.markerRect(marker, dragPoint + dragOffset);
        painter.setOpacity(0.8);
        painter.drawImage(rect.topLeft(), renderer.markerImage(marker));
    }
}

void MapWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view.size = size();
    emit boundsChanged();
}

const DrawnItem* MapWidget::itemAt(const QPointF& point) const
{
    // Walks from the last drawn item back so that the topmost one wins where items overlap.
    for (auto it = drawn.crbegin(); it != drawn.crend(); ++it) {
        if (!it->rect.contains(point))
            continue;
        if (it->marker < 0) {
            // Badges are round.
            const QPointF d = point - it->rect.center();
            const double r = it->rect.width() / 2.0;
            // Example: a badge 30 pixels wide has radius 15; a point 14 right and 14 below its
            // centre gives 392 > 225 and misses despite being inside the rect.
            if (d.x() * d.x() + d.y() * d.y() > r * r)
                continue;
        }
        return &*it;
    }
    return nullptr;
}

void MapWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressPoint = event->position();
    pressView = viewport();
    moved = false;
    // Every left press pans unless it lands on a draggable marker.
    press = Press::Pan;
    dragMarker = -1;
    const DrawnItem* item = itemAt(pressPoint);
    if (item && item->marker >= 0 && item->marker < markerSet.count() && markerSet.at(item->marker).Draggable) {
        press = Press::Marker;
        dragMarker = item->marker;
        const MapMarker& marker = markerSet.at(dragMarker);
        // The offset from the pointer to the marker's own point, so the marker does not jump onto
        // the pointer when dragged.
        dragOffset = pressView.toScreen(marker.latitude, marker.longitude) - pressPoint;
        dragPoint = pressPoint;
    }
}

void MapWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    // With no button held only the cursor changes, a hand over a marker or badge.
    if (press == Press::None) {
        const DrawnItem* item = itemAt(point);
        setCursor(item ? Qt::PointingHandCursor : Qt::OpenHandCursor);
        return;
    }
    // Example: moving 2 right and 1 down (3 < 4) still counts as a click; once past the slop,
    // moved stays set until the next press.
    if (!moved && (point - pressPoint).manhattanLength() < ClickSlop)
        return;
    moved = true;
    if (press == Press::Pan) {
        setCursor(Qt::ClosedHandCursor);
        // Panned from the view at the press by the whole travel since then, not step by step.
        setView(pressView.pannedBy(point - pressPoint));
    } else {
        dragPoint = point;
        update();
    }
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || press == Press::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Press was = press;
    press = Press::None;
    setCursor(Qt::OpenHandCursor);
    if (was == Press::Marker && moved) {
        // The drop point is the release point plus the grab offset, the marker's own point.
        const WebMercator::LatLon point = viewport().toLatLon(event->position() + dragOffset);
        const int index = dragMarker;
        dragMarker = -1;
        markerSet.setPosition(index, point.latitude, point.longitude);
        update();
        emit markerDropped(index, markerSet.at(index).Tag, point.latitude, point.longitude);
        return;
    }
    dragMarker = -1;
    // A pan that moved ends without a click; a draggable marker pressed and released without
    // moving falls through to the click below.
    if (moved)
        return;
    // A click: on a marker it is the marker's, on a cluster it zooms in.
    const DrawnItem* item = itemAt(event->position());
    if (!item)
        return;
    if (item->marker >= 0) {
        emit markerClicked(item->marker, markerSet.at(item->marker).Tag);
    } else {
        // Copied out of drawn so the value stays valid whatever happens to that list meanwhile.
        const DrawnItem cluster = *item;
        if (!zoomIntoCluster(cluster))
            chooseClusterMember(cluster, event->globalPosition().toPoint());
    }
}

bool MapWidget::zoomIntoCluster(const DrawnItem& item)
{
    const ClusterLevel& level = markerSet.level(view.zoom);
    // A stale cluster index returns true so that no member menu opens.
    if (item.item < 0 || item.item >= level.items.size())
        return true;
    const MapItem& cluster = level.items.at(item.item);
    // The deepest zoom at which the members' area still fits with a margin, and at
    // least one level deeper than now.
    const QSizeF room(qMax(32, width() - 120), qMax(32, height() - 120));
    int zoom = view.zoom + 1;
    while (zoom < WebMercator::MaxZoom) {
        // Example: a cluster 10 world pixels wide in an 800-pixel widget (room 680) fits at
        // factors 4 through 64 and breaks at 128, giving six levels deeper, where it spans 640
        // pixels; one that does not fit even at factor 4 still gets one level.
        const double factor = std::ldexp(1.0, zoom + 1 - view.zoom);
        if (cluster.bounds.width() * factor > room.width() || cluster.bounds.height() * factor > room.height())
            break;
        ++zoom;
    }
    // At MaxZoom already, this gives the current zoom back and the caller opens the member menu;
    // members at one point reach MaxZoom the same way.
    zoom = qMin(zoom, WebMercator::MaxZoom);
    if (zoom == view.zoom)
        return false;
    // The bounds are in world pixels of the current zoom, so they are converted back with that
    // zoom.
    const WebMercator::LatLon centre = WebMercator::fromWorld(cluster.bounds.center(), view.zoom);
    MapViewport next = view;
    next.zoom = zoom;
    next.latitude = WebMercator::clampLatitude(centre.latitude);
    next.longitude = WebMercator::wrapLongitude(centre.longitude);
    setView(next);
    return true;
}

void MapWidget::chooseClusterMember(const DrawnItem& item, const QPoint& globalPos)
{
    // Markers at one point (the samples of one station) stay together at every zoom:
    // the user picks one of them by its hint, as a click on it would.
    const ClusterLevel& level = markerSet.level(view.zoom);
    if (item.item < 0 || item.item >= level.items.size())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ClusterMembersMenu"));
    // The menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const int index : markerSet.members(level, level.items.at(item.item))) {
        const MapMarker& marker = markerSet.at(index);
        const int tag = marker.Tag;
        const QString hint = MarkerHintText(marker, renderer.qualityMode()).replace(QLatin1Char('\n'), QStringLiteral(" · "));
        // Each member is listed by its hint with lines joined by " · ", or by its tag when the
        // hint is empty.
        QAction* action = menu->addAction(hint.isEmpty() ? QString::number(tag) : hint);
        connect(action, &QAction::triggered, this, [this, index, tag] {
            // The markers may have been reloaded while the menu was open.
            if (index < markerSet.count() && markerSet.at(index).Tag == tag)
                emit markerClicked(index, tag);
        });
    }
    menu->popup(globalPos);
}

void MapWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Clearing the press makes the release that follows pass to the base class instead of counting
    // as a click.
    press = Press::None;
    const WebMercator::LatLon point = viewport().toLatLon(event->position());
    emit mapDoubleClicked(point.latitude, point.longitude);
}

void MapWidget::wheelEvent(QWheelEvent* event)
{
    if (!wheelZoom) {
        // Ignored so the event can go on to the parent.
        event->ignore();
        return;
    }
    // Deltas add up until they make whole notches of 120. Example: three touchpad deltas of 40
    // give one step with nothing left; -130 gives -1 with -10 kept.
    wheelSteps += event->angleDelta().y();
    const int steps = wheelSteps / 120;
    if (steps == 0)
        return;
    wheelSteps -= steps * 120;
    // Zooms around the pointer so the place under it stays put.
    setView(viewport().zoomedAround(event->position(), view.zoom + steps));
    event->accept();
}

bool MapWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const DrawnItem* item = itemAt(help->pos());
        QString text;
        if (item && item->marker >= 0) {
            text = MarkerHintText(markerSet.at(item->marker), renderer.qualityMode());
        } else if (item) {
            const ClusterLevel& level = markerSet.level(view.zoom);
            if (item->item >= 0 && item->item < level.items.size()) {
                const QVector<int> members = markerSet.members(level, level.items.at(item->item));
                QStringList lines;
                // Example: a cluster of 15 members lists the first 12 hints, one per line, then an
                // ellipsis.
                for (int i = 0; i < members.size() && i < ClusterHintLines; ++i)
                    lines << MarkerHintText(markerSet.at(members.at(i)), renderer.qualityMode())
                                 .replace(QLatin1Char('\n'), QStringLiteral(" · "));
                if (members.size() > ClusterHintLines)
                    lines << QStringLiteral("…");
                text = lines.join(QLatin1Char('\n'));
            }
        }
        // An empty text hides any tooltip shown; the event is taken in either case.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

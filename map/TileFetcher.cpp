#include "map/TileFetcher.h"

#include "map/CacheFolder.h"
#include "map/MBTilesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
// A tile that failed is not asked for again for this long (an offline map would
// otherwise ask for the same missing tiles on every repaint).
constexpr qint64 RetryAfterMs = 30000;
// Disk reads per round, so that a view full of cached tiles does not stall the window.
constexpr int DiskReadsPerRound = 12;
constexpr std::size_t MaxQueued = 512;
} // namespace

QString TileKey::text() const
{
    return server + QLatin1Char('/') + QString::number(zoom) + QLatin1Char('/') + QString::number(x)
        + QLatin1Char('/') + QString::number(y);
}

size_t qHash(const TileKey& key, size_t seed)
{
    return qHashMulti(seed, key.server, key.zoom, key.x, key.y);
}

TileFetcher::TileFetcher(QObject* parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
{
    clock.start();
    setMemoryLimit(96);
    connect(network, &QNetworkAccessManager::finished, this, &TileFetcher::finished);
}

TileFetcher::~TileFetcher()
{
    const auto replies = inFlight.keys();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
    }
}

void TileFetcher::setCacheFolder(const QString& folder)
{
    cache = folder;
    diskBudget.setFolder(QString());
    // A folder that is not the user's own (a link planted in the shared temporary
    // folder, another user's) is not written into: the map then works from memory.
    if (!cache.isEmpty() && !PrepareCacheFolder(cache).isEmpty())
        cache.clear();
    diskBudget.setFolder(cache);
}

QString TileFetcher::tilePath(const TileKey& key) const
{
    return cache + QLatin1Char('/') + key.text() + QStringLiteral(".png");
}

void TileFetcher::setMemoryLimit(int megabytes)
{
    memory.setMaxCost(qMax(1, megabytes) * 1024); // costs are in kilobytes
}

void TileFetcher::setMaxRequests(int requests)
{
    maxInFlight = qMax(1, requests);
    schedule();
}

QImage TileFetcher::cachedTile(const TileKey& key) const
{
    const QImage* image = memory.object(key.text());
    return image ? *image : QImage();
}

bool TileFetcher::requestTile(const TileServer& server, int zoom, int x, int y)
{
    const TileKey key{server.cacheName(), zoom, x, y};
    const QString text = key.text();
    if (memory.contains(text))
        return true;
    if (!server.offlineFile.isEmpty() && loadFromOfflineFile(server, key))
        return true;
    if (!networkEnabled)
        return !cache.isEmpty() && QFileInfo::exists(tilePath(key)) && loadFromDisk(key);
    if (!server.hasServerTiles())
        return false;
    const auto failed = failures.constFind(text);
    if (failed != failures.cend()) {
        if (clock.elapsed() - failed.value() < RetryAfterMs)
            return false;
        failures.erase(failed);
    }
    if (queued.contains(text)) {
        // Asked for again: move it to the front, it is wanted now.
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->key == key) {
                Job job = *it;
                queue.erase(it);
                queue.push_front(job);
                break;
            }
        }
        return false;
    }
    for (const TileKey& flying : std::as_const(inFlight))
        if (flying == key)
            return false;
    const QUrl url = server.tileUrl(x, y, zoom);
    if (url.isEmpty())
        return false; // no web address: nothing to fetch
    queue.push_front(Job{key, url});
    queued.insert(text);
    while (queue.size() > MaxQueued) {
        // The oldest requests belong to views the user has already left.
        queued.remove(queue.back().key.text());
        queue.pop_back();
    }
    schedule();
    return false;
}

int TileFetcher::pendingCount() const
{
    return int(queue.size()) + int(inFlight.size());
}

bool TileFetcher::isPending(const TileKey& key) const
{
    if (queued.contains(key.text()))
        return true;
    for (const TileKey& flying : std::as_const(inFlight))
        if (flying == key)
            return true;
    return false;
}

void TileFetcher::schedule()
{
    if (scheduled || queue.empty())
        return;
    scheduled = true;
    QTimer::singleShot(0, this, &TileFetcher::processQueue);
}

void TileFetcher::processQueue()
{
    scheduled = false;
    int diskReads = 0;
    bool more = false;
    while (!queue.empty()) {
        const Job job = queue.front();
        const QString text = job.key.text();
        if (memory.contains(text)) {
            queue.pop_front();
            queued.remove(text);
            continue;
        }
        if (!cache.isEmpty() && QFileInfo::exists(tilePath(job.key))) {
            if (diskReads == DiskReadsPerRound) {
                more = true;
                break;
            }
            queue.pop_front();
            queued.remove(text);
            ++diskReads;
            if (loadFromDisk(job.key))
                continue;
        } else {
            if (inFlight.size() >= maxInFlight)
                break;
            queue.pop_front();
            queued.remove(text);
        }
        QNetworkRequest request(job.url);
        request.setHeader(QNetworkRequest::UserAgentHeader, TileServers::userAgent());
        request.setTransferTimeout(20000);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = network->get(request);
        // A tile bigger than any real one is stopped as soon as its announced length or
        // the bytes received pass the limit, before it fills memory; finished() then
        // sees an aborted reply and refuses it.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            if (received > MaxTileBytes || total > MaxTileBytes)
                reply->abort();
        });
        inFlight.insert(reply, job.key);
    }
    if (more) {
        scheduled = true;
        QTimer::singleShot(0, this, &TileFetcher::processQueue);
    }
    checkIdle();
}

bool TileFetcher::loadFromDisk(const TileKey& key)
{
    QFile file(tilePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > MaxTileBytes) {
        // Kept before tiles had a size limit: not read, and asked for again.
        file.close();
        file.remove();
        return false;
    }
    const QImage image = QImage::fromData(file.readAll());
    if (image.isNull())
        return false; // a damaged file: download the tile again
    MarkTileUsed(file.fileName());
    store(key, image);
    emit tileReady(key);
    return true;
}

void TileFetcher::store(const TileKey& key, const QImage& image)
{
    // Converted once here, so drawing the tile needs no conversion.
    QImage ready = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    const int cost = qMax<qsizetype>(1, ready.sizeInBytes() / 1024);
    memory.insert(key.text(), new QImage(std::move(ready)), cost);
}

void TileFetcher::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    const auto it = inFlight.constFind(reply);
    if (it == inFlight.cend())
        return;
    const TileKey key = it.value();
    inFlight.erase(it);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    const QImage image = status == 200 && data.size() <= MaxTileBytes ? QImage::fromData(data) : QImage();
    if (image.isNull()) {
        fail(key);
    } else {
        if (!cache.isEmpty()) {
            // Kept as received; a tile that cannot be written is simply not cached.
            const QString path = tilePath(key);
            QDir().mkpath(QFileInfo(path).path());
            const QFileInfo before(path);
            const qint64 replaced = before.exists() ? before.size() : 0;
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
                diskBudget.added(data.size(), replaced);
        }
        store(key, image);
        emit tileReady(key);
    }
    schedule();
    checkIdle();
}

void TileFetcher::fail(const TileKey& key)
{
    failures.insert(key.text(), clock.elapsed());
    emit tileFailed(key);
}

void TileFetcher::checkIdle()
{
    if (queue.empty() && inFlight.isEmpty())
        emit idle();
}

void TileFetcher::clearMemoryCache()
{
    memory.clear();
}

bool TileFetcher::clearDiskCache()
{
    if (cache.isEmpty())
        return false;
    const bool cleared = ClearCacheFolder(cache);
    diskBudget.setFolder(cache); // counted again at the next tile
    return cleared;
}

MBTilesFile* TileFetcher::offlineFile(const QString& path)
{
    auto it = offline.find(path);
    if (it == offline.end()) {
        auto file = std::make_shared<MBTilesFile>(path);
        it = offline.insert(path, file->isOpen() ? file : nullptr);
    }
    return it.value().get();
}

bool TileFetcher::loadFromOfflineFile(const TileServer& server, const TileKey& key)
{
    MBTilesFile* file = offlineFile(server.offlineFile);
    if (!file || !file->covers(key.zoom, key.x, key.y))
        return false;
    const QByteArray data = file->tileData(key.zoom, key.x, key.y);
    if (!file->isOpen()) {
        // Unreadable now (removed, replaced, damaged): the cache and the server take over.
        offline.insert(server.offlineFile, nullptr);
        return false;
    }
    if (data.isEmpty() || data.size() > MaxTileBytes)
        return false;
    const QImage image = QImage::fromData(data);
    if (image.isNull())
        return false; // a blob that is no image: the tile comes from elsewhere
    // Kept in memory only: the file itself is the disk copy.
    store(key, image);
    return true;
}

void TileFetcher::closeOfflineFiles()
{
    offline.clear();
}

void TileFetcher::forgetFailures()
{
    failures.clear();
}

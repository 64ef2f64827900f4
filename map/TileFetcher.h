#pragma once
#include "map/TileDiskBudget.h"
#include "map/TileServers.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>

class MBTilesFile;

class QNetworkAccessManager;
class QNetworkReply;

// Names one tile of one server: the server's cache name, zoom level, column and row.
struct TileKey {
    QString server;
    int zoom = 0;
    int x = 0;
    int y = 0;

    QString text() const;
    friend bool operator==(const TileKey&, const TileKey&) = default;
};

// Gets tiles without ever blocking the caller: a tile asked for is looked up in memory,
// then read from the disk cache, then downloaded, with several downloads in flight;
// tileReady is emitted as each one arrives. Every downloaded tile is kept on disk under
// <cache folder>/<server>/<z>/<x>/<y>.png, so a map seen once can be seen again offline.
// A tile larger than MaxTileBytes is refused (its download stopped as soon as its size
// shows), neither shown nor kept; the disk cache holds at most its limit, the tiles
// used longest ago going first (TileDiskBudget).
class TileFetcher : public QObject {
    Q_OBJECT
public:
    // A map tile is a few tens of kilobytes; a whole megabyte is already unusual.
    static constexpr qint64 MaxTileBytes = qint64(2) << 20;
    static constexpr qint64 DefaultDiskCacheLimit = qint64(500) << 20;

    explicit TileFetcher(QObject* parent = nullptr);
    ~TileFetcher() override;

    // The disk cache folder; empty keeps tiles in memory only. It is created when needed.
    void setCacheFolder(const QString& folder);
    QString cacheFolder() const { return cache; }
    // The path a tile has (or would have) in the disk cache.
    QString tilePath(const TileKey& key) const;

    void setMemoryLimit(int megabytes);
    void setDiskCacheLimit(qint64 bytes) { diskBudget.setLimit(bytes); }
    const TileDiskBudget& diskCacheBudget() const { return diskBudget; }
    void setMaxRequests(int requests);
    int maxRequests() const { return maxInFlight; }
    // Off: tiles come only from memory, the MBTiles files and the disk cache, read at
    // once when asked for; nothing is downloaded (a printed map waits for no server).
    void setNetworkEnabled(bool enabled) { networkEnabled = enabled; }
    bool isNetworkEnabled() const { return networkEnabled; }

    // The tile when it is in memory, a null image otherwise. Never touches disk or network.
    QImage cachedTile(const TileKey& key) const;

    // Asks for a tile of a server: true when it is already in memory or was read now from
    // the server's MBTiles file (a local read, a fraction of a millisecond); otherwise it is
    // queued (the most recent requests first) and tileReady or tileFailed follows.
    bool requestTile(const TileServer& server, int zoom, int x, int y);

    // Tiles queued or downloading.
    int pendingCount() const;
    bool isPending(const TileKey& key) const;

    void clearMemoryCache();
    // Deletes the disk cache folder with everything in it and creates it again, empty.
    bool clearDiskCache();
    // Forgets tiles that failed recently, so they are tried again at once.
    void forgetFailures();
    // Closes the MBTiles files read so far; they are opened again when next needed (after
    // the settings change, or the file was replaced).
    void closeOfflineFiles();

signals:
    void tileReady(const TileKey& key);
    void tileFailed(const TileKey& key);
    // Nothing is queued or downloading any more.
    void idle();

private:
    struct Job {
        TileKey key;
        QUrl url;
    };

    void schedule();
    void processQueue();
    void finished(QNetworkReply* reply);
    bool loadFromDisk(const TileKey& key);
    void store(const TileKey& key, const QImage& image);
    void fail(const TileKey& key);
    void checkIdle();
    MBTilesFile* offlineFile(const QString& path);
    bool loadFromOfflineFile(const TileServer& server, const TileKey& key);

    QNetworkAccessManager* network;
    QString cache;
    TileDiskBudget diskBudget{DefaultDiskCacheLimit};
    mutable QCache<QString, QImage> memory;
    std::deque<Job> queue;
    QSet<QString> queued;
    QHash<QNetworkReply*, TileKey> inFlight;
    QHash<QString, qint64> failures; // when the tile last failed (ms on the clock)
    // Open MBTiles files by path; one that failed stays closed (null) until closeOfflineFiles.
    QHash<QString, std::shared_ptr<MBTilesFile>> offline;
    QElapsedTimer clock;
    int maxInFlight = 8;
    bool scheduled = false;
    bool networkEnabled = true;
};

size_t qHash(const TileKey& key, size_t seed = 0);

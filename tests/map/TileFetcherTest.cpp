#include "LoopbackTileServer.h"
#include "map/TileFetcher.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
class TileFetcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        tiles = TileServers::resolve(TileServerIndex::OSM, {{"OSMUrl", server.urlTemplate()}});
        cache = dir.filePath("HIDROVAL.MapCache");
    }

    QTemporaryDir dir;
    LoopbackTileServer server;
    TileServer tiles;
    QString cache;
};

bool sameColour(const QImage& image, const QColor& colour)
{
    return !image.isNull() && image.pixelColor(128, 128).rgb() == colour.rgb();
}
} // namespace

TEST_F(TileFetcherTest, DownloadsSeveralAtOnceAndServesThemOfflineFromDisk)
{
    TileFetcher fetcher;
    fetcher.setCacheFolder(cache);
    QSignalSpy ready(&fetcher, &TileFetcher::tileReady);
    // The server answers only once four requests are waiting together.
    server.holdUntil = 4;
    for (int x = 0; x < 6; ++x)
        EXPECT_FALSE(fetcher.requestTile(tiles, 3, x, 2));
    EXPECT_EQ(fetcher.pendingCount(), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 6; }, 10000)) << ready.count();
    EXPECT_EQ(fetcher.pendingCount(), 0);
    EXPECT_GE(server.mostAtOnce(), 4);
    EXPECT_TRUE(server.lastUserAgent().startsWith("HIDROVAL/")) << server.lastUserAgent().constData();

    for (int x = 0; x < 6; ++x) {
        const TileKey key{tiles.cacheName(), 3, x, 2};
        EXPECT_TRUE(sameColour(fetcher.cachedTile(key), LoopbackTileServer::colourOf(3, x, 2))) << x;
        EXPECT_TRUE(QFile::exists(QStringLiteral("%1/%2/3/%3/2.png").arg(cache, tiles.cacheName()).arg(x)));
        // In memory now: no new request.
        EXPECT_TRUE(fetcher.requestTile(tiles, 3, x, 2));
    }
    EXPECT_EQ(server.requests(), 6);

    // The server goes away; a fresh fetcher (empty memory) still has the tiles on disk.
    server.stop();
    TileFetcher offline;
    offline.setCacheFolder(cache);
    QSignalSpy offlineReady(&offline, &TileFetcher::tileReady);
    QSignalSpy offlineFailed(&offline, &TileFetcher::tileFailed);
    for (int x = 0; x < 6; ++x)
        offline.requestTile(tiles, 3, x, 2);
    offline.requestTile(tiles, 3, 7, 7); // never seen
    ASSERT_TRUE(QTest::qWaitFor([&] { return offlineReady.count() == 6 && offlineFailed.count() == 1; }, 10000));
    EXPECT_TRUE(sameColour(offline.cachedTile({tiles.cacheName(), 3, 5, 2}), LoopbackTileServer::colourOf(3, 5, 2)));
    EXPECT_EQ(offlineFailed.at(0).at(0).value<TileKey>().x, 7);
}

TEST_F(TileFetcherTest, AFailedTileIsNotAskedForOnEveryRepaint)
{
    TileServer broken = tiles;
    broken.urlTemplate = server.urlTemplate().replace(".png", ".jpg"); // the server answers 404
    TileFetcher fetcher;
    QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
    fetcher.requestTile(broken, 2, 1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 10000));
    EXPECT_EQ(server.requests(), 1);
    fetcher.requestTile(broken, 2, 1, 1);
    EXPECT_EQ(fetcher.pendingCount(), 0);
    // A tile that does load, asked for after it: once that one has arrived and nothing is
    // pending, a second request for the failed tile would have reached the server too.
    QSignalSpy ready(&fetcher, &TileFetcher::tileReady);
    fetcher.requestTile(tiles, 2, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 1 && fetcher.pendingCount() == 0; }, 10000));
    EXPECT_EQ(server.requests(), 2);
    EXPECT_EQ(failed.count(), 1);
    fetcher.forgetFailures();
    fetcher.requestTile(broken, 2, 1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 2; }, 10000));
    EXPECT_EQ(server.requests(), 3);
}

TEST_F(TileFetcherTest, ClearingTheCachesEmptiesTheFolderAndMemory)
{
    TileFetcher fetcher;
    fetcher.setCacheFolder(cache);
    QSignalSpy ready(&fetcher, &TileFetcher::tileReady);
    fetcher.requestTile(tiles, 1, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 1; }, 10000));
    ASSERT_FALSE(QDir(cache).isEmpty());

    fetcher.clearMemoryCache();
    EXPECT_TRUE(fetcher.cachedTile({tiles.cacheName(), 1, 0, 0}).isNull());
    EXPECT_TRUE(fetcher.clearDiskCache());
    EXPECT_TRUE(QDir(cache).exists());
    EXPECT_TRUE(QDir(cache).isEmpty());
}

TEST_F(TileFetcherTest, NoneAndKeylessServersAskForNothing)
{
    TileFetcher fetcher;
    EXPECT_FALSE(fetcher.requestTile(TileServers::resolve(TileServerIndex::None, {}), 1, 0, 0));
    EXPECT_FALSE(fetcher.requestTile(TileServers::resolve(TileServerIndex::HereNormal, {}), 1, 0, 0));
    EXPECT_EQ(fetcher.pendingCount(), 0);
}

namespace {
qint64 PngBytes(int z, int x, int y)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    LoopbackTileServer::tileImage(z, x, y).save(&buffer, "PNG");
    return png.size();
}

void SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}
} // namespace

// A tile of the limit's size is taken; one byte more is refused, whether the server
// says its length beforehand or not: not shown, not kept, not on disk.
TEST_F(TileFetcherTest, ATileAboveTheSizeLimitIsRefusedAndNotCached)
{
    for (const bool announce : {true, false}) {
        SCOPED_TRACE(announce ? "length announced" : "length not announced");
        QTemporaryDir own;
        TileFetcher fetcher;
        fetcher.setCacheFolder(own.filePath("cache"));
        QSignalSpy ready(&fetcher, &TileFetcher::tileReady);
        QSignalSpy failed(&fetcher, &TileFetcher::tileFailed);
        server.announceLength = announce;

        server.padding = TileFetcher::MaxTileBytes - PngBytes(4, 1, 1);
        fetcher.requestTile(tiles, 4, 1, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() + failed.count() == 1; }, 20000));
        EXPECT_EQ(ready.count(), 1);
        EXPECT_EQ(QFileInfo(fetcher.tilePath({tiles.cacheName(), 4, 1, 1})).size(), TileFetcher::MaxTileBytes);

        server.padding = TileFetcher::MaxTileBytes - PngBytes(4, 2, 1) + 1;
        fetcher.requestTile(tiles, 4, 2, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() + failed.count() == 2; }, 20000));
        EXPECT_EQ(failed.count(), 1);
        const TileKey big{tiles.cacheName(), 4, 2, 1};
        EXPECT_TRUE(fetcher.cachedTile(big).isNull());
        EXPECT_FALSE(QFile::exists(fetcher.tilePath(big)));
    }
}

// A tile kept on disk before tiles had a size limit is not read: it is deleted and
// the tile asked for again.
TEST_F(TileFetcherTest, AnOversizedTileOnDiskIsDroppedAndFetchedAgain)
{
    TileFetcher fetcher;
    fetcher.setCacheFolder(cache);
    const TileKey key{tiles.cacheName(), 2, 1, 1};
    const QString path = fetcher.tilePath(key);
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        LoopbackTileServer::tileImage(2, 1, 1).save(&file, "PNG");
        file.write(QByteArray(TileFetcher::MaxTileBytes, '\0'));
    }
    QSignalSpy ready(&fetcher, &TileFetcher::tileReady);
    fetcher.requestTile(tiles, 2, 1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 1; }, 10000));
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(QFileInfo(path).size(), PngBytes(2, 1, 1));
}

// The disk cache stays within its limit: past it, the tiles used longest ago go first
// (a tile read from disk counts as used), and the folder is walked once to learn its
// size and once per clean-up, not once per tile.
TEST_F(TileFetcherTest, TheDiskCacheStaysWithinItsLimitDroppingTheLeastRecentlyUsed)
{
    constexpr qint64 tileBytes = 20000;
    TileFetcher fetcher;
    fetcher.setCacheFolder(cache);
    fetcher.setDiskCacheLimit(10 * tileBytes);
    QSignalSpy ready(&fetcher, &TileFetcher::tileReady);
    const auto fetchRow = [&](int y) {
        const int before = int(ready.count());
        for (int x = 0; x < 6; ++x) {
            server.padding = tileBytes - PngBytes(5, x, y);
            fetcher.requestTile(tiles, 5, x, y);
            // One at a time, so that each tile has the size set for it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == before + x + 1; }, 10000));
        }
    };
    const auto path = [&](int x, int y) { return fetcher.tilePath({tiles.cacheName(), 5, x, y}); };

    fetchRow(0);
    // Seen an hour ago, tile 0 first.
    for (int x = 0; x < 6; ++x)
        SetModified(path(x, 0), QDateTime::currentDateTime().addSecs(-3600 + x));
    // Tiles 0 and 1 are looked at again, from the disk.
    fetcher.clearMemoryCache();
    fetcher.requestTile(tiles, 5, 0, 0);
    fetcher.requestTile(tiles, 5, 1, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 8; }, 10000));
    EXPECT_EQ(server.requests(), 6);

    // Six more: twelve tiles do not fit in ten; the folder goes back under nine
    // tenths of the limit by dropping the two tiles unused the longest.
    fetchRow(1);
    qint64 total = 0;
    QDirIterator it(cache, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    EXPECT_LE(total, 10 * tileBytes);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(QFile::exists(path(x, 0)), x != 2 && x != 3) << "row 0, tile " << x;
        EXPECT_TRUE(QFile::exists(path(x, 1))) << "row 1, tile " << x;
    }
    EXPECT_EQ(fetcher.diskCacheBudget().knownTotal(), total);
    EXPECT_EQ(fetcher.diskCacheBudget().walks(), 2);
}

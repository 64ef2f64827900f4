#include "LoopbackTileServer.h"
#include "map/TileFetcher.h"

#include <gtest/gtest.h>

#include <QDir>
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

#include "store/ChunkCache.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A cache of 4-row chunks holding at most 2 chunks, over rows whose one value is their
// position; every read is logged as (begin, end).
struct LoggedCache {
    std::vector<std::pair<int, int>> reads;
    int shortBy = 0; // the reader leaves out this many rows at the end
    ChunkCache<QVector<QVariant>> cache{[this](int begin, int end) {
                       reads.emplace_back(begin, end);
                       QVector<QVector<QVariant>> rows;
                       for (int p = begin; p < end - shortBy; ++p)
                           rows.append(QVector<QVariant>{p});
                       return rows;
                   },
                   4, 2};
    int valueAt(int position, int rowCount)
    {
        const QVector<QVariant>* row = cache.row(position, rowCount);
        return row ? row->at(0).toInt() : -1;
    }
};

using Reads = std::vector<std::pair<int, int>>;

} // namespace

TEST(ChunkCache, EachChunkIsReadOnceWhenFirstWanted)
{
    LoggedCache c;
    for (int p : {1, 0, 3, 2})
        EXPECT_EQ(c.valueAt(p, 10), p);
    EXPECT_EQ(c.reads, (Reads{{0, 4}}));
    EXPECT_EQ(c.valueAt(9, 10), 9); // the last chunk stops at the last row
    EXPECT_EQ(c.reads, (Reads{{0, 4}, {8, 10}}));
}

TEST(ChunkCache, PositionsOutsideTheSetReadNothing)
{
    LoggedCache c;
    for (int p : {-1, 10, 11})
        EXPECT_EQ(c.valueAt(p, 10), -1) << p;
    EXPECT_EQ(c.valueAt(0, 0), -1);
    EXPECT_TRUE(c.reads.empty());
}

TEST(ChunkCache, TooManyChunksAreAllDropped)
{
    LoggedCache c;
    c.valueAt(0, 20);
    c.valueAt(4, 20);
    EXPECT_EQ(c.cache.chunkCount(), 2);
    c.valueAt(8, 20); // a third chunk: the first two go
    EXPECT_EQ(c.cache.chunkCount(), 1);
    c.valueAt(0, 20);
    EXPECT_EQ(c.reads, (Reads{{0, 4}, {4, 8}, {8, 12}, {0, 4}}));
}

TEST(ChunkCache, ForgettingAPositionRereadsOnlyItsChunk)
{
    LoggedCache c;
    c.valueAt(1, 20);
    c.valueAt(5, 20);
    c.cache.forget(6);
    c.valueAt(1, 20);
    c.valueAt(5, 20);
    EXPECT_EQ(c.reads, (Reads{{0, 4}, {4, 8}, {4, 8}}));
    c.cache.clear();
    c.valueAt(1, 20);
    EXPECT_EQ(c.reads.back(), (std::pair<int, int>{0, 4}));
}

TEST(ChunkCache, RowsTheReaderLeftOutAreMissing)
{
    LoggedCache c;
    c.shortBy = 1;
    EXPECT_EQ(c.valueAt(2, 10), 2);
    EXPECT_EQ(c.valueAt(3, 10), -1);
}

// A posted row is read back alone: changed in place, added at the end of the last
// chunk; a chunk never read, or a row beyond its chunk's end, is left to be read later.
TEST(ChunkCache, RereadReadsTheOneRowAgain)
{
    LoggedCache c;
    EXPECT_EQ(c.valueAt(5, 6), 5);
    c.reads.clear();
    c.cache.reread(5, 6);  // changed
    c.cache.reread(6, 7);  // added at the end
    c.cache.reread(1, 7);  // chunk not read: nothing
    EXPECT_EQ(c.reads, (Reads{{5, 6}, {6, 7}}));
    EXPECT_EQ(c.valueAt(6, 7), 6);
    EXPECT_EQ(c.valueAt(4, 7), 4);
    EXPECT_EQ(c.reads, (Reads{{5, 6}, {6, 7}}));
    // A row the reader no longer gives drops its chunk.
    c.shortBy = 1;
    c.cache.reread(7, 8);
    c.shortBy = 0;
    EXPECT_EQ(c.valueAt(7, 8), 7);
    EXPECT_EQ(c.reads, (Reads{{5, 6}, {6, 7}, {7, 8}, {4, 8}}));
}

// With the first row read alone: a record shown on its own costs one row; its chunk is
// read once a second row of it is wanted.
TEST(ChunkCache, TheFirstRowWantedIsReadAlone)
{
    const struct {
        const char* what;
        std::vector<int> positions;
        Reads reads;
    } cases[] = {
        {"one record, shown again and again", {5, 5, 5}, {{5, 6}}},
        {"a second row of its chunk reads the chunk", {5, 6, 5, 7}, {{5, 6}, {4, 8}}},
        {"a row of another chunk reads that chunk only", {5, 0, 5}, {{5, 6}, {0, 4}}},
        {"then a second row of the first one's chunk", {5, 0, 4, 5}, {{5, 6}, {0, 4}, {4, 8}}},
        {"the last row", {9, 8}, {{9, 10}, {8, 10}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        LoggedCache c;
        c.cache.setFirstRowAlone(true);
        for (int p : test.positions)
            EXPECT_EQ(c.valueAt(p, 10), p);
        EXPECT_EQ(c.reads, test.reads);
    }
}

TEST(ChunkCache, TheRowReadAloneIsForgottenAndReadAgainLikeItsChunk)
{
    LoggedCache c;
    c.cache.setFirstRowAlone(true);
    c.valueAt(5, 10);
    c.cache.reread(6, 10); // another row of its chunk: nothing was read for it
    c.cache.reread(5, 10);
    EXPECT_EQ(c.valueAt(5, 10), 5);
    EXPECT_EQ(c.reads, (Reads{{5, 6}, {5, 6}}));
    c.cache.forget(4); // the chunk holding it
    EXPECT_EQ(c.valueAt(5, 10), 5);
    EXPECT_EQ(c.reads, (Reads{{5, 6}, {5, 6}, {4, 8}}));

    // After a clear the next row wanted is read alone again.
    c.cache.clear();
    EXPECT_EQ(c.valueAt(2, 10), 2);
    EXPECT_EQ(c.valueAt(1, 10), 1);
    EXPECT_EQ(c.reads, (Reads{{5, 6}, {5, 6}, {4, 8}, {2, 3}, {0, 4}}));

    // A row the reader no longer finds is not kept.
    LoggedCache gone;
    gone.cache.setFirstRowAlone(true);
    gone.shortBy = 1;
    EXPECT_EQ(gone.valueAt(3, 10), -1);
    gone.shortBy = 0;
    EXPECT_EQ(gone.valueAt(3, 10), 3);
    EXPECT_EQ(gone.reads, (Reads{{3, 4}, {0, 4}}));
}

#include "store/RowCache.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A cache of 4-row chunks holding at most 2 chunks, over rows whose one value is their
// position; every read is logged as (begin, end).
struct LoggedCache {
    std::vector<std::pair<int, int>> reads;
    int shortBy = 0; // the reader leaves out this many rows at the end
    RowCache cache{[this](int begin, int end) {
                       reads.emplace_back(begin, end);
                       QVector<RowCache::Row> rows;
                       for (int p = begin; p < end - shortBy; ++p)
                           rows.append(RowCache::Row{p});
                       return rows;
                   },
                   4, 2};
    int valueAt(int position, int rowCount)
    {
        const RowCache::Row* row = cache.row(position, rowCount);
        return row ? row->at(0).toInt() : -1;
    }
};

using Reads = std::vector<std::pair<int, int>>;

} // namespace

TEST(RowCache, EachChunkIsReadOnceWhenFirstWanted)
{
    LoggedCache c;
    for (int p : {1, 0, 3, 2})
        EXPECT_EQ(c.valueAt(p, 10), p);
    EXPECT_EQ(c.reads, (Reads{{0, 4}}));
    EXPECT_EQ(c.valueAt(9, 10), 9); // the last chunk stops at the last row
    EXPECT_EQ(c.reads, (Reads{{0, 4}, {8, 10}}));
}

TEST(RowCache, PositionsOutsideTheSetReadNothing)
{
    LoggedCache c;
    for (int p : {-1, 10, 11})
        EXPECT_EQ(c.valueAt(p, 10), -1) << p;
    EXPECT_EQ(c.valueAt(0, 0), -1);
    EXPECT_TRUE(c.reads.empty());
}

TEST(RowCache, TooManyChunksAreAllDropped)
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

TEST(RowCache, ForgettingAPositionRereadsOnlyItsChunk)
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

TEST(RowCache, RowsTheReaderLeftOutAreMissing)
{
    LoggedCache c;
    c.shortBy = 1;
    EXPECT_EQ(c.valueAt(2, 10), 2);
    EXPECT_EQ(c.valueAt(3, 10), -1);
}

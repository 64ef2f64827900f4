#include "store/RowCache.h"

#include <algorithm>

RowCache::RowCache(Reader reader, int size, int most) : read(std::move(reader)), chunkSize(size), maxChunks(most) {}

const RowCache::Row* RowCache::row(int position, int rowCount)
{
    if (position < 0 || position >= rowCount)
        return nullptr;
    const int chunk = position / chunkSize;
    auto it = chunks.constFind(chunk);
    if (it == chunks.constEnd()) {
        if (chunks.size() >= maxChunks)
            chunks.clear();
        const int begin = chunk * chunkSize;
        const int end = std::min(begin + chunkSize, rowCount);
        it = chunks.insert(chunk, std::make_shared<const QVector<Row>>(read(begin, end)));
    }
    const QVector<Row>& rows = **it;
    const int offset = position % chunkSize;
    return offset < rows.size() ? &rows.at(offset) : nullptr;
}

void RowCache::forget(int position)
{
    if (position >= 0)
        chunks.remove(position / chunkSize);
}

void RowCache::clear() { chunks.clear(); }

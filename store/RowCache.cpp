/*
 * Keeps a data set's rows in chunks of chunkSize rows, read through the reader on demand and at
 * most maxChunks at a time. It also holds one lone row, which can be read by itself before any
 * chunk. row() reads, forget() drops a row's chunk, reread() refreshes one row in place and
 * clear() drops everything.
 */
#include "store/RowCache.h"

#include <algorithm>

RowCache::RowCache(Reader reader, int size, int most) : read(std::move(reader)), chunkSize(size), maxChunks(most) {}

const RowCache::Row* RowCache::row(int position, int rowCount)
{
    if (position < 0 || position >= rowCount)
        return nullptr;
    // With chunkSize 100 and rowCount 260, position 250 is chunk 2 at offset 50, and a missing
    // chunk is read as rows 200 to 260.
    const int chunk = position / chunkSize;
    auto it = chunks.constFind(chunk);
    if (it == chunks.constEnd()) {
        if (lone && lone->position == position)
            return &lone->row;
        // Only the very first read may take a single row. Once anything has been read, a miss
        // loads a whole chunk.
        if (firstRowAlone && nothingReadYet) {
            nothingReadYet = false;
            QVector<Row> rows = read(position, position + 1);
            if (rows.size() != 1)
                return nullptr;
            lone = LoneRow{position, std::move(rows.first())};
            return &lone->row;
        }
        nothingReadYet = false;
        // The chunk holds the lone row too, as read now.
        if (lone && lone->position / chunkSize == chunk)
            lone.reset();
        // Reaching the limit drops every chunk at once, not just the oldest one.
        if (chunks.size() >= maxChunks)
            chunks.clear();
        const int begin = chunk * chunkSize;
        const int end = std::min(begin + chunkSize, rowCount);
        it = chunks.insert(chunk, std::make_shared<QVector<Row>>(read(begin, end)));
    }
    const QVector<Row>& rows = **it;
    const int offset = position % chunkSize;
    // If the reader returned fewer rows than asked, the later offsets have no row.
    return offset < rows.size() ? &rows.at(offset) : nullptr;
}

void RowCache::forget(int position)
{
    if (position < 0)
        return;
    chunks.remove(position / chunkSize);
    if (lone && lone->position / chunkSize == position / chunkSize)
        lone.reset();
}

void RowCache::reread(int position, int rowCount)
{
    if (position < 0 || position >= rowCount)
        return;
    if (lone && lone->position == position) {
        QVector<Row> fresh = read(position, position + 1);
        if (fresh.size() == 1)
            lone->row = std::move(fresh.first());
        else
            lone.reset();
        return;
    }
    const auto it = chunks.find(position / chunkSize);
    if (it == chunks.end())
        return;
    QVector<Row>& rows = **it;
    const int offset = position % chunkSize;
    // An offset equal to the size is one past the chunk's last row, so the fresh row is appended.
    // An offset further past, or a reread that gives other than one row, drops the whole chunk.
    QVector<Row> fresh = offset <= rows.size() ? read(position, position + 1) : QVector<Row>();
    if (fresh.size() != 1) {
        chunks.erase(it);
        return;
    }
    if (offset == rows.size())
        rows.append(std::move(fresh.first()));
    else
        rows[offset] = std::move(fresh.first());
}

void RowCache::clear()
{
    chunks.clear();
    lone.reset();
    nothingReadYet = true;
}

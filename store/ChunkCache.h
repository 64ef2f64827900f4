#pragma once
#include <QHash>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// The rows of a set of records held in memory in chunks of consecutive positions, each
// chunk read when one of its rows is first wanted. Once too many chunks are held they
// are all dropped, so memory stays bounded however far a view scrolls. A row is
// whatever the set holds per record: generic values, or a typed record.
template <class RowType>
class ChunkCache {
public:
    using Row = RowType;
    // Reads the rows at positions [begin, end), in position order.
    using Reader = std::function<QVector<Row>(int begin, int end)>;

    static constexpr int DefaultChunkSize = 64;
    static constexpr int DefaultMaxChunks = 256;

    explicit ChunkCache(Reader reader, int chunkSize = DefaultChunkSize, int maxChunks = DefaultMaxChunks)
        : read(std::move(reader)), chunkSize(chunkSize), maxChunks(maxChunks)
    {
    }

    // The first row wanted after the cache was made or cleared is read alone, and its
    // chunk only when another row of that chunk is wanted: a record shown on its own
    // (the current record of a set whose grid is hidden) costs one row, not a chunk.
    void setFirstRowAlone(bool on) { firstRowAlone = on; }

    // The row at a position of a set of rowCount rows; nullptr outside the set, or when
    // the reader gave fewer rows than asked. Valid until the next call.
    const Row* row(int position, int rowCount)
    {
        if (position < 0 || position >= rowCount)
            return nullptr;
        const int chunk = position / chunkSize;
        auto it = chunks.constFind(chunk);
        if (it == chunks.constEnd()) {
            if (lone && lone->position == position)
                return &lone->row;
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
            if (chunks.size() >= maxChunks)
                chunks.clear();
            const int begin = chunk * chunkSize;
            const int end = std::min(begin + chunkSize, rowCount);
            it = chunks.insert(chunk, std::make_shared<QVector<Row>>(read(begin, end)));
        }
        const QVector<Row>& rows = **it;
        const int offset = position % chunkSize;
        return offset < rows.size() ? &rows.at(offset) : nullptr;
    }

    // Drops the chunk holding a position, so that its rows are read again.
    void forget(int position)
    {
        if (position < 0)
            return;
        chunks.remove(position / chunkSize);
        if (lone && lone->position / chunkSize == position / chunkSize)
            lone.reset();
    }

    // Reads again the row at a position of a set of rowCount rows (changed, or added
    // at the end of its chunk) into the chunk holding it, without reading the chunk's
    // other rows; a chunk not read yet stays so.
    void reread(int position, int rowCount)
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

    void clear()
    {
        chunks.clear();
        lone.reset();
        nothingReadYet = true;
    }
    int chunkCount() const { return int(chunks.size()); }

private:
    struct LoneRow {
        int position;
        Row row;
    };
    Reader read;
    int chunkSize;
    int maxChunks;
    bool firstRowAlone = false;
    bool nothingReadYet = true; // since the cache was made or cleared
    std::optional<LoneRow> lone; // a row read alone, its chunk not read
    QHash<int, std::shared_ptr<QVector<Row>>> chunks;
};

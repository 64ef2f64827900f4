#pragma once
#include <QHash>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

// The rows of a data set held in memory in chunks of consecutive positions, each chunk
// read when one of its rows is first wanted. Once too many chunks are held they are all
// dropped, so memory stays bounded however far a view scrolls.
class RowCache {
public:
    using Row = QVector<QVariant>;
    // Reads the rows at positions [begin, end), in position order.
    using Reader = std::function<QVector<Row>(int begin, int end)>;

    static constexpr int DefaultChunkSize = 64;
    static constexpr int DefaultMaxChunks = 256;

    explicit RowCache(Reader reader, int chunkSize = DefaultChunkSize, int maxChunks = DefaultMaxChunks);

    // The first row wanted after the cache was made or cleared is read alone, and its
    // chunk only when another row of that chunk is wanted: a record shown on its own
    // (the current record of a set whose grid is hidden) costs one row, not a chunk.
    void setFirstRowAlone(bool on) { firstRowAlone = on; }

    // The row at a position of a set of rowCount rows; nullptr outside the set, or when
    // the reader gave fewer rows than asked. Valid until the next call.
    const Row* row(int position, int rowCount);
    // Drops the chunk holding a position, so that its rows are read again.
    void forget(int position);
    // Reads again the row at a position of a set of rowCount rows (changed, or added
    // at the end of its chunk) into the chunk holding it, without reading the chunk's
    // other rows; a chunk not read yet stays so.
    void reread(int position, int rowCount);
    void clear();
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

#pragma once
#include <QString>

// Keeps the map's disk cache within a size: tiles are added one by one as they arrive,
// and once the folder holds more than the limit the tiles used longest ago (oldest
// modification time; a tile read from the cache is marked as used) are deleted until
// it is back under nine tenths of it, so that the next clean-up is many tiles away.
// The folder's size is learnt by one walk at the first tile of a session and then kept
// as a running total; only a clean-up walks the folder again, which corrects the total
// for tiles another program wrote meanwhile.
class TileDiskBudget {
public:
    explicit TileDiskBudget(qint64 limitBytes);

    // The folder whose files are counted; forgets the total.
    void setFolder(const QString& folder);
    void setLimit(qint64 limitBytes);
    qint64 limit() const { return maxBytes; }

    // A file of `bytes` was written in place of one of `replacedBytes` (0: a new file).
    void added(qint64 bytes, qint64 replacedBytes = 0);

    // Bytes the folder holds as far as the budget knows; -1 before the first walk.
    qint64 knownTotal() const { return total; }
    // Walks done so far (the first count and every clean-up).
    int walks() const { return walkCount; }

private:
    void trim();

    QString folder;
    qint64 maxBytes;
    qint64 total = -1;
    int walkCount = 0;
};

// Marks a cached tile as just used, so that a clean-up keeps it over tiles not seen
// for longer.
void MarkTileUsed(const QString& path);

// An MBTiles file as it may come from anywhere: any bytes, opened and read as the map
// reads it. Whatever the file holds, opening gives a file or a reason, and a tile read
// gives an image or nothing.
#include "fuzz/FuzzSupport.h"

#include "map/MBTilesFile.h"

#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    QTemporaryFile file;
    if (!file.open() || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) || !file.flush())
        return 0;
    MBTilesFile mbtiles(file.fileName());
    if (!mbtiles.isOpen()) {
        FUZZ_EXPECT(!mbtiles.problem().isEmpty(), file.fileName());
        FUZZ_EXPECT(mbtiles.tile(0, 0, 0).isNull(), file.fileName());
        return 0;
    }
    FUZZ_EXPECT(mbtiles.minZoom() >= 0 && mbtiles.minZoom() <= mbtiles.maxZoom(), mbtiles.label());
    for (int zoom : {mbtiles.minZoom(), mbtiles.maxZoom()}) {
        const int last = (1 << zoom) - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{last, last}, std::pair{last / 2, last / 2}}) {
            const QImage image = mbtiles.tile(zoom, x, y);
            (void)image;
        }
    }
    (void)mbtiles.tile(-1, 0, 0);
    (void)mbtiles.tile(3, 99, -5);
    return 0;
}

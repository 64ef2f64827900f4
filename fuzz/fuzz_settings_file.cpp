// The settings file as a user may have edited it: every value read through the same
// functions the start-up uses.
#include "fuzz/FuzzSupport.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("HIDROVAL.INI"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const IniFile ini(path, QLocale(QLocale::Spanish, QLocale::Spain));
    (void)ini.readString(QStringLiteral("Config"), QStringLiteral("ConnectionString"), QString());
    (void)ini.readInteger(QStringLiteral("Config"), QStringLiteral("AutoEdit"), 1);
    (void)ini.readFloat(QStringLiteral("Map"), QStringLiteral("CoordY"), 0.0);

    const AppPaths paths(dir.filePath(QStringLiteral("HIDROVAL")));
    const AppSettings settings = ReadSettings(path, paths);
    FUZZ_EXPECT(settings.PDFPath.endsWith(QLatin1Char('/')) || settings.PDFPath.endsWith(QLatin1Char('\\')),
                settings.PDFPath);
    FUZZ_EXPECT(settings.MapServerTopo <= 43 && settings.MapServerOrto <= 43, {});
    // The map is never handed a centre or zoom it cannot draw.
    const MapPosition map = ReadMapPosition(path);
    FUZZ_EXPECT(std::isfinite(map.CoordY) && std::abs(map.CoordY) <= 90, QString::number(map.CoordY));
    FUZZ_EXPECT(std::isfinite(map.CoordX) && std::abs(map.CoordX) <= 180, QString::number(map.CoordX));
    FUZZ_EXPECT(map.Zoom >= 0 && map.Zoom <= 19, QString::number(map.Zoom));
    return 0;
}

#include "settings/AppSettings.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString Config = QStringLiteral("Config");
const QString Map = QStringLiteral("Map");
const QString Main = QStringLiteral("Main");
} // namespace

QString WithTrailingDelimiter(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString SettingsFilePath(const AppPaths& paths)
{
    const QString defaultPath = paths.defaultSettingsPath();
    const QString redirected = IniFile(defaultPath).readString(Main, QStringLiteral("IniFileName"), QString());
    if (redirected.isEmpty())
        return defaultPath;
    if (QDir::isRelativePath(redirected))
        return QFileInfo(defaultPath).absoluteDir().filePath(redirected);
    return redirected;
}

AppSettings ReadSettings(const QString& settingsFile, const AppPaths& paths)
{
    const IniFile ini(settingsFile);
    AppSettings s;
    s.ConnectionString = ini.readString(Config, QStringLiteral("ConnectionString"), QString());
    if (s.ConnectionString.isEmpty())
        s.ConnectionString = paths.defaultConnectionString();
    s.PDFPath = ini.readString(Config, QStringLiteral("PDFPath"), QString());
    if (s.PDFPath.isEmpty())
        s.PDFPath = paths.defaultDocumentsPath();
    s.PDFPath = WithTrailingDelimiter(s.PDFPath);
    s.AlwaysRecalc = ini.readInteger(Config, QStringLiteral("AlwaysRecalc"), 1);
    s.AutoEdit = ini.readInteger(Config, QStringLiteral("AutoEdit"), 1);
    s.CompactDB = ini.readInteger(Config, QStringLiteral("CompactDB"), 1);
    s.ShowInitialMsg = ini.readInteger(Config, QStringLiteral("ShowInitialMsg"), 1);
    // Kept in 8 bits, as the map server indices always were.
    s.MapServerTopo = quint8(ini.readInteger(Config, QStringLiteral("MapServerTopo"), 7));
    s.MapServerOrto = quint8(ini.readInteger(Config, QStringLiteral("MapServerOrto"), 9));
    return s;
}

MapPosition ReadMapPosition(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    MapPosition defaults;
    MapPosition m;
    m.CoordY = ini.readFloat(Map, QStringLiteral("CoordY"), defaults.CoordY);
    m.CoordX = ini.readFloat(Map, QStringLiteral("CoordX"), defaults.CoordX);
    m.Zoom = quint8(ini.readInteger(Map, QStringLiteral("Zoom"), defaults.Zoom));
    return m;
}

void SaveSettings(const AppPaths& paths, const AppSettings& s, const MapPosition& map)
{
    const QString file = SettingsFilePath(paths);
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    ini.writeString(Config, QStringLiteral("ConnectionString"), s.ConnectionString);
    ini.writeInteger(Config, QStringLiteral("AlwaysRecalc"), s.AlwaysRecalc);
    ini.writeInteger(Config, QStringLiteral("AutoEdit"), s.AutoEdit);
    ini.writeInteger(Config, QStringLiteral("CompactDB"), s.CompactDB);
    ini.writeInteger(Config, QStringLiteral("ShowInitialMsg"), s.ShowInitialMsg);
    ini.writeFloat(Map, QStringLiteral("CoordY"), map.CoordY);
    ini.writeFloat(Map, QStringLiteral("CoordX"), map.CoordX);
    ini.writeInteger(Map, QStringLiteral("Zoom"), map.Zoom);
    ini.writeInteger(Config, QStringLiteral("MapServerTopo"), s.MapServerTopo);
    ini.writeInteger(Config, QStringLiteral("MapServerOrto"), s.MapServerOrto);
    ini.save();
}

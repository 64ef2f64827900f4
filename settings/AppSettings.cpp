#include "settings/AppSettings.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString sectionOf(SettingKey key) { return QString::fromLatin1(Setting(key).section); }
QString nameOf(SettingKey key) { return QString::fromLatin1(Setting(key).name); }

QString readText(const IniFile& ini, SettingKey key) { return ini.readString(sectionOf(key), nameOf(key), QString()); }

int readInteger(const IniFile& ini, SettingKey key)
{
    return ini.readInteger(sectionOf(key), nameOf(key), int(Setting(key).defaultValue));
}

double readFloat(const IniFile& ini, SettingKey key)
{
    return ini.readFloat(sectionOf(key), nameOf(key), Setting(key).defaultValue);
}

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
    const QString redirected = readText(IniFile(defaultPath), SettingKey::IniFileName);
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
    s.ConnectionString = readText(ini, SettingKey::ConnectionString);
    if (s.ConnectionString.isEmpty())
        s.ConnectionString = paths.defaultConnectionString();
    s.PDFPath = readText(ini, SettingKey::PDFPath);
    if (s.PDFPath.isEmpty())
        s.PDFPath = paths.defaultDocumentsPath();
    s.PDFPath = WithTrailingDelimiter(s.PDFPath);
    s.AlwaysRecalc = readInteger(ini, SettingKey::AlwaysRecalc);
    s.AutoEdit = readInteger(ini, SettingKey::AutoEdit);
    s.CompactDB = readInteger(ini, SettingKey::CompactDB);
    s.ShowInitialMsg = readInteger(ini, SettingKey::ShowInitialMsg);
    // Kept in 8 bits, as the map server indices always were.
    s.MapServerTopo = quint8(readInteger(ini, SettingKey::MapServerTopo));
    s.MapServerOrto = quint8(readInteger(ini, SettingKey::MapServerOrto));
    return s;
}

MapPosition ReadMapPosition(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    MapPosition m;
    m.CoordY = readFloat(ini, SettingKey::CoordY);
    m.CoordX = readFloat(ini, SettingKey::CoordX);
    m.Zoom = quint8(readInteger(ini, SettingKey::Zoom));
    return m;
}

void SaveSettings(const AppPaths& paths, const AppSettings& s, const MapPosition& map)
{
    const QString file = SettingsFilePath(paths);
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    for (const SettingEntry& entry : SettingEntries) {
        if (!entry.written)
            continue;
        const QString section = QString::fromLatin1(entry.section);
        const QString name = QString::fromLatin1(entry.name);
        switch (entry.key) {
        case SettingKey::ConnectionString: ini.writeString(section, name, s.ConnectionString); break;
        case SettingKey::AlwaysRecalc: ini.writeInteger(section, name, s.AlwaysRecalc); break;
        case SettingKey::AutoEdit: ini.writeInteger(section, name, s.AutoEdit); break;
        case SettingKey::CompactDB: ini.writeInteger(section, name, s.CompactDB); break;
        case SettingKey::ShowInitialMsg: ini.writeInteger(section, name, s.ShowInitialMsg); break;
        case SettingKey::CoordY: ini.writeFloat(section, name, map.CoordY); break;
        case SettingKey::CoordX: ini.writeFloat(section, name, map.CoordX); break;
        case SettingKey::Zoom: ini.writeInteger(section, name, map.Zoom); break;
        case SettingKey::MapServerTopo: ini.writeInteger(section, name, s.MapServerTopo); break;
        case SettingKey::MapServerOrto: ini.writeInteger(section, name, s.MapServerOrto); break;
        case SettingKey::PDFPath:
        case SettingKey::IniFileName: break;
        }
    }
    ini.save();
}

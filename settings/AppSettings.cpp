/*
 * Reads and writes the program's settings file through IniFile, taking each key's section, name,
 * default and range from the SettingEntries table. SettingsFilePath follows one redirect from the
 * default file, and ReadSettings and ReadMapPosition then load values from the resulting path. A
 * number that is absent, not numeric or out of range becomes the key's default, and an empty
 * connection string or documents folder becomes the AppPaths default. SaveSettings first refuses
 * any file that SettingsFileGuard rejects. It then writes the written entries in table order,
 * followed by the dialog and file-import memories, and commits the whole file with one save.
 */
#include "settings/AppSettings.h"

#include "settings/IniFile.h"
#include "settings/SettingsFileGuard.h"
#include "store/ConnectionString.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace {

QString sectionOf(SettingKey key) { return QString::fromLatin1(Setting(key).section); }
QString nameOf(SettingKey key) { return QString::fromLatin1(Setting(key).name); }

// An absent key and a key present with an empty value both read as an empty string, and callers
// treat either as unset.
QString readText(const IniFile& ini, SettingKey key) { return ini.readString(sectionOf(key), nameOf(key), QString()); }

// A number outside the key's range, or not finite, is taken as its default.
double inRange(SettingKey key, double value)
{
    // The bounds are inclusive. For a key with range 0..1 and default 0, a stored 2 gives 0 and a
    // stored 1 gives 1. NaN fails isfinite, so it also gives the default.
    const SettingEntry& e = Setting(key);
    return std::isfinite(value) && value >= e.minimum && value <= e.maximum ? value : e.defaultValue;
}

int readInteger(const IniFile& ini, SettingKey key)
{
    // IniFile already returns the default for an absent or non-numeric value; the result is
    // range-checked as a double and then truncated back to int.
    return int(inRange(key, ini.readInteger(sectionOf(key), nameOf(key), int(Setting(key).defaultValue))));
}

double readFloat(const IniFile& ini, SettingKey key)
{
    return inRange(key, ini.readFloat(sectionOf(key), nameOf(key), Setting(key).defaultValue));
}

// A text that is empty unless the user set it: an empty one clears a value written
// before; one never set adds no key, so older files stay as they were.
void writeOnceSet(IniFile& ini, const QString& section, const QString& name, const QString& value)
{
    // A stored value can never hold a line break, because each key is one line of the file.
    // Getting this sentinel back therefore means the key is absent. A present key, even an empty
    // one, is overwritten, so clearing a value takes effect.
    const QString absent = QStringLiteral("\n");
    if (!value.isEmpty() || ini.readString(section, name, absent) != absent)
        ini.writeString(section, name, value);
}

} // namespace

QString WithTrailingDelimiter(const QString& path)
{
    // A trailing backslash also counts as a delimiter; an empty path becomes "/".
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString SettingsFilePath(const AppPaths& paths)
{
    const QString defaultPath = paths.defaultSettingsPath();
    // The redirect is read only from the default file, so an IniFileName inside the redirected
    // file is never followed.
    const QString redirected = readText(IniFile(defaultPath), SettingKey::IniFileName);
    if (redirected.isEmpty())
        return defaultPath;
    // A relative name such as "alt.ini" is resolved against the default file's folder, not the
    // working directory.
    if (QDir::isRelativePath(redirected))
        return QFileInfo(defaultPath).absoluteDir().filePath(redirected);
    return redirected;
}

AppSettings ReadSettings(const QString& settingsFile, const AppPaths& paths)
{
    const IniFile ini(settingsFile);
    AppSettings s;
    s.ConnectionString = readText(ini, SettingKey::ConnectionString);
    // An empty or absent connection string falls back to the database in the default location.
    if (s.ConnectionString.isEmpty())
        s.ConnectionString = paths.defaultConnectionString();
    s.PDFPath = readText(ini, SettingKey::PDFPath);
    if (s.PDFPath.isEmpty())
        s.PDFPath = paths.defaultDocumentsPath();
    // Applied after the fallback, so both a user-set folder and the default one end with a
    // delimiter.
    s.PDFPath = WithTrailingDelimiter(s.PDFPath);
    s.AlwaysRecalc = readInteger(ini, SettingKey::AlwaysRecalc);
    s.AutoEdit = readInteger(ini, SettingKey::AutoEdit);
    s.CompactDB = readInteger(ini, SettingKey::CompactDB);
    s.ShowInitialMsg = readInteger(ini, SettingKey::ShowInitialMsg);
    // Kept in 8 bits, as the map server indices always were.
    s.MapServerTopo = quint8(readInteger(ini, SettingKey::MapServerTopo));
    s.MapServerOrto = quint8(readInteger(ini, SettingKey::MapServerOrto));
    s.MBTilesTopo = readText(ini, SettingKey::MBTilesTopo);
    s.MBTilesOrto = readText(ini, SettingKey::MBTilesOrto);
    s.ReportInstitution = readText(ini, SettingKey::ReportInstitution);
    s.ReportLogo = readText(ini, SettingKey::ReportLogo);
    s.ReportIssuer = readText(ini, SettingKey::ReportIssuer);
    // The dialog and file-import memories come from the same file as the main keys.
    s.Dialogs = ReadDialogMemory(ini);
    s.FileImport = ReadFileImportMemory(ini);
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
    // Resolves the same path the readers use, so a redirected setup saves back to the redirected
    // file.
    const QString file = SettingsFilePath(paths);
    // Never over the database or any other file that is not a settings file.
    const QString refusal =
        SettingsFileRefusal(file, ConnectionString::value(s.ConnectionString, QStringLiteral("Data Source")));
    // Throws before any folder or file is created, so a refused path is left untouched.
    if (!refusal.isEmpty())
        throw std::runtime_error(
            (QStringLiteral("No se ha guardado la configuración: ") + refusal).toStdString());
    // Needed on a first run, when the user's config folder may not exist yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    // Entries not marked written are skipped; the rest are written in table order.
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
        // Optional texts go through writeOnceSet, so an older file without these keys gains none
        // until the user sets one.
        case SettingKey::MBTilesTopo: writeOnceSet(ini, section, name, s.MBTilesTopo); break;
        case SettingKey::MBTilesOrto: writeOnceSet(ini, section, name, s.MBTilesOrto); break;
        case SettingKey::ReportInstitution: writeOnceSet(ini, section, name, s.ReportInstitution); break;
        case SettingKey::ReportLogo: writeOnceSet(ini, section, name, s.ReportLogo); break;
        case SettingKey::ReportIssuer: writeOnceSet(ini, section, name, s.ReportIssuer); break;
        // Never written; listing them keeps the switch covering every key.
        case SettingKey::PDFPath:
        case SettingKey::IniFileName: break;
        }
    }
    WriteDialogMemory(ini, s.Dialogs);
    WriteFileImportMemory(ini, s.FileImport);
    // Nothing reaches disk before this call, which throws if the file cannot be written.
    ini.save();
}

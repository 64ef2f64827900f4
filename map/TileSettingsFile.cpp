/*
 * Reads each tile-server settings key from the file's Map section and keeps only those whose value
 * is non-empty.
 */
#include "map/TileSettingsFile.h"

#include "map/TileServers.h"
#include "settings/IniFile.h"

QMap<QString, QString> ReadTileSettings(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    QMap<QString, QString> values;
    for (const QString& key : TileServers::settingKeys()) {
        const QString value = ini.readString(QStringLiteral("Map"), key, QString());
        // An empty value counts as unset, so it never overrides a server.
        if (!value.isEmpty())
            values.insert(key, value);
    }
    return values;
}

/*
 * Converts between the stored AppSettings and the values the settings dialog edits. fromSettings
 * turns stored non-zero flags into ticked boxes. applyTo writes them back as 1 or 0 and trims the
 * text fields. The free functions pick the tile server to restore on cancel, decide whether a list
 * index may preview on the map, and check a cache path before anything is deleted.
 */
#include "ui/settings/SettingsChoices.h"

#include "map/CacheFolder.h"
#include "map/TileServers.h"

#include <QDir>
#include <QFileInfo>

SettingsChoices SettingsChoices::fromSettings(const AppSettings& settings)
{
    SettingsChoices c;
    c.alwaysRecalc = settings.AlwaysRecalc != 0;
    c.autoEdit = settings.AutoEdit != 0;
    c.compactDB = settings.CompactDB != 0;
    c.connectionString = settings.ConnectionString;
    c.mapServerTopo = settings.MapServerTopo;
    c.mapServerOrto = settings.MapServerOrto;
    c.mbtilesTopo = settings.MBTilesTopo;
    c.mbtilesOrto = settings.MBTilesOrto;
    c.reportInstitution = settings.ReportInstitution;
    c.reportLogo = settings.ReportLogo;
    c.reportIssuer = settings.ReportIssuer;
    return c;
}

void SettingsChoices::applyTo(AppSettings& settings) const
{
    // Only an index in [0, Count) is written, so a list with no selection (-1) keeps the stored
    // server instead of writing a wrapped quint8.
    const auto validIndex = [](int index) { return index >= 0 && index < TileServerIndex::Count; };
    if (validIndex(mapServerTopo))
        settings.MapServerTopo = quint8(mapServerTopo);
    if (validIndex(mapServerOrto))
        settings.MapServerOrto = quint8(mapServerOrto);
    settings.AlwaysRecalc = alwaysRecalc ? 1 : 0;
    settings.AutoEdit = autoEdit ? 1 : 0;
    settings.CompactDB = compactDB ? 1 : 0;
    settings.ConnectionString = connectionString;
    // Trimming here as well as in choices() covers a SettingsChoices built by other code.
    settings.MBTilesTopo = mbtilesTopo.trimmed();
    settings.MBTilesOrto = mbtilesOrto.trimmed();
    settings.ReportInstitution = reportInstitution.trimmed();
    settings.ReportLogo = reportLogo.trimmed();
    settings.ReportIssuer = reportIssuer.trimmed();
}

int TileServerAfterCancel(const AppSettings& settings, int changeMapButtonTag)
{
    // Any non-zero Tag, for example 1 or -1, selects the satellite index; only 0 selects the
    // topographic one.
    return changeMapButtonTag != 0 ? settings.MapServerOrto : settings.MapServerTopo;
}

bool PreviewChangesMap(int tileServerIndex)
{
    // The bounds are exclusive at both ends, so neither None nor Count previews.
    return tileServerIndex > TileServerIndex::None && tileServerIndex < TileServerIndex::Count;
}

bool ClearMapCacheFolder(const QString& folder, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (folder.trimmed().isEmpty())
        return fail(QStringLiteral("No hay carpeta de cache de mapa."));
    // Relative paths and ".." parts are resolved first, so a folder that resolves to a root or to
    // home is refused even when written another way.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QDir(path).isRoot() || path == QDir::cleanPath(QDir::homePath()))
        return fail(QStringLiteral("La carpeta %1 no puede usarse como cache de mapa.").arg(QDir::toNativeSeparators(path)));

    // Never through a link, never another user's folder.
    return ClearCacheFolder(path, error);
}

#pragma once
#include "settings/AppSettings.h"

#include <QString>

// What the settings dialog shows and, when accepted, writes back: the window-free side
// of the dialog.
struct SettingsChoices {
    bool alwaysRecalc = false; // "Recalcular siempre" (never visible)
    bool autoEdit = false;     // "Editar automaticamente"
    bool compactDB = false;    // "Compactar base de datos al salir"
    QString connectionString;  // "Cadena de conexión"
    int mapServerTopo = -1;    // the topographic list's selected index
    int mapServerOrto = -1;    // the satellite list's selected index
    QString mbtilesTopo;       // the MBTiles file before each cartography's server (empty: none)
    QString mbtilesOrto;
    // The lab's report header: "Institución", "Logotipo" (an image file), "Emitido por".
    QString reportInstitution;
    QString reportLogo;
    QString reportIssuer;

    // The controls as the dialog opens: a member that is not 0 ticks its box.
    static SettingsChoices fromSettings(const AppSettings& settings);

    // What accepting does to the settings: ticked boxes give 1, others 0; the connection
    // string is taken as typed; a list with no valid selection keeps the member's value,
    // so the stored tile server always stays one of the 44 indices.
    void applyTo(AppSettings& settings) const;
};

// The tile server the map gets back when the dialog is cancelled: that of the cartography
// the map panel's cartography button last selected (its Tag: 0 topographic, else satellite).
int TileServerAfterCancel(const AppSettings& settings, int changeMapButtonTag);

// Whether choosing a list item shows it on the map at once: not for "no selection" (-1)
// nor for "None" (0), nor for an index outside the list.
bool PreviewChangesMap(int tileServerIndex);

// Deletes the map's disk cache folder with everything in it and creates it again, empty,
// with any missing parent folders. An empty path, a file-system root and the user's home
// folder are refused (false, with the reason in *error), so a cache folder that was never
// set cannot take other files with it.
bool ClearMapCacheFolder(const QString& folder, QString* error = nullptr);

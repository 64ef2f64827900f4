#pragma once
#include "settings/AppPaths.h"
#include "settings/DialogMemory.h"
#include "settings/FileImportMemory.h"
#include "settings/SettingKeys.h"

#include <QString>
#include <QtGlobal>

// The settings members of the main window, named after their keys in the settings
// file. Read once at start-up; written back at close. The defaults of the file are in
// SettingEntries; a plain AppSettings (window-free commands, tests) has every switch off.
struct AppSettings {
    QString ConnectionString;
    QString PDFPath; // always ends with "/" once read
    int AlwaysRecalc = 0;
    int AutoEdit = 0;
    int CompactDB = 0;
    int ShowInitialMsg = 0;
    quint8 MapServerTopo = 0;
    quint8 MapServerOrto = 0;
    // The MBTiles file of each cartography (section Map; empty: none).
    QString MBTilesTopo;
    QString MBTilesOrto;
    // The lab's report header (section Informe; empty: the program's own header).
    QString ReportInstitution;
    QString ReportLogo; // path of an image file
    QString ReportIssuer; // printed as "Emitido por"
    // Where the file dialogs last saved and the results export's choices (section
    // Dialogs; written only once something was remembered).
    DialogMemory Dialogs;
    // The column mappings of long tables imported from files (section FileImport).
    FileImportMemory FileImport;
};

// The map position keys: applied to the map at start-up and taken from it at close.
struct MapPosition {
    double CoordY = Setting(SettingKey::CoordY).defaultValue; // latitude of the centre
    double CoordX = Setting(SettingKey::CoordX).defaultValue; // longitude of the centre
    int Zoom = int(Setting(SettingKey::Zoom).defaultValue);
};

// The settings file in use: the default one, or the file its Main/IniFileName names
// (one level only; a relative name is taken from the default file's folder).
QString SettingsFilePath(const AppPaths& paths);

// Every value with its default when the key is absent or not a number.
AppSettings ReadSettings(const QString& settingsFile, const AppPaths& paths);
MapPosition ReadMapPosition(const QString& settingsFile);

// Writes the keys of SettingEntries marked written, in the table's order: Config
// (ConnectionString, AlwaysRecalc, AutoEdit, CompactDB, ShowInitialMsg), Map (CoordY,
// CoordX, Zoom), then Config (MapServerTopo, MapServerOrto), then Map (MBTilesTopo,
// MBTilesOrto, when set or already in the file), Informe (Institucion, Logo,
// EmitidoPor, likewise), creating the file's folder when needed, then what the
// dialogs remember (section Dialogs) and the file imports' column mappings
// (section FileImport). PDFPath and
// IniFileName are never written. The file is replaced through a
// temporary file and a rename, so a crash mid-write leaves the old settings whole.
// Raises std::runtime_error when the file cannot be written, and, writing nothing, when
// it is not a settings file (SettingsFileRefusal; the database is the one the
// settings' ConnectionString names).
void SaveSettings(const AppPaths& paths, const AppSettings& settings, const MapPosition& map);

// A path always ending with "/".
QString WithTrailingDelimiter(const QString& path);

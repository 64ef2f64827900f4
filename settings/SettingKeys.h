#pragma once
#include <array>
#include <cstddef>
#include <limits>

// Every key of the settings file, with its section and its default, in one table that
// both reading and writing go through.
enum class SettingKey {
    ConnectionString,
    AlwaysRecalc,
    AutoEdit,
    CompactDB,
    ShowInitialMsg,
    CoordY,
    CoordX,
    Zoom,
    MapServerTopo,
    MapServerOrto,
    MBTilesTopo,
    MBTilesOrto,
    ReportInstitution,
    ReportLogo,
    ReportIssuer,
    PDFPath,
    IniFileName,
};

struct SettingEntry {
    SettingKey key;
    const char* section;
    const char* name;
    // The value when the key is absent or not a number. Text keys have none here: an
    // empty connection string or documents folder falls back on the program's paths.
    double defaultValue;
    bool written; // written back at close; the others are only read
    // The numbers the program can use; a value outside them (or not finite) is taken as
    // the default, so that a hand-edited file cannot put the map at NaN or pick a tile
    // server that does not exist. The switches are read as "not 0", any integer will do.
    double minimum = std::numeric_limits<int>::min();
    double maximum = std::numeric_limits<int>::max();
};

// In the order SaveSettings writes them (Config, then Map, then Config, then Map), the
// keys that are only read last.
inline constexpr std::array<SettingEntry, 17> SettingEntries{{
    {SettingKey::ConnectionString, "Config", "ConnectionString", 0, true},
    {SettingKey::AlwaysRecalc, "Config", "AlwaysRecalc", 1, true},
    {SettingKey::AutoEdit, "Config", "AutoEdit", 1, true},
    {SettingKey::CompactDB, "Config", "CompactDB", 1, true},
    {SettingKey::ShowInitialMsg, "Config", "ShowInitialMsg", 1, true},
    {SettingKey::CoordY, "Map", "CoordY", -13.752725, true, -90, 90},   // latitude of the map's centre
    {SettingKey::CoordX, "Map", "CoordX", -60.205078, true, -180, 180}, // longitude of the map's centre
    {SettingKey::Zoom, "Map", "Zoom", 3, true, 0, 19},                  // the map's zoom levels
    {SettingKey::MapServerTopo, "Config", "MapServerTopo", 7, true, 0, 43}, // the 44 tile servers
    {SettingKey::MapServerOrto, "Config", "MapServerOrto", 9, true, 0, 43},
    // The MBTiles file each cartography reads before its server (a path; written only
    // once one was chosen, so files without them stay as they were).
    {SettingKey::MBTilesTopo, "Map", "MBTilesTopo", 0, true},
    {SettingKey::MBTilesOrto, "Map", "MBTilesOrto", 0, true},
    // The lab's own report header: its institution, its logo (an image file's path) and
    // who issues the reports. Written only once set, like the MBTiles files; all empty,
    // the reports keep the program's own header.
    {SettingKey::ReportInstitution, "Informe", "Institucion", 0, true},
    {SettingKey::ReportLogo, "Informe", "Logo", 0, true},
    {SettingKey::ReportIssuer, "Informe", "EmitidoPor", 0, true},
    {SettingKey::PDFPath, "Config", "PDFPath", 0, false},
    {SettingKey::IniFileName, "Main", "IniFileName", 0, false},
}};

constexpr const SettingEntry& Setting(SettingKey key) { return SettingEntries[std::size_t(key)]; }

// The table is indexed by its keys.
constexpr bool SettingEntriesInKeyOrder()
{
    for (std::size_t i = 0; i < SettingEntries.size(); ++i)
        if (std::size_t(SettingEntries[i].key) != i)
            return false;
    return true;
}
static_assert(SettingEntriesInKeyOrder());

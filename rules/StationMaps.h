#pragma once
#include "map/MapState.h"
#include "rules/StationMapsOutcome.h"
#include "settings/AppSettings.h"

#include <QImage>
#include <QString>

#include <functional>
#include <stdexcept>

class StationRecords;
class OffscreenMapPainter;

// What GenerateStationMaps asks of the main window.
class StationMapsScreen {
public:
    virtual ~StationMapsScreen() = default;

    // The map's whole state (centre, zoom, tile server, markers), and putting it back.
    virtual MapState mapState() const = 0;
    virtual void setMapState(const MapState& state) = 0;
    // While the pictures are made the window takes no input and the map panel shows the
    // pictures one by one in its middle, at their own size; afterwards both are undone.
    virtual void beginStationMaps() = 0;
    virtual void showStationMap(int number, int count, const QImage& picture) = 0;
    virtual void endStationMaps() = 0;
};

// The steps at which GenerateStationMaps can fail; tests make each of them fail.
enum class StationMapsStep { SaveState, Edit, Render, Store, Post, LoadState };
using StationMapsFault = std::function<void(StationMapsStep)>; // throws to make the step fail

// The state file could not be written: nothing has changed.
struct StationMapsError : std::runtime_error {
    explicit StationMapsError(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

struct StationMapsContext {
    StationRecords& stations;    // on the station to draw
    const AppSettings& settings; // MapServerTopo, MapServerOrto
    StationMapsScreen& screen;
    OffscreenMapPainter& painter;
    QString stateFile;           // MapStateFilePath()
    QString executableFolder;    // where the station icon is found
    StationMapsFault fault = {};
    // How the station is saved once it has its pictures: the record rules' save in the
    // window; empty, a plain post (the command line, which has no rules).
    std::function<bool()> save = {};
};

// "HIDROVAL.MapStat.txt" in the user's temporary folder.
QString MapStateFilePath();

// Draws the three pictures of the current station off screen, centred on it, with only
// its own marker, and stores them as PNG in its three picture fields. A station browsed
// is edited and posted; one being inserted is posted; one already being edited stays in
// edit with the pictures unsaved. The map's state is written to the state file before
// and read back after, and the window gets its input and its map back whatever fails
// (when the file cannot be read back, the state kept in memory is used). A picture that
// cannot be drawn or stored leaves its field as it was; the others are still made.
// A drawing goes into its field only when DrawingReplaces allows it, with the count of
// its tiles; the outcome says what became of each field (StationMapsNotice words it).
// Raises StationMapsError when the state file cannot be written, before anything
// changed; other failures (entering edit, the post) propagate after the map is back.
StationMapsOutcome GenerateStationMaps(StationMapsContext& context);

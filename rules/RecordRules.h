#pragma once
#include "settings/AppSettings.h"
#include "rules/MainData.h"
#include "rules/MainScreen.h"

#include <QMetaObject>

#include <QList>

// The commands that create, save, cancel and delete stations and samples, with their
// rules: identifiers and defaults of new records, coordinates refused off the globe, a
// warning for a station code others share, delete confirmation, a sample's lines
// deleted with it. The tables run no rules themselves; leaving a record being edited
// ends its edit through these commands. The screen follows the tables: the edit-state
// colours follow their state, and the map, the related lists and the results follow
// the current record; the related lists also follow the stored samples, whatever
// wrote them (the data's notices). The lines change only through their own commands
// (LineCommands).
class RecordRules {
public:
    RecordRules(MainData& data, const AppSettings& settings, MainScreen& screen);
    ~RecordRules();
    RecordRules(const RecordRules&) = delete;
    RecordRules& operator=(const RecordRules&) = delete;

    // The tables end edits through these commands and the screen follows them, from
    // now until detach() or the end of the rules.
    void attach();
    void detach();

    // Stations. Each returns whether it was done (a refused save keeps the edit, a
    // delete not confirmed keeps the record).
    bool newStation();
    bool saveStation();
    bool cancelStation();
    bool deleteStation();
    // Samples.
    bool newSample();
    bool saveSample();
    bool cancelSample();
    bool deleteSample();

    static const QString DeleteQuestion;
    static const QString StationLocationHint;

    void showStationEditState();
    void showStationBrowseState();
    void showSampleEditState();
    void showSampleBrowseState();

    // An item of a related-samples list selected or deselected, with its caption: the
    // samples tab comes forward on that sample.
    void relatedSampleSelected(MainScreen::RelatedList list, const QString& itemCaption);
    // The samples tab comes forward on the sample with this identifier.
    void openSample(int sampleId);

    // ApplyAutoEdit: sets the tables' automatic edit to AutoEdit (the settings dialog
    // changes it).
    void applyAutoEdit();

    // The station or sample whose marker was clicked becomes current without the
    // scroll rule panning the map to it (it is under the pointer already). False when
    // no record has that identifier.
    bool locateStationWithoutPan(int stationId);
    bool locateSampleWithoutPan(int sampleId);

    // Rebuilds both related-samples lists from what is stored: the stations tab's with
    // the samples of the current station, the samples tab's with those of the current
    // sample's station, that sample selected. For changes the scroll rules do not see:
    // the rows the data's notices announce (posts, deletes, pastes, undo and redo).
    void listRelatedSamples();
    // Rows written past the tables (a paste, an undo) are in place and the stations and
    // samples tables rest on their records: the lines and the pick lists are read
    // again (the related lists and the markers follow the notices of the rows).
    void showRowsWrittenPastTheTables();
    // The station whose samples the samples tab lists (0 before any).
    int listedStationId() const { return listedStation; }

    // While one lives (they nest), many samples are being written: a sample's scroll
    // does not compute its results; the writer shows them once at its end.
    class ComputationPause {
    public:
        explicit ComputationPause(RecordRules& rules);
        ~ComputationPause();
        ComputationPause(const ComputationPause&) = delete;
        ComputationPause& operator=(const ComputationPause&) = delete;

    private:
        RecordRules& rules;
    };
    bool computationPaused() const { return pausedComputations > 0; }

private:
    bool locateWithoutPan(RecordCursor& table, bool& skip, int id);
    void followRows(const ChangedRows& rows);
    // The record left while being edited: saved when it has changes, cancelled otherwise.
    bool endStationEdit();
    bool endSampleEdit();
    void initialiseStation(Station& station);
    void initialiseSample(SampleRecord& sample);
    void showCurrentStation();
    void showCurrentSample();
    void listSamplesOfSampleStation();

    MainData& data;
    const AppSettings& settings;
    MainScreen& screen;
    int listedStation = 0;
    bool skipStationPan = false;
    bool skipSamplePan = false;
    int pausedComputations = 0;
    QList<QMetaObject::Connection> following;
};

// The delete confirmation of a station: the question, and how many samples will stay
// without a station when it has any.
QString StationDeleteQuestion(int samples);
// The warning after posting a station whose code others share (ignoring case).
QString DuplicateCodeWarning(const QString& code, int others);
// Why a station's coordinates cannot be stored (latitude outside -90..90, longitude
// outside -180..180), or an empty string.
QString CoordinateRefusal(const QVariant& latitude, const QVariant& longitude);

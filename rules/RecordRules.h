#pragma once
#include "settings/AppSettings.h"
#include "rules/MainData.h"
#include "rules/MainFlags.h"
#include "rules/MainScreen.h"

// The rules that run on the events of the stations, samples and lines tables:
// defaults and identifiers of new records, edit-state colours, delete confirmation
// and the deletion of a sample's lines, the related-samples lists, and the points at
// which the map pans and the metrics are recomputed.
class RecordRules {
public:
    RecordRules(MainData& data, MainFlags& flags, const AppSettings& settings, MainScreen& screen);

    // Sets the rules as the tables' event handlers.
    void attach();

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

private:
    void stationAfterInsert(DataSet& ds);
    void stationBeforePost(DataSet& ds);
    void stationAfterPost(DataSet& ds);
    void stationBeforeDelete(DataSet& ds);
    void stationAfterScroll(DataSet& ds);
    void sampleAfterInsert(DataSet& ds);
    void sampleBeforeDelete(DataSet& ds);
    void sampleAfterScroll(DataSet& ds);
    void lineBeforeInsert(DataSet& ds);

    MainData& data;
    MainFlags& flags;
    const AppSettings& settings;
    MainScreen& screen;
};

// The delete confirmation of a station: the question, and how many samples will stay
// without a station when it has any.
QString StationDeleteQuestion(int samples);
// The warning after posting a station whose code others share (ignoring case).
QString DuplicateCodeWarning(const QString& code, int others);
// Why a station's coordinates cannot be stored (latitude outside -90..90, longitude
// outside -180..180), or an empty string.
QString CoordinateRefusal(const QVariant& latitude, const QVariant& longitude);

// Rebuilds both related-samples lists from what is stored: the stations tab's with the
// samples of the current station, the samples tab's with those of the current sample's
// station, that sample selected (ListedStationID follows). For changes the scroll rules
// do not see: posts, deletes, results written past the samples table.
void ListRelatedSamples(MainData& data, MainFlags& flags, MainScreen& screen);

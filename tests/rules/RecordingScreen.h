/*
 * A MainScreen test double that logs each request the rules make as a short text in calls. It also
 * keeps the last state it was handed: warning html, author list, related-list items and selection,
 * enabled flags and tab. Tests check both, and clear the log between steps with take. answerYes
 * decides what every confirmDelete returns.
 */
#pragma once
#include "rules/MainScreen.h"

// Stands in for the main window: remembers what the rules asked of it.
class RecordingScreen : public MainScreen {
public:
    // Requests in call order, such as "warning:Samples", "tab:1" or "calc:store"; setAuthorList
    // and setRelatedListEnabled change state without adding to it.
    QStringList calls;
    // Set to false to act out a user who declines the deletion.
    bool answerYes = true;
    Tab tab = Tab::Stations;
    // Indexed by StationsList and SamplesList.
    static constexpr int StationsList = int(RelatedList::Stations);
    static constexpr int SamplesList = int(RelatedList::Samples);
    // Both lists start enabled, so a rule that never disables one leaves it true.
    bool listEnabled[2] = {true, true};
    QList<RelatedSample> related[2];
    // Holds -1 until setRelatedSamples stores the row it was passed for that list.
    int selected[2] = {-1, -1};
    QString warning;
    QStringList authors;

    void showWarning(Bar bar, const QString& html) override
    {
        warning = html;
        calls << QStringLiteral("warning:%1").arg(bar == Bar::Stations ? "Stations" : "Samples");
    }
    void hideWarning() override { calls << "hideWarning"; }
    void paintStationEditState(bool editing) override { calls << (editing ? "stationEdit" : "stationBrowse"); }
    void paintSampleEditState(bool editing) override { calls << (editing ? "sampleEdit" : "sampleBrowse"); }
    void setAuthorList(const QStringList& a) override { authors = a; }
    bool confirmDelete(const QString& text) override
    {
        calls << "confirm:" + text;
        return answerYes;
    }
    void setRelatedSamples(RelatedList list, const QList<RelatedSample>& items, int sel) override
    {
        related[int(list)] = items;
        selected[int(list)] = sel;
        // Only the item count is logged, e.g. three items for the samples list give
        // "relatedSamples:3"; the items themselves stay in related.
        calls << QStringLiteral("related%1:%2").arg(list == RelatedList::Stations ? "Stations" : "Samples").arg(items.size());
    }
    void setRelatedListEnabled(RelatedList list, bool enabled) override { listEnabled[int(list)] = enabled; }
    bool relatedListEnabled(RelatedList list) const override { return listEnabled[int(list)]; }
    Tab currentTab() const override { return tab; }
    void setCurrentTab(Tab t) override
    {
        tab = t;
        calls << QStringLiteral("tab:%1").arg(int(t));
    }
    void selectOnlyCurrentSampleRow() override { calls << "selectSampleRow"; }
    void commitSampleFields() override { calls << "commitSampleFields"; }
    void commitStationFields() override { calls << "commitStationFields"; }
    void panToStation() override { calls << "panStation"; }
    void panToSample() override { calls << "panSample"; }
    void generateStationMaps() override { calls << "generateMaps"; }
    void calcMetrics(bool store) override { calls << (store ? "calc:store" : "calc"); }
    void showMetrics(const CalcMetricsOutcome&) override { calls << "showResults"; }

    // Returns the log and empties it, so the next check sees only what the step after it asked
    // for.
    QStringList take()
    {
        QStringList c = calls;
        calls.clear();
        return c;
    }
};

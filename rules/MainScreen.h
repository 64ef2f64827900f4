#pragma once
#include <QList>
#include <QString>
#include <QStringList>

struct CalcMetricsOutcome;

// What the record rules ask of the main window. The window implements it; tests
// replace it with a recorder.
class MainScreen {
public:
    // The bottom bars of the stations and samples tabs.
    enum class Bar { Stations, Samples };
    // The related-samples lists: the one on the stations tab and the one on the
    // samples tab.
    enum class RelatedList { Stations, Samples };
    // The pages of the tab pager, in their order.
    enum class Tab { Stations, Samples, Documents, Links };
    struct RelatedSample {
        QString id;
        QString code;
    };

    virtual ~MainScreen() = default;

    virtual void showWarning(Bar bar, const QString& html) = 0;
    virtual void hideWarning() = 0;

    // Colours and controls of the edit states; the rules do the data side.
    virtual void paintStationEditState(bool editing) = 0;
    virtual void paintSampleEditState(bool editing) = 0;
    virtual void setAuthorList(const QStringList& authors) = 0;
    // The campaigns already used, for the sample's campaign field to pick from.
    virtual void setCampaignList(const QStringList&) {}

    // ConfirmDelete with its text: true for "SÍ".
    virtual bool confirmDelete(const QString& text) = 0;

    virtual void setRelatedSamples(RelatedList list, const QList<RelatedSample>& items, int selectedRow) = 0;
    virtual void setRelatedListEnabled(RelatedList list, bool enabled) = 0;
    virtual bool relatedListEnabled(RelatedList list) const = 0;

    virtual Tab currentTab() const = 0;
    virtual void setCurrentTab(Tab tab) = 0;
    // The samples grid: clear the multi-selection and select the current row.
    virtual void selectOnlyCurrentSampleRow() = 0;
    // What is still being typed into the sample's fields goes into the record.
    virtual void commitSampleFields() = 0;
    // The same for the station's fields.
    virtual void commitStationFields() {}

    // Map and metrics.
    virtual void panToStation() = 0;
    virtual void panToSample() = 0;
    virtual void generateStationMaps() = 0;
    // Computes the current sample's results from its record and shows them; with
    // storeResults, a record in edit state also takes them.
    virtual void calcMetrics(bool storeResults) = 0;
    // Shows results the rules have just computed for the current sample, for an edit
    // that computes them once for the store and the screen alike.
    virtual void showMetrics(const CalcMetricsOutcome& outcome) = 0;
};

#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the record rules ask of the main window. The window implements it; tests
// replace it with a recorder.
class MainScreen {
public:
    enum class Bar { Stations, Samples }; // Panel8 and Panel11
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

    // ConfirmDelete with its text: true for "SÍ".
    virtual bool confirmDelete(const QString& text) = 0;

    // The related-samples lists: 1 is ListView1 (stations tab), 2 is ListView2.
    virtual void setRelatedSamples(int list, const QList<RelatedSample>& items, int selectedRow) = 0;
    virtual void setRelatedListEnabled(int list, bool enabled) = 0;
    virtual bool relatedListEnabled(int list) const = 0;

    virtual int currentTab() const = 0;
    virtual void setCurrentTab(int tab) = 0;
    // DBGrid2: clear the multi-selection and select the current row.
    virtual void selectOnlyCurrentSampleRow() = 0;

    // Map and metrics.
    virtual void panToStation() = 0;  // AdvSmoothButtonMapPanToEstacioClick
    virtual void panToSample() = 0;   // AdvSmoothButtonMapPanToMostraClick
    virtual void tabPagerChange() = 0; // AdvSmoothTabPager1Change with no sender
    virtual void generateStationMaps() = 0;
    virtual void calcMetrics(bool storeResults) = 0;
};

#pragma once
#include "rules/MainScreen.h"

// Stands in for the main window: remembers what the rules asked of it.
class RecordingScreen : public MainScreen {
public:
    QStringList calls;
    bool answerYes = true;
    int tab = 0;
    bool listEnabled[3] = {true, true, true};
    QList<RelatedSample> related[3];
    int selected[3] = {-1, -1, -1};
    QString warning;
    QStringList authors;

    void showWarning(Bar bar, const QString& html) override
    {
        warning = html;
        calls << QStringLiteral("warning:%1").arg(bar == Bar::Stations ? "Panel8" : "Panel11");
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
    void setRelatedSamples(int list, const QList<RelatedSample>& items, int sel) override
    {
        related[list] = items;
        selected[list] = sel;
        calls << QStringLiteral("related%1:%2").arg(list).arg(items.size());
    }
    void setRelatedListEnabled(int list, bool enabled) override { listEnabled[list] = enabled; }
    bool relatedListEnabled(int list) const override { return listEnabled[list]; }
    int currentTab() const override { return tab; }
    void setCurrentTab(int t) override
    {
        tab = t;
        calls << QStringLiteral("tab:%1").arg(t);
    }
    void selectOnlyCurrentSampleRow() override { calls << "selectSampleRow"; }
    void panToStation() override { calls << "panStation"; }
    void panToSample() override { calls << "panSample"; }
    void tabPagerChange() override { calls << "tabPagerChange"; }
    void generateStationMaps() override { calls << "generateMaps"; }
    void calcMetrics(bool store) override { calls << (store ? "calc:store" : "calc"); }

    QStringList take()
    {
        QStringList c = calls;
        calls.clear();
        return c;
    }
};

#pragma once
#include "map/MapMarkers.h"
#include "map/MarkerQuality.h"
#include "rules/MainData.h"
#include "store/RowChanges.h"

#include <QHash>
#include <QObject>

#include <optional>

// The indexes the quality map colours its markers by, for the stations layer (each
// station's latest index) and the samples layer (each sample's own), kept up to date
// while it is on: the rows each edit, undo or redo wrote are announced, and for a few
// samples whose index, date or station changed only their indexes and those of the
// stations they belong to or last stood for are read again; for many, everything is
// read again when next asked for. Nothing is read or kept while it is off.
class MarkerQualities : public QObject {
    Q_OBJECT
public:
    explicit MarkerQualities(MainData& data, QObject* parent = nullptr);

    void setActive(bool on);
    bool isActive() const { return active; }

    // The qualities of a layer's markers keyed as their Tag is: read in one statement
    // at the first request after switching on, then kept.
    const QHash<int, MarkerQuality>& qualities(const MarkerLayer& layer);
    // The quality of one marker of a layer, nullptr when it has no index.
    const MarkerQuality* qualityOf(const MarkerLayer& layer, int tag);

signals:
    // The index of one marker changed (layer is MarkerLayer::stations() or samples()).
    void markerIndexChanged(const MarkerLayer* layer, int tag);
    // Every index may have changed.
    void indexesReset();

private:
    void followRows(const ChangedRows& rows);
    // The tables were read anew: from another database, every index read is forgotten.
    void tablesReset();
    void forgetAll();
    void refreshStation(int id);
    void refreshSample(int id);
    std::optional<QHash<int, MarkerQuality>>& cacheOf(const MarkerLayer& layer);

    MainData& data;
    bool active = false;
    std::optional<QHash<int, MarkerQuality>> stationIndexes;
    std::optional<QHash<int, MarkerQuality>> sampleIndexes;
    // The opening of the database the indexes were read from.
    quint64 openingRead = 0;
};

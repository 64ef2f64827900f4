#pragma once
#include "store/Sample.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>

class Database;

// The samples of Tbl_Muestra as Sample records. Campaigns compare without regard to
// letter case or accents (the column's collation). A database made before the
// campaigns (opened read-only, not upgraded) gives every sample a null campaign.
class SampleStore {
public:
    explicit SampleStore(const Database& db) : db(db) {}

    std::optional<Sample> byId(qint64 id) const;
    // The samples of a station, by identifier.
    QList<Sample> ofStation(int stationId) const;
    int countOfStation(int stationId) const;
    // The identifier a new sample takes.
    int nextFreeId() const;
    // ... of one campaign (as written, the collation aside).
    QList<Sample> ofStationInCampaign(int stationId, const QString& campaign) const;
    // ... taken on one day; with a campaign, only those of that campaign or of none.
    QList<Sample> ofStationOnDay(int stationId, const QDate& day, const QString& campaign = {}) const;

    // The campaign of every sample that has one, as written, by sample identifier.
    QStringList campaignsByIdOrder() const;
    // The first and the last day the samples were taken; invalid dates when none is dated.
    std::pair<QDate, QDate> dateSpan() const;

    // The samples of a station with their results; with a campaign, only those of it
    // (trimmed on both sides).
    QList<SampleResults> resultsOfStation(int stationId, const QString& campaign = {}) const;
    // Every sample of some station with its results, by identifier.
    QList<SampleResults> resultsOfStationSamples() const;

    // Every sample with its station, by identifier, in one statement.
    void forEachWithStation(const std::function<void(const SampleWithStation& sample)>& sample) const;

private:
    QString selectSql() const;
    QList<Sample> read(const QString& where, const QVariantList& values) const;
    QList<SampleResults> readResults(const QString& where, const QVariantList& values) const;
    bool hasCampaigns() const;
    const Database& db;
};

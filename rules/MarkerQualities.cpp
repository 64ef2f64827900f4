/*
 * Keeps one cache of marker qualities per layer, filled from the stored indexes only while active.
 * qualities fills a cache with one read and records which database opening it came from.
 * followRows then patches it from the rows each edit, undo or redo announces, signalling each
 * marker that changed. When too many samples changed, it drops both caches instead. A reset of
 * either table discards the caches only if the database was reopened since they were read.
 */
#include "rules/MarkerQualities.h"

#include "rules/QualityIndexes.h"
#include "store/SampleStore.h"

namespace {
const QString IdField = QStringLiteral("ID");
const QString StationField = QStringLiteral("IDEstacion");
} // namespace

MarkerQualities::MarkerQualities(MainData& d, QObject* parent) : QObject(parent), data(d)
{
    // Row notices come from edits, undo and redo. dataReset from either cursor may mean another
    // database was opened.
    connect(&data.notices, &RowChangeNotices::rowsChanged, this, &MarkerQualities::followRows);
    connect(&data.stations, &RecordCursor::dataReset, this, &MarkerQualities::tablesReset);
    connect(&data.samples, &RecordCursor::dataReset, this, &MarkerQualities::tablesReset);
}

void MarkerQualities::setActive(bool on)
{
    // Any real switch empties both caches: switching off frees them, and switching on makes the
    // next request read afresh.
    if (active == on)
        return;
    active = on;
    stationIndexes.reset();
    sampleIndexes.reset();
}

std::optional<QHash<int, MarkerQuality>>& MarkerQualities::cacheOf(const MarkerLayer& layer)
{
    // Any layer other than the samples layer maps to the stations cache.
    return &layer == &MarkerLayer::samples() ? sampleIndexes : stationIndexes;
}

const QHash<int, MarkerQuality>& MarkerQualities::qualities(const MarkerLayer& layer)
{
    std::optional<QHash<int, MarkerQuality>>& cache = cacheOf(layer);
    if (!cache) {
        // While off, an empty table is cached so later calls read nothing; setActive(true) drops
        // it.
        if (!active)
            return cache.emplace(); // empty until switched on
        const bool samples = &layer == &MarkerLayer::samples();
        const QHash<int, StoredIndex> indexes = samples ? ReadSampleIndexes(data.connection)
                                                        : ReadLatestStationIndexes(data.connection);
        QHash<int, MarkerQuality> table;
        table.reserve(indexes.size());
        for (auto it = indexes.cbegin(); it != indexes.cend(); ++it)
            table.insert(it.key(), QualityOf(it.value(), !samples));
        cache = std::move(table);
        // Remembered so that tablesReset can tell a reread of the same database from a switch to
        // another one.
        openingRead = data.connection.openingNumber();
    }
    return *cache;
}

const MarkerQuality* MarkerQualities::qualityOf(const MarkerLayer& layer, int tag)
{
    const QHash<int, MarkerQuality>& table = qualities(layer);
    const auto found = table.constFind(tag);
    // The pointer points into the cached hash, so it stays valid only until that cache is changed
    // or dropped.
    return found == table.cend() ? nullptr : &found.value();
}

void MarkerQualities::followRows(const ChangedRows& rows)
{
    // With nothing cached there is nothing to patch, because the next request reads everything
    // anyway.
    if (!active || (!stationIndexes && !sampleIndexes))
        return;
    // What an index and the choice of a station's latest one are made of; a row added
    // or removed counts as all of them.
    static const QString samplesTable = QStringLiteral("Tbl_Muestra");
    static const QStringList indexColumns{IdField, StationField, QStringLiteral("Fecha"), QStringLiteral("R_IMEERA_B"),
                                          QStringLiteral("R_IMEERA_P")};
    if (!rows.changedAny(samplesTable, indexColumns))
        return;
    const QSet<qint64> samples = rows.of(samplesTable);
    // Past a few samples (a paste, its undo) one statement per layer reads them all
    // faster than one per sample and station.
    constexpr qsizetype FewSamples = 32;
    // With 40 changed samples (more than 32), both caches are dropped; with 3, each is refreshed
    // one by one.
    if (samples.size() > FewSamples) {
        forgetAll();
        return;
    }
    // The stations whose latest index may be another now: those a changed sample
    // belongs to as stored now, and those whose latest index was one of them (the
    // sample has moved to another station, lost its index or is gone).
    QSet<int> stations;
    // A station counts here if its cached latest index comes from one of the changed samples, even
    // if that sample now belongs elsewhere.
    if (stationIndexes) {
        for (auto it = stationIndexes->cbegin(); it != stationIndexes->cend(); ++it) {
            if (samples.contains(it.value().index.sampleId))
                stations.insert(it.key());
        }
    }
    const SampleStore store(data.connection);
    for (const qint64 id : samples) {
        refreshSample(int(id));
        if (stationIndexes) {
            // The sample is read again so that its station is the one stored after the edit, not
            // the one cached.
            const std::optional<Sample> sample = store.byId(id);
            if (sample && sample->stationId)
                stations.insert(*sample->stationId);
        }
    }
    for (const int station : std::as_const(stations))
        refreshStation(station);
}

void MarkerQualities::tablesReset()
{
    // With the same opening number the rows came from the same database, so the caches stay and
    // the notices keep them current.
    if (openingRead != data.connection.openingNumber())
        forgetAll();
}

void MarkerQualities::forgetAll()
{
    // indexesReset is signalled only when something was cached while active.
    if (!active || (!stationIndexes && !sampleIndexes))
        return;
    stationIndexes.reset();
    sampleIndexes.reset();
    emit indexesReset();
}

void MarkerQualities::refreshStation(int id)
{
    // Nothing happens when there is no cache or the id is zero.
    if (!stationIndexes || id == 0)
        return;
    const std::optional<StoredIndex> index = ReadLatestStationIndex(data.connection, id);
    const auto found = stationIndexes->constFind(id);
    const bool had = found != stationIndexes->cend();
    // Nothing to do when the stored index equals the cached one, or when both are absent.
    // Otherwise the cache is updated and one signal is sent.
    if (index ? had && found.value().index == *index : !had)
        return;
    if (index)
        stationIndexes->insert(id, QualityOf(*index));
    else
        stationIndexes->remove(id);
    emit markerIndexChanged(&MarkerLayer::stations(), id);
}

void MarkerQualities::refreshSample(int id)
{
    if (!sampleIndexes || id == 0)
        return;
    const std::optional<StoredIndex> index = ReadSampleIndex(data.connection, id);
    const auto found = sampleIndexes->constFind(id);
    const bool had = found != sampleIndexes->cend();
    // The same test as for stations: only a real change of this sample's index updates the cache
    // and signals its marker.
    if (index ? had && found.value().index == *index : !had)
        return;
    if (index)
        sampleIndexes->insert(id, QualityOf(*index, false));
    else
        sampleIndexes->remove(id);
    emit markerIndexChanged(&MarkerLayer::samples(), id);
}

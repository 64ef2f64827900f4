#include "rules/MarkerQualities.h"

#include "rules/QualityIndexes.h"

namespace {
const QString IdField = QStringLiteral("ID");
const QString StationField = QStringLiteral("IDEstacion");
} // namespace

MarkerQualities::MarkerQualities(MainData& d, QObject* parent) : QObject(parent), data(d)
{
    DataSet& samples = data.TabMostra;
    connect(&samples, &DataSet::currentChanged, this, [this] { rememberCurrentSample(); });
    // A row changes in browse state when its edit is posted or cancelled (while editing,
    // every value typed changes it, and nothing is stored yet).
    connect(&samples, &DataSet::rowChanged, this, [this](int position) {
        if (data.TabMostra.state() == DataSetState::Browse && position == data.TabMostra.position())
            sampleRowStored();
    });
    connect(&samples, &DataSet::rowRemoved, this, [this] {
        if (data.TabMostra.state() == DataSetState::Browse)
            sampleRemoved();
    });
    connect(&samples, &DataSet::dataReset, this, [this] { samplesReset(); });
    DataSet& stations = data.TabEstacions;
    connect(&stations, &DataSet::rowChanged, this, [this](int position) {
        if (data.TabEstacions.state() == DataSetState::Browse && position == data.TabEstacions.position())
            stationRowStored();
    });
    connect(&stations, &DataSet::dataReset, this, [this] {
        if (active && stationIndexes) {
            stationIndexes.reset();
            emit indexesReset();
        }
    });
}

void MarkerQualities::setActive(bool on)
{
    if (active == on)
        return;
    active = on;
    stationIndexes.reset();
    sampleIndexes.reset();
    if (on)
        rememberCurrentSample();
}

std::optional<QHash<int, MarkerQuality>>& MarkerQualities::cacheOf(const MarkerLayer& layer)
{
    return &layer == &MarkerLayer::samples() ? sampleIndexes : stationIndexes;
}

const QHash<int, MarkerQuality>& MarkerQualities::qualities(const MarkerLayer& layer)
{
    std::optional<QHash<int, MarkerQuality>>& cache = cacheOf(layer);
    if (!cache) {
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
    }
    return *cache;
}

const MarkerQuality* MarkerQualities::qualityOf(const MarkerLayer& layer, int tag)
{
    const QHash<int, MarkerQuality>& table = qualities(layer);
    const auto found = table.constFind(tag);
    return found == table.cend() ? nullptr : &found.value();
}

void MarkerQualities::rememberCurrentSample()
{
    const DataSet& samples = data.TabMostra;
    if (!active || !samples.isActive() || samples.state() != DataSetState::Browse)
        return;
    sampleCount = samples.recordCount();
    currentSample = samples.isEmpty() ? 0 : samples.asInt(IdField);
    currentSampleStation = samples.isEmpty() ? 0 : samples.asInt(StationField);
}

void MarkerQualities::sampleRowStored()
{
    if (!active)
        return;
    const int stationBefore = currentSampleStation;
    rememberCurrentSample();
    refreshSample(currentSample);
    refreshStation(currentSampleStation);
    if (stationBefore != currentSampleStation)
        refreshStation(stationBefore);
}

void MarkerQualities::sampleRemoved()
{
    if (!active)
        return;
    // The removed row was the current one (or a new record never stored).
    refreshSample(currentSample);
    refreshStation(currentSampleStation);
    sampleCount = data.TabMostra.recordCount();
}

void MarkerQualities::samplesReset()
{
    if (!active)
        return;
    const DataSet& samples = data.TabMostra;
    // The same samples read again (the current one's results were just written past
    // the table): only that sample and its station changed. Samples added, removed or
    // filtered: everything is read again when next asked for.
    if (samples.isActive() && samples.recordCount() == sampleCount) {
        sampleRowStored();
        return;
    }
    stationIndexes.reset();
    sampleIndexes.reset();
    rememberCurrentSample();
    emit indexesReset();
}

void MarkerQualities::stationRowStored()
{
    if (active && !data.TabEstacions.isEmpty())
        refreshStation(data.TabEstacions.asInt(IdField));
}

void MarkerQualities::refreshStation(int id)
{
    if (!stationIndexes || id == 0)
        return;
    const std::optional<StoredIndex> index = ReadLatestStationIndex(data.connection, id);
    const auto found = stationIndexes->constFind(id);
    const bool had = found != stationIndexes->cend();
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
    if (index ? had && found.value().index == *index : !had)
        return;
    if (index)
        sampleIndexes->insert(id, QualityOf(*index, false));
    else
        sampleIndexes->remove(id);
    emit markerIndexChanged(&MarkerLayer::samples(), id);
}

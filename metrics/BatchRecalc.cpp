#include "metrics/BatchRecalc.h"

#include "metrics/CalcMetrics.h"
#include "metrics/ReferenceTaxa.h"
#include "metrics/SampleInput.h"
#include "store/Database.h"
#include "store/SampleLineStore.h"
#include "store/SampleStore.h"
#include "store/TaxonStore.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <array>
#include <vector>

int RecalcSummary::stopped() const
{
    int n = 0;
    for (int count : stoppedBy)
        n += count;
    return n;
}

RecalcError::RecalcError(qint64 id, const QString& reason)
    : std::runtime_error(reason.toStdString()), sampleId(id),
      text(QStringLiteral("la muestra %1 no se pudo calcular: %2").arg(id).arg(reason))
{
}

namespace {

// Every sample's fields, station and lines, read before anything is written: one
// pass over the samples joined with their stations, one over the lines in the order
// they were entered. The updates that follow touch none of what was read.
class PreloadedSamples : public MetricsSource {
public:
    struct SampleEntry {
        SampleFields fields;
        qint64 joinedStation = 0; // the station found by the join, 0: none
        StationInfo station;
    };

    explicit PreloadedSamples(const Database& db) : reader(db)
    {
        SampleStore(db).forEachWithStation([&](const SampleWithStation& row) {
            SampleEntry s;
            s.fields = {QVariant(row.id), row.stationId, row.date, row.quantificationType, row.campaign};
            if (row.joinedStation) {
                s.joinedStation = *row.joinedStation;
                s.station = {true, row.vegetation, row.stationCode};
            }
            ids.push_back(row.id);
            samples.push_back(std::move(s));
        });
        inputs.resize(samples.size());

        // The taxa once (a few hundred), then the lines alone in the order they were
        // entered, each joined to its taxon in memory as Que_MuestraDAT joins them: by
        // an integer taxon identifier, a line of no listed taxon having no flag and
        // no score. Lines of samples that do not exist, or whose sample is not an
        // integer, belong to no sample: "IDMuestra = <sample ID>" never holds for them.
        std::unordered_map<qint64, LineTaxon> taxa;
        const QSet<qint64> faulty = CheckReferenceTaxa(db).ids;
        TaxonStore(db).forEachTraits([&](qint64 id, const TaxonTraits& traits) {
            LineTaxon taxon;
            taxon.traits = traits;
            if (faulty.contains(id))
                taxon.faultyId = id;
            taxa.emplace(id, taxon);
        });
        const LineTaxon unlisted;
        qint64 lastId = 0;
        qsizetype last = -1;
        SampleLineStore(db).forEachQuantityInEntryOrder([&](const LineQuantity& line) {
            if (!line.sampleId)
                return;
            const qint64 sampleId = *line.sampleId;
            if (sampleId != lastId || last < 0) {
                last = indexOf(sampleId);
                lastId = sampleId;
            }
            if (last < 0)
                return;
            const LineTaxon* taxon = &unlisted;
            if (line.taxonId) {
                const auto found = taxa.find(*line.taxonId);
                if (found != taxa.end())
                    taxon = &found->second;
            }
            AddLineToInput(inputs[size_t(last)], line.quantity, *taxon);
        });
    }

    qsizetype count() const { return qsizetype(samples.size()); }
    qint64 id(qsizetype i) const { return ids[size_t(i)]; }
    const SampleFields& fields(qsizetype i) const { return samples[size_t(i)].fields; }
    void select(qsizetype i) { current = i; }

    StationInfo station(qint64 stationId) override
    {
        const SampleEntry& s = samples[size_t(current)];
        if (s.joinedStation == stationId)
            return s.station;
        // The sample's station field is not the integer the join matched on.
        return reader.station(stationId);
    }
    MetricsInput input(qint64 sampleId, int type) override
    {
        const qsizetype at = sampleId == ids[size_t(current)] ? current : indexOf(sampleId);
        if (at < 0)
            return reader.input(sampleId, type);
        MetricsInput in = std::move(inputs[size_t(at)]);
        in.type = type;
        return in;
    }
    QString dateText(const QDate& date, const QLocale& locale) override
    {
        // A few thousand distinct dates among many samples.
        auto found = dates.constFind(date.toJulianDay());
        if (found == dates.constEnd())
            found = dates.insert(date.toJulianDay(), MetricsSource::dateText(date, locale));
        return *found;
    }

private:
    qsizetype indexOf(qint64 sampleId) const
    {
        const auto found = std::lower_bound(ids.begin(), ids.end(), sampleId);
        return found != ids.end() && *found == sampleId ? found - ids.begin() : -1;
    }

    SampleInputReader reader;
    std::vector<qint64> ids; // ascending
    std::vector<SampleEntry> samples;
    std::vector<MetricsInput> inputs;
    qsizetype current = 0;
    QHash<qint64, QString> dates;
};

} // namespace

RecalcSummary RecalcAllSamples(const Database& db, const QLocale& locale,
                               const std::function<void(int, int)>& progress)
{
    Transaction transaction(db);
    PreloadedSamples source(db);
    SampleResultWriter writer(db);
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    options.locale = locale;

    // Counted by warning, named at the end.
    constexpr int kinds = int(MetricsWarning::RuntimeError) + 1;
    std::array<int, kinds> warned{}, stoppedBy{};
    RecalcSummary summary;
    summary.total = int(source.count());
    const int step = std::max(1, summary.total / 200);
    for (int i = 0; i < summary.total; ++i) {
        if (progress && i % step == 0)
            progress(i, summary.total);
        source.select(i);
        const CalcMetricsOutcome o = CalcMetrics(source, source.fields(i), options);
        if (o.result == 0)
            throw RecalcError(source.id(i), o.errorText);
        writer.write(source.id(i), o);
        if (o.stopped()) {
            stoppedBy[size_t(o.shownWarning())] += 1;
            if (o.shownWarning() == MetricsWarning::FaultyTaxa)
                summary.faultyTaxaSamples.push_back(source.id(i));
        } else {
            ++summary.computed;
            for (MetricsWarning w : o.warnings)
                warned[size_t(w)] += 1;
        }
    }
    for (int k = 0; k < kinds; ++k) {
        if (warned[size_t(k)])
            summary.warned[WarningText(MetricsWarning(k))] += warned[size_t(k)];
        if (stoppedBy[size_t(k)])
            summary.stoppedBy[WarningText(MetricsWarning(k))] += stoppedBy[size_t(k)];
    }
    transaction.commit();
    if (progress)
        progress(summary.total, summary.total);
    return summary;
}

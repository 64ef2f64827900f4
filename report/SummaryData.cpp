/*
 * Builds the summary table from stored sample results and lists the database's campaigns.
 * LoadSummary keeps the samples that pass the station, campaign and period filters and groups them
 * by station, sorting each station's history oldest first. It then derives one column per
 * campaign, or per date for samples without a campaign, and reorders the columns by date. Last, it
 * fills one row per station with each column's index and class and the latest sample's S and ABI.
 * columnKey is the single link between a sample and its column, which is why the column map is
 * rebuilt after the columns are reordered.
 */
#include "report/SummaryData.h"

#include "metrics/IndexClass.h"
#include "store/Database.h"
#include "store/DateText.h"
#include "store/FieldValues.h"
#include "store/SampleStore.h"
#include "store/StationStore.h"
#include "store/StoredValues.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

// A null variant or one that does not convert to a number gives NoDataValue, e.g. the text "abc"
// leaves ok false.
double numberOrNoData(const QVariant& v)
{
    bool ok = false;
    const double d = v.isNull() ? NoDataValue : v.toDouble(&ok);
    return ok ? d : NoDataValue;
}

// Campaigns are one whatever their letter case, as the database compares them.
QString campaignKey(const QString& campaign) { return campaign.trimmed().toCaseFolded(); }

// The column a sample goes to: its campaign, or its date when it has none.
QString columnKey(const QString& campaign, const QDate& date)
{
    // Campaigns share a column across letter case and surrounding spaces (" Wet" and "wet"); a
    // dated sample without campaign keys as "#2021-03-05", and one with neither campaign nor date
    // as "#", so all such samples share one column.
    if (!campaign.isEmpty())
        return campaignKey(campaign);
    return QStringLiteral("#") + (date.isValid() ? date.toString(Qt::ISODate) : QString());
}

// One selected sample; forest and paramo stay null when the sample has no such index, richness and
// abi NoDataValue.
struct SampleRow {
    int id = 0;
    int station = 0;
    QDate date;
    QString campaign;
    QVariant forest;
    QVariant paramo;
    double richness = NoDataValue;
    double abi = NoDataValue;
};

// Later in the station's history: undated before dated, then by date, then by identifier.
bool earlier(const SampleRow& a, const SampleRow& b)
{
    // Undated sorts first, e.g. (undated, id 9) < (2020-01-01, id 2) < (2020-01-01, id 5).
    if (a.date.isValid() != b.date.isValid())
        return !a.date.isValid();
    if (a.date != b.date)
        return a.date < b.date;
    return a.id < b.id;
}

} // namespace

QStringList SummaryCampaigns(const Database& db)
{
    QStringList campaigns;
    QSet<QString> seen;
    // Campaigns arrive in identifier order, so the first spelling wins: "Lluvia" then "LLUVIA"
    // keeps "Lluvia"; blank campaigns are skipped.
    for (const QString& stored : SampleStore(db).campaignsByIdOrder()) {
        const QString campaign = stored.trimmed();
        if (campaign.isEmpty() || seen.contains(campaignKey(campaign)))
            continue;
        seen.insert(campaignKey(campaign));
        campaigns << campaign;
    }
    QCollator collator(QLocale(QLocale::Spanish));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode orders digit runs by value, so "C2" comes before "C10".
    collator.setNumericMode(true);
    std::sort(campaigns.begin(), campaigns.end(), collator);
    return campaigns;
}

SummaryTable LoadSummary(const Database& db, const SummarySelection& selection, const QLocale& locale)
{
    // An empty station or campaign set means no filter on that field.
    const QSet<int> chosenStations(selection.stationIds.cbegin(), selection.stationIds.cend());
    QSet<QString> chosenCampaigns;
    for (const QString& c : selection.campaigns)
        chosenCampaigns.insert(campaignKey(c));
    const bool period = selection.from.isValid() || selection.to.isValid();

    // The samples in the selection, grouped by station.
    QHash<int, QList<SampleRow>> byStation;
    for (const SampleResults& stored : SampleStore(db).resultsOfStationSamples()) {
        SampleRow s;
        // A sample without station groups under station 0.
        s.station = stored.sample.stationId.value_or(0);
        if (!chosenStations.isEmpty() && !chosenStations.contains(s.station))
            continue;
        s.campaign = stored.sample.campaign.trimmed();
        if (!chosenCampaigns.isEmpty() && !chosenCampaigns.contains(campaignKey(s.campaign)))
            continue;
        s.date = StoredDate(stored.sample.date);
        // With only `to` = 2020-06-30, a sample of 2020-07-01 and an undated one are both dropped;
        // without a period, undated samples stay.
        if (period && (!s.date.isValid() || (selection.from.isValid() && s.date < selection.from)
                       || (selection.to.isValid() && s.date > selection.to)))
            continue;
        s.id = stored.sample.id;
        s.forest = NumberOrNull(stored.forestIndex);
        s.paramo = NumberOrNull(stored.paramoIndex);
        s.richness = stored.richness.value_or(NoDataValue);
        s.abi = stored.abi.value_or(NoDataValue);
        byStation[s.station].append(s);
    }

    // The columns: each campaign, and each date of the samples without one.
    SummaryTable table;
    QHash<QString, int> columnOf; // by columnKey
    // Stations go in ascending identifier and each station's samples oldest first, so a new column
    // takes its title spelling from the earliest sample of the lowest station that has it, the
    // same on every run.
    QList<int> stationOrder = byStation.keys();
    std::sort(stationOrder.begin(), stationOrder.end());
    for (int station : std::as_const(stationOrder)) {
        QList<SampleRow>& samples = byStation[station];
        std::sort(samples.begin(), samples.end(), earlier);
        for (const SampleRow& s : std::as_const(samples)) {
            const QString key = columnKey(s.campaign, s.date);
            auto it = columnOf.find(key);
            if (it == columnOf.end()) {
                SummaryColumn c;
                c.campaign = s.campaign;
                c.date = s.date;
                c.title = !s.campaign.isEmpty() ? s.campaign
                          : s.date.isValid()    ? DisplayDateText(s.date, locale)
                                                : QString::fromUtf8(UndatedColumnTitle);
                columnOf.insert(key, int(table.columns.size()));
                table.columns.append(c);
            } else if (!s.campaign.isEmpty() && s.date.isValid()) {
                SummaryColumn& c = table.columns[*it];
                if (!c.date.isValid() || s.date < c.date)
                    c.date = s.date; // a campaign stands at its first sample's date
            }
        }
    }
    // By date, the undated last; campaigns of one date by name.
    QList<int> order(table.columns.size());
    // Column order: dated before undated, then by date; on one date the date column comes before
    // campaigns, and campaigns go by name ignoring case. stable_sort keeps the order of creation
    // among exact ties.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SummaryColumn& x = table.columns.at(a);
        const SummaryColumn& y = table.columns.at(b);
        if (x.date.isValid() != y.date.isValid())
            return x.date.isValid();
        if (x.date != y.date)
            return x.date < y.date;
        if (x.campaign.isEmpty() != y.campaign.isEmpty())
            return x.campaign.isEmpty();
        return x.campaign.compare(y.campaign, Qt::CaseInsensitive) < 0;
    });
    QList<SummaryColumn> sorted;
    for (int i : std::as_const(order))
        sorted.append(table.columns.at(i));
    table.columns = sorted;
    // The indexes moved with the sort; the keys must map to the new positions before the cells are
    // filled.
    columnOf.clear();
    for (int i = 0; i < table.columns.size(); ++i)
        columnOf.insert(columnKey(table.columns.at(i).campaign, table.columns.at(i).date), i);

    // The rows: the stations chosen, or those with samples in the selection.
    for (const Station& station : StationStore(db).all()) {
        SummaryRow row;
        row.stationId = station.id;
        // With stations chosen, each chosen station that StationStore returns gets a row, even one
        // with no samples; without a choice, only stations with selected samples appear.
        if (chosenStations.isEmpty() ? !byStation.contains(row.stationId) : !chosenStations.contains(row.stationId))
            continue;
        row.code = station.code;
        row.name = station.name;
        row.variant = ParseVegetationType(station.vegetationType);
        const double x = station.longitude.value_or(NoDataValue);
        const double y = station.latitude.value_or(NoDataValue);
        // A coordinate of exactly 0 counts as not located, like a missing one.
        row.located = x != NoDataValue && y != NoDataValue && x != 0 && y != 0;
        row.longitude = row.located ? x : 0;
        row.latitude = row.located ? y : 0;
        row.cells.resize(table.columns.size());
        // The list was sorted in place above, so this copy is oldest first; a station without
        // samples gets an empty list and zero counts.
        const QList<SampleRow> samples = byStation.value(row.stationId);
        row.samples = int(samples.size());
        // Oldest first: a later sample of the same column overwrites an earlier one.
        for (const SampleRow& s : samples) {
            // Every selected sample's key is in columnOf, as the columns were built from these
            // same samples.
            SummaryCell& cell = row.cells[columnOf.value(columnKey(s.campaign, s.date))];
            ++cell.samples;
            // The station's own type decides the variant; only when it has none does the sample's
            // stored index pair choose it.
            std::optional<VegetationType> variant = row.variant;
            if (!variant)
                variant = StoredIndexVariant(!s.forest.isNull(), !s.paramo.isNull());
            if (!variant)
                continue;
            // A forest station reads R_IMEERA_B even if only the paramo index is stored, and that
            // sample then leaves the cell without a value.
            const double value = numberOrNoData(*variant == VegetationType::Forest ? s.forest : s.paramo);
            if (value == NoDataValue)
                continue;
            cell.value = value;
            cell.variant = *variant;
            cell.classIndex = ClassifyIndex(*variant, value).classIndex;
            // Samples run oldest first across all columns, so this ends as the class of the
            // station's latest sample with an index.
            row.latestClass = cell.classIndex;
        }
        if (!samples.isEmpty()) {
            // S and ABI come from the latest sample even when it stored none, giving NoDataValue.
            row.richness = samples.last().richness;
            row.abi = samples.last().abi;
        }
        table.rows.append(row);
    }
    QCollator collator(QLocale(QLocale::Spanish));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(table.rows.begin(), table.rows.end(), [&](const SummaryRow& a, const SummaryRow& b) {
        // Codes compare with the Spanish numeric collator, "E2" before "E10"; equal codes fall
        // back to station identifier.
        const int c = collator.compare(a.code, b.code);
        return c != 0 ? c < 0 : a.stationId < b.stationId;
    });
    return table;
}

/*
 * Turns a built ImportPlan into the texts the user reads before anything is written.
 * SummariseImportPlan gives a few counting lines, and DetailImportPlan gives one line per planned
 * sample followed by the empty columns, the combined rows and the taxa already held, each group
 * under its heading. Both only read the plan; JoinNamesCut keeps the station lists short. A
 * single-sample plan gets only the lines about the current sample.
 */
#include "import/ImportPlanSummary.h"

#include "import/ImportTexts.h"

namespace {

// Room for the station lists of the summary: about two lines of the assistant.
constexpr int StationListChars = 160;

// Value columns are numbered from 1 for the user: the column at FirstValueColumn reads "muestra
// 1", the next one "muestra 2".
QString placeOf(int gridColumn)
{
    return ImportTexts::placeOfSample(gridColumn - ImportGrid::FirstValueColumn + 1);
}

QString sampleDetail(const PlannedSample& sample)
{
    // A station still to be created is named by its code only; an existing one also shows its
    // identifier and, when several share the code, how many do.
    const QString station = sample.newStationIndex >= 0
        ? ImportTexts::planNewStation(sample.code)
        : ImportTexts::planExistingStation(sample.code, sample.existingStationId, sample.stationsWithCode);
    // Three cases: a read date shown as dd/MM/yyyy; no date but a campaign, shown as "sin fecha"
    // because such a sample is written without a date; otherwise today's date, which the sample
    // takes when written.
    QString date = sample.date ? ImportTexts::planSampleDate(sample.date->toString(QStringLiteral("dd/MM/yyyy")))
                               : sample.dateless() ? ImportTexts::planSampleNoDate() : ImportTexts::planSampleTodaysDate();
    if (!sample.campaign.isEmpty())
        date += QStringLiteral(", ") + ImportTexts::planSampleCampaign(sample.campaign);
    return placeOf(sample.gridColumn) + QStringLiteral(": ") + station + QStringLiteral(", ") + date + QStringLiteral(", ")
        + ImportTexts::planSampleLines(int(sample.lines.size()));
}

} // namespace

QString JoinNamesCut(const QStringList& names, int maxChars)
{
    const QString separator = QStringLiteral(", ");
    QString joined;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString next = i == 0 ? names[i] : separator + names[i];
        // The first name is always kept, however long; later names stop at the first one that
        // would pass maxChars. With "AB", "CD", "EF" and maxChars 6: "AB, CD" is 6 and fits, ",
        // EF" would make 10, so the result is "AB, CD, …".
        if (i > 0 && joined.size() + next.size() > maxChars)
            return joined + separator + ImportTexts::listCut();
        joined += next;
    }
    return joined;
}

QStringList SummariseImportPlan(const ImportPlan& plan)
{
    QStringList lines;
    if (!plan.multiSample) {
        lines << ImportTexts::planLinesIntoCurrentSample(plan.lineCount());
        if (!plan.campaign.isEmpty())
            lines << ImportTexts::planCampaignOfCurrentSample(plan.campaign);
        if (!plan.campaignKept.isEmpty())
            lines << plan.campaignKept;
        if (!plan.alreadyInSample.isEmpty())
            lines << ImportTexts::planTaxaAlreadyInSample(int(plan.alreadyInSample.size()));
        if (!plan.combined.isEmpty())
            lines << ImportTexts::planRowsCombined(int(plan.combined.size()));
        return lines;
    }

    QStringList newStations;
    for (const PlannedStation& station : plan.stationsToCreate)
        newStations << station.code;
    QStringList existingStations;
    int samplesInExisting = 0;
    // Only samples that go to an existing station and are written count here: new stations are
    // already named above, and skipped duplicates create nothing. Each code is listed once, in
    // order of first use.
    for (const PlannedSample& sample : plan.samples) {
        if (sample.newStationIndex >= 0 || plan.skips(sample))
            continue;
        ++samplesInExisting;
        if (!existingStations.contains(sample.code))
            existingStations << sample.code;
    }

    const int created = plan.samplesToCreate();
    lines << ImportTexts::planSamplesAndNewStations(created, int(newStations.size()),
                                                    JoinNamesCut(newStations, StationListChars));
    if (!plan.dateReading.isEmpty())
        lines << plan.dateReading;
    if (created > 0)
        lines << ImportTexts::planLineTotal(plan.lineCount());
    if (samplesInExisting > 0)
        lines << ImportTexts::planSamplesInExistingStations(samplesInExisting,
                                                            JoinNamesCut(existingStations, StationListChars));
    // samplesToCreate applies the duplicate policy, so under Create this difference is 0 and no
    // line is added.
    if (const int skipped = int(plan.samples.size()) - created; skipped > 0)
        lines << ImportTexts::planSkipped(skipped);
    if (!plan.emptyColumns.isEmpty())
        lines << ImportTexts::planEmptyColumns(int(plan.emptyColumns.size()));
    if (!plan.combined.isEmpty())
        lines << ImportTexts::planRowsCombined(int(plan.combined.size()));
    return lines;
}

QList<PlanDetailLine> DetailImportPlan(const ImportPlan& plan)
{
    using Kind = PlanDetailLine::Kind;
    QList<PlanDetailLine> lines;
    for (const PlannedSample& sample : plan.samples) {
        // A sample with matches keeps its detail and gains the existing samples and whether it is
        // skipped or created again. It is marked Duplicate under either policy.
        if (sample.sameStationAndDate.isEmpty()) {
            lines.append({Kind::Sample, sampleDetail(sample)});
            continue;
        }
        QStringList existing;
        for (const ExistingSample& e : sample.sameStationAndDate)
            existing << ImportTexts::existingSample(e.id, e.code);
        lines.append({Kind::Duplicate, sampleDetail(sample) + QStringLiteral(" — ")
                                           + ImportTexts::planAlreadyExists(existing, plan.skips(sample))});
    }
    for (int column : plan.emptyColumns)
        lines.append({Kind::EmptyColumn, placeOf(column) + QStringLiteral(": ") + ImportTexts::planEmptyColumn()});
    if (!plan.combined.isEmpty()) {
        lines.append({Kind::Heading, ImportTexts::combinedHeading()});
        for (const CombinedLine& c : plan.combined)
            lines.append({Kind::Note, c.text});
    }
    if (!plan.alreadyInSample.isEmpty()) {
        lines.append({Kind::Heading, ImportTexts::alreadyInSampleHeading()});
        for (const LineAlreadyInSample& k : plan.alreadyInSample)
            lines.append({Kind::Note, k.text});
    }
    return lines;
}

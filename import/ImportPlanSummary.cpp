#include "import/ImportPlanSummary.h"

#include "import/ImportTexts.h"

namespace {

// Room for the station lists of the summary: about two lines of the assistant.
constexpr int StationListChars = 160;

QString placeOf(int gridColumn)
{
    return ImportTexts::placeOfSample(gridColumn - ImportGrid::FirstValueColumn + 1);
}

} // namespace

QString JoinNamesCut(const QStringList& names, int maxChars)
{
    const QString separator = QStringLiteral(", ");
    QString joined;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString next = i == 0 ? names[i] : separator + names[i];
        if (i > 0 && joined.size() + next.size() > maxChars)
            return joined + separator + ImportTexts::listCut();
        joined += next;
    }
    return joined;
}

QStringList SummariseImportPlan(const ImportPlan& plan)
{
    if (!plan.multiSample)
        return {ImportTexts::planLinesIntoCurrentSample(plan.lineCount())};

    QStringList newStations;
    for (const PlannedStation& station : plan.stationsToCreate)
        newStations << station.code;
    QStringList existingStations;
    int samplesInExisting = 0;
    for (const PlannedSample& sample : plan.samples) {
        if (sample.newStationIndex >= 0)
            continue;
        ++samplesInExisting;
        if (!existingStations.contains(sample.code))
            existingStations << sample.code;
    }

    QStringList lines;
    lines << ImportTexts::planSamplesAndNewStations(int(plan.samples.size()), int(newStations.size()),
                                                    JoinNamesCut(newStations, StationListChars));
    if (!plan.samples.isEmpty())
        lines << ImportTexts::planLineTotal(plan.lineCount());
    if (samplesInExisting > 0)
        lines << ImportTexts::planSamplesInExistingStations(samplesInExisting,
                                                            JoinNamesCut(existingStations, StationListChars));
    if (!plan.emptyColumns.isEmpty())
        lines << ImportTexts::planEmptyColumns(int(plan.emptyColumns.size()));
    return lines;
}

QStringList DetailImportPlan(const ImportPlan& plan)
{
    QStringList lines;
    for (const PlannedSample& sample : plan.samples) {
        const QString station = sample.newStationIndex >= 0
            ? ImportTexts::planNewStation(sample.code)
            : ImportTexts::planExistingStation(sample.code, sample.existingStationId, sample.stationsWithCode);
        const QString date = sample.date ? ImportTexts::planSampleDate(sample.date->toString(QStringLiteral("dd/MM/yyyy")))
                                         : ImportTexts::planSampleTodaysDate();
        lines << placeOf(sample.gridColumn) + QStringLiteral(": ") + station + QStringLiteral(", ") + date
                + QStringLiteral(", ") + ImportTexts::planSampleLines(int(sample.lines.size()));
    }
    for (int column : plan.emptyColumns)
        lines << placeOf(column) + QStringLiteral(": ") + ImportTexts::planEmptyColumn();
    return lines;
}

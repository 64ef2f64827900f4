#include "rules/SampleCommands.h"

void RecalculateSample(DataSet& sample, MainScreen& screen)
{
    if (!sample.isActive() || sample.isEmpty())
        return;
    screen.commitSampleFields();
    const bool opened = sample.state() == DataSetState::Browse && sample.edit();
    screen.calcMetrics(true);
    if (opened)
        sample.post();
}

bool TakeStationForSample(DataSet& sample, int stationId)
{
    if (!sample.isEditing() && sample.autoEdit())
        sample.edit();
    if (!sample.isEditing())
        return false;
    sample.setValue(QStringLiteral("IDEstacion"), stationId);
    return true;
}

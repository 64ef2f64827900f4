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

QString NotEditingText()
{
    return QStringLiteral("No se encuentra en modo edición.");
}

bool PickTaxonForSample(SampleLines& lines, DataSet& sample, const AppSettings& settings, MainScreen& screen,
                        std::optional<int> taxonId)
{
    screen.hideWarning();
    if (settings.AutoEdit != 0 && sample.isActive() && sample.state() == DataSetState::Browse)
        sample.edit();
    if (!sample.isEditing()) {
        screen.showWarning(MainScreen::Bar::Samples, NotEditingText());
        return false;
    }
    if (!taxonId)
        return false;
    lines.AddSampleLine(*taxonId, 1);
    return true;
}

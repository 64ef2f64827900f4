#include "rules/SampleCommands.h"

#include "metrics/CalcMetrics.h"
#include "rules/EditNames.h"
#include "store/EditHistory.h"

Recalculation RecalculateSample(SampleRecords& sample, RecordRules& rules, MainScreen& screen)
{
    if (!sample.isActive() || sample.isEmpty())
        return Recalculation::None;
    screen.commitSampleFields();
    EditScope edit(sample.editHistory(), EditNames::recalculated(sample.record().code));
    const bool opened = sample.state() == RecordState::Browse && sample.edit();
    // Computed once, into the record, and shown as computed.
    screen.showMetrics(CalcMetricsOnRecord(sample, true));
    Recalculation done = Recalculation::None;
    if (!opened)
        done = sample.isEditing() ? Recalculation::InRecord : Recalculation::None;
    else
        done = rules.saveSample() ? Recalculation::Stored : Recalculation::None;
    edit.finish();
    return done;
}

QString RecalculatedText(Recalculation done, const QString& sampleCode, int sampleId)
{
    const QString sample = sampleCode.isEmpty() ? QStringLiteral("ID %1").arg(sampleId) : sampleCode;
    switch (done) {
    case Recalculation::None: return {};
    case Recalculation::Stored:
        return QStringLiteral("Recalculados y guardados los resultados del muestreo %1.").arg(sample);
    case Recalculation::InRecord:
        return QStringLiteral("Recalculados los resultados del muestreo %1: se guardarán al guardar el muestreo.")
            .arg(sample);
    }
    return {};
}

bool TakeStationForSample(SampleRecords& sample, int stationId)
{
    if (!sample.isEditing() && sample.autoEdit())
        sample.edit();
    if (!sample.isEditing())
        return false;
    sample.setFieldValue(QStringLiteral("IDEstacion"), stationId);
    return true;
}

void StoreResultsOfChangedLines(MainData& data, MainScreen& screen)
{
    SampleRecords& sample = data.samples;
    if (!sample.isActive() || sample.isEmpty() || sample.state() == RecordState::Insert)
        return;
    // One computation for the stored row, the record being edited and the screen: it
    // decides as an edit with storing does, whatever the record's state.
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    CalcMetricsOutcome outcome = CalcMetrics(data.connection, SampleFieldsOf(sample), options);
    if (outcome.result != 0) {
        SampleResultWriter(data.connection).write(sample.record().id, outcome);
        // A sample being edited takes the same into its record, so that its post
        // writes what is stored now.
        if (sample.state() == RecordState::Edit)
            ApplyOutcomeToRecord(sample, outcome);
    }
    // A failure is shown, and what is stored stays.
    screen.showMetrics(outcome);
    // A browsing record shows what is stored now.
    if (outcome.result != 0 && !sample.isEditing())
        sample.refresh();
}

QString NotEditingText()
{
    return QStringLiteral("No se encuentra en modo edición.");
}

bool PickTaxonForSample(SampleLines& lines, SampleRecords& sample, const AppSettings& settings, MainScreen& screen,
                        std::optional<int> taxonId)
{
    screen.hideWarning();
    if (settings.AutoEdit != 0 && sample.isActive() && sample.state() == RecordState::Browse)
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

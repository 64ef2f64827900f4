#include "rules/SampleLines.h"

#include "rules/EditNames.h"
#include "rules/LineCommands.h"
#include "rules/PlannedSamplesWriter.h"
#include "store/EditHistory.h"
#include "rules/RecordRules.h"
#include "rules/SampleCommands.h"

#include "metrics/CalcMetrics.h"
#include "store/SampleLineStore.h"
#include "store/StationStore.h"
#include "store/SampleStore.h"

#include <utility>

const QString SampleLines::RemoveAllQuestion =
    QStringLiteral("¿ Está seguro que desea eliminar los elementos de la muestra actual ?");

SampleLines::SampleLines(MainData& d, RecordRules& r, MainScreen& s) : data(d), rules(r), screen(s), lineCommands(d, s) {}

bool SampleLines::AddSampleLine(int taxonId, double quantity, const QString& remark, const QString& pastedText)
{
    return lineCommands.add(taxonId, quantity, remark, pastedText);
}

bool SampleLines::removeAllLines()
{
    if (!screen.confirmDelete(RemoveAllQuestion))
        return false;
    EditScope edit(data.editHistory(), EditNames::removedAllLines());
    // With no line there is nothing of this sample to delete; lines that belong to no
    // sample are not touched.
    if (data.lines.count() > 0)
        SampleLineStore(data.connection).removeOfSample(data.lines.sampleId());
    StoreResultsOfChangedLines(data, screen);
    edit.finish();
    data.showLinesOfCurrentSample();
    return true;
}

ImportTarget SampleLines::importTarget() const
{
    ImportTarget target;
    const SampleRecords& sm = data.samples;
    if (!sm.isActive() || sm.isEmpty())
        return target;
    target.sampleId = sm.record().checkedId();
    target.quantificationType = sm.record().quantificationType.value_or(3);
    return target;
}

ImportWriter SampleLines::importWriter()
{
    ImportWriter w;
    w.createStation = [this](const PlannedStation& s) { return createStation(s); };
    w.createSample = [this](int station, const std::optional<QDate>& date, const QString& campaign) {
        return createSample(station, date, campaign);
    };
    w.setCampaign = [this](int sample, const QString& campaign) { setCampaign(sample, campaign); };
    w.addLine = [this](int sample, const PlannedLine& line) { return addLine(sample, line); };
    w.computeAndStoreResults = [this](int sample) { computeAndStoreResults(sample); };
    return w;
}

void SampleLines::endStationEdit()
{
    StationRecords& st = data.stations;
    if (st.isEditing()) {
        try {
            rules.saveStation();
        } catch (const DatabaseError&) {
            // A station the user left half-filled is not this import's business.
        }
        if (st.isEditing())
            rules.cancelStation();
    }
}

int SampleLines::createStation(const PlannedStation& station)
{
    endStationEdit();
    StationRecords& st = data.stations;
    // A new station gets its identifier and zeroed numbers as one the user creates.
    if (!rules.newStation())
        throw DatabaseError(QStringLiteral("No se pudo crear la estación \"%1\".").arg(station.code));
    st.change([&](Station& s) {
        s.code = station.code;
        s.name = station.name;
        s.vegetationType = station.vegetation;
    });
    if (!rules.saveStation())
        throw DatabaseError(QStringLiteral("No se pudo guardar la estación \"%1\".").arg(station.code));
    return st.record().id;
}

int SampleLines::createSample(int stationId, const std::optional<QDate>& date, const QString& campaign)
{
    SampleRecords& sm = data.samples;
    // Leaving the current sample ends its edit as any move would: posted when the user
    // changed something, cancelled otherwise.
    sm.checkBrowseMode();
    // A new sample gets its identifier, today's date and quantification type 3, is
    // stored and put back into edit state, as one the user creates.
    if (!rules.newSample())
        throw DatabaseError(QStringLiteral("No se pudo crear la muestra."));
    if (!sm.isEditing())
        sm.edit();
    sm.change([&](SampleRecord& sample) {
        sample.stationId = stationId;
        sample.quantificationType = newSampleType;
        if (!campaign.isEmpty())
            sample.campaign = campaign;
        if (date)
            sample.date = *date;
        else if (!campaign.isEmpty())
            sample.date = QVariant(); // the campaign places it in time, not today's date
    });
    rules.saveSample();
    return sm.record().checkedId();
}

void SampleLines::setCampaign(int sampleId, const QString& campaign)
{
    SampleRecords& sm = data.samples;
    if (sm.record().id != sampleId && !sm.moveToId(sampleId))
        throw DatabaseError(QStringLiteral("No se encuentra la muestra %1.").arg(sampleId));
    // Written into the record as the user would type it: an edit under way stays one.
    const bool wasEditing = sm.isEditing();
    if (!wasEditing)
        sm.edit();
    sm.change([&](SampleRecord& sample) { sample.campaign = campaign; });
    if (!wasEditing)
        rules.saveSample();
}

bool SampleLines::addLine(int sampleId, const PlannedLine& line)
{
    // The results of the sample are computed once, when the plan has written its lines.
    return LineCommands::writeLine(data.connection, sampleId, line.taxonId, line.quantity, line.originalName,
                                   line.pastedText)
        != 0;
}

void SampleLines::computeAndStoreResults(int sampleId)
{
    SampleRecords& sm = data.samples;
    if (sm.record().id != sampleId)
        sm.moveToId(sampleId);
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    lastComputed = {sampleId, CalcMetrics(data.connection, SampleFieldsOf(sm), options)};
    resultWriter->write(sampleId, lastComputed->second);
}

void SampleLines::showCurrentSample(const std::optional<std::pair<int, CalcMetricsOutcome>>& computed)
{
    // Results the import computed for the sample now current are shown as computed; a
    // sample being edited takes them into its record too, so that its post keeps what
    // is stored.
    SampleRecords& sm = data.samples;
    if (computed && sm.isActive() && !sm.isEmpty() && sm.record().id == computed->first) {
        CalcMetricsOutcome outcome = computed->second;
        if (sm.state() == RecordState::Edit)
            ApplyOutcomeToRecord(sm, outcome);
        screen.showMetrics(outcome);
    } else {
        screen.calcMetrics(false);
    }
}

ImportOutcome SampleLines::writeImport(const ImportPlan& plan)
{
    if (!plan.multiSample)
        return writeImportRecordByRecord(plan);
    SampleRecords& sm = data.samples;
    const int sampleBefore = sm.isActive() && !sm.isEmpty() ? sm.record().checkedId() : 0;
    ImportOutcome outcome;
    std::optional<RecordRules::ComputationPause> pause(std::in_place, rules);
    lastComputed.reset();
    try {
        PlannedSamplesWriter planned(data.connection, plan.quantificationType);
        ImportWriter w = planned.importWriter();
        // What the user left pending goes into the store before the first record of
        // the import, as leaving the record for a new one does: a station being edited
        // is posted when it can be (cancelled otherwise), a sample or line with changes
        // posted, one without cancelled.
        w.createStation = [this, step = w.createStation, first = true](const PlannedStation& s) mutable {
            if (std::exchange(first, false))
                endStationEdit();
            return step(s);
        };
        w.createSample = [this, step = w.createSample, first = true](int station, const std::optional<QDate>& date,
                                                                   const QString& campaign) mutable {
            if (std::exchange(first, false))
                data.samples.checkBrowseMode();
            return step(station, date, campaign);
        };
        outcome = ExecuteImportPlan(data.connection, plan, sampleBefore, w);
        if (planned.lastComputedSample() > 0)
            lastComputed = {planned.lastComputedSample(), planned.lastOutcome()};
    } catch (...) {
        // The transaction is rolled back by now.
        lastComputed.reset();
        pause.reset();
        restoreAfterRollback(sampleBefore);
        throw;
    }
    // Still suspended: the tables are brought up to date without computing on the way.
    try {
        showWrittenSamples(outcome);
    } catch (...) {
        lastComputed.reset();
        throw;
    }
    pause.reset();
    showCurrentSample(std::exchange(lastComputed, std::nullopt));
    return outcome;
}

void SampleLines::showWrittenSamples(const ImportOutcome& outcome)
{
    if (outcome.samplesCreated == 0)
        return;
    // The tables learn of the new rows once, and come to rest where writing them one
    // by one would have left them: on the last station and the last sample created.
    StationRecords& st = data.stations;
    st.refresh();
    if (outcome.stationsCreated > 0)
        st.moveToId(StationStore(data.connection).largestId());
    SampleRecords& sm = data.samples;
    sm.refresh();
    if (sm.isEmpty() || sm.record().id != outcome.lastSampleId)
        sm.moveToId(outcome.lastSampleId);
    rules.showRowsWrittenPastTheTables();
}

ImportOutcome SampleLines::writeImportRecordByRecord(const ImportPlan& plan)
{
    SampleRecords& sm = data.samples;
    const int sampleBefore = sm.isActive() && !sm.isEmpty() ? sm.record().checkedId() : 0;
    ImportOutcome outcome;
    newSampleType = plan.multiSample ? plan.quantificationType : 3;
    std::optional<RecordRules::ComputationPause> pause(std::in_place, rules);
    try {
        SampleResultWriter writer(data.connection);
        resultWriter = &writer;
        lastComputed.reset();
        outcome = ExecuteImportPlan(data.connection, plan, sampleBefore, importWriter());
        resultWriter = nullptr;
    } catch (...) {
        // The transaction is rolled back by now.
        resultWriter = nullptr;
        lastComputed.reset();
        pause.reset();
        restoreAfterRollback(sampleBefore);
        throw;
    }
    pause.reset();
    // The results of the created samples (their codes too) were written past the
    // table; the related lists follow the notice of the rows when the edit ends.
    if (outcome.samplesCreated > 0)
        sm.refresh();
    // The lines were written past their view.
    if (outcome.linesAdded > 0 || outcome.samplesCreated > 0)
        data.showLinesOfCurrentSample();
    // Lines pasted into the current sample: its stored results follow them.
    if (!plan.multiSample && outcome.linesAdded > 0 && !plan.storeResults) {
        lastComputed.reset();
        StoreResultsOfChangedLines(data, screen);
    } else {
        showCurrentSample(std::exchange(lastComputed, std::nullopt));
    }
    return outcome;
}

void SampleLines::restoreAfterRollback(int sampleBefore)
{
    auto quietly = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    // A station or sample still pending was written inside the rolled-back
    // transaction; an edit the user had before the import stays.
    quietly([&] {
        StationRecords& st = data.stations;
        if (st.isEditing() && (st.state() == RecordState::Insert || !StationStore(data.connection).byId(st.record().id)))
            st.cancel();
    });
    quietly([&] {
        SampleRecords& sm = data.samples;
        if (sm.isEditing()
            && (sm.state() == RecordState::Insert || !SampleStore(data.connection).byId(sm.record().id)))
            sm.cancel();
    });
    quietly([&] { data.stations.refresh(); });
    quietly([&] { data.samples.refresh(); });
    quietly([&] {
        if (sampleBefore > 0 && data.samples.record().id != sampleBefore)
            data.samples.moveToId(sampleBefore);
    });
    // Nothing written was announced: the markers and related lists never showed it.
    quietly([&] { data.showLinesOfCurrentSample(); });
    quietly([&] { screen.calcMetrics(false); });
}

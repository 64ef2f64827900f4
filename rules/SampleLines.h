#pragma once
#include "import/ImportPlan.h"
#include "metrics/CalcMetrics.h"
#include "rules/MainData.h"
#include "rules/MainScreen.h"
#include "rules/LineCommands.h"
#include "rules/RecordRules.h"

#include <QString>

#include <optional>
#include <utility>

class SampleResultWriter;

// The lines of the current sample as the taxa selector and the clipboard import
// write them: one line through its command (the sample's results follow at once), the
// lines of an import written together and the results computed once per sample.
class SampleLines {
public:
    SampleLines(MainData& data, RecordRules& rules, MainScreen& screen);

    static const QString RemoveAllQuestion;

    // AddSampleLine: LineCommands::add, one line of the taxon for the current sample
    // unless it already has one. Returns whether a line was added.
    bool AddSampleLine(int taxonId, double quantity, const QString& remark = QString(),
                       const QString& pastedText = QString());

    // "Eliminar todos los elementos": after confirmation, deletes every line of the
    // current sample. Returns whether the user confirmed.
    bool removeAllLines();

    // The commands of a single line (a quantity typed, a line deleted).
    LineCommands& commands() { return lineCommands; }

    // Where a single-sample paste goes: the current sample and its quantification
    // type as it stands in the edit buffer.
    ImportTarget importTarget() const;

    // The writer of a clipboard import record by record: stations and samples
    // inserted and posted through their tables (their insert and post rules run),
    // lines written into their sample, and the results of each created sample
    // computed and stored.
    ImportWriter importWriter();

    // The writing phase of a clipboard import: computations paused while the plan is
    // written in one transaction, then the current sample's results shown: as the
    // import computed them when it computed that sample, otherwise computed for the
    // screen without storing. On a database failure everything written is rolled back, the tables
    // are read again, the pause is over and the error is passed on.
    // A multi-sample plan is written past the tables (PlannedSamplesWriter), which are
    // read again once at the end and left on the last station and sample created; a
    // single-sample plan goes through the record rules.
    ImportOutcome writeImport(const ImportPlan& plan);

    // The same writing with every record of a multi-sample plan inserted and posted
    // through its table and record rules, one at a time: what writeImport stores is
    // held to what this stores.
    ImportOutcome writeImportRecordByRecord(const ImportPlan& plan);

private:
    void endStationEdit();
    void showWrittenSamples(const ImportOutcome& outcome);
    void showCurrentSample(const std::optional<std::pair<int, CalcMetricsOutcome>>& computed);
    int createStation(const PlannedStation& station);
    int createSample(int stationId, const std::optional<QDate>& date, const QString& campaign);
    void setCampaign(int sampleId, const QString& campaign);
    bool addLine(int sampleId, const PlannedLine& line);
    void computeAndStoreResults(int sampleId);
    void restoreAfterRollback(int sampleBefore);

    MainData& data;
    RecordRules& rules;
    MainScreen& screen;
    LineCommands lineCommands;
    SampleResultWriter* resultWriter = nullptr; // during writeImport only
    // The last sample an import computed, by its identifier, and what was decided.
    std::optional<std::pair<int, CalcMetricsOutcome>> lastComputed;
    int newSampleType = 3; // TipoCuantificacion of the samples writeImport creates
};

// A screen for the record rules when there is no window (command line, batch work):
// it shows nothing, answers "NO" to every confirmation and leaves the computation of
// the current sample to the caller.
class HeadlessScreen : public MainScreen {
public:
    void showWarning(Bar, const QString& html) override { lastWarning = html; }
    void hideWarning() override {}
    void paintStationEditState(bool) override {}
    void paintSampleEditState(bool) override {}
    void setAuthorList(const QStringList&) override {}
    bool confirmDelete(const QString&) override { return false; }
    void setRelatedSamples(RelatedList, const QList<RelatedSample>&, int) override {}
    void setRelatedListEnabled(RelatedList, bool) override {}
    bool relatedListEnabled(RelatedList) const override { return true; }
    Tab currentTab() const override { return Tab::Samples; }
    void setCurrentTab(Tab) override {}
    void selectOnlyCurrentSampleRow() override {}
    void commitSampleFields() override {}
    void panToStation() override {}
    void panToSample() override {}
    void generateStationMaps() override {}
    void calcMetrics(bool) override {}
    void showMetrics(const CalcMetricsOutcome&) override {}

    QString lastWarning;
};

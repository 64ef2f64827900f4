#pragma once
#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"
#include "metrics/StoredIndexPicture.h"
#include "store/SampleColumnUpdates.h"
#include "store/SampleResultUpdates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

class Database;
class SampleRecords;
class MetricsSource;

// The fields of a sample that the computation reads, as the sample table holds them.
struct SampleFields {
    QVariant id;        // ID; NULL when there is no current sample (table not open)
    QVariant stationId; // IDEstacion
    QVariant date;      // Fecha (a date, or its ISO text)
    QVariant type;      // TipoCuantificacion; NULL or empty: not set
    QVariant campaign;  // Campana; a sample without a date is known by it
};

struct CalcMetricsOptions {
    bool storeResults = false;
    bool editing = false; // the sample record is in edit state (not browse, not insert)
    QLocale locale;       // for the sample code's date
    QSize pictureSize = IndexClassPanelSize;
};

// Everything one run of the computation decides, as data: how far the checks went and
// why they stopped, the numbers computed, and what is to be written into the record.
// How it is shown (captions, value texts, the quantity column's title) is the results
// panel's business.
struct CalcMetricsOutcome {
    // 0 when the run ended through a failure (RuntimeError), otherwise 1.
    int result = 1;
    // Every warning in the order raised. The one shown is the last; when it is a stop
    // warning it is also why nothing (or not everything) was computed.
    QList<MetricsWarning> warnings;
    QString errorText;              // the failure's own text, with RuntimeError
    std::vector<qint64> faultyTaxa; // with FaultyTaxa: the taxa that stopped it

    MetricsWarning shownWarning() const { return warnings.isEmpty() ? MetricsWarning::None : warnings.last(); }
    QString shownWarningText() const { return WarningText(shownWarning()); }
    bool stopped() const { return IsStopWarning(shownWarning()); }
    // Why the run computed no index: the stop warning, or nothing when it did not stop.
    std::optional<MetricsWarning> stopReason() const
    {
        return stopped() ? std::optional<MetricsWarning>(shownWarning()) : std::nullopt;
    }

    // --- how far the run went ---
    std::optional<int> quantificationType; // 0 to 3, once the type was read and valid
    std::optional<VegetationType> variant; // the station's, once its vegetation was checked
    // The record's type, station, vegetation and date all passed: the metric rows apply.
    bool recordChecked = false;
    QString sampleCodeText; // the code, even when not written (browse)

    // --- the numbers ---
    std::optional<SampleMetrics> metrics;     // set once the lines were read
    std::array<double, MetricRowCount> shown; // value of each metric row reached, NoDataValue: none
    // Set when the computation completed: the index of the variant (NoDataValue when
    // the variant gives none for this quantification).
    std::optional<double> index;
    int qualityClass = -1; // 0 "Muy bueno" to 4 "Pésimo"; -1 without an index value

    bool indexReached() const { return index.has_value() && variant.has_value(); }

    // --- record (already decided by the record's state and storeResults) ---
    bool numericResultsCleared = false;  // the 19 numeric result fields cleared
    std::optional<QString> sampleCode;   // CodMuestra rebuilt; every "R_" field cleared
    bool resultsWritten = false;         // results and picture written
    std::array<double, ResultFieldCount> results; // by ResultFieldNames(); NoDataValue: NULL
    QByteArray picture;                  // PNG of the index class panel; R_GraphResult refers to it

    CalcMetricsOutcome()
    {
        shown.fill(NoDataValue);
        results.fill(NoDataValue);
    }
};

// The whole computation of one sample's metrics and index, from its record fields and
// the store, without windows. Never throws: a failure ends the run with RuntimeError.
// Only reads the store.
CalcMetricsOutcome CalcMetrics(MetricsSource& source, const SampleFields& sample, const CalcMetricsOptions& options);
CalcMetricsOutcome CalcMetrics(const Database& db, const SampleFields& sample, const CalcMetricsOptions& options);

// How many times CalcMetrics ran for each sample while counting is on (off by
// default): what shows that an edit computes each sample it touches once.
namespace CalcMetricsRuns {
void startCounting(); // from zero
void stopCounting();
int of(qint64 sampleId); // 0 for a run without a current sample
int total();
} // namespace CalcMetricsRuns

// The fields of the current sample record (NULL id when the set
// is not open or empty).
SampleFields SampleFieldsOf(const SampleRecords& samples);

// Writes an outcome into the current sample record in edit
// state: clears the numeric results, writes CodMuestra and clears every field whose
// name begins with "R_", writes the results and R_GraphResult (the reference to the
// stored picture, see StoredIndexPicture.h), as the outcome says.
// Never posts. Raises DatabaseError when the record is not being edited and there is
// something to write, or when a field is missing.
void ApplyCalcMetricsOutcome(SampleRecords& samples, const CalcMetricsOutcome& outcome);

// ApplyCalcMetricsOutcome without throwing: a failure while writing ends the outcome
// as a failed run (RuntimeError); the fields written before it keep their values.
void ApplyOutcomeToRecord(SampleRecords& samples, CalcMetricsOutcome& outcome);

// Both on the current record of `samples`: reads its fields and state, computes,
// writes what the state allows. Never throws (a failure while writing ends the run
// with RuntimeError, the fields written before it keep their values).
CalcMetricsOutcome CalcMetricsOnRecord(SampleRecords& samples, bool storeResults, const QLocale& locale = QLocale(),
                                       QSize pictureSize = IndexClassPanelSize);

// Writes outcomes straight into Tbl_Muestra, for batch work on many samples (the same
// fields ApplyCalcMetricsOutcome writes). The two shapes every run of CalcMetrics
// produces (the numeric results cleared; the sample code with every "R_" field) are
// prepared once with their values bound by position; any other shape is prepared once
// per list of columns.
class SampleResultWriter {
public:
    explicit SampleResultWriter(const Database& db);
    ~SampleResultWriter();
    // The columns whose name begins with "R_", as the table defines them.
    const QStringList& resultColumns() const { return updates.resultColumns(); }
    void write(qint64 sampleId, const CalcMetricsOutcome& outcome);

private:
    void writeAnyShape(qint64 sampleId, const CalcMetricsOutcome& outcome);
    SampleResultUpdates updates;
    IndexPictureStore pictures;
    SampleColumnUpdates anyShape;
};

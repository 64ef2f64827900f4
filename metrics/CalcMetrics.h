#pragma once
#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"
#include "metrics/StoredIndexPicture.h"
#include "store/SampleColumnUpdates.h"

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
class DataSet;
class MetricsSource;
class SqliteStatement;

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
    QLocale locale;       // for the sample code's date and the value texts
    QSize pictureSize = IndexClassPanelSize;
    // false for work that only stores (a batch over many samples): the outcome's
    // display members stay as reset (no captions, value texts, quantity column, panel
    // caption or index class); what is decided for the record is the same.
    bool display = true;
};

// The quantity column of the sample's lines grid (its fourth column, on Cantidad).
struct QuantityColumn {
    bool visible = true;
    QString title; // "R.1-5", "%", "IND/m2"; empty: keep the current title
};

// Everything one run of the computation decides, for the caller to show and write.
// The display starts from the reset every run makes: warning panel hidden, results
// panel shown, index value "N/D" with the class word and marker hidden (the panel
// keeps its colour), every value cell "N/D".
struct CalcMetricsOutcome {
    // 0 when the run ended through a failure (RuntimeError), otherwise 1.
    int result = 1;
    // Every warning in the order raised. The warning panel shows the last one; when
    // it is a stop warning the panel goes into the sample tab's button bar first.
    QList<MetricsWarning> warnings;
    QString errorText; // the failure's own text, with RuntimeError

    MetricsWarning shownWarning() const { return warnings.isEmpty() ? MetricsWarning::None : warnings.last(); }
    QString shownWarningText() const { return WarningText(shownWarning()); }
    bool stopped() const { return IsStopWarning(shownWarning()); }

    // --- display ---
    std::optional<QuantityColumn> quantityColumn; // unset: leave the column as it is
    // Set when the grid was laid out again (2 columns, 16 rows, widths 190 and 80):
    // captions then holds the 16 captions, with "(*)" on the rows that enter the
    // index once the index was reached. Unset: the captions stay as they were.
    bool gridLaidOut = false;
    QStringList captions;
    std::array<double, MetricRowCount> shown; // value of each row, NoDataValue: "N/D"
    QStringList valueTexts;                   // the same as texts (FormatMetric)
    QString panelCaption;                     // "RESULTADO IMEERA B:"/"... P:"; empty: keep
    std::optional<IndexClass> indexClass;     // unset: the index display stays as reset

    // --- record (already decided by the record's state and storeResults) ---
    bool numericResultsCleared = false;  // the 19 numeric result fields cleared
    std::optional<QString> sampleCode;   // CodMuestra rebuilt; every "R_" field cleared
    bool resultsWritten = false;         // results and picture written
    std::array<double, ResultFieldCount> results; // by ResultFieldNames(); NoDataValue: NULL
    QByteArray picture;                  // PNG of the index class panel; R_GraphResult refers to it

    // --- the computation itself ---
    std::optional<VegetationType> variant; // the station's, once its vegetation was checked
    std::optional<SampleMetrics> metrics; // set once the lines were read
    std::vector<qint64> faultyTaxa;       // with FaultyTaxa: the taxa that stopped it
    QString sampleCodeText;               // the code, even when not written (browse)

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

// The fields of the current record of a data set on Tbl_Muestra (NULL id when the set
// is not open or empty).
SampleFields SampleFieldsOf(const DataSet& samples);

// Writes an outcome into the current record of a data set on Tbl_Muestra in edit
// state: clears the numeric results, writes CodMuestra and clears every field whose
// name begins with "R_", writes the results and R_GraphResult (the reference to the
// stored picture, see StoredIndexPicture.h), as the outcome says.
// Never posts. Raises DatabaseError when the record is not being edited and there is
// something to write, or when a field is missing.
void ApplyCalcMetricsOutcome(DataSet& samples, const CalcMetricsOutcome& outcome);

// Both on the current record of `samples`: reads its fields and state, computes,
// writes what the state allows. Never throws (a failure while writing ends the run
// with RuntimeError, the fields written before it keep their values).
CalcMetricsOutcome CalcMetricsOnRecord(DataSet& samples, bool storeResults, const QLocale& locale = QLocale(),
                                       QSize pictureSize = IndexClassPanelSize);

// Writes outcomes straight into Tbl_Muestra with UPDATE statements, for batch work on
// many samples (the same fields ApplyCalcMetricsOutcome writes). The two shapes every
// run of CalcMetrics produces (the numeric results cleared; the sample code with every
// "R_" field) are prepared once on the native connection with their values bound by
// position; any other shape is prepared once per list of columns.
class SampleResultWriter {
public:
    explicit SampleResultWriter(const Database& db);
    ~SampleResultWriter();
    // The columns whose name begins with "R_", as the table defines them.
    const QStringList& resultColumns() const { return rColumns; }
    void write(qint64 sampleId, const CalcMetricsOutcome& outcome);

private:
    void writeAnyShape(qint64 sampleId, const CalcMetricsOutcome& outcome);
    const Database& db;
    QStringList rColumns;
    QStringList otherRColumns; // the "R_" columns that are not numeric results
    int pictureColumn = -1;    // R_GraphResult's place among otherRColumns
    std::unique_ptr<SqliteStatement> clearNumbers;
    std::unique_ptr<SqliteStatement> codeAndResults;
    IndexPictureStore pictures;
    SampleColumnUpdates anyShape;
};

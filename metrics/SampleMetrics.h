#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The value that stands for "no value" in every metric and index. It is compared by
// exact equality, shown as "N/D" and never stored: a result field receiving it is
// cleared instead.
inline constexpr double NoDataValue = -9999.0;

// How the quantities of a sample's lines are to be read (TipoCuantificacion).
enum class QuantificationType : int {
    PresenceAbsence = 0, // "Pres./absencia": every line counts as present
    AbundanceClass = 1,  // "Rango (1-5)"
    Percentage = 2,      // "Porcent. (%)"
    Individuals = 3,     // "Cant. (ind/m2)", individuals per square metre
};

// The station's vegetation (TipoFormVegetal); it selects the IMEERA variant.
enum class VegetationType { Forest, Paramo };

// "B" gives Forest and "P" Paramo, compared exactly (case matters); anything else none.
std::optional<VegetationType> ParseVegetationType(const QString& text);
QString VegetationLetter(VegetationType vegetation); // "B" or "P"

// Rounds half away from zero to `decimals` places (25.5 -> 26, -25.5 -> -26,
// 50.275877 -> 50.28), working at extended precision.
double RoundHalfAway(double x, int decimals);

// Everything the metrics need from a sample's lines: sums and counts over the lines
// (a NULL quantity or score read as 0; every line counts in S) and the quantities in
// line order.
struct MetricsInput {
    int type = int(QuantificationType::Individuals);
    double N = 0;     // sum of the quantities
    double S = 0;     // number of lines
    double G_Col = 0; // sums of the quantities of the lines of each feeding group
    double G_Dep = 0;
    double G_Fij = 0;
    double G_Fil = 0;
    double G_Ras = 0;
    double G_Esc = 0;
    double G_Tri = 0;
    double n_Tol = 0; // numbers of lines flagged tolerant, intolerant, EPT
    double n_Intol = 0;
    double n_EPT = 0;
    double ABI = 0;   // sum of the index scores
    std::vector<double> quantities;
    // Taxa of the lines whose reference data are faulty (ReferenceTaxa.h): the sample
    // is not computed while any is there.
    std::vector<qint64> faultyTaxa;
};

// The rows of the results grid, in order; the metric values are kept by row.
enum MetricRow : int {
    RowAbundancia = 0,
    RowRiqueza,
    RowColectores,
    RowDepredadores,
    RowTrituradores,
    RowFiltradores,
    RowRaspadores,
    RowTrepadores,
    RowFijadores,
    RowTaxaTolerantes,
    RowTaxaIntolerantes,
    RowTaxaEPT,
    RowABI,
    RowShannon,
    RowMargalef,
    RowEquitatividad,
    MetricRowCount
};

struct MetricRowInfo {
    QString caption; // caption of the results grid, without the "(*)" mark
    int decimals;    // decimals shown
    QString resultField;
};
const std::array<MetricRowInfo, MetricRowCount>& MetricRows();

// Rows whose metric enters the index of a variant; their captions carry "(*)",
// prefixed in this order.
std::vector<int> IndexMetricRows(VegetationType vegetation);
// The 16 captions, "(*)" directly before those of the rows that enter the index of
// `marked` (no marks without a variant).
QStringList MetricCaptions(std::optional<VegetationType> marked = std::nullopt);

// Everything the computation reports to the user: the checks on the record and the
// lines, and the failure of the computation itself.
enum class MetricsWarning {
    None,
    TypeNotSet,        // stop
    TypeLimitsMetrics, // continue: presence/absence or abundance classes
    NoStation,         // stop
    StationMissing,    // stop: the sample names a station that is no longer stored
    NoVegetation,      // stop
    NoDate,            // stop
    PercentNot100,     // stop
    NotEnoughData,     // stop
    WrongRange,        // continue
    WrongPercentage,   // continue
    FaultyTaxa,        // stop: a line's taxon has a faulty score or flag (ReferenceTaxa.h)
    RuntimeError,      // stop
};
QString WarningText(MetricsWarning warning);
bool IsStopWarning(MetricsWarning warning);

struct SampleMetrics {
    std::array<double, MetricRowCount> values; // by MetricRow, NoDataValue where none
    VegetationType variant = VegetationType::Forest;
    double index = NoDataValue; // of `variant`, rounded as stored
    // The last line warning raised while reading the quantities (WrongRange or
    // WrongPercentage), None when every quantity was in range.
    MetricsWarning lineWarning = MetricsWarning::None;
    // The check that ended the computation (PercentNot100 or NotEnoughData), None
    // when every value was computed. After PercentNot100 no value is set; after
    // NotEnoughData only the abundance and richness rows are.
    MetricsWarning stop = MetricsWarning::None;
    // How many rows were reached: all 16 when the computation completed.
    int rowsShown = 0;

    SampleMetrics() { values.fill(NoDataValue); }
    double operator[](int row) const { return values[size_t(row)]; }
    bool completed() const { return stop == MetricsWarning::None; }
};

// The metrics and the index of one sample from its line figures, for the station's
// vegetation. `input.type` must be 0 to 3 (another value stops with TypeNotSet).
SampleMetrics ComputeSampleMetrics(const MetricsInput& input, VegetationType vegetation);

// The 19 numeric result fields of a sample, in the order they are written, and their
// values for a completed computation (NoDataValue: the field is cleared).
inline constexpr int ResultFieldCount = 19;
const QStringList& ResultFieldNames();
std::array<double, ResultFieldCount> ResultFieldValues(const SampleMetrics& metrics);

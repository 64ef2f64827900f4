#pragma once
#include "import/ImportGrid.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

class Database;

// What the writing phase of a clipboard import will do, decided from the reviewed
// grid before anything is written, so that the writing itself only executes it.

// One line to add to a sample.
struct PlannedLine {
    int gridRow = 0;
    int taxonId = 0;
    double quantity = 0;
    QString originalName; // the name before a catch-all entry was picked; empty when none
    QString pastedText;   // the name as pasted; the names joined by " + " for combined rows
};

// How the quantities of several rows of one sample that name the same taxon make one
// line, by the sample's QuantificationType: counts and percentages add up, abundance
// classes take the highest, presence stays presence (1).
double CombineQuantities(const QList<double>& quantities, int quantificationType);

// Rows of one sample that resolve to the same taxon, written as one line.
struct CombinedLine {
    int gridColumn = 0;      // the value column (the sample)
    QList<int> rows;         // the grid rows combined, in order
    QStringList pastedTexts; // their names as pasted
    int taxonId = 0;
    QString taxonName;       // the reference name (Nombre)
    double quantity = 0;     // the combined quantity written
    QString text;            // "Hyalella sp. + Hyalellidae → Hyalellidae: 5" ("muestra N: " first when multi-sample)
};

// A taxon the current sample already holds (single-sample layout): its stored line is
// kept as it is, so that pasting one list twice does not double it, and the pasted
// quantity is not written.
struct LineAlreadyInSample {
    int gridRow = 0;
    int taxonId = 0;
    QString taxonName;
    double storedQuantity = 0;
    double pastedQuantity = 0;
    QString text; // "Hyalellidae ya está en la muestra (8): se mantiene; no se pega 3"
};

// A sample already in the database with the station and date a planned sample would get.
struct ExistingSample {
    int id = 0;
    QString code; // its CodMuestra
};

// What to do with a planned sample when one with its station and date already exists:
// a table pasted twice must not double every sample without the user choosing so.
enum class DuplicatePolicy { Skip, Create };

// Where a single-sample paste goes: the current sample and its quantification type as
// the user has it now (it decides how repeated taxa combine).
struct ImportTarget {
    int sampleId = 0;
    int quantificationType = 3;
    // The quantification type of the samples a multi-sample import creates (a table
    // read from a file may give it; a paste creates them with 3).
    int newSampleType = 3;
};

// A station that does not exist yet and is created with the generic name.
struct PlannedStation {
    QString code;
    QString vegetation; // "P" or "B"
    QString name;       // "Estación genérica para muestreos de tipo " + vegetation
};

// One value column of the multi-sample layout: a new sample and its lines.
struct PlannedSample {
    int gridColumn = 0;
    QString code;
    QString vegetation;
    int existingStationId = 0; // the station found by its code, or 0
    int stationsWithCode = 0;  // how many stations have the code (ignoring case)
    int newStationIndex = -1;  // otherwise the index in ImportPlan::stationsToCreate
    QString dateText;
    std::optional<QDate> date; // nothing when the cell is empty or not a date
    QString campaign;          // the campaign row's cell (at most 100 characters), empty when none
    QList<PlannedLine> lines;
    // Samples of the same (existing) station that this one would repeat: on the date
    // it would get (the cell's, or today's when it has none), and in the same campaign
    // when both have one; for a sample without a date but with a campaign, those of
    // the same campaign. Empty for a station still to be created.
    QList<ExistingSample> sameStationAndDate;

    // A sample with a campaign and no date is written without one (never with today's
    // date): the campaign places it in time.
    bool dateless() const { return !date && !campaign.isEmpty(); }
};

// A value the writing cannot take as it is (a quantity that is no number, negative or
// out of range; a vegetation type other than P or B; a date that is no date), told to
// the user instead of being dropped or replaced without a word.
struct ImportProblem {
    int row = 0;
    int column = 0;
    QString text; // where and what, as the user reads it
};

struct ImportPlan {
    bool multiSample = false;
    // Single-sample layout: the current sample's results are computed and stored in
    // the same transaction as its new lines (when no one else will do it afterwards).
    bool storeResults = false;
    QList<PlannedLine> lines;              // single-sample layout: the current sample's lines
    QList<PlannedStation> stationsToCreate; // multi-sample layout, in order of first use
    QList<PlannedSample> samples;          // multi-sample layout, one per value column
    QList<ImportProblem> problems;         // values written otherwise than they read, or not at all
    QList<int> emptyColumns;               // multi-sample value columns with nothing to write: no sample
    QList<CombinedLine> combined;          // rows of one sample combined into one line
    QList<LineAlreadyInSample> alreadyInSample; // single-sample layout: taxa the sample holds already
    // How the dates were read when not in the locale's order ("Fechas leídas como
    // mes/día/año: 04/15/23 → 15/04/2023"), for the user to confirm; empty otherwise.
    QString dateReading;
    DuplicatePolicy duplicates = DuplicatePolicy::Skip;
    // The quantification type of the sample(s) written: the target's in the
    // single-sample layout, 3 for the samples the multi-sample layout creates.
    int quantificationType = 3;
    // Single-sample layout: the campaign the current sample takes (the text's, when
    // the sample has none yet), empty when nothing changes; and the note when the
    // sample keeps another campaign it has already.
    QString campaign;
    QString campaignKept;

    int lineCount() const;                 // lines of the samples that will be written
    int samplesToCreate() const;           // after the duplicate policy
    QList<const PlannedSample*> duplicateSamples() const;
    bool skips(const PlannedSample& sample) const
    {
        return duplicates == DuplicatePolicy::Skip && !sample.sameStationAndDate.isEmpty();
    }
};

// The lines one value column gives: rows with an identifier in their status and a
// quantity above 0, each taxon once; rows of the same taxon are combined by the
// sample's quantification type, and each combination is added to `combined` (when
// given) with its text.
QList<PlannedLine> PlanSampleLines(const ImportGrid& grid, int firstRow, int valueColumn, const QLocale& locale,
                                   int quantificationType = 3, QList<CombinedLine>* combined = nullptr,
                                   const std::function<QString(int taxonId)>& taxonName = {});

// Why a quantity cell cannot be written (not a number, negative, not finite or above
// the largest quantity taken), or an empty string: an empty cell and 0 are no problem
// (the taxon is absent from that sample).
QString QuantityProblem(const QString& text, const QLocale& locale);

// The values of the data rows that will not be written as they read: quantities of
// rows with a taxon identifier in their status and, in the multi-sample layout, the
// vegetation type and date of each value column.
QList<ImportProblem> CheckImportValues(const ImportGrid& grid, const QLocale& locale);

// The problems as lines of text for the user, each "place: what".
QStringList DescribeImportProblems(const QList<ImportProblem>& problems);

// The order of day and month in numeric dates.
enum class DateOrder { Locale, DayFirst, MonthFirst };

// A date cell read in the user's locale: day, month and year in the order of the
// locale's short date format with any separators (a two-digit year falls within
// fifty years of today, a missing year is this year), or an ISO date. A DateOrder
// other than Locale puts day and month in that order instead.
std::optional<QDate> DateFromCell(const QString& text, const QLocale& locale, DateOrder order = DateOrder::Locale);

// How the date row of a multi-sample grid is to be read: in the locale's order, unless
// the row can only be read the other way (a number above 12 where the locale puts the
// month, none above 12 where it puts the day): a sheet from a spreadsheet in another
// language. Single-sample grids have no dates.
DateOrder DateOrderOfGrid(const ImportGrid& grid, const QLocale& locale);

// The statement of a date reading other than the locale's, shown with the first date
// whose day and month differ; empty when the dates are read in the locale's order.
QString DescribeDateReading(const ImportGrid& grid, const QLocale& locale, DateOrder order);

// The whole plan, with the problems of CheckImportValues; stations are looked up by code in the database (ignoring letter
// case); a code not found is created once, for the first column that uses it.
// A single-sample plan goes into the target: its quantification type decides how
// repeated taxa combine, the taxa it already holds are kept (alreadyInSample), and
// so is a stored campaign other than the text's (campaignKept).
// Multi-sample samples are compared with the samples of their station on their date.
ImportPlan BuildImportPlan(const ImportGrid& grid, const Database& db, const QLocale& locale,
                           const ImportTarget& target = {});

// What a plan will create, for the user to read before anything is written: "Se
// crearán N muestreos y M estaciones", then the lines, then for each sample the
// station it goes to (an existing one by its identifier, the lowest when several
// share the code), and the value columns that create nothing.
QStringList DescribeImportPlan(const ImportPlan& plan);

// "muestra 3: ya existe con la misma estación y fecha: ID 12 «A1-01/01/2024» (se omite)"
// ("... con la misma estación y campaña ..." for a sample without a date).
QString DescribeDuplicateSample(const ImportPlan& plan, const PlannedSample& sample);

// The record rules that do the writing, supplied by the caller.
struct ImportWriter {
    // Inserts and posts a station; returns its new identifier.
    std::function<int(const PlannedStation&)> createStation;
    // Inserts and posts a sample of the station (TipoCuantificacion 3, the campaign
    // when given, the date when given; without a date, no date at all (NULL) when it
    // has a campaign, otherwise whatever the insert rules give); returns its
    // identifier. The new sample becomes the current one.
    std::function<int(int stationId, const std::optional<QDate>& date, const QString& campaign)> createSample;
    // Gives an existing sample its campaign (single-sample layout).
    std::function<void(int sampleId, const QString& campaign)> setCampaign;
    // Adds one line to a sample unless it already holds the taxon; true when added.
    std::function<bool(int sampleId, const PlannedLine& line)> addLine;
    // Computes the sample's metrics and stores its results.
    std::function<void(int sampleId)> computeAndStoreResults;
};

struct ImportOutcome {
    bool written = false;
    QString message; // a warning for the user when nothing could be written
    int stationsCreated = 0;
    int samplesCreated = 0;
    int samplesSkipped = 0; // already in the database with their station and date
    int linesAdded = 0;
    int lastSampleId = 0;
};

// Executes a plan inside one transaction: when any step fails, everything written
// so far is rolled back and the error is passed on. A single-sample plan goes into
// currentSampleId and needs one (0: nothing is written, the outcome carries the
// warning).
ImportOutcome ExecuteImportPlan(const Database& db, const ImportPlan& plan, int currentSampleId,
                                const ImportWriter& writer);

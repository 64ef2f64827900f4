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
    QList<PlannedLine> lines;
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
    int lineCount() const;
};

// The lines one value column gives: rows with an identifier in their status and a
// quantity above 0, each taxon once (the first such row wins).
QList<PlannedLine> PlanSampleLines(const ImportGrid& grid, int firstRow, int valueColumn, const QLocale& locale);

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

// A date cell read in the user's locale: day, month and year in the order of the
// locale's short date format with any separators (a two-digit year falls within
// fifty years of today, a missing year is this year), or an ISO date.
std::optional<QDate> DateFromCell(const QString& text, const QLocale& locale);

// The whole plan, with the problems of CheckImportValues; stations are looked up by code in the database (ignoring letter
// case); a code not found is created once, for the first column that uses it.
ImportPlan BuildImportPlan(const ImportGrid& grid, const Database& db, const QLocale& locale);

// What a plan will create, for the user to read before anything is written: "Se
// crearán N muestreos y M estaciones", then the lines, then for each sample the
// station it goes to (an existing one by its identifier, the lowest when several
// share the code), and the value columns that create nothing.
QStringList DescribeImportPlan(const ImportPlan& plan);

// The record rules that do the writing, supplied by the caller.
struct ImportWriter {
    // Inserts and posts a station; returns its new identifier.
    std::function<int(const PlannedStation&)> createStation;
    // Inserts and posts a sample of the station (TipoCuantificacion 3, the date when
    // given, otherwise whatever the insert rules give); returns its identifier. The
    // new sample becomes the current one.
    std::function<int(int stationId, const std::optional<QDate>& date)> createSample;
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
    int linesAdded = 0;
    int lastSampleId = 0;
};

// Executes a plan inside one transaction: when any step fails, everything written
// so far is rolled back and the error is passed on. A single-sample plan goes into
// currentSampleId and needs one (0: nothing is written, the outcome carries the
// warning).
ImportOutcome ExecuteImportPlan(const Database& db, const ImportPlan& plan, int currentSampleId,
                                const ImportWriter& writer);

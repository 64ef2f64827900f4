#pragma once
#include "metrics/SampleMetrics.h"

#include <QDate>
#include <QLocale>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Database;

// What the summary report covers: some stations (none: every station with a sample
// in the selection), some campaigns (none: any) and a period (an open end when a date
// is not valid). A sample is in the selection when it is of one of the stations, of
// one of the campaigns, and dated within the period; with a period given, undated
// samples are left out.
struct SummarySelection {
    QList<int> stationIds;
    QStringList campaigns; // compared without regard to letter case, as the column is
    QDate from;
    QDate to;
};

// One column of the table: a campaign, or a date for the samples without a campaign.
struct SummaryColumn {
    QString title;    // the campaign as first written, or the date as the locale writes it
    QString campaign; // empty for a date column
    QDate date;       // a date column's date; a campaign's earliest sample date (may be invalid)
};

// A station's index in one column.
struct SummaryCell {
    double value = NoDataValue;     // the index of the station's variant
    VegetationType variant = VegetationType::Forest;
    int classIndex = -1;            // 0 "Muy bueno" to 4 "Pésimo"; -1 without an index
    int samples = 0;                // the station's samples in the column
    bool hasIndex() const { return classIndex >= 0; }
};

struct SummaryRow {
    int stationId = 0;
    QString code;
    QString name;
    std::optional<VegetationType> variant; // the station's vegetation type (B or P)
    bool located = false;
    double latitude = 0;
    double longitude = 0;
    QVector<SummaryCell> cells; // one per column
    int samples = 0;            // in the selection
    // S and ABI of the station's latest sample in the selection (by date, an undated
    // sample before any dated one, then by identifier), NoDataValue when not stored.
    double richness = NoDataValue;
    double abi = NoDataValue;
    // The class of the latest sample that has an index: the station's colour on the map.
    int latestClass = -1;
};

struct SummaryTable {
    QList<SummaryColumn> columns; // campaigns and dates by their date, the undated last
    QList<SummaryRow> rows;       // stations by code, then identifier
};

// The title of the column of samples that have neither campaign nor date.
inline constexpr char UndatedColumnTitle[] = "Sin fecha";

// Reads the table from the stored results: a cell holds the station's variant of the
// index (R_IMEERA_B for a forest station, R_IMEERA_P for a paramo one; the variant the
// sample holds when the station has neither type). When a station has several samples
// in one column the latest one with an index gives the cell.
SummaryTable LoadSummary(const Database& db, const SummarySelection& selection, const QLocale& locale);

// The campaigns of the database, sorted, each written as it first appears.
QStringList SummaryCampaigns(const Database& db);

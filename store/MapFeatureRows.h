#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Database;

// What the map layers of an export read: the stations and the samples, each row
// handed over as it is read and never kept, so that a database of 100 000 samples is
// walked once. Station codes compare without regard to letter case or accents.

// Which rows are read: the stations holding one of the codes (every station when
// none), the samples taken from one day to another (either end open when invalid).
struct MapRowFilter {
    QStringList stationCodes;
    QDate from;
    QDate to;
};

// A station with the latest of its samples that has an index within the days asked
// for (the sample the quality map colours the station by); the sample's members are
// empty when there is none.
struct StationMapRow {
    QString code;           // Codigo
    QString name;           // Nombre
    QString river;          // Rio
    QString basin;          // Cuenca
    QString vegetationType; // TipoFormVegetal
    std::optional<double> longitude; // CoordX
    std::optional<double> latitude;  // CoordY
    QString sampleCode;     // CodMuestra
    QVariant sampleDate;    // Fecha as stored
    std::optional<double> forestIndex; // R_IMEERA_B
    std::optional<double> paramoIndex; // R_IMEERA_P
};

// A sample at its station's place.
struct SampleMapRow {
    qint64 sampleId = 0;
    QString sampleCode;  // CodMuestra
    QString stationCode; // the station's Codigo; empty when the station is gone
    QString campaign;    // Campana; empty in a database made before the campaigns
    QVariant date;       // Fecha as stored
    std::optional<double> longitude; // the station's CoordX
    std::optional<double> latitude;  // the station's CoordY
    QList<std::optional<double>> results; // the result columns asked for, in their order
    std::optional<double> forestIndex;    // R_IMEERA_B
    std::optional<double> paramoIndex;    // R_IMEERA_P
};

// Each takes one row; false stops the reading.
using StationMapRowSink = std::function<bool(const StationMapRow&)>;
using SampleMapRowSink = std::function<bool(const SampleMapRow&)>;

// How many stations the filter's codes name, located or not.
qint64 CountMapStations(const Database& db, const MapRowFilter& filter);
// The stations by code, then identifier.
void ReadStationMapRows(const Database& db, const MapRowFilter& filter, const StationMapRowSink& sink);
// The samples by identifier, with the result columns named (the program's own
// names, such as "R_ABI").
void ReadSampleMapRows(const Database& db, const MapRowFilter& filter, const QStringList& resultColumns,
                       const SampleMapRowSink& sink);

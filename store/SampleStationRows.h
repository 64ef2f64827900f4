#pragma once
#include "store/StoredRowReader.h"

#include <QStringList>

class Database;

// The columns of a sample read with its station.
enum class SampleStationColumn : int {
    StationCode,    // Codigo
    StationName,    // Nombre
    Country,        // Pais
    Province,       // Provincia
    Locality,       // Localidad
    Basin,          // Cuenca
    River,          // Rio
    VegetationType, // TipoFormVegetal
    CoordX,
    CoordY,
    Altitude,
    SampleId,       // the sample's ID
    SampleCode,     // CodMuestra
    Date,           // Fecha
    Campaign,       // Campana; NULL in a database made before the campaigns
    Author,         // Autor
    Quantification, // TipoCuantificacion
    Remarks,        // Observaciones
    ForestIndex,    // R_IMEERA_B
    ParamoIndex,    // R_IMEERA_P
    StationId,      // the station's ID; NULL when the station is gone
    FirstResult,    // the stored results asked for, in their order
};

// The samples a selection chooses, in the order of their identifiers, each with its
// station's fields (NULL when the station is gone) and its stored results: what the
// results table of an export and the events of an archive are written from. A
// database of 100 000 samples is walked without keeping any row.
class SampleStationRows : public StoredRows<SampleStationColumn> {
public:
    // resultFields are the stored results read besides, by their field names (such
    // as "R_ABI"), from FirstResult on.
    SampleStationRows(const Database& db, const SampleSelection& selection, const QStringList& resultFields);

    static SampleStationColumn resultColumn(int result)
    {
        return SampleStationColumn(int(SampleStationColumn::FirstResult) + result);
    }

    // The number of samples the selection chooses (a read of its own).
    static qint64 rowCount(const Database& db, const SampleSelection& selection);

private:
    static Read sampleRead(const Database& db, const QStringList& resultFields);
};

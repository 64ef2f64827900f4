#pragma once
#include "store/StoredRowReader.h"

class Database;

// The columns of a taxa line read with its sample and its taxon.
enum class SampleLineColumn : int {
    SampleId,     // IDMuestra
    SampleCode,   // the sample's CodMuestra
    StationCode,  // the station's Codigo; NULL when the station is gone
    Date,         // the sample's Fecha
    Campaign,     // the sample's Campana; NULL in a database made before the campaigns
    TaxonId,      // IDTaxon
    OrderName,    // the taxon's NombreOrden
    TaxonName,    // the taxon's Nombre
    PastedName,   // TextoOriginal: the name as pasted; NULL in a database made before it
    Quantity,     // Cantidad
    IsCollector,  // the taxon's flags as the line has them
    IsPredator,
    IsAttached,
    IsFilterer,
    IsScraper,
    IsClimber,
    IsShredder,
    IsTolerant,
    IsIntolerant,
    IsEpt,
    AbiScore,     // IMEERA_ABI
};

// The taxa lines of the samples a selection chooses, by sample identifier then line
// identifier, each with its taxon's flags and score (all false and no score for a
// taxon missing from the reference list): the long table of an export. Lines of no
// sample are not part of any result and stay out. Nothing is kept beyond the current
// row (a database of 100 000 samples has close to a million lines).
class SampleLineRows : public StoredRows<SampleLineColumn> {
public:
    SampleLineRows(const Database& db, const SampleSelection& selection);

    // The number of lines the selection chooses (a read of its own).
    static qint64 rowCount(const Database& db, const SampleSelection& selection);

private:
    static Read lineRead(const Database& db);
};

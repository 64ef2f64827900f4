#pragma once
#include "store/StoredRowReader.h"

class Database;

// The columns of a taxa line read as an occurrence.
enum class LineOccurrenceColumn : int {
    LineId,         // the line's ID
    SampleId,       // IDMuestra
    TaxonId,        // IDTaxon
    Quantity,       // Cantidad
    PastedName,     // TextoOriginal; NULL in a database made before the pasted names
    Quantification, // the sample's TipoCuantificacion
    Author,         // the sample's Autor
};

// The taxa lines of the samples a selection chooses, in the order of their
// identifiers, with what their sample says of how they were counted and by whom: the
// occurrences of an archive. Nothing is kept beyond the current row.
class LineOccurrenceRows : public StoredRows<LineOccurrenceColumn> {
public:
    LineOccurrenceRows(const Database& db, const SampleSelection& selection);

private:
    static Read occurrenceRead(const Database& db);
};

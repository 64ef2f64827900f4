#pragma once
#include <QString>

#include <optional>

// One line of a sample (a taxon and how much of it), as Tbl_MuestraDat holds it.
struct SampleLine {
    int id = 0;
    int sampleId = 0;               // IDMuestra
    int taxonId = 0;                // IDTaxon; 0 when the line names no taxon
    std::optional<double> quantity; // Cantidad
    QString notes;                  // Observaciones
    QString pastedText;             // TextoOriginal: the name as pasted, empty for a line from the taxa tree
};

// A line as a pass over the lines of every sample reads it: whose, of what, how much.
struct LineQuantity {
    std::optional<qint64> sampleId; // IDMuestra, when it is an integer
    std::optional<qint64> taxonId;  // IDTaxon, when it is an integer
    double quantity = 0;            // Cantidad, 0 when NULL
};

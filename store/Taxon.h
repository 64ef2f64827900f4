#pragma once
#include <QString>

#include <array>
#include <optional>

// A taxon of the reference list (Que_Taxones over Tbl_Taxones), read only.
struct Taxon {
    int id = 0;
    QString name;      // Nombre
    QString orderName; // NombreOrden
    int orderId = 0;   // IDOrden
    QString fullName;  // NomTot, the name the lists show and pasted names are looked up by
};

// A spelling that is read as another name (Tbl_ConvNombres).
struct TaxonNameConversion {
    QString name;        // Nombre
    QString replacement; // NombreTransformado
};

// What a taxon brings to the computation of a sample: its ten flags (EsColector,
// EsDepredador, EsFijador, EsFiltrador, EsRaspador, EsEscalador, EsTriturador,
// EsTolerant, EsIntolerant, EsEPT; bit 0 the first) and its index score (IMEERA_ABI, 0
// when NULL). A line of no listed taxon has no flag and no score.
struct TaxonTraits {
    unsigned flags = 0;
    double score = 0;
};

// A flag's or score's value exactly as stored, whatever it holds, for a check of the
// reference list.
struct StoredTraitValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0; // an integer's value
    double number = 0;  // an integer's or a real's value
    QString text;       // a text's or a blob's value as text; empty for the other kinds
};

// A taxon's flags and score exactly as stored.
struct TaxonStoredTraits {
    std::optional<qint64> id;               // ID, when it is an integer
    std::array<StoredTraitValue, 10> flags; // in the order of TaxonTraits
    StoredTraitValue score;                 // IMEERA_ABI
};

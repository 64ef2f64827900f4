#pragma once
#include <QString>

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

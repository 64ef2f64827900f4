#pragma once
#include <QString>

#include <optional>

// A station as the program reads it from Tbl_Estaciones (the pictures aside). Texts
// the table leaves NULL are null strings; numbers it leaves NULL are unset.
struct Station {
    int id = 0;
    QString code;           // Codigo
    QString name;           // Nombre
    QString country;        // Pais
    QString province;       // Provincia
    QString locality;       // Localidad
    QString basin;          // Cuenca
    QString river;          // Rio
    QString vegetationType; // TipoFormVegetal: one letter, or empty when not given
    std::optional<double> longitude; // CoordX
    std::optional<double> latitude;  // CoordY
    std::optional<double> altitude;  // Altitud
};

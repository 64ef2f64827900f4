#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// A station as the program reads it from Tbl_Estaciones. Texts the table leaves NULL
// are null strings; numbers it leaves NULL are unset. The pictures are read only for
// the station a form shows (StationRecords), and are empty in the lists.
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
    QString directions;     // ComoLlegar
    QString remarks;        // Observaciones
    QByteArray situationMap; // ImgMapaSituacion
    QByteArray siteMap;      // ImgMapaEmplazamiento
    QByteArray siteOrtho;    // ImgOrtoEmplazamiento
};

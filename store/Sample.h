#pragma once
#include <QString>
#include <QVariant>

#include <optional>

// A sample's identity and ownership as Tbl_Muestra holds them (its results aside).
struct Sample {
    int id = 0;
    std::optional<int> stationId; // IDEstacion; unset for a sample of no station
    QString code;                 // CodMuestra
    QVariant date;                // Fecha as stored (a date or its ISO text); NULL when none
    QString campaign;             // Campana; null in a database made before the campaigns
    QString author;               // Autor
    QVariant quantificationType;  // TipoCuantificacion as stored; NULL when not set
};

// A sample with the stored results that summaries and histories show of it.
struct SampleResults {
    Sample sample;
    std::optional<double> forestIndex; // R_IMEERA_B
    std::optional<double> paramoIndex; // R_IMEERA_P
    std::optional<double> richness;    // R_Riqueza_S
    std::optional<double> abi;         // R_ABI
};

// A sample's fields that its computation reads, joined with its station (by
// IDEstacion), as a pass over every sample reads them. The sample's values are as
// stored.
struct SampleWithStation {
    qint64 id = 0;
    QVariant stationId;                   // IDEstacion
    QVariant date;                        // Fecha
    QVariant quantificationType;          // TipoCuantificacion
    QVariant campaign;                    // Campana
    std::optional<qint64> joinedStation;  // the station whose ID matched; none when no station did
    QString vegetation;                   // the station's TipoFormVegetal, empty when NULL
    QString stationCode;                  // the station's Codigo, empty when NULL
};

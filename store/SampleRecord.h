#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// A sample as its form shows and edits it: the columns of Tbl_Muestra a user fills,
// and what the computation stores in it (the "R_" columns, with any other column the
// table has, by their names). NULL texts are null strings; NULL numbers are unset.
struct SampleRecord {
    qint64 id = 0;                         // ID
    QString code;                          // CodMuestra
    QVariant date;                         // Fecha: a QDate, or as stored when it reads as no date
    std::optional<qint64> stationId;       // IDEstacion
    QString author;                        // Autor
    QString remarks;                       // Observaciones
    std::optional<int> quantificationType; // TipoCuantificacion
    QString campaign;                      // Campana
    // Every other column by its name: the results (numbers), the result picture's
    // reference (R_GraphResult, read only for the record shown).
    QHash<QString, QVariant> results;

    QVariant result(const QString& column) const { return results.value(column); }
    // The identifier where the program keeps it in an int: one that does not fit (a
    // row written by another program) is refused rather than cut down to another
    // sample's.
    int checkedId() const;
};

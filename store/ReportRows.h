#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

class Database;

// What the sample report reads: the rows of Que_Muestra (a sample with its station and
// stored results) and of Que_MuestraDAT (its lines with the taxa's names).

// The identifiers of every sample of Que_Muestra, in its order.
QList<qint64> ReportSampleIds(const Database& db);

// One sample's row: every column by its name as the view gives it (a name such as
// "Tbl_Muestra.Observaciones" is one name), in the view's order; nothing when the
// view has no such sample.
std::optional<QList<QPair<QString, QVariant>>> ReportSampleRow(const Database& db, qint64 id);

// One sample's lines: the taxon's compound name (NomCompuesto) and the quantity as
// stored, by line identifier.
struct ReportLineRow {
    QString name;
    QVariant quantity;
};
QList<ReportLineRow> ReportLineRows(const Database& db, qint64 sampleId);

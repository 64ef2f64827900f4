#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Database;

// What the report prints of one sample: its row of Que_Muestra (station and sample
// data, stored results and pictures) and its lines of Que_MuestraDAT.
struct ReportSample {
    struct Line {
        QString name; // NomCompuesto
        QVariant quantity; // Cantidad
    };
    QHash<QString, QVariant> fields; // by column name, e.g. "Codigo", "Tbl_Muestra.Observaciones"
    QList<Line> lines;

    QVariant value(const QString& field) const { return fields.value(field); }
};

// The samples of `ids` as Que_Muestra lists them, in its own order (not the order
// of `ids`); identifiers that are not in Que_Muestra are answered in `missing`.
// The report reads what is stored, never a record being edited.
QList<ReportSample> LoadReportSamples(const Database& db, const QList<qint64>& ids, QList<qint64>* missing = nullptr);

// The identifiers of every sample of Que_Muestra, in its order.
QList<qint64> AllReportSampleIds(const Database& db);

// One sample's row and lines.
ReportSample LoadReportSample(const Database& db, qint64 id);

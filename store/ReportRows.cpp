/*
 * Reads the sample report's data through Database::exec: the sample identifiers from Que_Muestra,
 * one sample's whole row with its column names, and that sample's lines from Que_MuestraDAT.
 */
#include "store/ReportRows.h"

#include "store/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

QList<qint64> ReportSampleIds(const Database& db)
{
    QList<qint64> ids;
    // With no ORDER BY, the identifiers come in whatever order the view returns them.
    QSqlQuery q = db.exec(QStringLiteral("SELECT keyIDMuestra FROM Que_Muestra"));
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

std::optional<QList<QPair<QString, QVariant>>> ReportSampleRow(const Database& db, qint64 id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM Que_Muestra WHERE keyIDMuestra=?"), {id});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord record = q.record();
    QList<QPair<QString, QVariant>> row;
    for (int i = 0; i < record.count(); ++i)
        row.append({record.fieldName(i), q.value(i)});
    return row;
}

QList<ReportLineRow> ReportLineRows(const Database& db, qint64 sampleId)
{
    QList<ReportLineRow> lines;
    QSqlQuery q = db.exec(QStringLiteral("SELECT NomCompuesto, Cantidad FROM Que_MuestraDAT WHERE IDMuestra=? ORDER BY ID"),
                          {sampleId});
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1)});
    return lines;
}

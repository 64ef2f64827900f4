#include "report/ReportData.h"

#include "metrics/StoredIndexPicture.h"
#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/SchemaUpgrade.h"

#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

QList<qint64> AllReportSampleIds(const Database& db)
{
    QList<qint64> ids;
    QSqlQuery q = db.exec(QStringLiteral("SELECT keyIDMuestra FROM Que_Muestra"));
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

ReportSample LoadReportSample(const Database& db, qint64 id)
{
    ReportSample sample;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM Que_Muestra WHERE keyIDMuestra=?"), {id});
    if (q.next()) {
        // Field names are taken as they are: "Tbl_Muestra.Observaciones" is one name.
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            sample.fields.insert(record.fieldName(i), q.value(i));
        // The index picture is stored once and shared: the field may hold a reference.
        const QString picture = QStringLiteral("R_GraphResult");
        if (sample.fields.contains(picture))
            sample.fields.insert(picture, StoredIndexPicture(db, sample.fields.value(picture)));
        // Que_Muestra is the same in databases made before the campaigns (a view that
        // named the column would keep it from being added or dropped): the campaign is
        // read from the sample, when the table has it.
        const QString campaign = QStringLiteral("Campana");
        if (!sample.fields.contains(campaign) && TableHasColumn(db, QStringLiteral("Tbl_Muestra"), campaign))
            sample.fields.insert(campaign, QueryFirstValue(db, QStringLiteral("SELECT Campana FROM Tbl_Muestra WHERE ID=?"), {id}));
    }
    QSqlQuery lines = db.exec(QStringLiteral("SELECT NomCompuesto, Cantidad FROM Que_MuestraDAT WHERE IDMuestra=? ORDER BY ID"), {id});
    while (lines.next())
        sample.lines.append({lines.value(0).toString(), lines.value(1)});
    return sample;
}

QList<ReportSample> LoadReportSamples(const Database& db, const QList<qint64>& ids, QList<qint64>* missing)
{
    const QSet<qint64> wanted(ids.begin(), ids.end());
    QSet<qint64> found;
    QList<ReportSample> samples;
    for (qint64 id : AllReportSampleIds(db)) {
        if (!wanted.contains(id) || found.contains(id))
            continue;
        found.insert(id);
        samples.append(LoadReportSample(db, id));
    }
    if (missing) {
        missing->clear();
        for (qint64 id : ids)
            if (!found.contains(id) && !missing->contains(id))
                missing->append(id);
    }
    return samples;
}

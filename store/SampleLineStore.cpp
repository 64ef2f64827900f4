#include "store/SampleLineStore.h"

#include "store/Database.h"
#include "store/StoredValues.h"

#include <QSqlQuery>

QList<SampleLine> SampleLineStore::ofSample(int sampleId) const
{
    QList<SampleLine> lines;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT ID, IDMuestra, IDTaxon, Cantidad, Observaciones FROM Tbl_MuestraDat WHERE IDMuestra = ?"
                       " ORDER BY ID"),
        {sampleId});
    while (q.next()) {
        SampleLine line;
        line.id = q.value(0).toInt();
        line.sampleId = q.value(1).toInt();
        line.taxonId = q.value(2).toInt();
        line.quantity = OptionalNumber(q.value(3));
        line.notes = TextOrNull(q.value(4));
        lines.append(line);
    }
    return lines;
}

void SampleLineStore::removeOfSample(int sampleId) const
{
    db.exec(QStringLiteral("DELETE FROM Tbl_MuestraDat WHERE IDMuestra = ?"), {sampleId});
}

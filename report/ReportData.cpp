#include "report/ReportData.h"

#include "metrics/StoredIndexPicture.h"
#include "store/Database.h"
#include "store/ReportRows.h"
#include "store/SampleStore.h"
#include "store/SchemaUpgrade.h"

#include <QSet>

QList<qint64> AllReportSampleIds(const Database& db)
{
    return ReportSampleIds(db);
}

ReportSample LoadReportSample(const Database& db, qint64 id)
{
    ReportSample sample;
    if (const auto row = ReportSampleRow(db, id)) {
        // Field names are taken as they are: "Tbl_Muestra.Observaciones" is one name.
        for (const auto& [name, value] : *row)
            sample.fields.insert(name, value);
        // The index picture is stored once and shared: the field may hold a reference.
        const QString picture = QStringLiteral("R_GraphResult");
        if (sample.fields.contains(picture))
            sample.fields.insert(picture, StoredIndexPicture(db, sample.fields.value(picture)));
        // Que_Muestra is the same in databases made before the campaigns (a view that
        // named the column would keep it from being added or dropped): the campaign is
        // read from the sample, when the table has it.
        const QString campaign = QStringLiteral("Campana");
        if (!sample.fields.contains(campaign) && TableHasColumn(db, QStringLiteral("Tbl_Muestra"), campaign))
            sample.fields.insert(campaign, SampleStore(db).byId(id).value_or(Sample{}).campaign);
    }
    for (const ReportLineRow& line : ReportLineRows(db, id))
        sample.lines.append({line.name, line.quantity});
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

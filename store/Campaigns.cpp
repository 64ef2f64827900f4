/*
 * Reads the field campaigns stored in Tbl_Muestra.Campana for pick lists and summaries. Each
 * function first checks through hasCampaigns that the column exists, and returns an empty result
 * when it does not, so an older database reads as having no campaigns. Names are merged without
 * regard to case or surrounding blanks, while per-sample values keep the stored text; the sample
 * query binds the campaign and any station identifiers as parameters.
 */
#include "store/Campaigns.h"

#include "store/Database.h"
#include "store/DistinctValues.h"
#include "store/FieldValues.h"
#include "store/SchemaUpgrade.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

bool hasCampaigns(const Database& db)
{
    return TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"));
}

} // namespace

QStringList CampaignNames(const Database& db)
{
    if (!hasCampaigns(db))
        return {};
    QStringList names;
    // One seek per campaign on its index; " verano 2019" and "verano 2019" are one.
    for (const QString& value : DistinctValuesBySeeking(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"))) {
        const QString name = value.trimmed();
        if (name.isEmpty())
            continue;
        // A linear scan finds case-insensitive duplicates, and the first spelling met is kept:
        // "Verano 2019" followed by "verano 2019" keeps "Verano 2019".
        const bool listed = std::any_of(names.cbegin(), names.cend(), [&name](const QString& n) {
            return QString::compare(n, name, Qt::CaseInsensitive) == 0;
        });
        if (!listed)
            names.append(name);
    }
    // Sorts by case-folded text and breaks ties with the exact comparison, so the comparator is a
    // strict total order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QHash<int, QString> SampleCampaigns(const Database& db)
{
    QHash<int, QString> campaigns;
    if (!hasCampaigns(db))
        return campaigns;
    // Blank-only campaigns are excluded in SQL; the stored text is returned untrimmed.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Campana FROM Tbl_Muestra WHERE trim(Campana) <> ''"));
    while (q.next())
        campaigns.insert(q.value(0).toInt(), q.value(1).toString());
    return campaigns;
}

QList<CampaignSample> SamplesInCampaign(const Database& db, const QList<int>& stationIds, const QString& campaign)
{
    QList<CampaignSample> samples;
    const QString wanted = campaign.trimmed();
    if (wanted.isEmpty() || !hasCampaigns(db))
        return samples;
    QString sql = QStringLiteral("SELECT m.ID, m.CodMuestra, m.IDEstacion, e.Codigo, m.Fecha, m.Campana"
                                 " FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"
                                 " WHERE trim(m.Campana) = ? COLLATE NOCASE");
    // The campaign is the first bound value, matching the first "?"; station identifiers follow in
    // list order, one placeholder each.
    QVariantList values{wanted};
    if (!stationIds.isEmpty()) {
        QStringList marks;
        for (int id : stationIds) {
            marks << QStringLiteral("?");
            values << id;
        }
        sql += QStringLiteral(" AND m.IDEstacion IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    // NULLS FIRST puts samples whose station is gone first; "m.Fecha IS NULL" is 0 for dated rows
    // and 1 for undated ones, so undated samples follow the dated ones of their station.
    sql += QStringLiteral(" ORDER BY e.Codigo NULLS FIRST, m.Fecha IS NULL, m.Fecha, m.ID");
    QSqlQuery q = db.exec(sql, values);
    while (q.next()) {
        CampaignSample s;
        s.sampleId = q.value(0).toInt();
        s.sampleCode = q.value(1).toString();
        s.stationId = q.value(2).toInt();
        s.stationCode = q.value(3).toString();
        s.date = StoredDate(q.value(4));
        s.campaign = q.value(5).toString();
        samples.append(s);
    }
    return samples;
}

#include "metrics/StationHistory.h"

#include "metrics/IndexClass.h"
#include "store/Database.h"
#include "store/FieldValues.h"
#include "store/SchemaUpgrade.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

double NumberOrNoData(const QVariant& v)
{
    return v.isNull() ? NoDataValue : v.toDouble();
}

} // namespace

StationHistory ReadStationHistory(const Database& db, int stationId, const QString& campaign)
{
    StationHistory h;
    h.stationId = stationId;
    std::optional<VegetationType> stationVariant;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Codigo, TipoFormVegetal FROM Tbl_Estaciones WHERE ID=?"), {stationId});
        if (q.next()) {
            h.stationCode = q.value(0).toString();
            stationVariant = ParseVegetationType(q.value(1).toString());
        }
    }

    // A database made before the campaigns (opened read-only) has none to show.
    const bool campaigns = TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"));
    QString sql = QStringLiteral("SELECT ID, CodMuestra, Fecha, R_IMEERA_B, R_IMEERA_P, R_Riqueza_S, R_ABI, %1"
                                 " FROM Tbl_Muestra WHERE IDEstacion=?")
                      .arg(campaigns ? QStringLiteral("Campana") : QStringLiteral("NULL"));
    QVariantList values{stationId};
    if (!campaign.trimmed().isEmpty()) {
        sql += campaigns ? QStringLiteral(" AND trim(Campana) = ? COLLATE NOCASE") : QStringLiteral(" AND 0");
        if (campaigns)
            values << campaign.trimmed();
    }
    QSqlQuery q = db.exec(sql, values);
    while (q.next()) {
        const QVariant forest = q.value(3);
        const QVariant paramo = q.value(4);
        const std::optional<VegetationType> variant = StoredIndexVariant(!forest.isNull(), !paramo.isNull());
        if (!variant) {
            ++h.withoutIndex;
            continue;
        }
        HistoryPoint p;
        p.date = StoredDate(q.value(2));
        p.variant = *variant;
        p.index = (p.variant == VegetationType::Forest ? forest : paramo).toDouble();
        const IndexClass c = ClassifyIndex(p.variant, p.index);
        p.classIndex = c.classIndex;
        p.classWord = c.classWord;
        p.sampleId = q.value(0).toInt();
        p.sampleCode = q.value(1).toString();
        p.richness = NumberOrNoData(q.value(5));
        p.abi = NumberOrNoData(q.value(6));
        p.campaign = q.value(7).toString().trimmed();
        if (!p.date.isValid()) {
            ++h.withoutDate;
            h.undated.push_back(std::move(p));
            continue;
        }
        h.points.push_back(std::move(p));
    }
    std::sort(h.points.begin(), h.points.end(), [](const HistoryPoint& a, const HistoryPoint& b) {
        return a.date != b.date ? a.date < b.date : a.sampleId < b.sampleId;
    });
    std::sort(h.undated.begin(), h.undated.end(),
              [](const HistoryPoint& a, const HistoryPoint& b) { return a.sampleId < b.sampleId; });

    int forestPoints = 0;
    for (const HistoryPoint& p : h.points)
        forestPoints += p.variant == VegetationType::Forest ? 1 : 0;
    const int paramoPoints = int(h.points.size()) - forestPoints;
    if (stationVariant)
        h.bandVariant = stationVariant;
    else if (!h.points.empty())
        h.bandVariant = forestPoints >= paramoPoints ? VegetationType::Forest : VegetationType::Paramo;
    if (h.bandVariant) {
        const int others = *h.bandVariant == VegetationType::Forest ? paramoPoints : forestPoints;
        h.mixedVariants = others > 0;
    }
    return h;
}

std::vector<IndexClassBand> IndexClassBands(VegetationType variant)
{
    const auto& L = IndexClassLimits(variant);
    std::vector<IndexClassBand> bands;
    for (int k = 4; k >= 0; --k) {
        IndexClassBand b;
        b.classIndex = k;
        b.from = k == 4 ? 0 : L[k + 1];
        b.to = L[k];
        b.colour = IndexClassColour(k);
        bands.push_back(b);
    }
    return bands;
}

QString IndexVariantName(VegetationType variant)
{
    return QStringLiteral("IMEERA ") + VegetationLetter(variant);
}

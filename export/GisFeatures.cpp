#include "export/GisFeatures.h"

#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"
#include "store/Database.h"
#include "store/SchemaUpgrade.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// A query that walks its rows once, without keeping them: a database of 100 000
// samples is read row by row.
QSqlQuery RunForward(const Database& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DatabaseError(q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DatabaseError(q.lastError().text());
    return q;
}

QString CodeCondition(const QStringList& codes)
{
    QStringList marks;
    for (int i = 0; i < codes.size(); ++i)
        marks << QStringLiteral("?");
    // Codigo compares without regard to letter case, as everywhere in the program.
    return QStringLiteral("e.Codigo IN (%1)").arg(marks.join(QLatin1Char(',')));
}

// The date conditions on the samples aliased `alias`, and their values appended.
QString DateConditions(const QString& alias, const ExportFilter& filter, QVariantList& values)
{
    QString sql;
    if (filter.from.isValid()) {
        sql += QStringLiteral(" AND substr(%1.Fecha, 1, 10) >= ?").arg(alias);
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND substr(%1.Fecha, 1, 10) <= ?").arg(alias);
        values << filter.to.toString(Qt::ISODate);
    }
    return sql;
}

QVariant TextValue(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QString text = v.toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant DateValue(const QVariant& v)
{
    const QDate date = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant NumberValue(const QVariant& v)
{
    bool ok = false;
    const double number = v.toDouble(&ok);
    return v.isNull() || !ok ? QVariant() : QVariant(number);
}

// The three index fields (variant, value, class) of stored forest and paramo values.
void AppendIndex(QVariantList& values, const QVariant& forest, const QVariant& paramo)
{
    const std::optional<VegetationType> variant = StoredIndexVariant(!forest.isNull(), !paramo.isNull());
    if (!variant) {
        values << QVariant() << QVariant() << QVariant();
        return;
    }
    const double value = (*variant == VegetationType::Forest ? forest : paramo).toDouble();
    values << QStringLiteral("IMEERA-") + VegetationLetter(*variant) << value
           << ClassifyIndex(*variant, value).classWord;
}

} // namespace

bool IsLocated(const QVariant& coordX, const QVariant& coordY)
{
    if (coordX.isNull() || coordY.isNull())
        return false;
    bool okX = false, okY = false;
    const double x = coordX.toDouble(&okX), y = coordY.toDouble(&okY);
    return okX && okY && x != 0 && y != 0 && std::isfinite(x) && std::isfinite(y) && std::abs(x) <= 180
           && std::abs(y) <= 90;
}

qint64 CountStations(const Database& db, const ExportFilter& filter)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM Tbl_Estaciones e");
    QVariantList values;
    if (!filter.stationCodes.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + CodeCondition(filter.stationCodes);
        for (const QString& code : filter.stationCodes)
            values << code;
    }
    QSqlQuery q = RunForward(db, sql, values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

GisReadCount ReadStationFeatures(const Database& db, const ExportFilter& filter, const GisFeatureSink& sink)
{
    QVariantList values;
    // The latest sample with an index is found through the samples' station index, a
    // handful of rows per station, as the quality map finds it.
    QString sql = QStringLiteral(
        "SELECT e.Codigo, e.Nombre, e.Rio, e.Cuenca, e.TipoFormVegetal, e.CoordX, e.CoordY,"
        " m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
        " FROM Tbl_Estaciones e LEFT JOIN Tbl_Muestra m ON m.ID = (SELECT s.ID FROM Tbl_Muestra s"
        " WHERE s.IDEstacion = e.ID AND (s.R_IMEERA_B IS NULL) <> (s.R_IMEERA_P IS NULL)");
    sql += DateConditions(QStringLiteral("s"), filter, values);
    sql += QStringLiteral(" ORDER BY s.Fecha DESC, s.ID DESC LIMIT 1)");
    if (!filter.stationCodes.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + CodeCondition(filter.stationCodes);
        for (const QString& code : filter.stationCodes)
            values << code;
    }
    sql += QStringLiteral(" ORDER BY e.Codigo, e.ID");

    GisReadCount count;
    QSqlQuery q = RunForward(db, sql, values);
    GisFeature feature;
    while (q.next()) {
        if (!IsLocated(q.value(5), q.value(6))) {
            ++count.unlocated;
            continue;
        }
        feature.longitude = q.value(5).toDouble();
        feature.latitude = q.value(6).toDouble();
        feature.values = {TextValue(q.value(0)), TextValue(q.value(1)), TextValue(q.value(2)),
                          TextValue(q.value(3)), TextValue(q.value(4)), TextValue(q.value(7)),
                          DateValue(q.value(8))};
        AppendIndex(feature.values, q.value(9), q.value(10));
        if (!sink(feature)) {
            count.stopped = true;
            break;
        }
        ++count.located;
    }
    return count;
}

GisReadCount ReadSampleFeatures(const Database& db, const ExportFilter& filter, const GisFeatureSink& sink)
{
    // A database of an earlier version opened read-only may lack the campaigns.
    const bool campaigns = TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"));
    QString sql = QStringLiteral("SELECT e.CoordX, e.CoordY, m.ID, m.CodMuestra, e.Codigo, %1, m.Fecha")
                      .arg(campaigns ? QStringLiteral("m.Campana") : QStringLiteral("NULL"));
    for (const MetricRowInfo& row : MetricRows())
        sql += QStringLiteral(", m.") + row.resultField;
    sql += QStringLiteral(", m.R_IMEERA_B, m.R_IMEERA_P"
                          " FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion WHERE 1");
    QVariantList values;
    if (!filter.stationCodes.isEmpty()) {
        sql += QStringLiteral(" AND ") + CodeCondition(filter.stationCodes);
        for (const QString& code : filter.stationCodes)
            values << code;
    }
    sql += DateConditions(QStringLiteral("m"), filter, values);
    sql += QStringLiteral(" ORDER BY m.ID");

    constexpr int FirstMetric = 7;
    GisReadCount count;
    QSqlQuery q = RunForward(db, sql, values);
    GisFeature feature;
    while (q.next()) {
        if (!IsLocated(q.value(0), q.value(1))) {
            ++count.unlocated;
            continue;
        }
        feature.longitude = q.value(0).toDouble();
        feature.latitude = q.value(1).toDouble();
        feature.values = {q.value(2).toLongLong(), TextValue(q.value(3)), TextValue(q.value(4)),
                          TextValue(q.value(5)), DateValue(q.value(6))};
        for (int row = 0; row < MetricRowCount; ++row)
            feature.values << NumberValue(q.value(FirstMetric + row));
        AppendIndex(feature.values, q.value(FirstMetric + MetricRowCount), q.value(FirstMetric + MetricRowCount + 1));
        if (!sink(feature)) {
            count.stopped = true;
            break;
        }
        ++count.located;
    }
    return count;
}

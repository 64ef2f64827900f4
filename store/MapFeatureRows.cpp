/*
 * Builds the map export's station and sample queries with positional '?' marks, adding each bound
 * value in the order its mark appears in the text. Each query is run forward-only, and every row
 * goes to the caller's sink, which can stop the walk by returning false. CountMapStations uses the
 * same station-code condition. Preparation and execution failures raise DatabaseError.
 */
#include "store/MapFeatureRows.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/SchemaUpgrade.h"
#include "store/StoredValues.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A query that walks its rows once, without keeping them.
QSqlQuery RunForward(const Database& db, const QString& sql, const QVariantList& values)
{
    // Forward-only lets the driver hand over rows without keeping the ones already read.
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

// The condition on the station codes (aliased e), and their values appended.
QString CodeCondition(const QStringList& codes, QVariantList& values)
{
    // One mark per code. Callers add this condition only when the list is not empty, because an
    // empty list would produce "IN ()".
    QStringList marks;
    for (const QString& code : codes) {
        marks << QStringLiteral("?");
        values << code;
    }
    // Codigo compares without regard to letter case, as everywhere in the program.
    return QStringLiteral("e.Codigo IN (%1)").arg(marks.join(QLatin1Char(',')));
}

// The date conditions on the samples aliased `alias`, and their values appended.
QString DateConditions(const QString& alias, const MapRowFilter& filter, QVariantList& values)
{
    QString sql;
    if (filter.from.isValid()) {
        // Only the first ten characters of Fecha are compared, its date part in ISO text. A stored
        // date with a time therefore still counts as falling on its day, including at the 'to'
        // end.
        sql += QStringLiteral(" AND substr(%1.Fecha, 1, 10) >= ?").arg(alias);
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND substr(%1.Fecha, 1, 10) <= ?").arg(alias);
        values << filter.to.toString(Qt::ISODate);
    }
    return sql;
}

} // namespace

qint64 CountMapStations(const Database& db, const MapRowFilter& filter)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM Tbl_Estaciones e");
    QVariantList values;
    if (!filter.stationCodes.isEmpty())
        sql += QStringLiteral(" WHERE ") + CodeCondition(filter.stationCodes, values);
    QSqlQuery q = RunForward(db, sql, values);
    // COUNT(*) always returns one row. The fallback to 0 covers a query that returns none.
    return q.next() ? q.value(0).toLongLong() : 0;
}

void ReadStationMapRows(const Database& db, const MapRowFilter& filter, const StationMapRowSink& sink)
{
    QVariantList values;
    // The latest sample with an index is found through the samples' station index, a
    // handful of rows per station, as the quality map finds it.
    QString sql = QStringLiteral(
        "SELECT e.Codigo, e.Nombre, e.Rio, e.Cuenca, e.TipoFormVegetal, e.CoordX, e.CoordY,"
        " m.CodMuestra, m.Fecha, m.R_IMEERA_B, m.R_IMEERA_P"
        " FROM Tbl_Estaciones e LEFT JOIN Tbl_Muestra m ON m.ID = (SELECT s.ID FROM Tbl_Muestra s"
        " WHERE s.IDEstacion = e.ID AND (s.R_IMEERA_B IS NULL) <> (s.R_IMEERA_P IS NULL)");
    // The subquery accepts only samples with exactly one of R_IMEERA_B and R_IMEERA_P set. Its
    // date values are added before the station codes, because the subquery's marks come first in
    // the text.
    sql += DateConditions(QStringLiteral("s"), filter, values);
    // Undated samples sort last, and ID breaks ties between equal dates. LIMIT 1 gives each
    // station at most one sample. When none qualifies, the LEFT JOIN still keeps the station, with
    // NULL sample columns.
    sql += QStringLiteral(" ORDER BY s.Fecha DESC NULLS LAST, s.ID DESC LIMIT 1)");
    if (!filter.stationCodes.isEmpty())
        sql += QStringLiteral(" WHERE ") + CodeCondition(filter.stationCodes, values);
    // Stations without a code come first.
    sql += QStringLiteral(" ORDER BY e.Codigo NULLS FIRST, e.ID");

    QSqlQuery q = RunForward(db, sql, values);
    // One row object is reused for every station. Every field is assigned on each pass, so no
    // value carries over from the previous row.
    StationMapRow row;
    while (q.next()) {
        row.code = TextOrNull(q.value(0));
        row.name = TextOrNull(q.value(1));
        row.river = TextOrNull(q.value(2));
        row.basin = TextOrNull(q.value(3));
        row.vegetationType = TextOrNull(q.value(4));
        row.longitude = OptionalNumber(q.value(5));
        row.latitude = OptionalNumber(q.value(6));
        row.sampleCode = TextOrNull(q.value(7));
        row.sampleDate = q.value(8);
        row.forestIndex = OptionalNumber(q.value(9));
        row.paramoIndex = OptionalNumber(q.value(10));
        if (!sink(row))
            return;
    }
}

void ReadSampleMapRows(const Database& db, const MapRowFilter& filter, const QStringList& resultColumns,
                       const SampleMapRowSink& sink)
{
    // A database of an earlier version opened read-only may lack the campaigns.
    const bool campaigns = TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"));
    // NULL takes Campana's place so that the later column positions do not change.
    QString sql = QStringLiteral("SELECT e.CoordX, e.CoordY, m.ID, m.CodMuestra, e.Codigo, %1, m.Fecha")
                      .arg(campaigns ? QStringLiteral("m.Campana") : QStringLiteral("NULL"));
    // Each result column name goes through CheckedIdentifier before it is put into the SQL text.
    for (const QString& column : resultColumns)
        sql += QStringLiteral(", m.") + CheckedIdentifier(column);
    sql += QStringLiteral(", m.R_IMEERA_B, m.R_IMEERA_P"
                          " FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion WHERE 1 = 1");
    QVariantList values;
    if (!filter.stationCodes.isEmpty())
        sql += QStringLiteral(" AND ") + CodeCondition(filter.stationCodes, values);
    sql += DateConditions(QStringLiteral("m"), filter, values);
    sql += QStringLiteral(" ORDER BY m.ID");

    // Columns 0 to 6 are fixed. With two result columns, the results are read from 7 and 8,
    // R_IMEERA_B from 9 and R_IMEERA_P from 10.
    constexpr int FirstResult = 7;
    const int resultCount = int(resultColumns.size());
    QSqlQuery q = RunForward(db, sql, values);
    SampleMapRow row;
    while (q.next()) {
        row.longitude = OptionalNumber(q.value(0));
        row.latitude = OptionalNumber(q.value(1));
        row.sampleId = q.value(2).toLongLong();
        row.sampleCode = TextOrNull(q.value(3));
        row.stationCode = TextOrNull(q.value(4));
        row.campaign = TextOrNull(q.value(5));
        row.date = q.value(6);
        // The row is reused, so the previous sample's results are cleared before this sample's are
        // added.
        row.results.clear();
        for (int i = 0; i < resultCount; ++i)
            row.results << OptionalNumber(q.value(FirstResult + i));
        row.forestIndex = OptionalNumber(q.value(FirstResult + resultCount));
        row.paramoIndex = OptionalNumber(q.value(FirstResult + resultCount + 1));
        if (!sink(row))
            return;
    }
}

/*
 * Reads and writes the rows of Tbl_Estaciones through the program's Database. Every Station read
 * uses the column list StationColumns and StationOfRow, so the two must keep the same order.
 * read() adds a condition with bound values and an ordering, and byId, all and withCode are thin
 * calls on it. Pictures are read apart by readPictures, and writes go to the shared row helpers
 * with the table name.
 */
#include "store/StationStore.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/RowWrites.h"
#include "store/StoredValues.h"
#include "store/TableColumns.h"

#include <algorithm>

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The order here is the order StationOfRow reads by position (0 is ID, 13 is Observaciones); the
// picture columns are left out.
const char* const StationColumns =
    "SELECT ID, Codigo, Nombre, Pais, Provincia, Localidad, Cuenca, Rio, TipoFormVegetal, CoordX, CoordY, Altitud,"
    " ComoLlegar, Observaciones FROM Tbl_Estaciones";

// Text columns keep NULL as a null string, and coordinates and altitude stay empty when NULL.
Station StationOfRow(const QSqlQuery& q)
{
    Station s;
    s.id = q.value(0).toInt();
    s.code = TextOrNull(q.value(1));
    s.name = TextOrNull(q.value(2));
    s.country = TextOrNull(q.value(3));
    s.province = TextOrNull(q.value(4));
    s.locality = TextOrNull(q.value(5));
    s.basin = TextOrNull(q.value(6));
    s.river = TextOrNull(q.value(7));
    s.vegetationType = TextOrNull(q.value(8));
    s.longitude = OptionalNumber(q.value(9));
    s.latitude = OptionalNumber(q.value(10));
    s.altitude = OptionalNumber(q.value(11));
    s.directions = TextOrNull(q.value(12));
    s.remarks = TextOrNull(q.value(13));
    return s;
}

} // namespace

QList<Station> StationStore::read(const QString& where, const QVariantList& values, const QString& orderBy) const
{
    QString sql = QString::fromLatin1(StationColumns);
    // The condition and the ordering are pasted in as text, while the values are bound in the
    // order of the condition's placeholders.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + orderBy;
    QList<Station> stations;
    QSqlQuery q = db.exec(sql, values);
    while (q.next())
        stations.append(StationOfRow(q));
    return stations;
}

std::optional<Station> StationStore::byId(int id) const
{
    const QList<Station> found = read(QStringLiteral("ID = ?"), {id}, QStringLiteral("ID"));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<Station> StationStore::all(Order order) const
{
    switch (order) {
    // A station without a name or code comes first, on a server as in a file.
    case Order::ByName:
        return read({}, {}, QStringLiteral("Nombre NULLS FIRST"));
    case Order::ByCode:
        return read({}, {}, QStringLiteral("Codigo NULLS FIRST, ID"));
    case Order::ById:
        break;
    }
    return read({}, {}, QStringLiteral("ID"));
}

QList<Station> StationStore::withCode(const QString& code) const
{
    return read(QStringLiteral("Codigo = ?"), {code}, QStringLiteral("ID"));
}

QVector<Station> StationStore::withIds(const std::vector<qint64>& ids) const
{
    // One default slot per requested identifier, so an identifier no row answers leaves a Station
    // with ID 0 there. Example: ids {7, 3} with only 3 stored gives [default, station 3].
    QVector<Station> stations(qsizetype(ids.size()));
    if (ids.empty())
        return stations;
    QHash<qint64, qsizetype> wanted;
    wanted.reserve(qsizetype(ids.size()));
    QStringList marks;
    QVariantList values;
    for (size_t i = 0; i < ids.size(); ++i) {
        // A repeated identifier keeps only its last position, so its earlier slot stays default:
        // ids {5, 5} fill slot 1 only.
        wanted.insert(ids[i], qsizetype(i));
        marks << QStringLiteral("?");
        values << ids[i];
    }
    QSqlQuery q = db.exec(QString::fromLatin1(StationColumns) + QStringLiteral(" WHERE ID IN (%1)").arg(marks.join(QLatin1Char(','))),
                          values);
    while (q.next()) {
        // Rows come back in the engine's order; each is placed by its ID.
        const auto it = wanted.constFind(q.value(0).toLongLong());
        if (it != wanted.constEnd())
            stations[*it] = StationOfRow(q);
    }
    return stations;
}

void StationStore::readPictures(Station& station) const
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT ImgMapaSituacion, ImgMapaEmplazamiento, ImgOrtoEmplazamiento"
                                         " FROM Tbl_Estaciones WHERE ID = ?"),
                          {station.id});
    const bool found = q.next();
    // With no row of that ID, or a NULL column, the picture becomes an empty byte array, replacing
    // whatever the record held.
    const auto picture = [&](int column) { return found && !q.value(column).isNull() ? q.value(column).toByteArray() : QByteArray(); };
    station.situationMap = picture(0);
    station.siteMap = picture(1);
    station.siteOrtho = picture(2);
}

QList<int> StationStore::idsWithCode(const QString& code) const
{
    QList<int> ids;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM Tbl_Estaciones WHERE Codigo = ? ORDER BY ID"), {code});
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

void StationStore::insert(int id, const ColumnValues& values) const
{
    // The given id goes first, ahead of the caller's values, so the row takes this identifier
    // rather than the engine's next.
    ColumnValues withId{{QStringLiteral("ID"), id}};
    withId.append(values);
    InsertRow(db, QStringLiteral("Tbl_Estaciones"), withId);
}

qint64 StationStore::insertRow(const ColumnValues& values) const
{
    return InsertRow(db, QStringLiteral("Tbl_Estaciones"), values);
}

void StationStore::remove(int id) const
{
    DeleteRow(db, QStringLiteral("Tbl_Estaciones"), id);
}

void StationStore::update(int id, const ColumnValues& values) const
{
    UpdateRow(db, QStringLiteral("Tbl_Estaciones"), id, values);
}

void StationStore::readWithoutPictures(
    const std::function<void(const QStringList& columns, const QVariantList& values)>& row) const
{
    QStringList selected;
    // A declared type containing BLOB in any letter case marks a picture and is skipped; each kept
    // name passes CheckedIdentifier before it is pasted.
    for (const TableColumn& column : TableColumns(db, QStringLiteral("Tbl_Estaciones"))) {
        if (column.type.contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
            continue;
        selected << CheckedIdentifier(column.name);
    }
    // No columns means no table: let the engine say so in its own words.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Tbl_Estaciones")
                              .arg(selected.isEmpty() ? QStringLiteral("*") : selected.join(QStringLiteral(", "))));
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int c = 0; c < record.count(); ++c)
        columns << record.fieldName(c);
    QVariantList values;
    while (q.next()) {
        // The list is reused for every row, so a callback that keeps the values past its call must
        // copy them.
        values.clear();
        for (int c = 0; c < columns.size(); ++c)
            values << q.value(c);
        row(columns, values);
    }
}

int StationStore::countOthersWithCode(const QString& code, int exceptId) const
{
    // COLLATE NOCASE makes "abc" and "ABC" the same code here, unlike the plain comparison in
    // withCode and idsWithCode.
    return QueryFirstValue(db, QStringLiteral("SELECT COUNT(*) FROM Tbl_Estaciones WHERE Codigo=? COLLATE NOCASE AND ID<>?"),
                           {code, exceptId})
        .toInt();
}

int StationStore::largestId() const
{
    return MaxIdOf(db, QStringLiteral("Tbl_Estaciones"));
}

int StationStore::nextFreeId() const
{
    const int lastStation = largestId();
    // MAX over no samples is NULL, which toInt reads as 0. Example: largest station 12 and a
    // sample still naming station 15 gives 16.
    const int lastSampleStation = QueryFirstValue(db, QStringLiteral("SELECT MAX(IDEstacion) FROM Tbl_Muestra")).toInt();
    return std::max(lastStation, lastSampleStation) + 1;
}

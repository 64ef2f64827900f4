/*
 * Reads Tbl_Estaciones through SqliteStatement on one of two connections: a borrowed Database, or
 * a NativeReadConnection it owns, chosen for each statement by connectionOf. The version and count
 * queries share number(). The column list and the key span prepare calls to rows(), which streams
 * the chosen columns, in rowid order when bounded by a key.
 */
#include "store/StationTableReader.h"

#include "store/Database.h"
#include "store/NativeConnection.h"
#include "store/NativeReadConnection.h"
#include "store/QueryHelpers.h"
#include "store/SqliteStatement.h"

StationTableReader::StationTableReader(const Database& db) : db(&db)
{
}

StationTableReader::StationTableReader(const QString& file) : own(std::make_unique<NativeReadConnection>(file))
{
}

StationTableReader::~StationTableReader() = default;

namespace {

// own wins when set; db is set only by the Database constructor.
NativeConnection connectionOf(const std::unique_ptr<NativeReadConnection>& own, const Database* db)
{
    return own ? NativeConnection(*own) : NativeConnection(*db);
}

// A column name goes into the statement only when it is a plain name. Checked here
// rather than through CheckedIdentifier's one shared expression object, since the two
// halves of a reading get here in two threads at once.
QString plainName(const QString& name)
{
    // Only ASCII letters, digits and underscore count. Example: "Nombre" and "_x1" pass; "1x", ""
    // and "Cod-Est" throw.
    bool plain = !name.isEmpty() && !name.front().isDigit();
    for (const QChar c : name)
        plain = plain && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_');
    if (!plain)
        throw DatabaseError(QStringLiteral("Nombre de tabla o columna no válido: \"%1\".").arg(name));
    return name;
}

} // namespace

bool StationTableReader::isOpen() const
{
    return connectionOf(own, db).isOpen();
}

bool StationTableReader::inTransaction() const
{
    return connectionOf(own, db).inTransaction();
}

qint64 StationTableReader::number(const char* sql) const
{
    SqliteStatement q(connectionOf(own, db), QString::fromLatin1(sql));
    // A statement that yields no row gives 0.
    return q.next() ? q.int64(0) : 0;
}

qint64 StationTableReader::dataVersion() const
{
    return number("PRAGMA data_version");
}

qint64 StationTableReader::schemaVersion() const
{
    return number("PRAGMA schema_version");
}

qint64 StationTableReader::stationCount() const
{
    return number("SELECT count(*) FROM Tbl_Estaciones");
}

QStringList StationTableReader::columnsWithoutPictures() const
{
    QStringList names;
    SqliteStatement info(connectionOf(own, db), QStringLiteral("PRAGMA table_info(Tbl_Estaciones)"));
    while (info.next()) {
        // Column 1 of table_info is the name and column 2 the declared type.
        if (info.toString(2).contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
            continue;
        names << CheckedIdentifier(info.toString(1));
    }
    return names;
}

std::optional<std::pair<qint64, qint64>> StationTableReader::keySpan() const
{
    SqliteStatement keys(connectionOf(own, db), QStringLiteral("SELECT (SELECT min(rowid) FROM Tbl_Estaciones),"
                                                               " (SELECT max(rowid) FROM Tbl_Estaciones)"));
    // The subqueries always yield one row; min over an empty table is NULL, which means no rows.
    if (!keys.next() || keys.isNull(0))
        return std::nullopt;
    return std::make_pair(keys.int64(0), keys.int64(1));
}

TypedRowCursor StationTableReader::rows(const QStringList& columns, Keys keys, qint64 bound) const
{
    QStringList checked;
    checked.reserve(columns.size());
    for (const QString& column : columns)
        checked << plainName(column);
    QString sql = QStringLiteral("SELECT ") + checked.join(QStringLiteral(", ")) + QStringLiteral(" FROM Tbl_Estaciones");
    // All adds no WHERE and no ORDER BY. UpTo and After with the same bound split the table with
    // no row in both.
    if (keys == Keys::UpTo)
        sql += QLatin1String(" WHERE rowid <= ? ORDER BY rowid");
    else if (keys == Keys::After)
        sql += QLatin1String(" WHERE rowid > ? ORDER BY rowid");
    auto q = std::make_unique<SqliteStatement>(connectionOf(own, db), sql);
    // The bound is the only placeholder, at index 0.
    if (keys != Keys::All)
        q->bindInt64(0, bound);
    return TypedRowCursor(std::move(q));
}

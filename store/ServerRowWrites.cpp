/*
 * Writes stations, samples and sample lines on the server so that no write overwrites a change
 * made since the row was read. The constructor learns the table's columns; insert, update and
 * remove check the given columns against them, splice the quoted names into the SQL and bind every
 * value, and update and remove match both the id and the version that was read. When no row is
 * affected, raiseConflict or raiseAlreadyAdded looks up who made the other change and throws an
 * EditConflict whose message comes from conflictMessage.
 */
#include "store/ServerRowWrites.h"

#include "store/PgConnection.h"

#include <QDate>

namespace {

// Each table's name on the server and how a message points at one of its rows, in
// the order of VersionedTable.
struct TableWords {
    const char* name;
    const char* thisRow;
};
constexpr TableWords Words[] = {
    {"tbl_estaciones", "esta estación"},
    {"tbl_muestra", "este muestreo"},
    {"tbl_muestradat", "esta línea del muestreo"},
};

QString thisRow(VersionedTable table)
{
    return QString::fromUtf8(Words[int(table)].thisRow);
}

// "a las 10:32", with the day in front when it was not today.
QString atTime(const QDateTime& when)
{
    const QDateTime local = when.toLocalTime();
    const QString time = QStringLiteral("a las ") + local.toString(QStringLiteral("HH:mm"));
    if (local.date() == QDate::currentDate())
        return time;
    return QStringLiteral("el ") + local.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + time;
}

QString conflictMessage(VersionedTable table, EditConflict::Kind kind, const QString& user, const QDateTime& when, bool byYou)
{
    QString who;
    // An empty user means no record of the other change, and it takes precedence over byYou: the
    // message then names no one.
    if (user.isEmpty())
        who = QStringLiteral("Otra persona");
    else if (byYou)
        who = QStringLiteral("Usted mismo (usuario «%1», desde otra ventana u otro equipo)").arg(user);
    else
        who = QStringLiteral("Otra persona (usuario «%1»)").arg(user);
    // An invalid time leaves the moment out, so the sentence ends right after the row.
    const QString moment = when.isValid() ? QLatin1Char(' ') + atTime(when) : QString();
    switch (kind) {
    case EditConflict::Kind::Changed:
        return QStringLiteral("%1 modificó %2%3. Sus cambios no se guardaron.").arg(who, thisRow(table), moment);
    case EditConflict::Kind::Deleted:
        return QStringLiteral("%1 borró %2%3. Sus cambios no se guardaron.").arg(who, thisRow(table), moment);
    case EditConflict::Kind::AlreadyAdded:
        return QStringLiteral("%1 ya añadió este taxón a este muestreo%2. Su línea no se guardó.").arg(who, moment);
    }
    return {};
}

bool isServerBookkeeping(const QString& column)
{
    // The server sets these three columns on each write, and serverColumns refuses them from
    // callers.
    return column == QLatin1String("version") || column == QLatin1String("modificadopor")
        || column == QLatin1String("modificadoen");
}

// For example, parameterList(3, 2) gives "$3, $4", and a count of 0 gives an empty string.
QString parameterList(int first, int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("$%1").arg(first + i);
    return marks.join(QStringLiteral(", "));
}

QString quoted(const QString& column)
{
    return QLatin1Char('"') + column + QLatin1Char('"');
}

} // namespace

// The message is built from the same arguments and handed to the DatabaseError base before the
// fields are set.
EditConflict::EditConflict(VersionedTable t, Kind k, qint64 rowId, const QString& user, const QDateTime& when, bool byYou)
    : DatabaseError(conflictMessage(t, k, user, when, byYou)), tableValue(t), kindValue(k), row(rowId), who(user), moment(when)
{
}

QString ServerRowWrites::tableName(VersionedTable table)
{
    return QString::fromLatin1(Words[int(table)].name);
}

ServerRowWrites::ServerRowWrites(const PgConnection& c, VersionedTable t) : connection(c), table(t), name(tableName(t))
{
    // LIMIT 0 returns no rows but still reports the name of every column.
    const PgResult r = connection.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(name));
    for (int i = 0; i < r.columnCount(); ++i)
        columns << r.columnName(i);
}

QStringList ServerRowWrites::serverColumns(const QVariantMap& values) const
{
    QStringList names;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Keys are lowered before the check, so "Codigo" and "codigo" name the same column; when
        // both are given, the second is refused as given twice.
        const QString column = it.key().toLower();
        if (!columns.contains(column))
            throw DatabaseError(QStringLiteral("La tabla %1 no tiene la columna «%2».").arg(name, it.key()));
        if (isServerBookkeeping(column))
            throw DatabaseError(QStringLiteral("La columna «%1» la pone el servidor; no se escribe.").arg(it.key()));
        if (names.contains(column))
            throw DatabaseError(QStringLiteral("La columna «%1» se dio dos veces.").arg(it.key()));
        // Names keep the map's key order, which is also the order values() gives, so each name
        // lines up with its bound value.
        names << column;
    }
    return names;
}

RowVersion ServerRowWrites::insert(const QVariantMap& values) const
{
    const QStringList names = serverColumns(values);
    QString sql;
    // An empty map inserts a row of defaults and binds nothing.
    if (names.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(name);
    } else {
        QStringList quotedNames;
        for (const QString& n : names)
            quotedNames << quoted(n);
        // For stations given {"Nombre", "Codigo"}, the map orders the keys, giving INSERT INTO
        // tbl_estaciones ("codigo", "nombre") VALUES ($1, $2) RETURNING id, version.
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(name, quotedNames.join(QStringLiteral(", ")), parameterList(1, int(names.size())));
    }
    // The unique index on (sample, taxon) settles two people adding one taxon at once:
    // the second waits for the first to commit and then adds nothing.
    if (table == VersionedTable::Line)
        sql += QStringLiteral(" ON CONFLICT (idmuestra, idtaxon) DO NOTHING");
    sql += QStringLiteral(" RETURNING id, version");
    const PgResult r = connection.exec(sql, values.values());
    // Only a line can come back empty, when ON CONFLICT skipped it.
    if (r.rowCount() == 0)
        raiseAlreadyAdded(values);
    return {r.value(0, 0).toLongLong(), r.value(0, 1).toInt()};
}

int ServerRowWrites::update(qint64 id, int readVersion, const QVariantMap& values) const
{
    const QStringList names = serverColumns(values);
    if (names.contains(QLatin1String("id")))
        throw DatabaseError(QStringLiteral("El identificador de una fila no se cambia."));
    if (names.isEmpty()) {
        // With nothing to write, the version is still checked, so a row that was changed or is
        // gone raises just as a real update would; a gone row gives nullopt, which never equals
        // readVersion.
        const std::optional<int> now = currentVersion(id);
        if (now != readVersion)
            raiseConflict(id);
        return readVersion;
    }
    QStringList assignments;
    // $1 and $2 hold the id and the read version, so the columns start at $3: names {"codigo",
    // "nombre"} give "codigo" = $3, "nombre" = $4.
    for (int i = 0; i < names.size(); ++i)
        assignments << QStringLiteral("%1 = $%2").arg(quoted(names.at(i))).arg(i + 3);
    QVariantList bound{id, readVersion};
    bound += values.values();
    const PgResult r = connection.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = $1 AND version = $2 RETURNING version")
                                           .arg(name, assignments.join(QStringLiteral(", "))),
                                       bound);
    // Zero rows means the row is gone or has another version; raiseConflict reads the row to tell
    // which.
    if (r.rowCount() == 0)
        raiseConflict(id);
    return r.value(0, 0).toInt();
}

void ServerRowWrites::remove(qint64 id, int readVersion) const
{
    const PgResult r = connection.exec(QStringLiteral("DELETE FROM %1 WHERE id = $1 AND version = $2").arg(name), {id, readVersion});
    if (r.affectedRows() == 0)
        raiseConflict(id);
}

std::optional<int> ServerRowWrites::currentVersion(qint64 id) const
{
    const QVariant v = connection.scalar(QStringLiteral("SELECT version FROM %1 WHERE id = $1").arg(name), {id});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

void ServerRowWrites::raiseConflict(qint64 id) const
{
    // The server compares the author with session_user, so byYou holds for the same login from any
    // window or computer.
    const PgResult row = connection.exec(
        QStringLiteral("SELECT modificadopor, modificadoen, modificadopor = session_user FROM %1 WHERE id = $1").arg(name), {id});
    if (row.rowCount() > 0)
        throw EditConflict(table, EditConflict::Kind::Changed, id, row.value(0, 0).toString(), row.value(0, 1).toDateTime(),
                           row.value(0, 2).toBool());
    // Who deleted it is in the history, for those allowed to read it (asked first: a
    // refused read would end the caller's transaction).
    QString user;
    QDateTime when;
    bool byYou = false;
    if (connection.scalar(QStringLiteral("SELECT has_table_privilege('tbl_cambios', 'SELECT')")).toBool()) {
        // The latest recorded deletion of this row, found by the history's highest id.
        const PgResult deletion = connection.exec(
            QStringLiteral("SELECT usuario, momento, usuario = session_user FROM tbl_cambios "
                           "WHERE tabla = $1 AND idfila = $2 AND operacion = 'D' ORDER BY id DESC LIMIT 1"),
            {name, id});
        if (deletion.rowCount() > 0) {
            user = deletion.value(0, 0).toString();
            when = deletion.value(0, 1).toDateTime();
            byYou = deletion.value(0, 2).toBool();
        }
    }
    throw EditConflict(table, EditConflict::Kind::Deleted, id, user, when, byYou);
}

void ServerRowWrites::raiseAlreadyAdded(const QVariantMap& values) const
{
    QVariant sample;
    QVariant taxon;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Keys are matched in any letter case, as serverColumns accepts them.
        if (it.key().compare(QLatin1String("idmuestra"), Qt::CaseInsensitive) == 0)
            sample = it.value();
        else if (it.key().compare(QLatin1String("idtaxon"), Qt::CaseInsensitive) == 0)
            taxon = it.value();
    }
    const PgResult r = connection.exec(QStringLiteral("SELECT id, modificadopor, modificadoen, modificadopor = session_user "
                                                      "FROM tbl_muestradat WHERE idmuestra = $1 AND idtaxon = $2"),
                                       {sample, taxon});
    if (r.rowCount() == 0) // the other line went again in the meantime
        throw EditConflict(table, EditConflict::Kind::AlreadyAdded, 0, QString(), QDateTime(), false);
    throw EditConflict(table, EditConflict::Kind::AlreadyAdded, r.value(0, 0).toLongLong(), r.value(0, 1).toString(),
                       r.value(0, 2).toDateTime(), r.value(0, 3).toBool());
}
